/*
 * Runs a two-pane view: a paged list with search, chips and sorting beside the detail of the
 * stage's selection, or a gallery that takes the whole width. Pages come in through PagedRows, and
 * each change there rebuilds the body, which turns the visible rows into lines (headers, records,
 * strips of cards, a footer) for the model and list view. The chip, search text and selection are
 * read from the WorkbenchController, which other views share. A rebuild ends by scheduling the
 * automatic selection and a probe that may ask for the next page, which changes the rows again.
 * The widgets must exist before the first page is asked for, since the row handlers use them.
 */
#include "desktop/kit/lists/master_detail.h"

#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/list_footer.h"
#include "desktop/kit/lists/master_detail_list.h"
#include "desktop/kit/lists/master_detail_parts.h"
#include "desktop/kit/lists/paged_list.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/base/scope_follow.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/theme/at.h"
#include "desktop/theme/rilo.h"
#include "shared/core/async/async.h"
#include "shared/core/text/text.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {
struct ColumnStyle {
    int searchPad = 16, searchBelow = 8, toolGap = 8;
    int chipPadLeft = 16, chipBelow = 8, chipGap = 6, chipEnd = 16;
    int skeletonRows = 8, skeletonPad = 16;
    qreal gridPadTop = 8, gridPadBottom = 14, gridPadX = 14;
    int sortMenuWidth = 200, sortMenuTop = 56;
    qreal plainListPad = 8;
    qreal probeMargin = 200; // the next page is asked for this far below the visible area
};
const ColumnStyle kStyle;

// The list column's background.
class Column : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AT::surface);
    }
};

class Hairline : public QWidget {
public:
    explicit Hairline(QWidget *parent) : QWidget(parent) { setFixedWidth(1); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AT::hairline);
    }
};

QWidget *skeletonList(QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(kStyle.skeletonPad, kStyle.skeletonPad, kStyle.skeletonPad, kStyle.skeletonPad);
    col->setSpacing(0);
    for (int i = 0; i < kStyle.skeletonRows; ++i)
        col->addWidget(skeletonRow(w));
    // The stretch takes the spare height, so the rows stay together at the top of a tall body.
    col->addStretch(1);
    return w;
}

QWidget *noMatch(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QStringLiteral("md-nomatch"));
    l->setTextFormat(Qt::PlainText);
    l->setText(QStringLiteral("无匹配项"));
    l->setAlignment(Qt::AlignCenter);
    QFont f = AT::baseFont();
    f.setPixelSize(13);
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, AT::textDim);
    l->setPalette(pal);
    return l;
}
} // namespace

