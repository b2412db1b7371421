/*
 * Declares the builder functions and widget classes that pages are put together from. Widgets
 * passed in, such as actions, trailing parts or card content, go into the new piece's layout and
 * become its children, so each can be used in one piece only. Selection, labels and handlers are
 * fixed at construction; hover, resizing and the growth of a bar are then handled by the pieces
 * themselves. `accountReadOnly` is the one question asked about the account, and `addButton` asks
 * it while building.
 */
#pragma once
// The kit's small display pieces: buttons, tags, chips, section heads, cards,
// figures and rows. They hold no data of their own and call no service: the
// caller passes texts, values and handlers. Colours come only from `AT`; a
// colour a caller gives for text or glyphs goes through `AT::readable` first.
// Buttons are looks only (a `HoverBuilder`); the caller wraps them in a
// `Clickable` with the handler.

#include "desktop/components/interactive.h"
#include "desktop/theme/glyphs.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QVariantAnimation;
namespace kit {
class Box;
}

HoverBuilder *primaryButton(const QString &label, bool enabled = true, bool full = false,
                            std::optional<Glyph> icon = std::nullopt);
HoverBuilder *ghostButton(const QString &label, bool enabled = true, std::optional<Glyph> icon = std::nullopt);
// Nothing at all (an empty box) for a read-only account.
QWidget *addButton(const QString &label, std::function<void()> onTap, Glyph icon = Glyph::plus);
QWidget *tagW(const QString &text, std::optional<QColor> color = std::nullopt);
QWidget *dot(const QColor &color, qreal size = 6);
// `action` may be null and `note` empty; each is then left out along with its gap.
QWidget *secHead(const QString &title, QWidget *action = nullptr, const QString &note = {});
QWidget *sectionLabel(const QString &title, QWidget *trailing = nullptr);
QWidget *fieldW(const QString &label, const QString &value, bool mono = false);
QWidget *eqRow(const QList<QWidget *> &views);
QWidget *kpiCard(const QString &label, const QString &value, bool alert = false);
QWidget *statMini(const QColor &color, QWidget *value);
QWidget *countBadge(const QString &text);
QWidget *treeNode(const QString &name, const std::optional<QString> &subtitle);
QWidget *panelHeader(const QString &title, QWidget *trailing, std::optional<Glyph> icon = std::nullopt);
QWidget *incomeRow(const QString &label, const QColor &color, const QString &amount, const QString &share,
                   bool last, qreal fraction);
QWidget *hintFooter(const QString &text);
QWidget *magicNote();
QWidget *cardLabel(const QString &text);
// `value` is measured against a fixed full height of 150, not against the other bars of the chart.
QWidget *barCol(const QColor &color, const QString &label, bool highlighted, qreal value);

// The standard card.
class Bento : public QWidget {
    Q_OBJECT
public:
    explicit Bento(QWidget *child, qreal padding = 24, qreal radius = 24, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    qreal m_radius;
};

// What a `ListRowW` shows. Some fields exclude others: `leading` wins over `icon` and `tint`, and
// `divider` has an effect only while `onTap` is empty. The widget pointers may be null, which
// leaves that part out.
struct ListRowSettings {
    std::optional<Glyph> icon;
    std::optional<QColor> tint;
    QWidget *leading = nullptr;
    QString title;
    QString subtitle;
    QWidget *trailing = nullptr;
    QWidget *hoverActions = nullptr;
    std::function<void()> onTap;
    bool divider = false;
};

// A row with a leading mark, two lines of text and optional actions that fade in under the
// pointer. `hoverCard` is null if the settings held no hover actions.
class ListRowW : public QWidget {
    Q_OBJECT
public:
    explicit ListRowW(ListRowSettings settings, QWidget *parent = nullptr);
    bool showsDivider() const { return m_divider; }
    QWidget *hoverCard() const { return m_hoverCard; }
    qreal hoverOpacity() const { return m_hoverOpacity; }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void fadeActions(bool in);
    bool m_divider = false;
    QWidget *m_hoverCard = nullptr;
    // Written by the fade and read by the hover card through a pointer to this very member, so it
    // has to stay a member of the row.
    qreal m_hoverOpacity = 0;
    QVariantAnimation *m_fade = nullptr;
};

// A pill that can be selected and tapped. Its colours come from the static `lookFor`, used both
// for building and by `look`, so the reported look matches the one built for the same state.
class ChipW : public QWidget {
    Q_OBJECT
public:
    ChipW(const QString &label, bool selected, std::function<void()> onTap, QWidget *parent = nullptr);
    struct Look {
        QColor fill, border, label;
        int weight;
    };
    static Look lookFor(bool selected, bool hovered, bool hasHandler);
    Look look() const;

private:
    QString m_label;
    bool m_selected;
    bool m_hasHandler;
    HoverBuilder *m_hover = nullptr;
};

// A choice among (value, label) pairs: the label is displayed, and the value is compared with
// `value` and passed to `onChanged`.
class Segmented : public QWidget {
    Q_OBJECT
public:
    Segmented(QList<std::pair<QString, QString>> options, const QString &value,
              std::function<void(const QString &)> onChanged, QWidget *parent = nullptr);
};

struct ModuleIntroAction {
    QString label;
    std::function<void()> onTap;
};

class ModuleIntro : public QWidget {
    Q_OBJECT
public:
    ModuleIntro(const QString &picture, const QString &title, const QString &text,
                QList<ModuleIntroAction> actions = {}, QWidget *parent = nullptr);
    // Set by the last `relayout`, hence false until the first resize.
    bool narrow() const { return m_narrow; }
    // The content box: at most 760 wide, centred.
    QRect contentRect() const;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void relayout();
    QWidget *m_content;
    QWidget *m_picture;
    QWidget *m_texts;
    QLabel *m_title;
    QLabel *m_text;
    QWidget *m_actions = nullptr;
    bool m_narrow = false;
    bool m_laidOut = false;
};

// A tile with a ring and the first character of a name inside. Ring, character and line width are
// all derived from `size`; a separate `width` changes only the tile, in which the ring stays
// centred.
class MonogramSeal : public QWidget {
    Q_OBJECT
public:
    MonogramSeal(const QString &name, qreal size, qreal radius = 0, std::optional<qreal> width = std::nullopt,
                 QWidget *parent = nullptr);
    qreal sealDiameter() const;
    qreal charSize() const;
    // The thicker line needs a ring above 40 px, which `diameterFor` gives only for sizes over 60.
    qreal borderWidth() const { return sealDiameter() > 40 ? 1.5 : 1.0; }
    QString character() const { return m_char; }
    static qreal diameterFor(qreal size);
    static QString characterOf(const QString &name);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_char;
    qreal m_size;
    qreal m_radius;
};

class BackLink : public QWidget {
    Q_OBJECT
public:
    explicit BackLink(const QString &label = QStringLiteral("返回"), QWidget *parent = nullptr);
};

// The grow animation of a chart bar (public for tests).
class BarGrow : public QWidget {
    Q_OBJECT
public:
    // `fraction` is the filled part of the height, from 0 to 1; values outside are cut when shown,
    // not when stored.
    BarGrow(qreal fraction, const QColor &color, QWidget *parent = nullptr);
    void setFraction(qreal fraction);
    qreal shownFraction() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    qreal m_target;
    // Height at which the current movement began; it matters only while the animation runs.
    qreal m_from = 0;
    QColor m_color;
    QVariantAnimation *m_anim;
    // Set by the first show and never cleared. Until then changes of the fraction are stored
    // without animating.
    bool m_started = false;
};

// Whether the signed-in account may not edit.
bool accountReadOnly();
