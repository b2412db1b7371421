/*
 * Paints the library table and words its cells. `LibraryTable` stacks a header row over a list
 * view; the model holds the items and answers with each column's text by role, and the row
 * delegate draws those texts in the cells that `LibraryTable::columns` cuts. The header cuts its
 * titles with the same function and the rows' width, which keeps both aligned. A tap leaves the
 * list as an item id through `onTap`; the owner answers with `setSelected`, which repaints the
 * rows. The selection lives in the model as an id, and Qt's own selection is switched off.
 */
#include "desktop/features/content/today/library_table_view.h"

#include "desktop/features/content/today/content_chips.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/theme/at.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/figure_text.h"
#include "shared/domain/content/today/content_display.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

QString librarySourceLabel(const ContentLibraryItem &item)
{
    if (item.source == QLatin1String("archive")) {
        QString s = QStringLiteral("相册与记录");
        if (item.durationS) {
            // Rounded to whole seconds; a length that yields no whole number gets the too-large
            // text instead. A clip of 12.3 seconds reads "相册与记录 · 12 秒".
            const std::optional<qint64> seconds = figure::rounded(*item.durationS);
            s += QStringLiteral(" · ") +
                 (seconds ? QString(QString::number(*seconds) + QStringLiteral(" 秒")) : figure::tooLarge());
        }
        return s;
    }
    if (item.source == QLatin1String("work"))
        return QStringLiteral("自己做的作品");
    return contentday::platformLabel(item.platform);
}

QString libraryUnknownTier(const ContentLibraryItem &item)
{
    return item.source == QLatin1String("archive") ? QStringLiteral("未发") : QStringLiteral("没爆过");
}

QString libraryDayText(const QString &text)
{
    const std::optional<QDate> d = contentday::parseDay(text);
    if (!d)
        return text;
    return QString::number(d->month()) + QStringLiteral(" 月 ") + QString::number(d->day()) + QStringLiteral(" 日");
}

// The first match wins: frozen beats a running cooldown, and a cooldown beats the grade, so an
// unverified item still cooling down shows its month and not "还没爆过".
LibraryStatus libraryStatus(const ContentLibraryItem &item, const QDateTime &now)
{
    if (item.frozen())
        return {QStringLiteral("先不发"), true};
    // The cooldown day itself is already free, counted in Beijing days: with a cooldown until
    // 2026-05-03 the cell reads "刚发过 · 2026-05 再发" on May 2 and falls through to the next test on
    // May 3. A text that parses to no day counts as no cooldown.
    if (const std::optional<QDate> cool = contentday::parseDay(item.cooldownUntil);
        cool && *cool > CalendarDate::beijingDay(now))
        return {QStringLiteral("刚发过 · ") + QString::number(cool->year()) + QStringLiteral("-") +
                    QStringLiteral("%1").arg(cool->month(), 2, 10, QLatin1Char('0')) + QStringLiteral(" 再发"),
                false};
    if (item.verified())
        return {QStringLiteral("可排"), false};
    return {QStringLiteral("还没爆过"), true};
}

QString libraryFigure(qint64 n) { return n < 1 ? QStringLiteral("—") : contentday::likesText(n); }

// ---- the model

int LibraryTableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_items.size()); }

// Column roles answer with finished text; `IdRole` gives the number that the list reports on a
// tap. The grade has no role, since the delegate reads it straight from the item.
QVariant LibraryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const ContentLibraryItem &item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return item.title.isEmpty() ? QStringLiteral("未命名") : item.title;
    // An empty source makes the delegate draw the title alone, centred in the row.
    case SourceRole:
        return item.source == QLatin1String("imported") ? QString() : librarySourceLabel(item);
    case LikesRole:
        return libraryFigure(item.likes);
    case LastPostedRole:
        return item.lastPostedAt ? libraryDayText(*item.lastPostedAt) : QStringLiteral("从未重发");
    case TimesRole:
        return QString::number(item.timesPosted);
    // Worked out from the clock at each read, so a cooldown that ends overnight shows at the next
    // repaint without new items.
    case StatusRole:
        return libraryStatus(item, Clock::instance().now()).text;
    case CatsRole:
        return item.catNames.isEmpty() ? QStringLiteral("—") : item.catNames.join(QStringLiteral("、"));
    case IdRole:
        return item.id;
    default:
        return {};
    }
}

