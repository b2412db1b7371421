/*
 * Draws the lines MasterDetail works out and turns clicks, keys and drags on them into calls back
 * to it. The model holds little more than a line count: model row i stands for lines()[i], so a
 * change in the number of lines has to be followed by the model's reload(). The delegate paints
 * from those lines and asks the view how far the hover and selection fades have run. Painting and
 * hit tests share the same rectangle helpers, so a click lands on what is drawn. Scrolling moves
 * the pinned header and the hovered row's buttons along and lets MasterDetail check whether the
 * next page is due.
 */
#include "desktop/kit/lists/master_detail_list.h"

#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/lists/list_footer.h"
#include "desktop/kit/base/list_glyphs.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/kit/lists/paged_list.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/theme/at.h"
#include "desktop/theme/motion_curves.h"

#include <QEasingCurve>
#include <QFontMetricsF>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVariantAnimation>

namespace {
// Measures shared by sizeHint, the painters and the hit tests. A height changed here reaches all
// of them; one written directly into a painter would no longer fit the line that the view
// reserves.
struct BodyStyle {
    qreal header = 28;
    qreal headerPadX = 14;
    qreal cardHeight = 236;
    qreal gridPadX = 14;
    qreal noticePadY = 10, noticePadX = 14, noticeText = 11;
    qreal footerPad = 16, footerText = 12, footerGlyph = 13, footerGap = 6;
    qreal plainRowPad = 8; // rows that do not paint their own hover
};
const BodyStyle kStyle;
const QString kRetryGlyph = list_glyphs::retry();
const ListFooterStyle kFooter{kStyle.footerText, kStyle.footerGlyph, kStyle.footerGap};

using kit::uiFont;

// Used both for the footer's size and for its painting, so the loader drawn below the notice
// starts exactly where the reserved notice ends.
qreal noticeHeight()
{
    return kStyle.noticePadY * 2 + QFontMetricsF(uiFont(kStyle.noticeText, 400)).height();
}

qreal loaderHeight()
{
    return kStyle.footerPad * 2 + QFontMetricsF(uiFont(kStyle.footerText, 500)).height();
}

// Serves the delegate and PinnedHeader alike, so a header looks the same in the list and pinned.
// The background is filled first because the pinned one lies over rows scrolling beneath it.
void paintHeader(QPainter &p, const QRectF &r, const MasterDetail &md, const QString &key, int count)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(md.gallery() ? AT::bg : AT::surface);
    p.drawRect(r);
    p.setBrush(AT::hairline);
    p.drawRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1));
    const QRectF inner = r.adjusted(kStyle.headerPadX, 0, -kStyle.headerPadX, -1);
    QFont mono = AT::monoStyle(AT::textFaint, 10.5).font;
    const QString n = QString::number(count);
    const qreal nw = QFontMetricsF(mono).horizontalAdvance(n);
    p.setPen(AT::textFaint);
    p.setFont(mono);
    p.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, n);
    QFont f = uiFont(10.5, 500);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.3);
    p.setFont(f);
    // The count is measured first and the label gets what is left, less a gap of 8. With 200
    // inside and a count 12 wide, the label is cut at 180; in a very narrow column the room stops
    // at 0 instead of going negative.
    const qreal room = std::max<qreal>(0, inner.width() - nw - 8);
    p.drawText(QRectF(inner.left(), inner.top(), room, inner.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(f).elidedText(md.groupLabel(key), Qt::ElideRight, room));
    p.restore();
}

// Stacks the notice above the loader and moves y down only for a part that is there, adding up the
// same heights as the Footer case of sizeHint.
void paintFooter(QPainter &p, const QRectF &r, const MasterDetail &md)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    qreal y = r.top();
    if (md.hasFooterNotice()) {
        const QRectF nr(r.left() + kStyle.noticePadX, y, r.width() - 2 * kStyle.noticePadX, noticeHeight());
        p.setFont(uiFont(kStyle.noticeText, 400));
        p.setPen(AT::textFaint);
        p.drawText(nr, Qt::AlignCenter, QStringLiteral("条目超过 500 条,已按平铺显示"));
        y += noticeHeight();
    }
    if (md.hasFooterLoader()) {
        const QRectF lr(r.left(), y, r.width(), loaderHeight());
        if (md.footerFailed())
            list_footer::paintFailed(p, lr, kRetryGlyph, QStringLiteral("加载失败,点此重试"), kFooter);
        else
            list_footer::paintLoading(p, lr, kFooter);
    }
    p.restore();
}