MasterDetail::MasterDetail(MasterDetailSettings settings, QWidget *parent)
    : QWidget(parent), m_s(std::move(settings)), m_debounce(new QTimer(this)),
      m_pictures(new RowPictures(this))
{
    m_rules = rules();
    m_controller = m_s.controller ? m_s.controller : WorkbenchController::current();
    if (!m_controller) {
        // Outside the workbench (previews, tools): a controller of its own.
        m_ownController = new WorkbenchController(this);
        m_controller = m_ownController;
    }
    // Taken from the intent at construction and compared with the current one in foreground(). The
    // list therefore has to be made while its own view is the one in front, or it would answer for
    // another view.
    m_owner = viewInstanceOf(m_controller->intent());

    // A stored density that this list does not offer gives way to the standard one. Without a key,
    // or with keepDensity off, the preference is not read and the member's initial value stays.
    if (!m_s.densityKey.isEmpty() && m_s.keepDensity) {
        const ListDensity stored = Prefs::listDensity(m_s.densityKey);
        m_density = m_s.densities.contains(stored) ? stored : ListDensity::standard;
    }
    // A list made while the stage already has a selection was opened on a
    // record ("在舞台打开", a link): it has no rows yet, so the selection was
    // asked for, and it shows that record, in rows beside its detail even when
    // the gallery is the list's choice (which stays stored as it was).
    if (const auto &sel = m_controller->stageSelection(); sel && foreground()) {
        m_asked = sel;
        // Set directly rather than through showDensity(), which works on the density scope and
        // widgets that buildColumn() has yet to make.
        if (m_density == ListDensity::gallery)
            m_density = ListDensity::standard;
    }

    // The query is read anew for every page, not fixed at the first. A change of chip or search
    // that the service answers must therefore go with a reload, or later pages would continue a
    // different result than the first ones.
    m_rows = new PagedRows(
        [this](int page, int size) {
            const QJsonObject query = queryMap();
            return m_s.fetch(page, size, query);
        },
        m_s.pageSize, this);

    m_debounce->setSingleShot(true);
    m_debounce->setInterval(m_s.searchDebounceMs);
    connect(m_debounce, &QTimer::timeout, this, &MasterDetail::reload);
    connect(m_pictures, &RowPictures::arrived, this, [this] {
        if (m_model)
            m_model->repaintAll();
    });
    connect(m_pictures, &RowPictures::shadeMoved, this, [this] {
        if (m_model && isVisible())
            m_model->repaintAll();
    });

    buildColumn();

    WorkbenchController *c = m_controller;
    // Behind another view the stage's fields belong to that view: the list
    // leaves them alone and catches up when it is in front again.
    connect(c, &WorkbenchController::stageFilterChanged, this, [this] {
        if (!foreground())
            return;
        // When the service filters, the rows held answer the previous chip and have to be fetched
        // again. Otherwise the chip only picks among the rows already held, and rebuilding the
        // body is enough.
        if (m_s.serverFilter)
            reload();
        refreshChips();
        rebuildBody();
    });
    connect(c, &WorkbenchController::stageSearchChanged, this, [this] {
        if (foreground())
            applyStageSearch(m_controller->stageSearch());
    });
    // A search already on the stage has to be in m_query before the first loadMore() below,
    // because queryMap() reads it from there.
    if (!c->stageSearch().isEmpty()) {
        m_query = text::trim(c->stageSearch());
        const QSignalBlocker block(m_search);
        m_search->setText(m_query);
    }
    connect(c, &WorkbenchController::stageReloadChanged, this, [this] {
        if (!foreground())
            return;
        // The stage's records changed (one was deleted): a record asked for
        // stays only if the new rows still hold it.
        m_asked.reset();
        reload();
    });
    connect(c, &WorkbenchController::stageSelectionChanged, this, [this] {
        if (!foreground())
            return;
        followSelection();
        refreshDetail();
        if (m_list)
            m_list->easeSelection();
        // Selection is no part of the lines: describe() asks the controller for it. A repaint is
        // enough, and the lines and scroll position stay as they are.
        if (m_model)
            m_model->repaintAll();
        if (m_list)
            m_list->refreshHover();
        scheduleAutoSelect();
    });
    connect(c, &WorkbenchController::pendingPickChanged, this, &MasterDetail::scheduleAutoSelect);
    connect(c, &WorkbenchController::intentChanged, this, [this] {
        if (!foreground())
            return;
        refreshChips();
        rebuildBody();
        refreshDetail();
        scheduleAutoSelect();
    });

    connect(m_rows, &PagedRows::changed, this, &MasterDetail::onRowsChanged);
    connect(m_rows, &PagedRows::pageArrived, this, &MasterDetail::onFirstPage);
    followScope();
    m_rows->loadMore();
    // Gives the body its first state even if loadMore() has not reported a change yet. If it has,
    // this pass finds the same state and keeps the view already shown.
    onRowsChanged();
}

MasterDetail::~MasterDetail() = default;

