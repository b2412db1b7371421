/*
 * Lets the user pick a cat's media for a growth video in a dialog: one clip to replace a segment,
 * or the set of clips that makes up the film. showGrowthMaterialPicker() opens the dialog, and the
 * picker hands its choice back through a callback. Pages arrive in load(), go into m_items and
 * reach the view through GvPickerModel::follow(), while TileDelegate paints straight from the
 * picker's lists. A tap changes m_keys, and redraw() rebuilds the chips, the foot and the state
 * view from the fields. m_generation ties an answer to the list it was asked for, so a filter
 * change drops older answers.
 */
#include "desktop/features/growth_video/desk/gv_material_picker.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/desk/gv_desk_ui.h"
#include "desktop/features/growth_video/desk/gv_dialog_parts.h"
#include "desktop/features/media_wall/media_export_ui.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/rilo.h"
#include "shared/core/async/async.h"
#include "shared/data/services/media_wall/media_export_api_service.h"
#include "shared/domain/growth/gv_desk_text.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cmath>
#include <memory>


namespace {

// One filter chip: `key` is both the value given to getCatMedia() and the one countOf() looks up;
// `label` is UTF-16, as buildChips() reads it with QString::fromUtf16().
struct PickerFilter {
    const char *key;
    const char16_t *label;
};
// The chips stand in this order. A key added here without a branch in countOf() would show the
// total of all media as its number.
constexpr PickerFilter kFilters[] = {
    {"all", u"全部"}, {"video", u"视频"}, {"photo", u"照片"}, {"featured", u"精选"}, {"milestone", u"节点"}};

qint64 countOf(const MediaWallCounts &c, const QString &key)
{
    if (key == u"video")
        return c.video;
    if (key == u"photo")
        return c.photo;
    if (key == u"featured")
        return c.featured;
    if (key == u"milestone")
        return c.milestone;
    return c.all;
}

// Sized in pixels, as the pills in TileDelegate::paint() have fixed heights of 15 and 16 px that a
// point size could outgrow on a denser screen.
QFont px(int size, int weight)
{
    QFont f = AT::baseFont();
    f.setPixelSize(size);
    f.setWeight(QFont::Weight(weight));
    return f;
}

} // namespace

// The grid's rows: one per loaded item, then the paging cell while a next page exists.
class GvPickerModel : public QAbstractListModel {
public:
    explicit GvPickerModel(GvMaterialPicker *picker) : QAbstractListModel(picker), m_picker(picker) {}
    static constexpr int KeyRole = Qt::UserRole + 1;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // The list is flat, so a valid parent has no children. With 60 items and a next page this
        // gives 61, row 60 being the paging cell.
        return parent.isValid() ? 0 : m_count + (m_more ? 1 : 0);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The bound is m_count, not rowCount(): the paging cell has no item behind it, and reading
        // one would run past the end of the list.
        if (!index.isValid() || index.row() >= m_count)
            return {};
        if (role == KeyRole)
            return m_picker->items().at(index.row()).key;
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.row() < m_count ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }
    // Follows the picker's list: a first page replaces the rows, a next page appends.
    void follow(bool first)
    {
        // The paging cell has to stay last, which sets the order of the steps below. Example: 60
        // items and a paging cell, then a last page of 20 without a cursor: row 60 is removed,
        // rows 60 to 79 are inserted and no cell is put back. If a cursor remains, the cell is
        // kept and the 20 rows go in ahead of it, which moves it to row 80.
        const int count = int(m_picker->items().size());
        const bool more = m_picker->cursor().has_value();
        if (first) {
            beginResetModel();
            m_count = count;
            m_more = more;
            endResetModel();
            return;
        }
        if (m_more && !more) {
            // Here and below the fields change between the begin and the end call, as
            // QAbstractItemModel requires: rowCount() must still give the old number at the first
            // and the new one at the second.
            beginRemoveRows({}, m_count, m_count);
            m_more = false;
            endRemoveRows();
        }
        if (count > m_count) {
            beginInsertRows({}, m_count, count - 1);
            m_count = count;
            endInsertRows();
        }
        if (!m_more && more) {
            beginInsertRows({}, m_count, m_count);
            m_more = true;
            endInsertRows();
        }
    }
    void repaintAll()
    {
        // An empty model has no first or last row to name, so nothing is signalled.
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0), index(rowCount() - 1));
    }
    bool hasMoreRow() const { return m_more; }
    int count() const { return m_count; }

