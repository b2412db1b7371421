/*
 * Turns the queue's slots into day cells and places them in a grid by hand. TwoWeeks builds the
 * heading and fills the grid once, with skeletons or with cells from todayrules::stripCells; new
 * data means a new TwoWeeks. The grid owns its cells as child widgets and works from their number
 * and its width: heightForWidth tells the layout how tall it must be, and place sets the cells on
 * each resize with the same column rule.
 */
#include "desktop/features/content/today/today_strip.h"

#include "desktop/kit/lists/skeletons.h"

#include "desktop/features/content/today/content_chips.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/content/today/today_rules.h"

#include <QChildEvent>
#include <QDate>
#include <QLabel>
#include <QVBoxLayout>

using namespace kit::pieces;

namespace {

constexpr int kCellGap = 6;
constexpr int kCellHeight = 54;

QColor toneColor(todayrules::CellTone tone)
{
    switch (tone) {
    case todayrules::CellTone::text:
        return AT::text;
    case todayrules::CellTone::gold:
        return contentchips::goldText();
    case todayrules::CellTone::emerald:
        return AT::emerald;
    case todayrules::CellTone::muted:
        return AT::textMut;
    case todayrules::CellTone::faint:
        return AT::textFaint;
    }
    return AT::textFaint;
}

QWidget *stripCell(const todayrules::StripCell &c)
{
    auto *inner = new QWidget;
    auto *l = vbox(inner, {}, 3);
    l->addWidget(kit::text(c.top, 10, 400, AT::textDim));
    auto *label = new ElidedText(c.label, 12, c.emphasised ? 600 : 400, toneColor(c.tone));
    label->setObjectName(QStringLiteral("cellLabel"));
    l->addWidget(label);
    const kit::BoxLook look = c.today ? kit::BoxLook{AT::selectWash, QColor(255, 255, 255, 51), 8, 1}
                                      : kit::BoxLook{AT::whiteA03, AT::hairline, 8, 1};
    auto *box = new kit::Box(inner, look, QMargins(8, 6, 8, 6));
    box->setObjectName(QStringLiteral("stripCell"));
    box->setProperty("day", c.key);
    box->setProperty("label", c.label);
    box->setProperty("tone", int(c.tone));
    box->setProperty("emphasised", c.emphasised);
    return box;
}

} // namespace

TwoWeeksGrid::TwoWeeksGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("twoWeeksGrid"));
    QSizePolicy p(QSizePolicy::Expanding, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

int TwoWeeksGrid::columns() const
{
    return todayrules::stripColumns(width());
}

int TwoWeeksGrid::heightForWidth(int width) const
{
    const int cols = todayrules::stripColumns(width);
    int n = 0;
    for (QObject *o : children())
        n += o->isWidgetType();
    // Rounds up to whole rows: 14 cells in 7 columns give 20 / 7 = 2 rows and 2 * 54 + 6 = 114 px;
    // in 4 columns they give 17 / 4 = 4 rows and 234 px. No cells give 0 rows and height 0.
    const int rows = (n + cols - 1) / cols;
    return rows > 0 ? rows * kCellHeight + (rows - 1) * kCellGap : 0;
}

QSize TwoWeeksGrid::sizeHint() const
{
    return {720, heightForWidth(720)};
}

QSize TwoWeeksGrid::minimumSizeHint() const
{
    return {200, heightForWidth(width() > 0 ? width() : 720)};
}

void TwoWeeksGrid::resizeEvent(QResizeEvent *)
{
    place();
}

// Cells are attached from outside with setParent, so this is where the grid learns that its height
// may have changed and tells the layout.
void TwoWeeksGrid::childEvent(QChildEvent *e)
{
    QWidget::childEvent(e);
    if (e->added() || e->removed())
        updateGeometry();
}

void TwoWeeksGrid::place()
{
    const int cols = columns();
    const qreal cell = (width() - (cols - 1) * kCellGap) / qreal(cols);
    int i = 0;
    // Children come in the order they were attached, which is the order stripCells gave them.
    for (QObject *o : children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w)
            continue;
        const int r = i / cols, c = i % cols;
        const int x = qRound(c * (cell + kCellGap));
        // Both edges are rounded, not the width, so errors do not add up: at 720 px in 7 columns a
        // cell is 97.71 wide, the first spans 0 to 98, the second 104 to 201, and the last ends
        // exactly at 720.
        const int x2 = qRound(c * (cell + kCellGap) + cell);
        w->setGeometry(x, r * (kCellHeight + kCellGap), x2 - x, kCellHeight);
        ++i;
    }
}

TwoWeeks::TwoWeeks(const QList<ContentQueueSlot> &slots, const QString &day, bool loading, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("twoWeeks"));
    const QDate start = todayrules::todayOf(day, CalendarDate::beijingToday());
    auto *l = vbox(this, {}, 10);
    auto *head = new QWidget;
    auto *hl = hbox(head, {}, 10);
    hl->addWidget(kit::text(QStringLiteral("接下来两周"), 13, 600, AT::text));
    QLabel *note = kit::text(QStringLiteral("休息日挑一条就能变成发;发过的自动划掉"), 11, 400, AT::textFaint);
    hl->addWidget(note, 1);
    l->addWidget(head);
    m_grid = new TwoWeeksGrid;
    if (loading) {
        // Replaces the name set above, so a loading strip can be told from a filled one.
        setObjectName(QStringLiteral("twoWeeksLoading"));
        for (int i = 0; i < 14; ++i)
            (new Skeleton(std::nullopt, kCellHeight, 8))->setParent(m_grid);
    } else {
        for (const todayrules::StripCell &c : todayrules::stripCells(slots, start))
            stripCell(c)->setParent(m_grid);
    }
    l->addWidget(m_grid);
}