RowRules MasterDetail::rules() const
{
    RowRules r;
    r.idOf = m_s.idOf;
    r.titleOf = m_s.titleOf;
    r.filters = m_s.filters;
    r.filterMatches = m_s.filterMatches;
    // The rules only need to know whether the service filters; the function itself is called in
    // queryMap().
    r.serverFilter = bool(m_s.serverFilter);
    r.searchOnServer = m_s.searchOnServer;
    r.groupKeyOf = m_s.groupKeyOf;
    r.groupOrder = m_s.groupOrder;
    r.sortOptions = m_s.sortOptions;
    return r;
}

WorkbenchController *MasterDetail::controller() const
{
    return m_controller;
}

const QList<QJsonObject> &MasterDetail::items() const
{
    return m_rows->items();
}

bool MasterDetail::foreground() const
{
    // The view in front, not another of its view id kept behind it (the journal and a drill into
    // it): a list behind that took the stage's selection for its own moved the one in front.
    return m_controller && viewInstanceOf(m_controller->intent()) == m_owner;
}

// Without a serverFilter the query stays empty, search included, whatever searchOnServer says. The
// search goes in last and would replace a chip entry of the same name. With a chip giving
// state=open, a searchParam of q and the text abc, the result is state=open, q=abc.
QJsonObject MasterDetail::queryMap() const
{
    QJsonObject q;
    if (!m_s.serverFilter)
        return q;
    const QJsonObject chip = m_s.serverFilter(m_controller->stageFilter());
    for (auto it = chip.begin(); it != chip.end(); ++it)
        q.insert(it.key(), it.value());
    if (!m_query.isEmpty() && m_s.searchOnServer)
        q.insert(m_s.searchParam, m_query);
    return q;
}

// --- building the column ---