// Card rectangles of one gallery line inside its line rectangle.
QList<QRectF> cardRects(const QRectF &line, const MdLine &l, int columns)
{
    QList<QRectF> out;
    const qreal avail = line.width() - 2 * kStyle.gridPadX;
    const qreal w = (avail - (columns - 1) * md_rows::kCardGap) / columns;
    for (int i = 0; i < l.cards.size(); ++i)
        out.append(QRectF(line.left() + kStyle.gridPadX + i * (w + md_rows::kCardGap), line.top() + l.padTop,
                          w, kStyle.cardHeight));
    return out;
}

// The part of a line that belongs to the row itself: without the line's padding, and inset by 8 on
// both sides when rows do not paint their own hover. The hover wash, rowAt and rowRect rely on it
// together.
QRectF rowRectIn(const QRectF &line, const MdLine &l, const MasterDetail &md)
{
    const QRectF r = line.adjusted(0, l.padTop, 0, -l.padBottom);
    if (md.rowSelfPaint())
        return r;
    return r.adjusted(kStyle.plainRowPad, 0, -kStyle.plainRowPad, 0);
}

// Reads its content from MasterDetail by line number rather than through model roles, and keeps no
// state of its own. The view is its parent and outlives it.
class MdDelegate : public QStyledItemDelegate {
public:
    MdDelegate(MasterDetail *md, MasterDetailListView *view)
        : QStyledItemDelegate(view), m_md(md), m_view(view)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const MdLine &l = m_md->lines().at(index.row());
        qreal h = 0;
        switch (l.kind) {
        case MdLine::Header:
            h = kStyle.header;
            break;
        case MdLine::Row:
            h = entity_row::rowHeight(m_md->density(), m_md->settings().rowLook);
            break;
        case MdLine::Cards:
            h = kStyle.cardHeight;
            break;
        case MdLine::Footer:
            // The notice and the loader are independent, so the footer can hold either, both or
            // neither; with neither, only the line's padding is left.
            h = (m_md->hasFooterNotice() ? noticeHeight() : 0) +
                (m_md->hasFooterLoader() ? loaderHeight() : 0);
            break;
        }
        return {option.rect.width(), qRound(h + l.padTop + l.padBottom)};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const MdLine &l = m_md->lines().at(index.row());
        const QRectF r(option.rect);
        switch (l.kind) {
        case MdLine::Header:
            paintHeader(*p, r.adjusted(0, l.padTop, 0, -l.padBottom), *m_md, l.key, l.count);
            break;
        case MdLine::Row:
            paintRow(*p, rowRectIn(r, l, *m_md), l.row, false);
            break;
        case MdLine::Cards: {
            const QList<QRectF> rects = cardRects(r, l, m_md->galleryColumnsNow());
            for (int i = 0; i < rects.size(); ++i)
                paintRow(*p, rects.at(i), l.cards.at(i), true);
            break;
        }
        case MdLine::Footer:
            paintFooter(*p, r, *m_md);
            break;
        }
    }