private:
    GvMaterialPicker *m_picker;
    // The rows the view knows of. They lag behind the picker's list for a moment, as load()
    // changes m_items first and calls follow() after. Nothing returns to the event loop in
    // between, so the view does not paint while the two differ; a co_await put there would break
    // that.
    int m_count = 0;
    bool m_more = false;
};

namespace {

class TileDelegate : public QStyledItemDelegate {
public:
    explicit TileDelegate(GvMaterialPicker *picker) : QStyledItemDelegate(picker), m_picker(picker) {}

    // A whole grid cell; the tile itself is the part a click picks (GvMaterialPicker::tileAt).
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return m_picker->grid()->gridSize();
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.row() >= m_picker->items().size())
            return; // the paging cell: its spinner is a widget
        const MediaWallItem &item = m_picker->items().at(index.row());
        const int w = m_picker->tileWidth();
        // The tile at the top of its grid cell, in the middle across.
        const QRect cell(option.rect.left() + (option.rect.width() - w) / 2, option.rect.top(), w,
                         int(std::lround(w / 0.78)));
        const QRectF pic(cell.left(), cell.top(), w, w);
        const bool single = m_picker->single();
        // Clips already in the film are dimmed for a single pick only; otherwise they start out
        // ticked and can be unticked.
        const bool used = single && m_picker->usedKeys().contains(item.key);
        const int order = m_picker->orderOf(item.key);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The dimming lasts until the outer restore(), so the badges and the date line fade with
        // the picture.
        if (used)
            p->setOpacity(0.45);
        QPainterPath clip;
        clip.addRoundedRect(pic, 8, 8);
        p->fillPath(clip, AT::sunken);
        // Must be the same choice of address as in updateTilesOf(), which compares a loaded
        // address with this one to find the tiles to repaint.
        const QString url = item.thumbUrl.isEmpty() ? item.url : item.thumbUrl;
        const QImage img = m_picker->thumbs()->image(url, pic.size());
        if (!img.isNull()) {
            // A save of its own, so that the rounded clip ends with the image; left on, it would
            // cut away the date line under the picture.
            p->save();
            p->setClipPath(clip);
            // Fills the square and lets the longer side spill over the clip: a 400 x 300 image in
            // a 118 px square becomes about 157 x 118, so nearly 20 px are cut off at the left and
            // at the right.
            const QSizeF s = QSizeF(img.size()).scaled(pic.size(), Qt::KeepAspectRatioByExpanding);
            p->drawImage(QRectF(pic.center().x() - s.width() / 2, pic.center().y() - s.height() / 2, s.width(),
                                s.height()),
                         img);
            p->restore();
        } else {
            p->setFont(Glyphs::font(22));
            p->setPen(AT::textFaint);
            p->drawText(pic, Qt::AlignCenter, Glyphs::text(item.isVideo() ? gvui::kVideo : gvui::kPhoto));
        }
        if (item.isVideo()) {
            const QString d = item.duration ? gvdesk::GvText::mmss(*item.duration) : QStringLiteral("视频");
            const QFont f = px(10, 600);
            const qreal tw = QFontMetricsF(f).horizontalAdvance(d) + 8;
            const QRectF r(pic.right() - 5 - tw, pic.bottom() - 4 - 16, tw, 16);
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(0, 0, 0, 128));
            p->drawRoundedRect(r, 4, 4);
            p->setFont(f);
            p->setPen(Qt::white);
            p->drawText(r, Qt::AlignCenter, d);
        }
        if (const QString m = item.milestoneLabel.value_or(QString()); !m.isEmpty()) {
            const QFont f = px(9, 700);
            const qreal tw = QFontMetricsF(f).horizontalAdvance(m) + 10;
            // A long label stops 5 px short of either edge and is elided to 6 px less than its
            // pill, clear of the round ends.
            const QRectF r(pic.left() + 5, pic.bottom() - 4 - 15, std::min(tw, pic.width() - 10), 15);
            p->setPen(Qt::NoPen);
            p->setBrush(QColor::fromRgba(0xFFE5C07B));
            p->drawRoundedRect(r, 7.5, 7.5);
            p->setFont(f);
            p->setPen(QColor::fromRgba(0xFF2A2012));
            p->drawText(r, Qt::AlignCenter, QFontMetricsF(f).elidedText(m, Qt::ElideRight, r.width() - 6));
        }
        if (order > 0) {
            p->setPen(QPen(AT::primary, 2));
            p->setBrush(Qt::NoBrush);
            // The 2 px pen is centred on its path, so the path moves in by 1 px to keep the whole
            // line inside the picture.
            p->drawRoundedRect(pic.adjusted(1, 1, -1, -1), 8, 8);
        }
        const QRectF dot(pic.right() - 5 - 20, pic.top() + 5, 20, 20);
        p->setPen(QPen(Qt::white, 1.5));
        p->setBrush(order > 0 ? AT::primary : QColor(0, 0, 0, 46));
        p->drawEllipse(dot.adjusted(0.75, 0.75, -0.75, -0.75));
        if (order > 0) {
            p->setFont(px(10, 700));
            p->setPen(AT::onPrimary);
            // The number is the clip's place in the pick, not in the grid. A single pick has no
            // order to tell, so a tick stands there.
            p->drawText(dot, Qt::AlignCenter, single ? QStringLiteral("✓") : QString::number(order));
        }
        if (used) {
            const QFont f = px(9, 400);
            const QString t = QStringLiteral("已在片里");
            const QRectF r(pic.left() + 5, pic.top() + 5, QFontMetricsF(f).horizontalAdvance(t) + 8, 15);
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(0, 0, 0, 140));
            p->drawRoundedRect(r, 4, 4);
            p->setFont(f);
            p->setPen(Qt::white);
            p->drawText(r, Qt::AlignCenter, t);
        }
        QStringList line;
        if (item.date)
            line << gvdesk::GvText::date(item.date);
        // A negative day number is left out like a missing one. If the date is missing too, the
        // line falls back to "日期未知".
        if (item.dayNo && *item.dayNo >= 0)
            line << QStringLiteral("第 ") + QString::number(*item.dayNo) + QStringLiteral(" 天");
        const QString dateText = line.isEmpty() ? QStringLiteral("日期未知") : line.join(QStringLiteral(" · "));
        const QFont f = px(11, 400);
        p->setFont(f);
        p->setPen(AT::textDim);
        // What the square picture leaves of the tile: at 118 px wide the tile is 151 px high (118
        // / 0.78, rounded), and since QRect's bottom() is its last pixel row, 150 - 118 - 4 = 28
        // px remain for the text.
        const QRectF under(pic.left(), pic.bottom() + 4, pic.width(), cell.bottom() - pic.bottom() - 4);
        p->drawText(under, Qt::AlignLeft | Qt::AlignTop,
                    QFontMetricsF(f).elidedText(dateText, Qt::ElideRight, under.width()));
        p->restore();
    }

