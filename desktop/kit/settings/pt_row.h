#pragma once
// Rows of the settings cards and the pieces they start with. Almost every line
// in a `PtCard` is a `PtRow`: a leading box, a title with an optional subtitle,
// and at the end a value, a thumbnail, an inline field, a trailing control or a
// chevron when the row opens something.

#include "desktop/kit/settings/pt_tokens.h"

#include <QVariant>

class Tween;

enum class PtTone { normal, gold, muted };
QColor ptToneColor(PtTone tone);

class PtIconBox : public QWidget {
    Q_OBJECT
public:
    explicit PtIconBox(const QString &icon, std::optional<QColor> color = std::nullopt,
                       QWidget *parent = nullptr);
    QColor iconColor() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_icon;
    QColor m_color;
};

struct PtRowSettings {
    QString icon;               // a glyph; shown in a PtIconBox when there is no leading view
    QWidget *leading = nullptr; // replaces the icon box
    QString title;
    QString subtitle;
    std::optional<QColor> subColor;
    QString value;
    PtTone tone = PtTone::normal;
    QString thumb;               // image address
    QWidget *field = nullptr;    // inline control after the title column
    QWidget *trailing = nullptr; // the view at the very end
    std::function<void()> onTap;
    std::optional<bool> chevron; // none: shown when tappable without a trailing view
    bool danger = false;
    bool enabled = true;
    QVariant flashKey; // a highlight plays whenever it changes
};

class PtRow : public PtTapArea {
    Q_OBJECT
public:
    explicit PtRow(PtRowSettings settings, QWidget *parent = nullptr);

    // A new flash key plays the highlight again; the same key does nothing.
    void setFlashKey(const QVariant &key);
    bool showsChevron() const { return m_chevron != nullptr; }
    QWidget *chevron() const { return m_chevron; }
    QColor fillColor() const; // the fill it moves to
    qreal flashOpacity() const;
    bool rowEnabled() const { return m_s.enabled; }
    const PtRowSettings &settings() const { return m_s; }
    PtTextLine *valueLine() const { return m_value; }
    PtTextLine *titleLine() const { return m_title; }
    QWidget *thumbBox() const { return m_thumb; }

protected:
    void interactionChanged() override;
    void paintEvent(QPaintEvent *) override;

private:
    void startFlash();
    PtRowSettings m_s;
    PtTextLine *m_title = nullptr;
    PtTextLine *m_value = nullptr;
    QWidget *m_thumb = nullptr;
    QWidget *m_chevron = nullptr;
    PtColorAnim m_fill;
    Tween *m_flash; // the highlight's opacity
};

class PtSwitch : public QWidget {
    Q_OBJECT
public:
    PtSwitch(bool value, std::function<void(bool)> onChanged, QWidget *parent = nullptr);
    bool value() const { return m_value; }
    bool isActive() const { return bool(m_onChanged); }
    // Moves to a new value from the page (animated).
    void setValue(bool value);
    // Where the knob is on its way: 0 at the left (off) .. 1 at the right (on).
    qreal knobPosition() const;
    QColor trackColor() const;
    QSize sizeHint() const override { return {51, 31}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mousePressEvent(QMouseEvent *) override;

private:
    bool m_value;
    std::function<void(bool)> m_onChanged;
    Tween *m_knob; // 0 off .. 1 on; the track colour follows it
};

class PtSeal : public QWidget {
    Q_OBJECT
public:
    explicit PtSeal(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
};

// A round picture, or a circle with the first character of the name.
class PtRoundThumb : public QWidget {
    Q_OBJECT
public:
    PtRoundThumb(const QString &url, const QString &name, int size, QWidget *parent = nullptr);
    bool showsPicture() const { return m_picture; }
    // The letter of the fallback circle (the first character a person sees).
    static QString initialOf(const QString &name);

private:
    bool m_picture = false;
};

class PtPlusBox : public QWidget {
    Q_OBJECT
public:
    explicit PtPlusBox(int size = 32, std::optional<QString> icon = std::nullopt, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_icon;
};

struct PtNameCardSettings {
    QString avatar;
    QString name;
    QString subline;
    std::function<void()> onTap;
};

class PtNameCard : public QWidget {
    Q_OBJECT
public:
    explicit PtNameCard(PtNameCardSettings settings, QWidget *parent = nullptr);
    PtTapArea *line() const { return m_line; }

private:
    PtTapArea *m_line;
};