private:
    void paintRow(QPainter &p, const QRectF &r, int row, bool card) const
    {
        // The description is asked for at each paint, so a changed selection or record needs only
        // a repaint to show.
        const EntityRow desc = m_md->describe(row);
        EntityRowPaintState st;
        st.hovered = m_view->hoveredRow() == row;
        st.hover = m_view->hoverAmount(row);
        // -1 means that no fade is running for this row; desc.selected then tells which of the two
        // end states it is in.
        st.select = m_view->selectAmount(row);
        if (!desc.thumb.isEmpty() && !desc.thumbChild) {
            // The picture is requested for the size it will be shown at. A card asks for at least
            // 150, so one 120 wide still requests 150; a row asks for its own height.
            const qreal box = card ? std::max<qreal>(r.width(), 150) : entity_row::rowHeight(m_md->density(), desc.look);
            st.picture = m_md->pictures()->picture(desc.thumb, box);
            st.pictureLoading = !st.picture && m_md->pictures()->loading(desc.thumb, box);
        }
        if (card) {
            entity_row::paintCard(p, r, desc, st);
            return;
        }
        // The wash gives way as the selection comes in, so the two do not add up. With the hover
        // at 0.5 and the selection at 0.5, a quarter of the wash's alpha remains; a fully selected
        // row gets none.
        const qreal unselected = 1 - entity_row::eased(st.select, desc.selected);
        if (!m_md->rowSelfPaint() && st.hover > 0 && unselected > 0) {
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            QColor wash = AT::whiteA03;
            wash.setAlphaF(wash.alphaF() * st.hover * unselected);
            p.setBrush(wash);
            p.drawRoundedRect(r, 10, 10);
            p.restore();
        }
        entity_row::paintRow(p, r, desc, m_md->density(), st);
    }

    MasterDetail *m_md;
    MasterDetailListView *m_view;
};

// The header of the group whose rows are at the top, drawn over the list.
class PinnedHeader : public QWidget {
public:
    PinnedHeader(MasterDetail *md, QWidget *parent) : QWidget(parent), m_md(md)
    {
        // The header lies over the viewport, so without this it would swallow clicks and hover
        // moves meant for the list beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    // Hides QWidget::show, which is called inside once content and place are set. The offset is 0
    // or negative; a negative one slides the header out over the top edge. raise() is needed
    // because the row buttons are children of the same viewport.
    void show(const QString &key, int count, int offset)
    {
        m_key = key;
        m_count = count;
        setGeometry(0, offset, parentWidget()->width(), int(kStyle.header));
        QWidget::show();
        raise();
        update();
    }
    // Empty while hidden, so a key left from an earlier show() is not taken for the group now
    // pinned.
    QString key() const { return isVisible() ? m_key : QString(); }
    int count() const { return isVisible() ? m_count : 0; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintHeader(p, QRectF(rect()), *m_md, m_key, m_count);
    }

private:
    MasterDetail *m_md;
    QString m_key;
    int m_count = 0;
};
} // namespace

// --- model ---

MasterDetailListModel::MasterDetailListModel(MasterDetail *md, QObject *parent)
    : QAbstractListModel(parent), m_md(md)
{
}

int MasterDetailListModel::rowCount(const QModelIndex &parent) const
{
    // The count of the last reload(), not the current number of lines: MasterDetail may already
    // have new lines, while a Qt view must not see the count change outside a reset.
    return parent.isValid() ? 0 : m_count;
}

QVariant MasterDetailListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_count)
        return {};
    const MdLine &l = m_md->lines().at(index.row());
    switch (role) {
    case LineKindRole:
        return int(l.kind);
    case RowIndexRole:
        return l.row;
    // Plain text for readers of the model, such as accessibility; the delegate paints without it.
    // Card lines and the footer have none.
    case Qt::DisplayRole:
        if (l.kind == MdLine::Row && m_md->settings().titleOf)
            return m_md->settings().titleOf(m_md->items().at(l.row));
        if (l.kind == MdLine::Header)
            return m_md->groupLabel(l.key);
        return {};
    default:
        return {};
    }
}

void MasterDetailListModel::reload()
{
    beginResetModel();
    m_count = int(m_md->lines().size());
    endResetModel();
}

// For changes that leave the number of lines as it is: the view repaints and keeps its scroll
// position. An empty list has no last index to name, so nothing is sent.
void MasterDetailListModel::repaintAll()
{
    if (m_count > 0)
        Q_EMIT dataChanged(index(0), index(m_count - 1));
}

// --- view ---