private:
    GvMaterialPicker *m_picker;
};

} // namespace

QCoro::Task<std::optional<GvPickResult>> showGrowthMaterialPicker(QWidget *context, qint64 catId, QString catName,
                                                                  QStringList usedKeys, GvPickerOptions options)
{
    // Shared by the callback and this coroutine. The callback fills it before it pops the route,
    // so the choice is there when the await below resumes.
    auto result = std::make_shared<std::optional<GvPickResult>>();
    auto showing = showDesktopDialog(context, [=](DialogRoute *route) -> QWidget * {
        QPointer<DialogRoute> r(route);
        auto *picker = new GvMaterialPicker(route, catId, catName, usedKeys, options, [r, result](GvPickResult pick) {
            *result = std::move(pick);
            if (r)
                r->pop(QVariant(true));
        });
        // The grid scrolls itself: the picker takes the frame's height, the head and the foot in sight.
        return new ExportDialogFrame(picker, 900, ExportDialogFrame::ContentScrolls);
    });
    const QVariant closed = co_await std::move(showing);
    // The callback closes the route with a valid value and the cancel button passes none, so an
    // invalid one counts as no choice.
    if (!closed.isValid())
        co_return std::nullopt;
    std::optional<GvPickResult> out = *result;
    co_return out;
}

