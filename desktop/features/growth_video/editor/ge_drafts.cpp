/*
 * Lists stored video drafts in a dialog and lets the user open or delete one. `GeDraftsPanel`
 * loads the summaries, and `rebuildBody` turns its state into a spinner, a retry, an empty notice
 * or a `GeDraftsList`. The list turns mouse events into row numbers and calls back into the panel,
 * while the delegate paints from the model's roles and the list's hover and press fields. Painting
 * and hit testing share `rowRect` and `deleteBox`, so a change of geometry there moves both
 * together. The panel's coroutines can resume after it is gone, so they look at the shared
 * `m_alive` flag before touching it.
 */
#include "desktop/features/growth_video/editor/ge_drafts.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/editor/ge_ask.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/ge_glyphs.h"
#include "desktop/features/media_wall/media_export_ui.h"
#include "desktop/features/media_wall/media_wall_area.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/data/services/growth/growth_video_v2_api_service.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Plain text is forced because a label otherwise guesses, and would render text that looks like
// HTML as markup.
QLabel *geDraftText(const QString &text, const QFont &font, const QColor &color)
{
    QLabel *l = kit::text(text, font, color);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

QString geDraftWhen(const QDateTime &updated, const QDateTime &now)
{
    // Both times are turned into Beijing days before they are compared, so the machine's own zone
    // plays no part. Saved at 16:30 UTC on 7 March and read at 01:00 UTC on 8 March, a draft shows
    // "今天 00:30 更新", as both fall on 8 March in Beijing.
    const QDateTime u = CalendarDate::beijingTime(updated.toMSecsSinceEpoch());
    const QDate d = u.date(), today = CalendarDate::beijingDay(now);
    QString day;
    if (d == today)
        day = QStringLiteral("今天");
    else if (d.year() == today.year())
        day = QStringLiteral("%1月%2日").arg(d.month()).arg(d.day());
    else
        day = QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
    return day + u' ' + u.toString(QStringLiteral("HH:mm")) + QStringLiteral(" 更新");
}

QString geDraftMeta(const GvDraftSummary &d, bool allCats, const QDateTime &now)
{
    QStringList parts;
    if (allCats && !d.catName.isEmpty())
        parts.append(d.catName);
    // Rounded to the nearest second: 1499 ms gives "1 秒", 1500 ms gives "2 秒". A length of 0
    // counts as unknown and leaves the part out.
    if (d.durationMs > 0)
        parts.append(QString::number((d.durationMs + 500) / 1000) + QStringLiteral(" 秒"));
    if (d.projectId)
        parts.append(QStringLiteral("从作品改的"));
    parts.append(geDraftWhen(d.updatedAt, now));
    return parts.join(QStringLiteral(" · "));
}

// --- rows ----------------------------------------------------------------------

GeDraftsModel::GeDraftsModel(QList<GvDraftSummary> drafts, bool allCats, std::optional<qint64> current, bool deletable,
                             QObject *parent)
    : QAbstractListModel(parent), m_drafts(std::move(drafts)), m_allCats(allCats), m_current(current),
      m_deletable(deletable)
{
}

int GeDraftsModel::rowCount(const QModelIndex &parent) const
{
    // The model is flat: Qt asks for the children of a row too, and those must be none.
    return parent.isValid() ? 0 : int(m_drafts.size());
}

QString GeDraftsModel::titleOf(const GvDraftSummary &d)
{
    return d.title.isEmpty() ? d.catName + QStringLiteral("的成长视频") : d.title;
}

bool GeDraftsModel::isCurrent(int row) const
{
    // False for each row when no draft is open in the editor, and for a row number outside the
    // list.
    return m_current && row >= 0 && row < m_drafts.size() && *m_current == m_drafts.at(row).draftId;
}

QVariant GeDraftsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_drafts.size())
        return {};
    const GvDraftSummary &d = m_drafts.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return titleOf(d);
    // Worked out at each request and not stored, so "今天" follows the clock whenever the row is
    // painted again.
    case MetaRole: return geDraftMeta(d, m_allCats, Clock::instance().now());
    case ThumbRole: return d.thumbUrl.value_or(QString());
    case CurrentRole: return isCurrent(index.row());
    case DeletableRole: return m_deletable;
    case IdRole: return d.draftId;
    default: return {};
    }
}