MasterDetailListView::MasterDetailListView(MasterDetail *md, QWidget *parent)
    : QListView(parent), m_md(md), m_pinned(nullptr)
{
    setObjectName(QStringLiteral("md-list"));
    setFrameShape(QFrame::NoFrame);
    kit::scrollLook(this);
    setMouseTracking(true);
    // Scroll bar values are then pixels, which the correction in scrollTo() counts on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selection lives in MasterDetail and the controller; Qt's own selection model would be a
    // second one that could disagree with them.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::ClickFocus); // skipped by Tab; a click on a row gives it the focus
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setItemDelegate(new MdDelegate(md, this));
    if (md->settings().onFilesDropped) {
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DropOnly);
    }
    m_pinned = new PinnedHeader(md, viewport());
    // Both fades run 0 -> 1 (ease-out cubic) into a value the delegate reads.
    const auto fadeInto = [this](qreal &t) {
        // The lambda keeps a reference to t, so fadeInto may be given only members of the view,
        // which live as long as the animation it owns.
        auto *anim = new QVariantAnimation(this);
        anim->setStartValue(0.0);
        anim->setEndValue(1.0);
        anim->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
        connect(anim, &QVariantAnimation::valueChanged, this, [this, &t](const QVariant &v) {
            t = v.toDouble();
            viewport()->update();
        });
        return anim;
    };
    m_hoverAnim = fadeInto(m_hoverT);
    m_selectAnim = fadeInto(m_selectT);
    // Runs only when the fade reaches its end. Qt does not send finished() on stop(), so
    // easeSelection() can stop a running fade and still read its values.
    connect(m_selectAnim, &QVariantAnimation::finished, this, [this] {
        m_selectFades.clear();
        viewport()->update();
    });
}

// Compares the ids now selected, batch picks plus the stage's selection, with those of the last
// call and starts a fade for each id that came or went. Ids are used rather than row numbers,
// since rows can move between two calls.
void MasterDetailListView::easeSelection()
{
    QSet<QString> now = m_md->selectedIds();
    if (const auto &sel = m_md->controller()->stageSelection())
        now.insert(*sel);
    if (now == m_selected)
        return;
    QHash<QString, SelectFade> fades;
    const auto start = [&](const QString &id, qreal to) {
        qreal from = 1 - to;
        const auto it = m_selectFades.constFind(id);
        // A row caught in the middle of a fade goes on from where it stands instead of jumping. If
        // it is 0.4 of the way in when it is deselected, its new fade runs from 0.4 to 0; without
        // a running fade it would run from 1 to 0.
        if (it != m_selectFades.constEnd())
            from = it->from + (it->to - it->from) * m_selectT;
        fades.insert(id, {from, to});
    };
    for (const QString &id : now)
        if (!m_selected.contains(id))
            start(id, 1);
    for (const QString &id : std::as_const(m_selected))
        if (!now.contains(id))
            start(id, 0);
    m_selected = std::move(now);
    m_selectAnim->stop();
    const int ms = AT::d(entity_row::kFadeMs);
    // With animations off or the list hidden, the new state applies at once: no fades remain, and
    // selectAmount() returns -1 for every row.
    if (ms <= 0 || !isVisible()) {
        m_selectFades.clear();
        m_selectT = 1;
        return;
    }
    m_selectFades = std::move(fades);
    // Reset only now, because the start values above were worked out from the old progress.
    m_selectT = 0;
    m_selectAnim->setDuration(ms);
    m_selectAnim->start();
}

qreal MasterDetailListView::selectAmount(int row) const
{
    if (m_selectFades.isEmpty() || row < 0 || row >= m_md->items().size())
        return -1;
    const auto it = m_selectFades.constFind(m_md->settings().idOf(m_md->items().at(row)));
    if (it == m_selectFades.constEnd())
        return -1;
    // Progress between the two ends: a fade from 0.4 to 0 that is half done gives 0.2.
    return it->from + (it->to - it->from) * m_selectT;
}

qreal MasterDetailListView::hoverAmount(int row) const
{
    if (row < 0)
        return 0;
    if (row == m_hoverRow)
        return m_hoverT;
    if (row == m_fadingRow)
        return 1 - m_hoverT;
    return 0;
}