GvMaterialPicker::GvMaterialPicker(DialogRoute *route, qint64 catId, QString catName, QStringList usedKeys,
                                   GvPickerOptions options, std::function<void(GvPickResult)> done, QWidget *parent)
    : QWidget(parent), m_route(route), m_catId(catId), m_catName(std::move(catName)), m_used(std::move(usedKeys)),
      m_o(std::move(options)), m_done(std::move(done))
{
    setObjectName(QStringLiteral("gvMaterialPicker"));
    // With several clips to pick, those of the film start out ticked, so unticking one takes it
    // out of the result. A single pick starts empty, and m_used then only marks what may not be
    // chosen.
    if (!m_o.single)
        m_keys = m_used;
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // replaceIndex counts from 0 and the title from 1: index 2 reads "第 3 段". A title or sub text
    // given in the options wins over the ones built here.
    const QString title = m_o.title.value_or(
        m_o.single ? QString(QStringLiteral("换一段 · 第 ") + QString::number(m_o.replaceIndex.value_or(0) + 1) +
                             QStringLiteral(" 段"))
                   : QString(QStringLiteral("换素材 · ") + m_catName));
    const QString sub = m_o.sub.value_or(
        m_o.single ? QStringLiteral("点一格,换掉这一段;片里已有的不能重复用")
                   : QString(QStringLiteral("勾着的就是片里的段 · 一条成片 ") + QString::number(m_o.min) + u'–' +
                             QString::number(m_o.max) + QStringLiteral(" 段 · 新加的按日期插进去")));
    col->addWidget(gvDialogHead(route, title, sub, this));

    auto *chipScroll = new QScrollArea(this);
    chipScroll->setObjectName(QStringLiteral("pickerChips"));
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipScroll->setFixedHeight(46);
    chipScroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    m_chips = kit::holder();
    chipScroll->setWidget(m_chips);
    chipScroll->viewport()->setAutoFillBackground(false);
    col->addWidget(chipScroll);
    col->addWidget(kit::pieces::hairlineRule());

    auto *gridBox = new QWidget(this);
    auto *gridCol = new QVBoxLayout(gridBox);
    // The tiles stand from 24 px in at the left to 24 px in at the right. Each grid cell holds its
    // tile with half the gap on either side, so the grid starts that half gap nearer the edge; on
    // the right it runs to the edge, its scroll bar standing in the 24 px there.
    gridCol->setContentsMargins(24 - kGap / 2, 14, 0, 14);
    gridCol->setSpacing(0);
    // m_state and m_grid share this space with equal stretch; redraw() shows one and hides the
    // other.
    m_state = kit::holder();
    m_state->setContentsMargins(kGap / 2, 0, 24, 0);
    gridCol->addWidget(m_state, 1);
    m_grid = new QListView(gridBox);
    m_grid->setObjectName(QStringLiteral("pickerGrid"));
    // A wrapping list, not the icon mode: that one drops and rebuilds the place of every item on
    // each page appended (and sizes them all again on each repaint), so a page at the grid's end
    // cost more the more pages were in.
    m_grid->setFlow(QListView::LeftToRight);
    m_grid->setWrapping(true);
    m_grid->setMovement(QListView::Static);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setUniformItemSizes(true);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setMouseTracking(true);
    m_grid->setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
    m_grid->viewport()->setAutoFillBackground(false);
    m_thumbs = new NetThumbs(this, [this](const QString &url) { updateTilesOf(url); });
    m_model = new GvPickerModel(this);
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new TileDelegate(this));
    connect(m_grid, &QListView::clicked, this, [this](const QModelIndex &) {
        // clicked() names the cell but not the point, and a cell also covers the gap around its
        // tile. So tileAt() decides, from the release point that eventFilter() saved. The filter
        // sees the release before the view does, hence the point is current when this runs.
        const QString key = tileAt(m_releaseAt);
        if (!key.isEmpty())
            tap(key);
    });
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Scrolling on towards the end tries a failed next page again; the position pulled back
        // by a taller grid (the window grown) does not.
        if (value > m_lastScroll)
            m_moreFailed = false;
        m_lastScroll = value;
        checkPaging();
    });
    m_viewport = m_grid->viewport();
    m_grid->viewport()->installEventFilter(this);
    gridCol->addWidget(m_grid, 1);
    col->addWidget(gridBox, 1);

    col->addWidget(kit::pieces::hairlineRule());
    m_foot = kit::holder();
    col->addWidget(m_foot);

    // Has to come after everything above: it fills the chips, the state and the foot and reads the
    // grid and the model.
    redraw();
    // load() suspends before it touches a widget, so the constructor has returned by the time it
    // goes on.
    async::detach(load(false));
}

