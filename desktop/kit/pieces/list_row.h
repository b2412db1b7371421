/*
 * The caller fills a `ListRowSettings` with texts, ready-made widgets and a handler, and
 * `ListRowW` builds itself from it once, keeping only what the hover fade needs later.
 */
#pragma once
// A list row with an optional hover card of actions.

#include "desktop/kit/base/interactive.h"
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

struct ListRowSettings {
    std::optional<Glyph> icon;
    // Passed through `AT::readable`; without effect when `leading` is set.
    std::optional<QColor> tint;
    QWidget *leading = nullptr;
    QString title;
    QString subtitle;
    QWidget *trailing = nullptr;
    QWidget *hoverActions = nullptr;
    std::function<void()> onTap;
    bool divider = false;
};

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
    // Null without `hoverActions`, as is `m_fade`; the event handlers rely on that.
    QWidget *m_hoverCard = nullptr;
    QWidget *m_trailing = nullptr; // gives way to the hover card, keeping its room
    // Kept between fades, as each new one starts from it.
    qreal m_hoverOpacity = 0;
    QVariantAnimation *m_fade = nullptr;
};