// Finds the line that holds a loaded row and gives its rectangle in viewport coordinates, so the
// result is out of date after each scroll. Empty when no line shows the row, for example when a
// filter hides it.
QRect MasterDetailListView::rowRect(int row) const
{
    const auto &lines = m_md->lines();
    for (int i = 0; i < lines.size(); ++i) {
        const MdLine &l = lines.at(i);
        if (l.kind == MdLine::Row && l.row == row)
            return rowRectIn(QRectF(visualRect(model()->index(i, 0))), l, *m_md).toRect();
        if (l.kind == MdLine::Cards) {
            const qsizetype at = l.cards.indexOf(row);
            if (at >= 0)
                return cardRects(QRectF(visualRect(model()->index(i, 0))), l, m_md->galleryColumnsNow())
                    .at(at)
                    .toRect();
        }
    }
    return {};
}

// Returns an index into the loaded rows, not a line number. Headers, the footer, padding and the
// gaps between cards give -1. The line number is checked against lines() too, as those can be
// replaced before the model is reset.
int MasterDetailListView::rowAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid() || index.row() >= m_md->lines().size())
        return -1;
    const MdLine &l = m_md->lines().at(index.row());
    const QRectF line(visualRect(index));
    if (l.kind == MdLine::Row)
        return rowRectIn(line, l, *m_md).contains(pos) ? l.row : -1;
    if (l.kind == MdLine::Cards) {
        const QList<QRectF> rects = cardRects(line, l, m_md->galleryColumnsNow());
        for (int i = 0; i < rects.size(); ++i)
            if (rects.at(i).contains(pos))
                return l.cards.at(i);
    }
    return -1;
}

QString MasterDetailListView::pinnedGroup() const
{
    return static_cast<PinnedHeader *>(m_pinned)->key();
}

int MasterDetailListView::pinnedCount() const
{
    return static_cast<PinnedHeader *>(m_pinned)->count();
}

void MasterDetailListView::setHoverRow(int row)
{
    if (row == m_hoverRow)
        return;
    // The row left behind must be stored before m_hoverRow is overwritten, or it would lose its
    // hover at once instead of fading out.
    m_fadingRow = m_hoverRow;
    m_hoverRow = row;
    m_hoverAnim->stop();
    const int ms = AT::dFast();
    if (ms > 0) {
        m_hoverT = 0;
        m_hoverAnim->setDuration(ms);
        m_hoverAnim->start();
    } else {
        m_hoverT = 1;
    }
    rebuildButtons();
}

// Real button widgets exist only for the hovered row, and not in the gallery. They are made anew
// each time, since the row's actions may differ after a selection or a change of the record.
void MasterDetailListView::rebuildButtons()
{
    if (m_hoverRow >= m_md->items().size())
        m_hoverRow = -1; // the rows were replaced under the pointer
    const int row = m_hoverRow;
    qDeleteAll(m_buttons);
    m_buttons.clear();
    if (row >= 0 && !m_md->gallery()) {
        for (const RowAction &a : m_md->describe(row).actions) {
            auto *b = new RowActionButton(a, viewport());
            b->show();
            m_buttons.append(b);
        }
        placeButtons();
    }
    viewport()->update();
}

void MasterDetailListView::placeButtons()
{
    if (m_buttons.isEmpty() || m_hoverRow < 0 || m_hoverRow >= m_md->items().size())
        return;
    const QRect r = rowRect(m_hoverRow);
    const EntityRowGeometry g =
        entity_row::rowGeometry(QRectF(r), m_md->describe(m_hoverRow), m_md->density(), true);
    qreal x = g.actions.left();
    for (RowActionButton *b : m_buttons) {
        b->move(qRound(x), qRound(g.actions.top()));
        // A button scrolled out of the viewport is hidden and comes back when a later call finds
        // it inside again.
        b->setVisible(viewport()->rect().intersects(b->geometry()));
        x += entityRowStyle().actionSize + entityRowStyle().actionGap;
    }
}