// The reset makes the view drop its old indexes. The selected id is left alone, so the same item
// stays marked if the new list still holds it.
void LibraryTableModel::setItems(QList<ContentLibraryItem> items)
{
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

void LibraryTableModel::setSelected(std::optional<qint64> id)
{
    if (id == m_selected)
        return;
    m_selected = id;
    // The old and the new row both need a repaint, so the whole range is announced. An empty model
    // has no last row to end that range.
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1));
}

int LibraryTableModel::rowOf(qint64 id) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].id == id)
            return i;
    return -1;
}

// ---- painting

namespace {

// Pixel widths of the seven columns, in the order that the header's labels and the delegate's
// `cell(0)` to `cell(6)` rely on. The fixed ones add up to 492.
const QList<qreal> kFixed{56, -1, 78, 96, 52, 118, 92}; // -1: the title takes the rest
constexpr qreal kPadX = 16;

// The grade badge, painted as the chip widget draws it.
qreal tablePaintTier(QPainter *p, const QPointF &leftCenter, const QString &tier, const QString &unknown)
{
    const contentday::TierChipSpec spec = contentday::tierChipSpec(tier, false, unknown);
    QColor fill, outline, ink;
    switch (spec.tone) {
    case contentday::TierTone::gold:
        fill = kit::withAlpha(contentchips::gold(), 0.16);
        outline = kit::withAlpha(contentchips::gold(), 0.55);
        ink = contentchips::goldText();
        break;
    case contentday::TierTone::muted:
        outline = AT::whiteA20;
        ink = AT::textMut;
        break;
    case contentday::TierTone::faint:
        outline = AT::whiteA10;
        ink = AT::textFaint;
        break;
    }
    const QFont f = kit::uiFont(10, spec.bold ? 700 : 400);
    const QFontMetricsF fm(f);
    const QRectF r(leftCenter.x(), leftCenter.y() - 9, fm.horizontalAdvance(spec.text) + 14, 18);
    p->setPen(QPen(outline, 1));
    // Only the gold tone sets a fill; for the others the colour is still invalid, and the badge is
    // an outline alone.
    p->setBrush(fill.isValid() ? QBrush(fill) : Qt::NoBrush);
    // Half a pixel in on each side keeps the 1 px pen inside the badge and on whole pixels.
    p->drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
    p->setFont(f);
    p->setPen(ink);
    p->drawText(r, Qt::AlignCenter, spec.text);
    return r.width();
}

void tableDrawCell(QPainter *p, const QRectF &r, const QString &text, const QFont &f, const QColor &c, Qt::Alignment a)
{
    p->setFont(f);
    p->setPen(c);
    p->drawText(r, a | Qt::AlignVCenter, QFontMetricsF(f).elidedText(text, Qt::ElideRight, r.width()));
}

// Draws the complete row by hand. It looks the item up by the index's row number, so the view must
// show this very model with no sorting or filtering proxy between.
class LibraryRowDelegate : public QStyledItemDelegate {
public:
    LibraryRowDelegate(LibraryTableModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}
    // The height is what counts; `paint` lays the row out on the width of the rectangle it is
    // given.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {100, LibraryTable::kRowHeight}; }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        if (row < 0 || row >= m_model->items().size())
            return;
        const ContentLibraryItem &item = m_model->items().at(row);
        const QRectF r = option.rect;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // With nothing selected the optional is empty and equals no id. A selected row keeps its
        // wash under the pointer, since hover is tested second.
        const bool selected = m_model->selected() == item.id;
        if (selected)
            p->fillRect(r, AT::selectWash);
        else if (option.state & QStyle::State_MouseOver)
            p->fillRect(r, AT::whiteA03);
        p->fillRect(QRectF(r.left(), r.bottom(), r.width(), 1), AT::hairline);

