/*
 * Loads rows page by page and shows them in a card with a footer line for loading and failure.
 * `PagedRows` fetches in a coroutine and emits `changed`; the view then has the model announce the
 * differences, picks skeleton, error, empty or rows, and schedules a probe. The probe asks for the
 * next page when the footer is near the visible area, which closes the loop. A generation number
 * in `PagedRows` lets a reload overtake a fetch still running.
 */
#include "desktop/kit/lists/paged_list.h"

#include <QMouseEvent>

#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/list_footer.h"
#include "desktop/kit/base/list_glyphs.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"

#include <QEvent>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
const PagedListStyle kStyle;
const QString kWarningGlyph = list_glyphs::warning();
// Built from `kStyle`, so it must stay below it: constants in one source file are initialised from
// top to bottom.
const ListFooterStyle kFooter{kStyle.footerText, kStyle.footerGlyph, kStyle.footerGap};

// The card the rows sit in: the kit's standard card.
class RowsCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        Bento::paintCard(p, QRectF(rect()), kStyle.cardRadius);
    }
};

class PagedListDelegate : public QStyledItemDelegate {
public:
    PagedListDelegate(const PagedListSettings &s, PagedRows *rows, QObject *parent)
        : QStyledItemDelegate(parent), m_s(s), m_rows(rows)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The footer must be ruled out first: its row number equals the item count, so looking it
        // up in `items()` would run past the end.
        if (index.data(PagedListModel::FooterRole).toBool())
            return {option.rect.width(), int(kStyle.footerPad * 2 + 18)};
        const QJsonObject &row = m_rows->items().at(index.row());
        return {option.rect.width(), int(m_s.itemHeight ? m_s.itemHeight(row) : 56)};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRectF r(option.rect);
        if (index.data(PagedListModel::FooterRole).toBool()) {
            paintFooter(*p, r);
            return;
        }
        const int i = index.row();
        const auto *model = static_cast<const PagedListModel *>(index.model());
        // With a footer below, the last record is not the last line, so `isLast` stays false. The
        // answer comes from the model, which knows what the view has been told.
        const bool isLast = i == m_rows->items().size() - 1 && !model->hasFooter();
        if (m_s.paintItem)
            m_s.paintItem(*p, r, m_rows->items().at(i), i, isLast, option.state & QStyle::State_MouseOver);
    }

private:
    void paintFooter(QPainter &p, const QRectF &r) const
    {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        // A retry sets `loading`, so the footer shows the loading look while it runs.
        if (m_rows->error() && !m_rows->loading()) {
            p.setPen(Qt::NoPen);
            p.setBrush(AT::hairline);
            p.drawRect(QRectF(r.left(), r.top(), r.width(), 1));
            list_footer::paintFailed(p, r, kWarningGlyph, QStringLiteral("加载失败,点击重试"), kFooter);
        } else {
            list_footer::paintLoading(p, r, kFooter);
        }
        p.restore();
    }

    const PagedListSettings &m_s;
    PagedRows *m_rows;
};
} // namespace

// --- PagedRows ---

PagedRows::PagedRows(Fetch fetch, int pageSize, QObject *parent)
    : QObject(parent), m_fetch(std::move(fetch)), m_pageSize(pageSize)
{
}

// One fetch at a time: calls made while one is running are dropped, not queued. `hasMore` is not
// checked here; that is up to the caller.
void PagedRows::loadMore()
{
    if (m_loading)
        return;
    async::detach(run());
}

// Raising the generation makes a fetch still in flight drop its result, and clearing `m_loading`
// lets the new one start at once. The old rows stay in place until the first new page arrives,
// which `m_replacing` marks.
void PagedRows::reload()
{
    ++m_generation;
    m_page = 0;
    m_hasMore = true;
    m_error = nullptr;
    m_loading = false;
    m_replacing = true;
    loadMore();
}

void PagedRows::replaceItem(int index, const QJsonObject &row)
{
    if (index < 0 || index >= m_items.size() || m_items.at(index) == row)
        return;
    m_items[index] = row;
    Q_EMIT changed();
}

void PagedRows::removeItem(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_items.removeAt(index);
    ++m_itemsVersion;
    Q_EMIT changed();
}