int GvMaterialPicker::orderOf(const QString &key) const
{
    // indexOf() gives -1 for a key that is not picked, so 0 means not picked and 1 is the first
    // pick.
    return int(m_keys.indexOf(key)) + 1;
}

bool GvMaterialPicker::canConfirm() const
{
    // Only the lower bound is tested for several clips; tap() is what refuses to add one beyond
    // the maximum.
    return m_o.single ? m_keys.size() == 1 : m_keys.size() >= m_o.min;
}

void GvMaterialPicker::tap(const QString &key)
{
    // A single pick is replaced by the next tap, and a tap on the chosen tile leaves it chosen.
    // With several, the order of the taps is kept: from A, B, C, unticking A and ticking it again
    // gives B, C, A, which orderOf() then numbers 1, 2, 3.
    if (m_o.single) {
        if (m_used.contains(key))
            return;
        m_keys = QStringList{key};
    } else if (m_keys.contains(key)) {
        m_keys.removeAll(key);
    } else if (m_keys.size() < m_o.max) {
        m_keys.append(key);
    } else {
        toast(this, QStringLiteral("一条成片最多 ") + QString::number(m_o.max) + QStringLiteral(" 段"), {.error = true});
        return;
    }
    redraw();
}

void GvMaterialPicker::setFilter(const QString &key)
{
    if (key == m_filter)
        return;
    // The chip is marked at once, while the old filter's tiles stay until load() has an answer to
    // replace them. m_keys is left alone, so picks survive a change of filter.
    m_filter = key;
    redraw();
    async::detach(load(false));
}

QCoro::Task<> GvMaterialPicker::load(bool more)
{
    if (!more) {
        // Makes loads begun earlier stale: they compare their own copy of this number after each
        // wait and leave when it differs.
        ++m_generation;
        // A next page still on its way belongs to the old list: its answer is dropped,
        // so it must not keep the new list from paging.
        m_loadingMore = false;
        m_moreFailed = false;
    }
    const int generation = m_generation;
    QPointer<GvMaterialPicker> self(this);
    // Taken at once, so a second check before the turn ends starts no second next page.
    if (more)
        m_loadingMore = true;
    // The rest runs from the event loop, after the caller has finished. By then the picker may be
    // destroyed or another list asked for, so both are checked before going on.
    auto yielding = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await std::move(yielding);
    if (!self)
        co_return;
    if (generation != m_generation) {
        if (more)
            m_loadingMore = false;
        co_return;
    }
    if (!more) {
        m_loading = true;
        m_failed = false;
        redraw();
    } else {
        showPaging();
    }
    // m_cursor still belongs to the list on screen until an answer replaces it, so a first page
    // must not send it.
    const std::optional<QString> cursor = more ? m_cursor : std::nullopt;
    std::optional<MediaWallPage> page;
    // An exception leaves `page` empty, and that is what the failure branch below tests.
    try {
        auto fetching = Backend::media()->getCatMedia(m_catId, m_filter, cursor);
        page = co_await std::move(fetching);
    } catch (...) {
    }
    if (!self || generation != m_generation)
        co_return;
    // Reached only by an answer to the current list. A stale one has left above, without clearing
    // flags that a newer load may have set.
    m_loading = false;
    m_loadingMore = false;
    if (!page) {
        // A failed next page is not asked for again by itself (a resize or a redraw would
        // retry it at once, and again on every failure): scrolling on tries again.
        if (more)
            m_moreFailed = true;
        // A failed next page keeps the tiles and shows a toast. A failed first page sets m_failed,
        // for which buildState() puts a retry view in place of the grid.
        if (more)
            toast(this, QStringLiteral("加载更早的失败,稍后再试"), {.error = true});
        else
            m_failed = true;
        redraw();
        co_return;
    }
    if (!more) {
        // m_byKey is not cleared with these: a clip picked under one filter must still be found by
        // confirm() after another filter has replaced the list.
        m_items.clear();
        m_shown.clear();
    }
    for (const MediaWallItem &item : page->items) {
        // The key is what a pick goes by, so an item without one could not be chosen, and a clip
        // repeated by a later page would show as two tiles that tick together.
        if (item.key.isEmpty() || m_shown.contains(item.key))
            continue;
        m_shown.insert(item.key);
        m_items.append(item);
        m_byKey.insert(item.key, item);
    }
    const bool recount = !(m_counts == page->counts);
    m_counts = page->counts;
    m_cursor = page->nextCursor;
    m_moreFailed = false;
    // Comes before redraw() and showPaging(), which use the model's row count and the index of its
    // paging cell; both must match m_items by then.
    m_model->follow(!more);
    // A next page changes no tile already shown (the rows appended are laid out and painted by
    // the view): the chips follow the counts, the paging cell its spinner.
    if (!more)
        redraw();
    else if (recount)
        kit::setContent(m_chips, buildChips());
    showPaging();
    // A short page leaves room below: the next one is asked for at once.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->checkPaging();
    });
}