void MasterDetailListView::refreshHover()
{
    // The real cursor position is asked for because rows can move or change under a resting
    // pointer, and no mouse event tells of that. A pointer outside the list counts as no row.
    const QPoint pos = viewport()->mapFromGlobal(QCursor::pos());
    const int row = viewport()->rect().contains(pos) && underMouse() ? rowAt(pos) : -1;
    if (row != m_hoverRow)
        setHoverRow(row);
    else
        rebuildButtons(); // same row, possibly a new description (selection, actions)
}

// QListView is left out on purpose of its press handling: it would set a current index. The tap
// itself is carried out on release.
void MasterDetailListView::mousePressEvent(QMouseEvent *e)
{
    setFocus(Qt::MouseFocusReason);
    e->accept();
}

void MasterDetailListView::mouseReleaseEvent(QMouseEvent *e)
{
    e->accept();
    if (e->button() != Qt::LeftButton)
        return;
    const QPoint pos = e->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // The footer is dealt with before the rows: a click retries after a failed page and does
    // nothing while the next one is loading.
    if (index.isValid() && m_md->lines().at(index.row()).kind == MdLine::Footer) {
        if (m_md->footerFailed())
            m_md->loadMore();
        return;
    }
    const int row = rowAt(pos);
    if (row < 0)
        return;
    if (m_md->gallery())
        m_md->onGalleryTap(row, e->modifiers());
    else
        m_md->onRowTap(row, e->modifiers());
}

void MasterDetailListView::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    const int row = rowAt(pos);
    setHoverRow(row);
    // A hand over what a click acts on (a row, a card, the footer of a failed page); the arrow
    // over group heads, the loading footer and the room between and after the rows.
    bool tappable = row >= 0;
    if (!tappable) {
        const QModelIndex index = indexAt(pos);
        tappable = index.isValid() && index.row() < m_md->lines().size() &&
                   m_md->lines().at(index.row()).kind == MdLine::Footer && m_md->footerFailed();
    }
    viewport()->setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    e->accept();
}

// The row that would take these files, or -1 when the list takes none, the drag carries no
// addresses, or no row lies there.
int MasterDetailListView::dropRowAt(const QPoint &pos, const QMimeData *mime) const
{
    if (!m_md->settings().onFilesDropped || !mime || !mime->hasUrls())
        return -1;
    return rowAt(pos);
}

void MasterDetailListView::dragEnterEvent(QDragEnterEvent *e)
{
    if (!m_md->settings().onFilesDropped || !e->mimeData() || !e->mimeData()->hasUrls()) {
        e->ignore();
        return;
    }
    // Accepted even when the pointer is not over a row yet: Qt sends move events only after an
    // accepted enter, and dragMoveEvent() then decides row by row.
    e->acceptProposedAction();
    const int row = rowAt(e->position().toPoint());
    m_md->setDragOverId(row < 0 ? QString() : m_md->settings().idOf(m_md->items().at(row)));
}