void MasterDetail::buildColumn()
{
    m_root = new QHBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_root->setSpacing(0);

    m_column = new Column(this);
    m_column->setObjectName(QStringLiteral("md-col"));
    m_column->setFocusPolicy(Qt::NoFocus);
    m_densityScope = new ListDensityScope(m_column, m_density);
    auto *col = new QVBoxLayout(m_column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    m_searchRow = new QHBoxLayout;
    m_searchRow->setContentsMargins(kStyle.searchPad, kStyle.searchPad, kStyle.searchPad, kStyle.searchBelow);
    m_searchRow->setSpacing(0);
    std::function<void()> add;
    // A click handler cannot wait for a coroutine, so the task is detached; runAdd() itself checks
    // whether the list is still there when the answer comes.
    if (m_s.onAdd)
        add = [this] { async::detach(runAdd()); };
    auto *box = new MdSearchBox(m_s.searchHint, m_s.addLabel, add, m_column);
    m_search = box->field();
    connect(m_search, &QLineEdit::textEdited, this, &MasterDetail::onSearchEdited);
    m_searchRow->addWidget(box, 1);
    if (!m_s.densityKey.isEmpty()) {
        m_densitySwitch = new MdDensitySwitch(
            m_s.densities, [this](ListDensity d) { setDensity(d); }, m_column);
        m_densitySwitch->setCurrent(m_density);
        // With fewer than two choices there is nothing to switch. The control is hidden and kept
        // out of the layout, so neither it nor the gap before it takes width from the search
        // field.
        if (m_densitySwitch->segments().size() < 2) {
            m_densitySwitch->hide();
        } else {
            m_searchRow->addSpacing(kStyle.toolGap);
            m_searchRow->addWidget(m_densitySwitch);
        }
    }
    if (!m_s.sortOptions.isEmpty()) {
        m_sortButton = new MdSortButton(
            [this] {
                // The position puts the right edge of a menu sortMenuWidth wide on the right edge
                // of the list column: with a listWidth of 360 it opens at x = 160, counted from
                // this widget's left edge.
                QMenu *menu = makeSortMenu();
                menu->popup(
                    mapToGlobal(QPoint(int(m_s.listWidth) - kStyle.sortMenuWidth, kStyle.sortMenuTop)));
            },
            m_column);
        // Shown once every page is in; its room is kept meanwhile, so the search field does not
        // narrow under the typist's eyes when the last page comes.
        QSizePolicy keep = m_sortButton->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        m_sortButton->setSizePolicy(keep);
        m_searchRow->addSpacing(kStyle.toolGap);
        m_searchRow->addWidget(m_sortButton);
    }
    col->addLayout(m_searchRow);

    if (!m_s.filters.isEmpty()) {
        // The chips wrap onto a further line where the column is too narrow for them: a row
        // that scrolled without a scroll bar cut its last chip mid-word and hid the ones past it.
        auto *strip = new QWidget(m_column);
        strip->setObjectName(QStringLiteral("md-chips"));
        auto *row = new FlowLayout(strip, kStyle.chipGap, kStyle.chipGap);
        row->setContentsMargins(kStyle.chipPadLeft, 0, kStyle.chipEnd, kStyle.chipBelow);
        for (const FilterChip &f : m_s.filters) {
            const QString key = f.key;
            auto *chip = new MdChip(
                key, f.label, [this, key] { m_controller->filterStage(key); }, strip);
            chip->setCountRoom(bool(m_s.filterMatches));
            m_chips.append(chip);
            row->addWidget(chip);
        }
        strip->setAutoFillBackground(false);
        col->addWidget(strip);
    }

    m_body = new QWidget(m_column);
    m_bodyStack = new QStackedLayout(m_body);
    m_bodyStack->setContentsMargins(0, 0, 0, 0);
    m_model = new MasterDetailListModel(this, this);
    m_list = new MasterDetailListView(this, m_body);
    m_list->setModel(m_model);
    // The viewport is watched rather than the list view, because its width is what the cards
    // share: a scroll bar that appears narrows the viewport while the view keeps its size.
    m_list->viewport()->installEventFilter(this);
    m_bodyStack->addWidget(m_list);
    col->addWidget(m_body, 1);

    m_batch = new MdBatchBar([this] { clearMultiSelection(); }, m_column);
    m_batch->hide();
    col->addWidget(m_batch);

    m_root->addWidget(m_column);
    m_hairline = new Hairline(this);
    m_root->addWidget(m_hairline);
    m_detail = new MdDetailPane(this);
    m_root->addWidget(m_detail, 1);
    // These calls come after the column, hairline, detail pane and tools are made, since they
    // show, hide and size them. refreshChips() and refreshTools() also read m_rows, so the
    // constructor creates that before it calls this method.
    layoutMode();
    refreshChips();
    refreshTools();
    // Runs last so that it finds the finished column. Controls that take focus are entered in
    // m_keyed, which is how eventFilter() tells their key presses from other watched events; a
    // control added to the column later is not covered by this loop.
    for (QWidget *w : m_column->findChildren<QWidget *>())
        if (w->focusPolicy() != Qt::NoFocus && w != m_list) {
            w->installEventFilter(this);
            m_keyed.insert(w);
        }
}

void MasterDetail::layoutMode()
{
    if (gallery()) {
        // setFixedWidth() pins both the minimum and the maximum, so both must be released here
        // before the column can stretch over the full width.
        m_column->setMinimumWidth(0);
        m_column->setMaximumWidth(QWIDGETSIZE_MAX);
        m_root->setStretchFactor(m_column, 1);
        m_hairline->hide();
        m_detail->hide();
    } else {
        m_column->setFixedWidth(int(m_s.listWidth));
        m_root->setStretchFactor(m_column, 0);
        m_hairline->show();
        m_detail->show();
    }
}

// Counts can be known for some refreshes and not for others. New ones are stored with the search
// they belong to; when none can be given, the old ones stay only while that search is unchanged.
// Counts made for "ab" survive another refresh for "ab" but are dropped once the text is "abc".
void MasterDetail::refreshChips(bool rowsOfTheQuery)
{
    if (m_chips.isEmpty())
        return;
    const QString filter = m_controller->stageFilter();
    // Counts of another search are no counts of this one: none until the new rows tell.
    if (!rowsOfTheQuery) {
        m_chipCounts.reset();
    } else if (auto counts = md_rows::chipCounts(items(), m_rules, filter, m_query, m_rows->hasMore())) {
        m_chipCounts = std::move(counts);
        m_chipCountsQuery = m_query;
    } else if (m_chipCountsQuery != m_query) {
        m_chipCounts.reset();
    }
    for (MdChip *chip : m_chips) {
        std::optional<int> n;
        if (m_chipCounts && m_chipCounts->contains(chip->key()))
            n = m_chipCounts->value(chip->key());
        chip->setState(chip->key() == filter, n);
    }
}

void MasterDetail::refreshTools()
{
    if (m_sortButton) {
        // The sort key is not sent with the query: it orders the rows held here. With pages still
        // missing, the order would cover only part of the records.
        m_sortButton->setVisible(!m_rows->hasMore());
        m_sortButton->setActive(!m_sortKey.isEmpty());
    }
    if (m_densitySwitch)
        m_densitySwitch->setCurrent(m_density);
}

// --- loading ---

void MasterDetail::loadMore()
{
    m_rows->loadMore();
}

bool MasterDetail::replaceRow(const QString &id, const QJsonObject &row)
{
    const QList<QJsonObject> &rows = items();
    for (int i = 0; i < rows.size(); ++i) {
        if (m_s.idOf(rows.at(i)) == id) {
            // The search ends with the first match, and the method returns straight away, so
            // neither the index nor the row reference is used after the list has changed. A record
            // that is not loaded gives false.
            m_rows->replaceItem(i, row);
            return true;
        }
    }
    return false;
}

void MasterDetail::removeRow(const QString &id)
{
    const QList<QJsonObject> &rows = items();
    for (int i = 0; i < rows.size(); ++i)
        if (m_s.idOf(rows.at(i)) == id) {
            m_rows->removeItem(i);
            break;
        }
    if (m_selectedIds.remove(id)) {
        m_selectionOrder.removeOne(id);
        refreshBatchBar();
    }
    // The asked-for mark goes before the selection is cleared, so a removed record no longer
    // counts as one to hold on to when a first page arrives. The stage's selection is cleared only
    // in front, as it otherwise belongs to another view.
    if (m_asked == id)
        m_asked.reset();
    if (foreground() && m_controller->stageSelection() == id)
        selectOwn(std::nullopt);
}

void MasterDetail::reload()
{
    // This reload already carries the current search text; a debounce left running would fetch the
    // same rows a second time.
    m_debounce->stop();
    m_rows->reload();
}

void MasterDetail::onRowsChanged()
{
    rebuildBody();
    refreshChips();
    refreshTools();
    refreshDetail();
}

void MasterDetail::onFirstPage(bool first)
{
    if (!first || !foreground())
        return;
    const auto &sel = m_controller->stageSelection();
    if (!sel)
        return;
    if (hasRow(*sel))
        return;
    // A record that was asked for may lie on a later page. It stays selected without a row here,
    // provided its detail can be loaded by id.
    if (m_s.detailById && m_asked == sel)
        return;
    // A selection left from before the reload gives way to the new first row.
    const auto top = md_rows::firstVisible(items(), m_rules);
    // With "b" selected and a new first page of "a" and "c", the selection moves to "a" if that is
    // the first visible row. With no visible row it is cleared.
    selectOwn(top ? std::optional<QString>(m_s.idOf(items().at(*top))) : std::nullopt);
}

void MasterDetail::followScope()
{
    scope_follow::follow(m_scope, RevalidateScope::of(this), this, &RevalidateScope::revalidated, [this] {
        if (foreground())
            reload();
    });
}

bool MasterDetail::event(QEvent *e)
{
    // The scope is looked up starting from this widget, so a move within the widget tree can lead
    // to another one. The event still goes on to QWidget afterwards.
    if (scope_follow::mayHaveMoved(e))
        followScope();
    return QWidget::event(e);
}

// --- search ---

void MasterDetail::onSearchEdited(const QString &text)
{
    m_query = text::trim(text);
    // A search by the service has no rows yet: its counts come with them.
    refreshChips(!(m_s.serverFilter && m_s.searchOnServer));
    rebuildBody();
    // The rows held are searched at once above, and the service is asked once typing pauses.
    // start() restarts a running timer, so a burst of keystrokes ends in one reload,
    // searchDebounceMs after the last.
    if (m_s.serverFilter && m_s.searchOnServer)
        m_debounce->start();
}

void MasterDetail::applyStageSearch(const QString &text)
{
    const QString t = text::trim(text);
    // Equal text stops here, so the stage repeating this list's own search neither rewrites the
    // field nor moves the cursor. Both sides are trimmed, so a trailing space makes no difference.
    if (t == m_query)
        return;
    m_query = t;
    m_search->setText(t);
    m_search->setCursorPosition(int(t.size()));
    refreshChips(!(m_s.serverFilter && m_s.searchOnServer));
    reload();
}

// --- body ---

QString MasterDetail::bodyState() const
{
    return m_bodyState;
}

void MasterDetail::rebuildBody()
{
    QString state;
    // The skeleton and the error view stand in only when no row is held. While rows are there,
    // loading or a failed page is left to the footer, and the rows stay readable.
    if (items().isEmpty() && m_rows->loading())
        state = QStringLiteral("skeleton");
    else if (items().isEmpty() && m_rows->error())
        state = QStringLiteral("error");
    if (state.isEmpty()) {
        rebuildLines();
        state = m_visible.rows.isEmpty() ? QStringLiteral("nomatch") : QStringLiteral("rows");
    } else {
        m_visible = {};
        m_lines.clear();
        m_model->reload();
        m_list->refreshHover();
    }
    // An unchanged state keeps its widget, so repeated changes while loading do not rebuild the
    // skeleton. "rows" is tested by name because it has no state view: the list itself is shown.
    if (state == m_bodyState && (state == QStringLiteral("rows") || m_stateView))
        return;
    m_bodyState = state;
    if (m_stateView) {
        m_bodyStack->removeWidget(m_stateView);
        m_stateView->hide();
        // The rebuild may have been started from inside this view, as the error view's retry calls
        // loadMore(). Deleting it at once could destroy a widget whose handler is still running.
        m_stateView->deleteLater();
        m_stateView = nullptr;
    }
    QWidget *view = nullptr;
    if (state == QStringLiteral("skeleton"))
        view = skeletonList(m_body);
    else if (state == QStringLiteral("error"))
        view = new ErrorState(
            m_rows->error(), [this] { loadMore(); }, true, m_body);
    else if (state == QStringLiteral("nomatch"))
        view = noMatch(m_body);
    if (view) {
        m_stateView = view;
        m_bodyStack->addWidget(view);
        m_bodyStack->setCurrentWidget(view);
    } else {
        m_bodyStack->setCurrentWidget(m_list);
    }
}

void MasterDetail::rebuildLines()
{
    // The visible rows, and the lines made from them, are indexes into items(), not copies. They
    // hold only until the rows change, so every change has to come back through a rebuild before
    // the lines are used again.
    m_visible = m_rowIndex.visible(items(), m_rows->itemsVersion(), m_rules, m_controller->stageFilter(), m_query,
                                   m_sortKey);
    QList<MdLine> lines;
    const auto addHeader = [&](const RowGroup &g) {
        MdLine h;
        h.kind = MdLine::Header;
        h.key = g.key;
        h.count = int(g.rows.size());
        lines.append(h);
    };
    const auto addGrid = [&](const QList<int> &rows) {
        const int cols = m_columns;
        // Seven rows in three columns give strips of 3, 3 and 1. The first has the top padding of
        // 8; the last has the bottom padding of 14, as 6 + 3 reaches 7; the others end with the
        // card gap. The column count must be at least 1, or the loop would not advance.
        for (int i = 0; i < rows.size(); i += cols) {
            MdLine l;
            l.kind = MdLine::Cards;
            l.cards = rows.mid(i, cols);
            l.padTop = i == 0 ? kStyle.gridPadTop : 0;
            l.padBottom = i + cols >= rows.size() ? kStyle.gridPadBottom : md_rows::kCardGap;
            lines.append(l);
        }
    };
    if (gallery()) {
        // Set before addGrid() runs, which reads it. eventFilter() does the same sum to see
        // whether a resize changes the count, so the two must stay alike: a viewport 828 wide
        // leaves 800 for the cards.
        m_columns = md_rows::galleryColumns(m_list->viewport()->width() - 2 * kStyle.gridPadX);
        if (m_visible.grouped) {
            for (const RowGroup &g : m_visible.groups) {
                addHeader(g);
                addGrid(g.rows);
            }
        } else {
            addGrid(m_visible.rows);
        }
    } else if (m_visible.grouped) {
        for (const RowGroup &g : m_visible.groups) {
            addHeader(g);
            for (int r : g.rows) {
                MdLine l;
                l.row = r;
                lines.append(l);
            }
        }
    } else {
        lines.reserve(m_visible.rows.size() + 1);
        for (int r : m_visible.rows) {
            MdLine l;
            l.row = r;
            lines.append(l);
        }
    }
    // The footer must be the last line, because checkProbe() looks for it there. Without visible
    // rows there is none, as the body then shows the no-match text instead of the list.
    if (!m_visible.rows.isEmpty() && (hasFooterLoader() || m_visible.notice)) {
        MdLine f;
        f.kind = MdLine::Footer;
        lines.append(f);
    }
    // Rows that do not paint their own hover sit in a list padded 8 px (sides in the delegate).
    if (!gallery() && !rowSelfPaint() && !lines.isEmpty())
        lines.last().padBottom += kStyle.plainListPad;
    m_lines = std::move(lines);

    // The scroll position is read before the model reloads, which can reset it, and put back only
    // after the layout has given the bar its new range. If the list has become shorter, setValue()
    // stops at the new end.
    QScrollBar *bar = m_list->verticalScrollBar();
    const int at = bar->value();
    m_model->reload();
    m_list->doItemsLayout();
    bar->setValue(at);
    m_list->refreshHover();
    Q_EMIT linesRebuilt();
    scheduleAutoSelect();
    scheduleProbe();
}

bool MasterDetail::hasFooterLoader() const
{
    return m_rows->hasMore() || m_rows->loading() || m_rows->error();
}

bool MasterDetail::footerFailed() const
{
    // Loading wins over an error still held, so a retry in progress does not count as failed.
    return m_rows->error() && !m_rows->loading();
}

QString MasterDetail::groupLabel(const QString &key) const
{
    if (m_s.groupLabelOf) {
        const QString l = m_s.groupLabelOf(key);
        if (!l.isEmpty())
            return l;
    }
    return key;
}

void MasterDetail::setDragOverId(const QString &id)
{
    if (id == m_dragOverId)
        return;
    m_dragOverId = id;
    if (m_model)
        m_model->repaintAll();
}

EntityRow MasterDetail::describe(int row) const
{
    const QJsonObject &r = items().at(row);
    // The row is an index into items(), not a line number, and must be in range. The builder is
    // told the selection so it can draw on it, but the `selected` it returns is overwritten below;
    // rowLook fills in only where the builder set no look.
    EntityRow d = m_s.rowBuilder ? m_s.rowBuilder(r, isSelected(row)) : EntityRow{};
    d.selected = isSelected(row);
    if (!d.look)
        d.look = m_s.rowLook;
    return d;
}

bool MasterDetail::isSelected(int row) const
{
    const QString id = m_s.idOf(items().at(row));
    const auto &sel = m_controller->stageSelection();
    return (sel && *sel == id) || m_selectedIds.contains(id);
}

void MasterDetail::scheduleProbe()
{
    m_probe.request();
}

void MasterDetail::checkProbe()
{
    if (m_lines.isEmpty() || m_lines.last().kind != MdLine::Footer)
        return;
    // An error ends the automatic asking, or a page that keeps failing would be requested after
    // each rebuild. Loading goes on from there only through an explicit loadMore() or a reload.
    if (m_rows->loading() || !m_rows->hasMore() || m_rows->error() || !m_list->isVisible())
        return;
    if (!list_footer::isNear(m_list, m_model->index(int(m_lines.size()) - 1), kStyle.probeMargin))
        return;
    // The new page leads to a rebuild and so to another probe, which repeats until the footer lies
    // beyond the margin. With a viewport 600 high, a footer top at 750 asks for a page and one at
    // 800 does not.
    m_rows->loadMore();
}

void MasterDetail::setDensity(ListDensity density)
{
    showDensity(density, true);
}

void MasterDetail::showDensity(ListDensity density, bool keep)
{
    if (density == m_density)
        return;
    m_density = density;
    m_densityScope->setDensity(density);
    if (keep && !m_s.densityKey.isEmpty() && m_s.keepDensity)
        Prefs::setListDensity(m_s.densityKey, density);
    // The column may get its new width only when the layout runs, after the rebuild below has
    // counted the cards. The viewport's resize then reaches eventFilter(), which rebuilds if the
    // count differs.
    layoutMode();
    refreshTools();
    rebuildBody();
    refreshDetail();
}

void MasterDetail::setSortKey(const QString &key)
{
    m_sortKey = key;
    refreshTools();
    rebuildBody();
}

QMenu *MasterDetail::makeSortMenu()
{
    auto *menu = new MdSortMenu(this);
    menu->setObjectName(QStringLiteral("md-sort-menu"));
    // popup() returns at once, so the menu has to outlive this call and deletes itself on closing.
    // Each opening makes a new one, with the current sort key marked.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The empty key is the default order; it matches m_sortKey while no sort is chosen, so this
    // entry is then the marked one.
    QList<std::pair<QString, QString>> entries{{QString(), QStringLiteral("默认排序")}};
    for (const SortOption &o : m_s.sortOptions)
        entries.append({o.key, o.label});
    for (const auto &[key, label] : entries) {
        QAction *a = menu->addEntry(label, key == m_sortKey);
        a->setData(key);
        const QString k = key;
        QPointer<MasterDetail> self(this);
        connect(a, &QAction::triggered, this, [self, k] {
            if (self)
                self->setSortKey(k);
        });
    }
    return menu;
}

QCoro::Task<> MasterDetail::runAdd()
{
    QPointer<MasterDetail> self(this);
    auto task = m_s.onAdd(this);
    const bool added = co_await std::move(task);
    // The list can be destroyed while the add is pending. After the wait, the pointer is tested
    // before any member is touched; a false result leaves the rows alone.
    if (self && added)
        self->reload();
}

bool MasterDetail::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched != m_list && m_keyed.contains(watched)) {
        // Keys of the column's own controls: Escape clears the multi-selection.
        if (handleKey(static_cast<QKeyEvent *>(event), false))
            return true;
    } else if (m_list && watched == m_list->viewport() && event->type() == QEvent::Resize && gallery()) {
        const int cols = md_rows::galleryColumns(m_list->viewport()->width() - 2 * kStyle.gridPadX);
        // Only a changed count rebuilds, so dragging the edge within one count costs nothing. The
        // rebuild waits for the next turn because it resets the model and layout of the view that
        // is still handling this resize; it is dropped if the list is destroyed first.
        if (cols != m_columns)
            QTimer::singleShot(0, this, [this] { rebuildBody(); });
    }
    return QWidget::eventFilter(watched, event);
}