void GeDraftsModel::removeDraft(qint64 draftId)
{
    // Walks from the end so that a removal does not shift the rows still to be visited: with the
    // ids 5, 8, 5 and 5 to remove, rows 2 and 0 go. Each row is announced on its own, since the
    // matches need not be adjacent.
    for (int i = int(m_drafts.size()) - 1; i >= 0; --i) {
        if (m_drafts.at(i).draftId != draftId)
            continue;
        beginRemoveRows({}, i, i);
        m_drafts.removeAt(i);
        endRemoveRows();
    }
}

// Paints a row without any widget for it. It is a friend of the list and reads the hover and press
// fields directly, so the list must repaint a row whenever it changes them.
class GeDraftsDelegate : public QStyledItemDelegate {
public:
    explicit GeDraftsDelegate(GeDraftsList *list)
        : QStyledItemDelegate(list), m_list(list),
          m_thumbs(new NetThumbs(this, [v = QPointer<GeDraftsList>(list)](const QString &) {
              // The pointer becomes null once the list is gone, so a callback that comes late does
              // nothing.
              if (v)
                  v->viewport()->update();
          }))
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), GeDraftsList::kRowHeight);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        // The row across the whole viewport, as `hitAt` takes it: a list view's item rectangle is
        // only as wide as the first size hint asked for.
        const QRect r = m_list->rowRect(row);
        Q_UNUSED(option);
        // The last of the 77 pixels is left to the divider: a row at top 0 has its body on 0 to 75
        // and the line on 76.
        const QRect body(r.left(), r.top(), r.width(), GeDraftsList::kRowHeight - 1);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // While the pointer is on the delete button the row itself stays untinted; the button
        // draws its own box further down.
        const bool pressed = m_list->m_pressed == row && !m_list->m_pressedDelete;
        const bool hovered = m_list->m_hover == row && !m_list->m_hoverDelete;
        if (pressed)
            p->fillRect(body, AT::whiteA08);
        else if (hovered)
            p->fillRect(body, AT::whiteA03);
        // The last row has no divider. The width is held at 0 or more for a viewport narrower than
        // the two margins of 24.
        if (row + 1 < index.model()->rowCount())
            p->fillRect(QRect(r.left() + 24, body.bottom() + 1, std::max(0, r.width() - 48), 1), AT::hairline);

        // Thumbnail: the picture cropped to fill, or a faint mark.
        const QRectF thumb(r.left() + 24, body.top() + 10, 40, 56);
        QPainterPath clip;
        clip.addRoundedRect(thumb, 6, 6);
        p->fillPath(clip, AT::sunken);
        const QString url = index.data(GeDraftsModel::ThumbRole).toString();
        // Asked for during painting, so rows out of view request nothing. A null image falls
        // through to the glyph below.
        const QImage img = url.isEmpty() ? QImage() : m_thumbs->image(url, thumb.size());
        if (!img.isNull()) {
            p->save();
            p->setClipPath(clip);
            p->setRenderHint(QPainter::SmoothPixmapTransform);
            // Scaled until both sides cover the box, then centred, and the clip cuts the rest. A
            // 160 x 90 picture in the 40 x 56 box becomes about 99.6 x 56 and loses some 29.8 at
            // each side.
            const QSizeF s = QSizeF(img.size()).scaled(thumb.size(), Qt::KeepAspectRatioByExpanding);
            p->drawImage(QRectF(thumb.center() - QPointF(s.width() / 2, s.height() / 2), s), img);
            p->restore();
        } else {
            p->setFont(Glyphs::font(16));
            p->setPen(AT::textFaint);
            // The film mark stands for a draft without a thumbnail address, the picture mark for
            // one whose image is not there to draw.
            p->drawText(thumb, Qt::AlignCenter, Glyphs::text(url.isEmpty() ? geglyph::kFilm : geglyph::kPicture));
        }

        // The right end: "正在剪" or the delete button.
        const bool current = index.data(GeDraftsModel::CurrentRole).toBool();
        // The edge the text may run up to; each branch below moves it left past what it draws.
        qreal right = r.right() - 24;
        if (current) {
            const QFont f = AT::caption(QColor(), 600).font;
            const qreal w = QFontMetricsF(f).horizontalAdvance(QStringLiteral("正在剪"));
            p->setFont(f);
            p->setPen(AT::text);
            p->drawText(QRectF(right - w, body.top(), w + 1, body.height()), Qt::AlignVCenter | Qt::AlignLeft,
                        QStringLiteral("正在剪"));
            right -= w + 8;
        } else {
            const QRect del = GeDraftsList::deleteBox(r);
            // A button that may not be used is still drawn, in the faint colour and without a
            // hover box, so the row layout is the same for a read-only account.
            const bool active = index.data(GeDraftsModel::DeletableRole).toBool();
            if (active && m_list->m_hover == row && m_list->m_hoverDelete) {
                p->setPen(Qt::NoPen);
                p->setBrush(m_list->m_pressed == row && m_list->m_pressedDelete ? AT::whiteA08 : AT::whiteA05);
                p->drawRoundedRect(QRectF(del).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
            }
            p->setFont(Glyphs::font(16));
            p->setPen(active ? AT::textMut : AT::textFaint);
            p->drawText(del, Qt::AlignCenter, Glyphs::text(Glyph::trash));
            right = del.left();
        }

        // Title and meta line, cut with "…".
        const qreal x = thumb.right() + 12;
        // In a viewport 560 wide the text starts at 64 + 12 = 76 and the delete box at 506, which
        // leaves 506 - 12 - 76 = 418. A very narrow row gives 0 instead of a negative width.
        const qreal width = std::max<qreal>(0, right - 12 - x);
        const QFont titleFont = AT::body(AT::text, 600).font;
        const QFont metaFont = AT::caption().font;
        const QFontMetricsF tm(titleFont), mm(metaFont);
        // The two lines and the 2 pixels between them are centred as one block, so the row stays
        // balanced whatever the font heights.
        const qreal block = tm.height() + 2 + mm.height();
        const qreal top = body.top() + (body.height() - block) / 2;
        p->setFont(titleFont);
        p->setPen(AT::text);
        p->drawText(QRectF(x, top, width, tm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    tm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
        p->setFont(metaFont);
        p->setPen(AT::textDim);
        p->drawText(QRectF(x, top + tm.height() + 2, width, mm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    mm.elidedText(index.data(GeDraftsModel::MetaRole).toString(), Qt::ElideRight, width));
        p->restore();
    }

private:
    GeDraftsList *m_list;
    NetThumbs *m_thumbs;
};

GeDraftsList::GeDraftsList(GeDraftsModel *model, QWidget *parent) : QListView(parent), m_model(model)
{
    setObjectName(QStringLiteral("geDraftsList"));
    // The list takes ownership of the model, so replacing the list in the panel also frees its
    // rows.
    model->setParent(this);
    setModel(model);
    setItemDelegate(new GeDraftsDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, move events come just while a button is held, and hover would not work.
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Lets the view measure one row and use that height for the rest, which matters with thousands
    // of drafts. It holds because `sizeHint` gives a constant height.
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(0, 6, 0, 6);
    kit::scrollLook(this);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
        // Rows below the removed one have new numbers, so a remembered hover or press would point
        // at another draft. The next mouse move sets the hover again.
        m_pressed = m_hover = -1;
        viewport()->update();
    });
}

QRect GeDraftsList::deleteBox(const QRect &row)
{
    // `right()` is the last pixel inside the rectangle, hence the + 1. For a row 560 wide at top 0
    // the box starts at (506, 23) and covers x 506 to 535, which leaves 24 pixels free at the
    // right.
    return QRect(row.right() - 24 - 30 + 1, row.top() + (kRowHeight - 1 - 30) / 2, 30, 30);
}

std::pair<int, bool> GeDraftsList::hitAt(QPoint p) const
{
    const QModelIndex index = indexAt(p);
    if (!index.isValid())
        return {-1, false};
    // The current draft shows "正在剪" where the button would be, so a point there counts as the row.
    // A button that is drawn but disabled still counts as the button, so tapping it does not open
    // the draft.
    const bool onDelete = !m_model->isCurrent(index.row()) && deleteBox(rowRect(index.row())).contains(p);
    return {index.row(), onDelete};
}

QRect GeDraftsList::rowRect(int row) const
{
    // The top comes from the view and so follows scrolling; left edge and width come from the
    // viewport.
    const QRect item = visualRect(m_model->index(row));
    return QRect(0, item.top(), viewport()->width(), kRowHeight);
}

void GeDraftsList::setHover(int row, bool onDelete)
{
    if (row == m_hover && onDelete == m_hoverDelete)
        return;
    // Both the row left and the row entered need a repaint; -1 means no row and is skipped.
    for (const int r : {m_hover, row})
        if (r >= 0)
            viewport()->update(rowRect(r));
    m_hover = row;
    m_hoverDelete = onDelete;
    // `hitAt` reports the button just together with a valid row, so the model is not asked about
    // row -1 here.
    const bool deletable = onDelete && m_model->data(m_model->index(row), GeDraftsModel::DeletableRole).toBool();
    viewport()->setCursor(row >= 0 && (!onDelete || deletable) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void GeDraftsList::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The base class is not called, so the view's own selection and current-item handling stay out
    // of it. A press beside the rows stores -1, which no release can match.
    const auto [row, onDelete] = hitAt(e->position().toPoint());
    m_pressed = row;
    m_pressedDelete = onDelete;
    if (row >= 0)
        viewport()->update(rowRect(row));
}

void GeDraftsList::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The press is cleared before any callback runs, so the row is not left tinted and one press
    // cannot count twice.
    const int pressed = std::exchange(m_pressed, -1);
    const bool pressedDelete = m_pressedDelete;
    const auto [row, onDelete] = hitAt(e->position().toPoint());
    if (pressed >= 0)
        viewport()->update(rowRect(pressed));
    // A tap needs press and release on the same part of the same row. Pressing row 3 and letting
    // go on its delete button, or on row 4, does nothing.
    if (row < 0 || row != pressed || onDelete != pressedDelete)
        return;
    if (!onDelete) {
        if (onOpen)
            onOpen(row);
    } else if (m_model->data(m_model->index(row), GeDraftsModel::DeletableRole).toBool() && onDelete) {
        this->onDelete(row);
    }
}

void GeDraftsList::mouseMoveEvent(QMouseEvent *e)
{
    const auto [row, onDelete] = hitAt(e->position().toPoint());
    setHover(row, onDelete);
}

void GeDraftsList::mouseDoubleClickEvent(QMouseEvent *e)
{
    // A second press of a double click is one more press, never an edit trigger.
    mousePressEvent(e);
}

void GeDraftsList::leaveEvent(QEvent *e)
{
    // No move event arrives once the pointer is outside, so the last row would otherwise stay
    // tinted.
    setHover(-1, false);
    QListView::leaveEvent(e);
}

bool GeDraftsList::viewportEvent(QEvent *e)
{
    // Handled here because the button is paint and not a widget with a tooltip of its own. The box
    // passed along makes the tip vanish when the pointer leaves the button. Returning true keeps
    // the view from looking for an item tooltip.
    if (e->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(e);
        const auto [row, onDelete] = hitAt(help->pos());
        if (row >= 0 && onDelete)
            QToolTip::showText(help->globalPos(), kit::plainToolTip(QStringLiteral("删除这份草稿")), viewport(),
                               deleteBox(rowRect(row)));
        else
            QToolTip::hideText();
        return true;
    }
    return QListView::viewportEvent(e);
}

// --- panel ---------------------------------------------------------------------

GeDraftsPanel::GeDraftsPanel(DialogRoute *route, std::function<void(const GvDraftSummary &)> open, GeDraftsOptions o,
                             QWidget *parent)
    : QWidget(parent), m_route(route), m_open(std::move(open)), m_o(std::move(o))
{
    setObjectName(QStringLiteral("geDrafts"));
    // Done before `m_onlyCat` and the filter are set up, so an id such as 0 gives a panel without
    // a filter that lists all cats.
    if (m_o.catId && *m_o.catId < 1)
        m_o.catId.reset();
    m_onlyCat = m_o.catId.has_value();
    // A client passed in is borrowed and must outlive the panel's use of it; otherwise the panel
    // makes and owns one.
    if (m_o.api) {
        m_api = m_o.api;
    } else {
        m_ownApi = std::make_unique<GrowthVideoV2ApiService>(Backend::client());
        m_api = m_ownApi.get();
    }
    setFixedHeight(520);
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(0, 0, 0, 0);
    m_col->setSpacing(0);
    // Head.
    auto *head = new QHBoxLayout;
    head->setContentsMargins(24, 20, 16, 12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(geDraftText(QStringLiteral("成长视频草稿"), AT::title().font, AT::text));
    titles->addWidget(geDraftText(QStringLiteral("剪辑器自动存的,点一行接着剪"), AT::caption().font, AT::textDim));
    head->addLayout(titles, 1);
    auto *close = new GeIconBtn(Glyphs::codePoint(Glyph::close), {.tooltip = QStringLiteral("关闭(Esc)"), .onTap = [this] { m_route->pop(); },
                                         .box = 30, .icon = 16});
    close->setObjectName(QStringLiteral("geDraftsClose"));
    head->addWidget(close, 0, Qt::AlignTop);
    m_col->addLayout(head);
    if (m_o.catId) {
        auto *filterRow = new QHBoxLayout;
        filterRow->setContentsMargins(24, 0, 24, 12);
        // The option values are what `setOnlyCat` receives: true for this cat, false for all.
        QList<GvSegOption> options{{true, m_o.catName.isEmpty() ? QStringLiteral("这只猫") : m_o.catName},
                                   {false, QStringLiteral("全部")}};
        auto *seg = new GvSeg(options, m_onlyCat, [this](const QVariant &v) { setOnlyCat(v.toBool()); });
        seg->setObjectName(QStringLiteral("geDraftsFilter"));
        m_filter = seg;
        filterRow->addWidget(seg);
        filterRow->addStretch(1);
        m_col->addLayout(filterRow);
    }
    m_col->addWidget(kit::rule(AT::hairline));
    m_body = kit::holder();
    m_col->addWidget(m_body, 1);
    // Must come after `m_body` exists: `load` runs up to its first wait at once, and it calls
    // `rebuildBody` before that.
    reload();
}

// Waiting coroutines hold their own reference to the flag, so they can still read it after the
// panel is destroyed.
GeDraftsPanel::~GeDraftsPanel()
{
    *m_alive = false;
}

void GeDraftsPanel::setOnlyCat(bool on)
{
    // Choosing the segment already selected does not throw the loaded list away.
    if (on == m_onlyCat)
        return;
    m_onlyCat = on;
    reload();
}

void GeDraftsPanel::reload()
{
    async::detach(load());
}

QCoro::Task<> GeDraftsPanel::load()
{
    // Each load takes the next number. If the filter is switched while load 2 waits, load 3
    // starts, and the answer to 2 finds `m_generation` at 3 and is dropped, whichever arrives
    // first.
    const int generation = ++m_generation;
    m_failed = false;
    // An unset list means loading, an empty one means no drafts; `rebuildBody` shows the spinner
    // for the first.
    m_drafts.reset();
    rebuildBody();
    // Copied into the coroutine's frame, because after the wait `this` may be gone and the flag
    // has to be read without it.
    const std::shared_ptr<bool> alive = m_alive;
    GrowthVideoV2ApiService *api = m_api;
    const std::optional<qint64> cat = m_onlyCat ? m_o.catId : std::nullopt;
    try {
        auto asking = api->drafts(cat);
        QList<GvDraftSummary> list = co_await std::move(asking);
        if (!*alive || generation != m_generation)
            co_return;
        m_drafts = std::move(list);
    } catch (...) {
        // An outdated failure is dropped as well, else it would replace the newer load's list with
        // the retry notice.
        if (!*alive || generation != m_generation)
            co_return;
        m_failed = true;
    }
    rebuildBody();
}

void GeDraftsPanel::rebuildBody()
{
    QWidget *content = nullptr;
    const auto centred = [](QWidget *w) {
        auto *box = new QWidget;
        auto *v = new QVBoxLayout(box);
        v->addStretch(1);
        v->addWidget(w, 0, Qt::AlignHCenter);
        v->addStretch(1);
        return box;
    };
    // Stays null unless the last branch makes a list, which is how other code tells that rows are
    // showing.
    m_list = nullptr;
    // Tested first, because a failed load also leaves `m_drafts` unset and would otherwise show
    // the spinner for good.
    if (m_failed) {
        auto *retry = new GvPressable;
        retry->setObjectName(QStringLiteral("geDraftsRetry"));
        retry->onTap = [this] { reload(); };
        retry->setCursor(Qt::PointingHandCursor);
        auto *h = new QHBoxLayout(retry);
        h->addWidget(geDraftText(QStringLiteral("没加载出来 · 重试"), AT::body().font, AT::textMut));
        content = centred(retry);
    } else if (!m_drafts) {
        content = centred(new Spinner(22, 2));
    } else if (m_drafts->isEmpty()) {
        content = centred(geDraftText(QStringLiteral("还没有草稿"), AT::body().font, AT::textDim));
    } else {
        // The model's `QList` shares its data with `m_drafts` until one of them changes, so no
        // summaries are copied here. The cat's name joins the meta line just when all cats are
        // listed.
        auto *model = new GeDraftsModel(*m_drafts, !m_onlyCat, m_o.current, !accountReadOnly());
        auto *list = new GeDraftsList(model);
        list->onOpen = [this, list](int row) { openRow(list->rows()->at(row)); };
        // `deleteDraft` takes the summary by value, so it survives in the coroutine even if the
        // rows are replaced while the question is open.
        list->onDelete = [this, list](int row) { async::detach(deleteDraft(list->rows()->at(row))); };
        m_list = list;
        content = list;
    }
    kit::setContent(m_body, content);
    Q_EMIT changed();
}

void GeDraftsPanel::openRow(const GvDraftSummary &d)
{
    const bool current = m_o.current && *m_o.current == d.draftId;
    // Taken out before the pop, as is the current flag, so that nothing after it reads a member of
    // a panel that may be gone.
    const std::function<void(const GvDraftSummary &)> open = m_open;
    m_route->pop();
    if (!current && open)
        open(d);
}

QCoro::Task<> GeDraftsPanel::deleteDraft(GvDraftSummary d)
{
    const std::shared_ptr<bool> alive = m_alive;
    QList<GeAction> actions{{QStringLiteral("no"), QStringLiteral("取消")},
                            {QStringLiteral("go"), QStringLiteral("删除"), true}};
    auto asking = geAsk(this, actions, QStringLiteral("删除这份草稿?"), QStringLiteral("删掉后找不回来,已导出的成片不受影响。"));
    const std::optional<QString> answer = co_await std::move(asking);
    // Dismissing the question gives no answer, which differs from "go" just as "no" does, so
    // deleting takes an explicit choice.
    if (!*alive || answer != u"go")
        co_return;
    GrowthVideoV2ApiService *api = m_api;
    try {
        auto deleting = api->deleteDraft(d.draftId);
        co_await std::move(deleting);
    } catch (...) {
        // After a failure the rows are untouched, so a message is enough; with the panel closed
        // there is nothing to show it on.
        if (*alive)
            toast(this, QStringLiteral("没删掉,稍后再试"), {.error = true});
        co_return;
    }
    if (!*alive)
        co_return;
    // The panel and its rows hold one list: the panel lets go of it while the rows drop the draft, so
    // that neither copies thousands of summaries, then takes the rows' list again.
    const qint64 id = d.draftId;
    // The state may have changed during the waits. While a reload is running `m_drafts` is unset,
    // both branches are skipped and the spinner stays.
    if (m_list && m_drafts) {
        m_drafts = QList<GvDraftSummary>();
        m_list->rows()->removeDraft(id);
        m_drafts = m_list->rows()->drafts();
    } else if (m_drafts) {
        // Reached when no row list is showing but a loaded list is held; there is no model to
        // notify then.
        m_drafts->removeIf([id](const GvDraftSummary &x) { return x.draftId == id; });
    }
    // The list keeps its place; only an emptied list gives way to "还没有草稿".
    if (m_list && m_drafts && !m_drafts->isEmpty())
        Q_EMIT changed();
    else
        rebuildBody();
    toast(this, QStringLiteral("已删除"));
}

QCoro::Task<> showGeDrafts(QWidget *context, std::function<void(const GvDraftSummary &)> open, GeDraftsOptions o)
{
    // The callback and the options are copied into the lambda, so the builder does not depend on
    // this function's parameters.
    auto shown = showDesktopDialog(context, [open, o](DialogRoute *route) -> QWidget * {
        return new ExportDialogFrame(new GeDraftsPanel(route, open, o), 560);
    });
    // The task ends when the dialog's own task does, so a caller can wait for the drafts dialog to
    // be done.
    co_await std::move(shown);
}

// Carries over the cat, the source and the draft id. Other fields keep their defaults, and a
// draft's `projectId` is not passed on, so the draft id is what identifies the work to open.
GrowthEditorOpen geOpenOfDraft(const GvDraftSummary &draft, const QString &source)
{
    GrowthEditorOpen o;
    o.catId = draft.catId;
    o.catName = draft.catName;
    o.source = source;
    o.draftId = draft.draftId;
    return o;
}