        const auto cols = LibraryTable::columns(r.width());
        // `columns` counts from the row's left edge, so each cell is shifted by it.
        auto cell = [&](int i) { return QRectF(r.left() + cols[i].first, r.top(), cols[i].second - cols[i].first, r.height()); };
        tablePaintTier(p, QPointF(cell(0).left(), r.center().y()), item.tier, libraryUnknownTier(item));

        const QRectF title = cell(1).adjusted(0, 0, -8, 0);
        const QString source = index.data(LibraryTableModel::SourceRole).toString();
        const QFont titleFont = kit::uiFont(13, 500);
        // With a source, the title takes 20 px from 8 and the source 16 px from 28, which ends at
        // 44 of the row's 54.
        if (source.isEmpty()) {
            tableDrawCell(p, title, index.data(LibraryTableModel::TitleRole).toString(), titleFont, AT::text, Qt::AlignLeft);
        } else {
            tableDrawCell(p, QRectF(title.left(), r.top() + 8, title.width(), 20), index.data(LibraryTableModel::TitleRole).toString(),
                     titleFont, AT::text, Qt::AlignLeft);
            tableDrawCell(p, QRectF(title.left(), r.top() + 28, title.width(), 16), source, kit::uiFont(11), AT::textFaint, Qt::AlignLeft);
        }
        const QFont mono = AT::monoStyle(AT::textBody, 12, 500).font;
        tableDrawCell(p, cell(2), index.data(LibraryTableModel::LikesRole).toString(), mono, AT::textBody, Qt::AlignRight);
        tableDrawCell(p, cell(3), index.data(LibraryTableModel::LastPostedRole).toString(), kit::uiFont(12), AT::textMut, Qt::AlignRight);
        tableDrawCell(p, cell(4), index.data(LibraryTableModel::TimesRole).toString(), mono, AT::textBody, Qt::AlignRight);
        // Asked for again besides the role, because the role carries the text but not the faint
        // flag.
        const LibraryStatus status = libraryStatus(item, Clock::instance().now());
        // The 12 px keep this left-aligned text off the right-aligned count before it; the header
        // shifts its title by the same amount.
        tableDrawCell(p, cell(5).adjusted(12, 0, 0, 0), status.text, kit::uiFont(12), status.faint ? AT::textFaint : AT::textBody,
                 Qt::AlignLeft);
        tableDrawCell(p, cell(6), index.data(LibraryTableModel::CatsRole).toString(), kit::uiFont(12), AT::textMut, Qt::AlignLeft);
        p->restore();
    }

private:
    LibraryTableModel *m_model;
};

// The titles over the rows' columns: laid out on the rows' width, which their scroll bar narrows
// while the rows scroll.
class LibraryHeadRow : public QWidget {
public:
    explicit LibraryHeadRow(QListView *rows) : m_rows(rows)
    {
        setFixedHeight(LibraryTable::kHeadHeight);
        // The viewport changes width when the scroll bar comes or goes, even if the header itself
        // keeps its size, so its events trigger the repaint.
        rows->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Move)
            update();
        return QWidget::eventFilter(watched, e);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRectF r = rect();
        p.fillRect(QRectF(r.left(), r.bottom(), r.width(), 1), AT::hairline);
        qreal width = r.width();
        if (m_rows && window()) {
            const QWidget *viewport = m_rows->viewport();
            width = viewport->width();
            // Both positions are taken in window coordinates, and their difference moves the
            // painter to the viewport's left edge. With an 800 px header and a 14 px scroll bar,
            // the columns are cut for 786, as in the rows.
            p.translate(viewport->mapTo(window(), QPoint()).x() - mapTo(window(), QPoint()).x(), 0);
        }
        const auto cols = LibraryTable::columns(width);
        const QStringList labels{QStringLiteral("级"), QString(), QStringLiteral("赞"), QStringLiteral("上次发"),
                                 QStringLiteral("次数"), QStringLiteral("状态"), QStringLiteral("猫")};
        const QFont f = kit::uiFont(11, 600, 0.6);
        for (int i = 0; i < cols.size(); ++i) {
            const QRectF cell(cols[i].first, 0, cols[i].second - cols[i].first, r.height());
            const bool right = i == 2 || i == 3 || i == 4;
            tableDrawCell(&p, i == 5 ? cell.adjusted(12, 0, 0, 0) : cell, labels[i], f, AT::textFaint,
                     right ? Qt::AlignRight : Qt::AlignLeft);
        }
    }