void GvMaterialPicker::checkPaging()
{
    const auto blocked = [this] {
        // Without a cursor the list is complete. m_loading and m_failed matter because m_cursor
        // and m_items still hold the previous list while a first page is on its way or has failed;
        // a next page then would extend the wrong list.
        return !m_cursor || m_loadingMore || m_moreFailed || m_loading || m_failed || m_items.isEmpty() ||
               !m_grid->isVisible() || m_grid->viewport()->height() <= 0;
    };
    if (blocked())
        return;
    // What remains below the screen, from the grid's cells (all of one size, rows of as many as the
    // width holds): the view lays its items out lazily, and a layout to read its scroll range would
    // place every item again, more the more pages are in.
    const QSize cell = m_grid->gridSize();
    if (cell.width() <= 0 || cell.height() <= 0)
        return;
    const int columns = std::max(1, m_grid->viewport()->width() / cell.width());
    // Rounds up to whole rows: 60 items and the paging cell in 7 columns make (61 + 6) / 7 = 9.
    // With cells 160 px high, scrolled by 600 in a viewport of 500, 9 * 160 - 600 - 500 = 340 px
    // remain below.
    const qint64 rows = (qint64(m_model->rowCount()) + columns - 1) / columns;
    const qint64 below = rows * cell.height() - m_grid->verticalScrollBar()->value() - m_grid->viewport()->height();
    if (below >= kPageRemainPx)
        return;
    async::detach(load(true));
}

void GvMaterialPicker::confirm()
{
    if (m_keys.isEmpty())
        return;
    if (!m_o.single && m_keys.size() < m_o.min) {
        toast(this, QStringLiteral("至少选 ") + QString::number(m_o.min) + QStringLiteral(" 段"), {.error = true});
        return;
    }
    GvPickResult result;
    // `keys` is the whole choice in its order; `picked` adds dates for the clips that some loaded
    // page has brought. A clip of the film not loaded yet is in `keys` alone, so the two can
    // differ in length.
    result.keys = m_keys;
    for (const QString &key : m_keys) {
        const auto it = m_byKey.constFind(key);
        if (it != m_byKey.constEnd())
            result.picked.append(GvPicked{key, it->date});
    }
    if (m_done)
        m_done(std::move(result));
}

void GvMaterialPicker::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutGrid();
}

QString GvMaterialPicker::tileAt(const QPoint &viewportPos) const
{
    const QModelIndex index = m_grid->indexAt(viewportPos);
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const QRect cell = m_grid->visualRect(index);
    const int w = m_tile;
    // The same rectangle as in TileDelegate::paint(); if one changes without the other, clicks
    // land beside the drawn tile. An empty key stands for no tile to pick: the gap, the paging
    // cell or, for a single pick, a clip already in the film. load() skips items without a key, so
    // the meaning is unambiguous.
    const QRect tile(cell.left() + (cell.width() - w) / 2, cell.top(), w, int(std::lround(w / 0.78)));
    const QString key = m_items.at(index.row()).key;
    if (!tile.contains(viewportPos) || (m_o.single && m_used.contains(key)))
        return {};
    return key;
}