void MasterDetailListView::dragMoveEvent(QDragMoveEvent *e)
{
    const int row = dropRowAt(e->position().toPoint(), e->mimeData());
    if (row < 0) {
        m_md->setDragOverId(QString());
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    m_md->setDragOverId(m_md->settings().idOf(m_md->items().at(row)));
}

void MasterDetailListView::dragLeaveEvent(QDragLeaveEvent *e)
{
    m_md->setDragOverId(QString());
    e->accept();
}

void MasterDetailListView::dropEvent(QDropEvent *e)
{
    // Cleared first, since a drop is not followed by a leave event and the row would otherwise
    // stay marked.
    m_md->setDragOverId(QString());
    const int row = dropRowAt(e->position().toPoint(), e->mimeData());
    if (row < 0) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    // The row is copied: the handler may reload the list.
    const QJsonObject target = m_md->items().at(row);
    const QList<QUrl> urls = e->mimeData()->urls();
    m_md->settings().onFilesDropped(target, urls, viewport()->mapToGlobal(e->position().toPoint()));
}

void MasterDetailListView::leaveEvent(QEvent *e)
{
    QListView::leaveEvent(e);
    // Leaving for one of the row's own buttons keeps the row hovered.
    const QPoint pos = viewport()->mapFromGlobal(QCursor::pos());
    if (!viewport()->rect().contains(pos))
        setHoverRow(-1);
}

void MasterDetailListView::keyPressEvent(QKeyEvent *e)
{
    if (m_md->handleKey(e, true))
        return;
    // Arrow keys and the rest never move a current index of their own.
    if (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down || e->key() == Qt::Key_Home ||
        e->key() == Qt::Key_End || e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown) {
        // An ignored key goes on to the parent widget, so the surrounding window can still use it.
        e->ignore();
        return;
    }
    QListView::keyPressEvent(e);
}

void MasterDetailListView::paintEvent(QPaintEvent *e)
{
    QListView::paintEvent(e);
}

void MasterDetailListView::resizeEvent(QResizeEvent *e)
{
    QListView::resizeEvent(e);
    // Scrolls by nothing, but places the pinned header and the row buttons for the new width. With
    // dy at 0 it does not check for the next page.
    scrollContentsBy(0, 0);
}

void MasterDetailListView::doItemsLayout()
{
    QListView::doItemsLayout();
    // The lines were replaced (a search, a chip, a page arriving) while the
    // scroll position may have stayed: the pinned header follows the new lines.
    refreshPinned();
}

void MasterDetailListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                       const QList<int> &roles)
{
    QListView::dataChanged(topLeft, bottomRight, roles);
    refreshPinned(); // a group's count may have changed in place
}

void MasterDetailListView::refreshPinned()
{
    auto *pinned = static_cast<PinnedHeader *>(m_pinned);
    if (!pinned || !model())
        return; // still being set up
    // Pinned headers only in the grouped row list; gallery headers scroll away.
    const auto &lines = m_md->lines();
    // Differing counts mean that the lines were replaced and the model not yet reset; positions
    // asked from the view would then belong to the old lines.
    if (m_md->gallery() || !m_md->visibleRows().grouped || lines.isEmpty() || model()->rowCount() != lines.size()) {
        pinned->hide();
        return;
    }
    const QModelIndex top = indexAt(QPoint(1, 0));
    const int at = top.isValid() ? top.row() : -1;
    int header = -1;
    // Walks up from the line at the top edge to the nearest header, which names the group that
    // line belongs to.
    for (int i = at; i >= 0; --i)
        if (lines.at(i).kind == MdLine::Header) {
            header = i;
            break;
        }
    if (header < 0) {
        pinned->hide();
        return;
    }
    // The next group's header pushes the pinned one up as it arrives.
    int offset = 0;
    for (int i = at + 1; i < lines.size(); ++i) {
        if (lines.at(i).kind == MdLine::Header) {
            const int y = visualRect(model()->index(i, 0)).top();
            // With a header height of 28, a next header at y = 20 gives -8, so the pinned one
            // slides up by 8 and the two touch. At y = 40 the result is capped at 0 and it rests
            // at the top.
            offset = std::min(0, y - int(kStyle.header));
            break;
        }
        // Lines that start below the pinned header cannot push it, so the search ends here instead
        // of running through the whole list.
        if (visualRect(model()->index(i, 0)).top() > int(kStyle.header))
            break;
    }
    pinned->show(lines.at(header).key, lines.at(header).count, offset);
}

void MasterDetailListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QListView::scrollTo(index, hint);
    if (!index.isValid() || !m_pinned || !m_pinned->isVisible())
        return;
    // QListView counts a line under the pinned header as visible, so it has to be moved out.
    // QRect's bottom() is the last pixel inside, hence the + 1: a header 28 high at y = 0 covers
    // 28. A line at 10 then scrolls back by 18 and lands right below it.
    const int covered = m_pinned->geometry().bottom() + 1;
    const int top = visualRect(index).top();
    if (top < covered)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - (covered - top));
}

void MasterDetailListView::scrollContentsBy(int dx, int dy)
{
    // The base class must scroll first, because the header and the buttons are placed from the
    // lines' new positions.
    QListView::scrollContentsBy(dx, dy);
    refreshPinned();
    placeButtons();
    if (dy != 0)
        m_md->checkProbe(); // the footer may have come near
}