private:
    QPointer<QListView> m_rows;
};

// Reports a tap on a row; hovering repaints the row under the pointer.
class LibraryList : public QListView {
public:
    explicit LibraryList(std::function<void(qint64)> onTap) : m_onTap(std::move(onTap))
    {
        // Without tracking, move events come only while a button is held, and the hand cursor
        // would not follow the pointer.
        setMouseTracking(true);
        viewport()->setAttribute(Qt::WA_Hover);
        setSelectionMode(QAbstractItemView::NoSelection);
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Lets the view measure one row for all, which holds because the delegate gives each the
        // same size.
        setUniformItemSizes(true);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setFocusPolicy(Qt::NoFocus);
        viewport()->setAutoFillBackground(false);
        setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
        kit::scrollLook(this);
    }

protected:
    void mouseMoveEvent(QMouseEvent *e) override
    {
        QListView::mouseMoveEvent(e);
        // A hand over a row, which a tap selects; the arrow past the last row.
        const bool onRow = m_onTap && indexAt(e->position().toPoint()).isValid();
        viewport()->setCursor(onRow ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        QListView::mouseReleaseEvent(e);
        if (e->button() != Qt::LeftButton)
            return;
        // The row under the pointer at release is the one reported. Below the last row the index
        // is invalid and nothing happens.
        const QModelIndex i = indexAt(e->position().toPoint());
        if (i.isValid() && m_onTap)
            m_onTap(i.data(LibraryTableModel::IdRole).toLongLong());
    }

private:
    std::function<void(qint64)> m_onTap;
};

} // namespace

// At width 900 the title gets 900 - 32 - 492 = 376, so it spans 72 to 448 and the cats end at 884,
// 16 px before the edge.
QList<std::pair<qreal, qreal>> LibraryTable::columns(qreal width)
{
    qreal fixed = 0;
    for (qreal w : kFixed)
        fixed += w > 0 ? w : 0;
    // The title never falls below 80 px. Under a width of 604 the columns therefore run past the
    // right edge instead of squeezing it further.
    const qreal rest = std::max<qreal>(80, width - 2 * kPadX - fixed);
    QList<std::pair<qreal, qreal>> out;
    qreal x = kPadX;
    for (qreal w : kFixed) {
        const qreal cw = w > 0 ? w : rest;
        out.append({x, x + cw});
        x += cw;
    }
    return out;
}

LibraryTable::LibraryTable(std::function<void(qint64 id)> onTap, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("libraryTable"));
    m_model = new LibraryTableModel(this);
    auto *list = new LibraryList(std::move(onTap));
    list->setObjectName(QStringLiteral("libraryRows"));
    list->setModel(m_model);
    list->setItemDelegate(new LibraryRowDelegate(m_model, list));
    m_list = list;
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 4, 0, 4);
    l->setSpacing(0);
    // The header needs the finished list, whose viewport it watches and measures.
    l->addWidget(new LibraryHeadRow(list));
    l->addWidget(list, 1);
}