bool GvMaterialPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport.data()) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress) {
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            // The hand shows where a click would count, since the click handler asks tileAt() too.
            m_grid->viewport()->setCursor(tileAt(at).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_releaseAt = static_cast<QMouseEvent *>(event)->position().toPoint();
        }
    }
    if (watched == m_viewport.data() && event->type() == QEvent::Resize) {
        // The viewport can change size while the picker does not, as when the scroll bar comes or
        // goes.
        layoutGrid();
        // Waits a turn, because this filter runs before the view has handled its new size. A
        // taller viewport may leave room for another page.
        QTimer::singleShot(0, this, [self = QPointer<GvMaterialPicker>(this)] {
            if (self)
                self->checkPaging();
        });
    }
    // The base filter returns false, so the events go on to the view, which needs them to scroll
    // and to emit clicked().
    return QWidget::eventFilter(watched, event);
}

void GvMaterialPicker::layoutGrid()
{
    // As many columns as tiles of at most 118 fit with their gaps between 24 px at either side, the
    // tiles sharing that width; read off the picker's width, so that the scroll bar coming and
    // going takes no column away.
    const int w = std::max(1, width() - 48);
    const int cols = std::max(1, int(std::ceil(double(w) / (kTileMax + kGap))));
    // Rounding the columns up can still leave a share just over the limit: a width of exactly n *
    // (kTileMax + kGap) gives n tiles of kTileMax + kGap / n. The upper bound takes that off; the
    // lower one keeps a very narrow picker from shrinking its tiles to nothing.
    m_tile = std::clamp((w - kGap * (cols - 1)) / cols, 40, int(kTileMax));
    const QSize cell(m_tile + kGap, int(std::lround(m_tile / 0.78)) + kGap);
    // Setting a grid size makes the view lay out its items again, and this runs on resizes of both
    // the picker and the viewport, so an unchanged size is not set.
    if (m_grid->gridSize() != cell)
        m_grid->setGridSize(cell);
}

void GvMaterialPicker::redraw()
{
    // The parts are built anew from the fields rather than updated in place, so callers change the
    // fields first and call this after.
    kit::setContent(m_chips, buildChips());
    kit::setContent(m_foot, buildFoot());
    QWidget *state = buildState();
    kit::setContent(m_state, state);
    m_state->setVisible(state != nullptr);
    m_grid->setVisible(state == nullptr);
    showPaging();
    // The rows are the same, but the ticks and order numbers the delegate reads from the picker
    // may have changed, which the model does not notice by itself.
    m_model->repaintAll();
    m_grid->viewport()->update();
}

void GvMaterialPicker::showPaging()
{
    if (m_model->hasMoreRow()) {
        const QModelIndex more = m_model->index(m_model->count());
        // Asking indexWidget() first keeps a redraw during the wait from replacing the spinner
        // with a new one. The view owns the widget, and setting null takes it away again.
        if (m_loadingMore && !m_grid->indexWidget(more)) {
            auto *box = new QWidget;
            auto *l = new QVBoxLayout(box);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(new Spinner(12, 1.6), 0, Qt::AlignCenter);
            box->setObjectName(QStringLiteral("pickerMoreSpinner"));
            m_grid->setIndexWidget(more, box);
        } else if (!m_loadingMore && m_grid->indexWidget(more)) {
            m_grid->setIndexWidget(more, nullptr);
        }
    }
}

void GvMaterialPicker::updateTilesOf(const QString &url)
{
    const QRect seen = m_grid->viewport()->rect();
    const QModelIndex first = m_grid->indexAt(seen.topLeft());
    // No cell lies under the corner, as in an empty grid, so there is no row to start from and the
    // whole viewport is repainted.
    if (!first.isValid()) {
        m_grid->viewport()->update();
        return;
    }
    for (int row = first.row(); row < m_items.size(); ++row) {
        const QRect r = m_grid->visualRect(m_model->index(row));
        // Rows run from top to bottom, so the first one below the viewport ends the search; its
        // cost follows the tiles in sight, not the pages loaded.
        if (r.top() > seen.bottom())
            break;
        const MediaWallItem &item = m_items.at(row);
        // The loop goes on after a match, as several items may share one address.
        if ((item.thumbUrl.isEmpty() ? item.url : item.thumbUrl) == url)
            m_grid->viewport()->update(r);
    }
}

