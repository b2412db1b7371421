#pragma once
// The look of every empty and failed area: the mascot, a title, an optional
// explanation and buttons (`EmptyState`), or the offline mascot, the failure's
// human text and "重试" (`ErrorState`). `emptyBento` builds an EmptyState from
// one hint written as "title · explanation".

#include "desktop/kit/base/tap_control.h"

#include <QFont>
#include <QList>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

class QLabel;
class QHBoxLayout;
class QSpacerItem;
class QVBoxLayout;
class KitButton;
class MascotPicture;

struct EmptyStateSettings {
    QString rilo; // mascot asset path (Rilo); empty draws a plain tile
    QString title;
    QString body;
    QString actionLabel;
    std::function<void()> onAction;
    QString secondaryLabel;
    std::function<void()> onSecondary;
    bool compact = false;
    QMargins padding{16, 24, 16, 24};
};

class EmptyState : public QWidget {
    Q_OBJECT
public:
    explicit EmptyState(EmptyStateSettings settings, QWidget *parent = nullptr);
    const EmptyStateSettings &settings() const { return m_s; }
    QString titleText() const;
    // Empty when no body line is shown.
    QString bodyText() const;
    // 1 at its own size; less while its place is too small for it (never below a readable size).
    qreal scale() const { return m_scale; }
    // What is shown: everything; the words and buttons (the picture gave way); nothing.
    enum class Parts { all, text, none };
    Parts parts() const { return m_parts; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Its height asks nothing of its width: what the place gives, it fits itself to (resizeEvent).
    // The column's own height for a width changes with the parts shown, so a layout that asked it
    // relaid the state out while it measured its parts, and again, without end.
    bool hasHeightForWidth() const override { return false; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    int pictureHeight() const;
    QFont titleFont() const;
    void applyScale(qreal scale);
    void showParts(Parts parts);

    EmptyStateSettings m_s;
    qreal m_scale = 1;
    QSize m_natural;
    QSize m_textOnly; // without the picture, at its own size
    int m_narrowest = 0; // the buttons' row and the padding: no narrower place shows the state
    Parts m_parts = Parts::all;
    bool m_fitting = false; // in resizeEvent: a resize met while measuring the parts waits for its end
    QWidget *m_pictureBox = nullptr;
    QVBoxLayout *m_col = nullptr;
    MascotPicture *m_pic = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_body = nullptr;
    QSpacerItem *m_gapPicture = nullptr;
    QSpacerItem *m_gapBody = nullptr;
    QSpacerItem *m_gapButtons = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
    QList<KitButton *> m_buttons;
};

struct EmptyBentoOptions {
    QString actionLabel;
    std::optional<QString> body;
    bool compact = false;
    QString rilo;
    std::function<void()> onAction;
};

EmptyState *emptyBento(const QString &hint, EmptyBentoOptions options = {}, QWidget *parent = nullptr);
// The title and body a hint splits into (body empty when it does not split).
std::pair<QString, QString> splitEmptyHint(const QString &hint);

class ErrorState : public QWidget {
    Q_OBJECT
public:
    ErrorState(std::exception_ptr error, std::function<void()> onRetry, bool compact = false,
               QWidget *parent = nullptr);
    QString humanText() const;
    // Empty when the raw line is not shown.
    QString rawLine() const;
    // Presses the retry button (keyboard and tests).
    void retry();

private:
    std::function<void()> m_onRetry;
    QLabel *m_human = nullptr;
    QLabel *m_raw = nullptr;
};

// A small kit button: primary (filled) or ghost (outlined), with an optional glyph, in the look
// of `primaryButton` and `ghostButton` (kit/pieces/buttons.h), hover easing in over 120 ms.
// Clicked, or Return, Enter or Space while it has the focus.
class KitButton : public TapControl {
    Q_OBJECT
public:
    enum class Kind { Primary, Ghost };
    KitButton(Kind kind, QString label, QString glyph, std::function<void()> onTap,
              QWidget *parent = nullptr);
    QString label() const { return m_label; }
    // Drawn `scale` times its size (an empty state shrunk to fit its place).
    void setScale(qreal scale);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    qreal glyphStep() const;
    Kind m_kind;
    QString m_label;
    QString m_glyph;
    qreal m_scale = 1;
};

// The mascot picture of an empty or failed area, at a given height.
class MascotPicture : public QWidget {
    Q_OBJECT
public:
    MascotPicture(const QString &asset, int height, QWidget *parent = nullptr);
    QString asset() const { return m_asset; }
    void setPictureHeight(int height);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_asset;
    QPixmap m_pixmap;
    int m_height;
};