// Everything after the `co_await` runs later, when a reload may have happened or the object may be
// gone. The generation and the page position are therefore noted before it.
QCoro::Task<> PagedRows::run()
{
    const int generation = m_generation;
    m_loading = true;
    m_error = nullptr;
    Q_EMIT changed();
    const bool first = m_page == 0;
    QPointer<PagedRows> self(this);
    QList<QJsonObject> rows;
    std::exception_ptr failure;
    // Catches a throw from `m_fetch` itself as well as one from awaiting its task, so both end up
    // as the same failed state.
    try {
        const int page = m_page;
        const int size = m_pageSize;
        auto task = m_fetch(page, size);
        rows = co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    // `self` must be tested first, since `m_generation` is a member. An overtaken run leaves
    // without touching `m_loading`, which by now belongs to the newer run.
    if (!self || m_generation != generation)
        co_return;
    m_loading = false;
    m_loadedOnce = true;
    // `m_page`, the rows and `m_replacing` stay as they were, so the next `loadMore` asks for the
    // same page again.
    if (failure) {
        m_error = failure;
        Q_EMIT changed();
        co_return;
    }
    if (first && m_replacing) {
        m_items.clear();
        m_replacing = false;
    }
    m_items.append(rows);
    ++m_itemsVersion;
    // A full page means there may be more. With a page size of 50 and 100 records, the third fetch
    // brings 0 rows and ends the list.
    m_hasMore = rows.size() == m_pageSize;
    ++m_page;
    Q_EMIT changed();
    Q_EMIT pageArrived(first);
}

// --- PagedListModel ---

PagedListModel::PagedListModel(PagedRows *rows, QObject *parent) : QAbstractListModel(parent), m_rows(rows) {}

// Tells what the views have been told, which can lag behind `PagedRows` until `refresh` runs.
bool PagedListModel::hasFooter() const
{
    return m_shownFooter;
}

int PagedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shownRows + (m_shownFooter ? 1 : 0);
}

QVariant PagedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const bool footer = index.row() >= m_shownRows;
    if (role == FooterRole)
        return footer;
    if (footer)
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("footer")) : QVariant();
    if (role == RowRole)
        return m_rows->items().at(index.row());
    return {};
}

// Brings the announced counts up to the real ones, with each member changed between its begin and
// end call as Qt's models require.
void PagedListModel::refresh()
{
    const int rows = int(m_rows->items().size());
    const bool footer = m_rows->hasMore() || m_rows->loading() || m_rows->error();
    // Pages only ever append, except when a reload replaced the rows.
    if (rows < m_shownRows || rows == 0 || m_shownRows == 0) {
        // Also taken when `removeItem` shortens the list, and for the first rows to arrive.
        beginResetModel();
        m_shownRows = rows;
        m_shownFooter = footer;
        endResetModel();
        return;
    }
    if (m_shownFooter && !footer) {
        beginRemoveRows({}, m_shownRows, m_shownRows);
        m_shownFooter = false;
        endRemoveRows();
    }
    // A footer that stays is pushed down by the insertion: with 20 rows it sits at 20, and 20 more
    // rows inserted as 20 to 39 move it to 40. One that goes is removed before this step and a new
    // one added after it, so its position is always `m_shownRows`.
    if (rows > m_shownRows) {
        beginInsertRows({}, m_shownRows, rows - 1);
        m_shownRows = rows;
        endInsertRows();
    }
    if (!m_shownFooter && footer) {
        beginInsertRows({}, m_shownRows, m_shownRows);
        m_shownFooter = true;
        endInsertRows();
    }
    // The footer can change between loading and failed without any change in the number of rows,
    // so it is repainted explicitly.
    if (m_shownFooter) {
        const QModelIndex f = index(m_shownRows);
        Q_EMIT dataChanged(f, f);
    }
    // The last row's divider depends on whether a footer follows.
    if (m_shownRows > 0) {
        const QModelIndex last = index(m_shownRows - 1);
        Q_EMIT dataChanged(last, last);
    }
}

// --- PagedListView ---

PagedListView::PagedListView(PagedListSettings settings, QWidget *parent)
    : QWidget(parent), m_s(std::move(settings)), m_rows(new PagedRows(m_s.loader, m_s.pageSize, this)),
      m_model(new PagedListModel(m_rows, this))
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_card = new RowsCard(this);
    auto *cardLay = new QVBoxLayout(m_card);
    // The extra bottom margin leaves room for the card's shadow.
    cardLay->setContentsMargins(m_s.padding + QMargins(0, 0, 0, Bento::shadowRoom()));
    m_list = new QListView(m_card);
    m_list->setObjectName(QStringLiteral("pagedList"));
    m_list->setFrameShape(QFrame::NoFrame);
    kit::scrollLook(m_list);
    m_list->setMouseTracking(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows are the viewport's width: laid out again when it changes (a vertical bar coming in
    // narrows it), never wider than it, so there is nothing to scroll sideways.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new PagedListDelegate(m_s, m_rows, m_list));
    // A scroll area's mouse events arrive at its viewport, so the filter goes there and not on the
    // list.
    m_list->viewport()->installEventFilter(this);
    cardLay->addWidget(m_list);
    m_stack->addWidget(m_card);

    connect(m_rows, &PagedRows::changed, this, &PagedListView::onChanged);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &PagedListView::checkProbe);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (index.data(PagedListModel::FooterRole).toBool()) {
            if (m_rows->error() && !m_rows->loading())
                m_rows->loadMore();
            return;
        }
        if (m_s.onTap)
            m_s.onTap(m_rows->items().at(index.row()), index.row());
        // `clicked` carries only the index, so the point comes from the press noted in
        // `eventFilter`, made relative to the row: a press at y 130 in a row starting at 112 gives
        // 18.
        if (m_s.onTapAt)
            m_s.onTapAt(m_rows->items().at(index.row()), index.row(),
                        QPointF(m_pressAt - m_list->visualRect(index).topLeft()));
    });
    // Puts up the skeleton before the first fetch starts.
    onChanged();
    m_rows->loadMore();
}

