#pragma once
// The frame of a storefront settings page and the pieces that structure it.
// `PtPage` holds the settings column and, beside it when the page is wide
// enough (944 px), a pane: the phone preview or a side column. Narrower, the
// pane moves into a dialog behind a "看预览" button. Previews are given as
// builders because one widget cannot stand in the pane and the dialog at once.

#include "desktop/kit/settings/pt_tokens.h"

#include <QList>
#include <QPointer>

class QScrollArea;
class QTimer;
class PtTextButton;

using PtViewBuilder = std::function<QWidget *()>;
using PtColumnBuilder = std::function<QList<QWidget *>()>;

struct PtPageSettings {
    QList<QWidget *> groups; // the settings column
    PtViewBuilder preview;   // a page drawn at phone size, or none
    PtColumnBuilder side;    // shown beside the settings when there is no preview
    QString caption;         // under the phone
    QWidget *bar = nullptr;  // under the scrolling column (the pages give a PtSaveBar)
};

class PtPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWideFrom = 944;
    explicit PtPage(PtPageSettings settings, QWidget *parent = nullptr);

    bool hasPane() const { return bool(m_s.preview) || bool(m_s.side); }
    bool isWide() const { return m_wide; }
    QWidget *column() const { return m_column; }
    QWidget *pane() const { return m_pane; }
    PtTextButton *previewButton() const { return m_previewButton; }
    QScrollArea *scroll() const { return m_scroll; }

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void relayout();
    void showPreview();
    PtPageSettings m_s;
    QWidget *m_column;
    QScrollArea *m_scroll;
    QWidget *m_previewRow;
    PtTextButton *m_previewButton = nullptr;
    QWidget *m_pane = nullptr;
    bool m_wide = false;
};

// The preview at phone size, scaled into a rounded phone frame with a caption.
class PtPhonePane : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kPhoneW = 375;
    static constexpr qreal kPhoneH = 812;
    PtPhonePane(QWidget *child, const QString &caption, QWidget *parent = nullptr);
    ~PtPhonePane() override;

    // s = min(0.72, (H − 66) / 812, W / 375), never below 0.3.
    static qreal scaleFor(const QSizeF &area);
    qreal scale() const { return scaleFor(size()); }
    QRectF phoneRect() const;
    qreal phoneRadius() const { return 28 * scale() / 0.72; }
    QWidget *child() const { return m_child; }
    // Draws the preview again (it is drawn from the child, which is never on screen).
    void refresh() { update(); }

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    QPointer<QWidget> m_child;
    QString m_caption;
    QTimer *m_repaint;
};

struct PtIntroSettings {
    QString text;
    QWidget *status = nullptr; // the page's PtSaveStatus
    int top = 14;
};
class PtIntro : public QWidget {
    Q_OBJECT
public:
    explicit PtIntro(PtIntroSettings s, QWidget *parent = nullptr);
};

struct PtHeadSettings {
    QString title;
    QString subtitle;
    QWidget *status = nullptr;
};
class PtHead : public QWidget {
    Q_OBJECT
public:
    explicit PtHead(PtHeadSettings s, QWidget *parent = nullptr);
};

class PtBack : public QWidget {
    Q_OBJECT
public:
    PtBack(const QString &label, std::function<void()> onTap, QWidget *parent = nullptr);
    PtTapArea *target() const { return m_target; }

private:
    PtTapArea *m_target;
};

class PtGroupLabel : public QWidget {
    Q_OBJECT
public:
    PtGroupLabel(const QString &text, int top, QWidget *parent = nullptr);
};

// A white card of rows, split by hairlines inset 16 px.
class PtCard : public QWidget {
    Q_OBJECT
public:
    explicit PtCard(QList<QWidget *> rows, QWidget *parent = nullptr);
    ~PtCard() override;
    // The separator lines, in the card's coordinates: one under every shown row but the last.
    QList<QLineF> separators() const;
    QList<QWidget *> rows() const { return m_rows; }

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void placeShadow();
    QList<QWidget *> m_rows;
    QWidget *m_inner;
    QWidget *m_lines;
    // The light-mode shadow lies outside the card, so it is a sibling under it.
    QPointer<QWidget> m_shadow;
};

struct PtGroupSettings {
    QString title;
    QList<QWidget *> rows;
    QString note;
    int top = 18;
};
class PtGroup : public QWidget {
    Q_OBJECT
public:
    explicit PtGroup(PtGroupSettings s, QWidget *parent = nullptr);
    PtCard *card() const { return m_card; }
    bool hasLabel() const { return m_hasLabel; }
    bool hasNote() const { return m_hasNote; }
    // Another note under the card (an empty text takes it away), the rows left as they are.
    void setNote(const QString &note);

private:
    PtCard *m_card;
    QWidget *m_note = nullptr;
    bool m_hasLabel = false;
    bool m_hasNote = false;
};

class PtFoot : public QWidget {
    Q_OBJECT
public:
    PtFoot(const QString &text, std::optional<QColor> color = std::nullopt, QWidget *parent = nullptr);
};

struct PtEmptySettings {
    QString text;
    QString actionLabel;
    std::function<void()> onAction;
};
class PtEmpty : public QWidget {
    Q_OBJECT
public:
    explicit PtEmpty(PtEmptySettings s, QWidget *parent = nullptr);
};

class PtPreviewCard : public QWidget {
    Q_OBJECT
public:
    PtPreviewCard(const QString &caption, QWidget *child, QWidget *parent = nullptr);
};