QWidget *GvMaterialPicker::buildChips()
{
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(20, 8, 20, 8);
    l->setSpacing(6);
    QPointer<GvMaterialPicker> self(this);
    for (const PickerFilter &f : kFilters) {
        const QString key = QString::fromLatin1(f.key);
        const QString label = QString::fromUtf16(f.label);
        const qint64 n = countOf(m_counts, key);
        // During a load a zero may only mean that no counts have come yet, so the number is left
        // out; afterwards 0 is shown.
        const QString text = m_loading && n == 0 ? label : label + u' ' + QString::number(n);
        auto *chip = new GvChip(text, key == m_filter, [self, key] {
            if (self)
                self->setFilter(key);
        }, row);
        chip->setObjectName(QStringLiteral("pickerChip-") + key);
        l->addWidget(chip);
    }
    l->addStretch(1);
    return row;
}

QWidget *GvMaterialPicker::buildFoot()
{
    auto *foot = new QWidget;
    auto *row = new QHBoxLayout(foot);
    row->setContentsMargins(20, 12, 20, 14);
    row->setSpacing(8);
    QString status;
    QString confirmLabel;
    if (m_o.single) {
        status = m_keys.size() == 1 ? QStringLiteral("换成挑中的这一格") : QStringLiteral("还没挑");
        confirmLabel = QStringLiteral("换成这一段");
    } else {
        status = QStringLiteral("已选 ") + QString::number(m_keys.size()) + QStringLiteral(" 段");
        confirmLabel = QStringLiteral("用这 ") + QString::number(m_keys.size()) + QStringLiteral(" 段");
    }
    if (m_o.confirmLabel)
        confirmLabel = *m_o.confirmLabel;
    QLabel *s = gvText(status, 13, 400, AT::textMut, foot);
    s->setObjectName(QStringLiteral("pickerStatus"));
    row->addWidget(s, 1);
    QPointer<DialogRoute> r(m_route);
    auto *cancel = new GvButton(QStringLiteral("取消"), [r] {
        if (r)
            r->maybePop();
    }, {.height = 36}, foot);
    cancel->setObjectName(QStringLiteral("pickerCancel"));
    row->addWidget(cancel);
    QPointer<GvMaterialPicker> self(this);
    // Whether the button is enabled is fixed when it is built, so a change to m_keys must be
    // followed by redraw() or the button and its count go stale.
    auto *ok = new GvButton(confirmLabel, [self] {
        if (self)
            self->confirm();
    }, {.enabled = canConfirm(), .height = 36, .primary = true}, foot);
    ok->setObjectName(QStringLiteral("pickerConfirm"));
    row->addWidget(ok);
    return foot;
}

QWidget *GvMaterialPicker::buildState()
{
    // The order of the tests matters. A failure wins over tiles left from the previous list, and
    // loading is tested before emptiness, or a list still on its way would be reported as empty.
    // Loading with old tiles present falls through to null, which keeps the grid in sight.
    if (m_failed) {
        QPointer<GvMaterialPicker> self(this);
        EmptyStateSettings s;
        s.rilo = Rilo::offline();
        s.title = QStringLiteral("没加载出来");
        s.body = QStringLiteral("网络不稳或服务器开小差了");
        s.actionLabel = QStringLiteral("重试");
        s.onAction = [self] {
            if (self)
                async::detach(self->load(false));
        };
        s.compact = true;
        auto *e = new EmptyState(s);
        e->setObjectName(QStringLiteral("pickerFailed"));
        return e;
    }
    if (m_items.isEmpty() && m_loading) {
        auto *box = new QWidget;
        auto *l = new QVBoxLayout(box);
        l->addWidget(new Spinner(22, 2), 0, Qt::AlignCenter);
        box->setObjectName(QStringLiteral("pickerLoading"));
        return box;
    }
    if (m_items.isEmpty()) {
        EmptyStateSettings s;
        s.rilo = Rilo::search();
        // Under "all" an empty list means there is no media yet; under another filter it says only
        // that this kind is missing.
        if (m_filter == u"all") {
            s.title = QStringLiteral("还没有照片和视频");
            s.body = QStringLiteral("日常记录和照片集里的照片视频都会汇到这里");
        } else {
            s.title = QStringLiteral("这一类下面没有素材");
        }
        s.compact = true;
        auto *e = new EmptyState(s);
        e->setObjectName(QStringLiteral("pickerEmpty"));
        return e;
    }
    return nullptr;
}