void PagedListView::setReloadKey(const QVariant &key)
{
    if (key == m_reloadKey)
        return;
    m_reloadKey = key;
    m_rows->reload();
}

void PagedListView::retryFooter()
{
    if (m_rows->error() && !m_rows->loading())
        m_rows->loadMore();
}

// Runs on every `changed` and replaces the state view only when needed, so rows arriving in the
// rows phase keep the list and its scroll position.
void PagedListView::onChanged()
{
    Phase next;
    // The skeleton is for the very first load only: a retry of a failed first page, or a new
    // reload key over an empty list, shows the empty state while it runs.
    if (m_rows->items().isEmpty() && !m_rows->loadedOnce())
        next = Phase::Skeleton;
    else if (m_rows->items().isEmpty() && m_rows->error())
        next = Phase::Failed;
    else if (m_rows->items().isEmpty())
        next = Phase::Empty;
    else
        next = Phase::Rows;

    m_model->refresh();
    // An empty list shown again under another empty text (a filter that matches nothing) says the new one.
    const bool otherEmptyText = next == Phase::Empty && m_emptyShown != m_s.emptyText;
    // A failure is always rebuilt because the error may be a different one. In the rows phase
    // there is no state view, so this branch runs each time and merely makes the card current
    // again.
    if (next != m_phase || (next == Phase::Failed) || !m_stateView || otherEmptyText) {
        if (m_stateView) {
            m_stack->removeWidget(m_stateView);
            m_stateView->hide();
            // Deleted later, because the change may come from the error view's own retry callback,
            // which is still running at this point.
            m_stateView->deleteLater();
            m_stateView = nullptr;
        }
        m_phase = next;
        QWidget *view = nullptr;
        switch (next) {
        case Phase::Skeleton:
            view = skeletonRows(160, std::nullopt, this);
            break;
        case Phase::Failed:
            view = new ErrorState(
                m_rows->error(), [this] { m_rows->loadMore(); }, false, this);
            view->setMaximumWidth(560);
            break;
        case Phase::Empty:
            view = emptyBento(m_s.emptyText, {}, this);
            m_emptyShown = m_s.emptyText;
            break;
        case Phase::Rows:
            break;
        }
        if (view) {
            m_stateView = view;
            m_stack->addWidget(view);
            m_stack->setCurrentWidget(view);
        } else {
            m_stack->setCurrentWidget(m_card);
        }
    }
    // A short page may leave the footer in sight without any scrolling, so each change asks for
    // another probe.
    scheduleProbe();
}

void PagedListView::scheduleProbe()
{
    m_probe.request();
}

void PagedListView::checkProbe()
{
    // After an error, scrolling does not load again; the footer of a failed page waits for a click
    // or `retryFooter`.
    if (m_phase != Phase::Rows || !m_model->hasFooter() || m_rows->loading() || !m_rows->hasMore() ||
        m_rows->error())
        return;
    if (!m_list->isVisible())
        return;
    // `hasFooter` held above, so the model's last row is the footer.
    if (!list_footer::isNear(m_list, m_model->index(m_model->rowCount() - 1), kStyle.probeMargin))
        return; // still well below the visible area
    m_rows->loadMore();
}

bool PagedListView::eventFilter(QObject *watched, QEvent *event)
{
    // A taller or newly shown viewport can bring the footer near without moving the scroll bar,
    // and a probe made while the list was hidden did nothing.
    if (watched == m_list->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        scheduleProbe();
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonPress)
        m_pressAt = static_cast<QMouseEvent *>(event)->position().toPoint();
    if (watched == m_list->viewport() && event->type() == QEvent::MouseMove) {
        // A hand over a row that takes a tap and over the footer of a failed page; the arrow
        // over the loading footer and the room after the last row.
        const QModelIndex index = m_list->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        bool tappable = false;
        if (index.isValid())
            tappable = index.data(PagedListModel::FooterRole).toBool() ? m_rows->error() && !m_rows->loading()
                                                                       : bool(m_s.onTap) || bool(m_s.onTapAt);
        m_list->viewport()->setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    return QWidget::eventFilter(watched, event);
}
