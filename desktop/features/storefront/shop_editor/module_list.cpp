/*
 * Holds the rows of the shop page's module list, measures and paints them, and turns mouse presses
 * into select, delete and reorder requests. The model compares new rows with the old ones and
 * picks the cheapest update: a reset, a layout, or a repaint through rowsRedrawn, which the view
 * answers. Delegate and view share rowHeight and paintRow; while m_drag is set the view paints the
 * rows itself, the held row last. The view changes no module: its signals carry page indexes, and
 * new rows come back through the model.
 */
#include "desktop/features/storefront/shop_editor/module_list.h"

#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/motion_curves.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace storefront {

namespace {

// Row metrics in pixels, shared by rowHeight, paintRow and the hit areas, so a change here moves
// all three together. A row without a sub line is 8 * 2 + 18 + 4 = 38 high.
constexpr int kPadV = 8, kPadH = 8, kName = 18, kSubGap = 2, kRowGap = 4;
constexpr char32_t kHandleGlyph = 0xe945; // drag_indicator
constexpr char32_t kDeleteGlyph = 0xe872; // delete

QColor hintGold()
{
    return AT::isDark() ? QColor(0xD2, 0xB4, 0x6B) : QColor(0x8B, 0x6B, 0x2E);
}

QFont subFont()
{
    return kit::uiFont(11);
}

int subLines(const ModuleListRow &row)
{
    return row.hint ? 6 : 2;
}

// What is left for the sub line after both paddings, the handle, the delete mark and the 24 px
// icon column: a row 300 wide leaves 300 - 16 - 24 - 28 - 24 = 208. The floor of 20 keeps the
// wrapping width positive in a very narrow view.
int subWidth(int width)
{
    return qMax(20, width - kPadH * 2 - ModuleRowDelegate::kHandle - ModuleRowDelegate::kDelete - 24);
}

// The sub line as shown in a row `width` wide: at most 6 (hint) or 2 lines, the last one cut
// with an ellipsis when text is left over (never a line cut off under the box).
QStringList subShown(const ModuleListRow &row, int width)
{
    return kit::clampedLines(row.sub, subFont(), subWidth(width), subLines(row));
}

// The sub line's box for a row `width` wide.
QRect subBox(const ModuleListRow &row, int width)
{
    if (row.sub.isEmpty())
        return {};
    return QRect(0, 0, subWidth(width), QFontMetrics(subFont()).lineSpacing() * int(subShown(row, width).size()));
}

// Has to agree with paintRow, which wraps the sub line through the same subShown at the same row
// width; otherwise the text would run into the next row. An empty sub line also drops kSubGap, so
// n lines add 2 px plus n line spacings to the 38.
int rowHeight(const ModuleListRow &row, int width)
{
    const QRect sub = subBox(row, width);
    return kPadV * 2 + kName + (sub.isEmpty() ? 0 : kSubGap + sub.height()) + kRowGap;
}

} // namespace

// ---- model

void ModuleListModel::setRows(QList<ModuleListRow> rows)
{
    // Rows are compared place by place, which needs equal counts; a list that grew or shrank is
    // reset as a whole.
    if (rows.size() != m_rows.size()) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    QList<int> changed;
    bool resized = false;
    for (int i = 0; i < rows.size(); ++i) {
        const ModuleListRow &now = rows.at(i), &was = m_rows.at(i);
        if (now == was)
            continue;
        changed.push_back(i);
        // A new sub line may take another number of lines (the view knows the rows' heights).
        resized = resized || ((now.sub != was.sub || now.hint != was.hint) && (!m_heightOf || m_heightOf(now) != m_heightOf(was)));
    }
    if (changed.empty())
        return;
    // The swap of m_rows has to stand between the two layout signals. With no height function set,
    // a changed sub line counts as resized, as nothing can show that the row kept its height.
    if (resized)
        Q_EMIT layoutAboutToBeChanged();
    m_rows = std::move(rows);
    if (resized)
        Q_EMIT layoutChanged();
    else
        Q_EMIT rowsRedrawn(changed);
}

// Takes a page index, not a row number, and matches it against ModuleListRow::index, so the right
// row is found in click order too. Marking the row that is already selected emits nothing.
void ModuleListModel::setSelected(int index)
{
    QList<int> changed; // the selection changes no row's height
    for (int row = 0; row < m_rows.size(); ++row) {
        ModuleListRow &r = m_rows[row];
        if (r.selected == (r.index == index))
            continue;
        r.selected = r.index == index;
        changed.append(row);
    }
    if (!changed.isEmpty())
        Q_EMIT rowsRedrawn(changed);
}

int ModuleListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ModuleListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ModuleListRow &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return row.name;
    if (role == Qt::UserRole)
        return row.index;
    return {};
}

// ---- delegate

void ModuleRowDelegate::paintRow(QPainter &p, const QRect &full, const ModuleListRow &row, qreal lift)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The bottom kRowGap pixels of the row's rectangle stay unpainted and make the gap to the next
    // row.
    const QRect r = full.adjusted(0, 0, 0, -kRowGap);
    const bool lifted = lift > 0;
    if (lifted) {
        if (!AT::reduceMotion()) {
            // Grows around the row's centre: the origin moves there, the scale applies, the origin
            // moves back. A lift of 0.5 gives a factor of 1.01.
            const qreal scale = 1.0 + 0.02 * lift;
            const QPointF c = QRectF(r).center();
            p.translate(c);
            p.scale(scale, scale);
            p.translate(-c);
        }
        if (lift > 0.02)
            kit::paintShadow(p, QRectF(r), 10, QColor(0, 0, 0, int(90 * lift)), QPointF(0, 3), 12);
        QPainterPath path;
        path.addRoundedRect(QRectF(r), 10, 10);
        p.fillPath(path, AT::panel);
    } else if (row.selected) {
        QPainterPath path;
        path.addRoundedRect(QRectF(r), 8, 8);
        p.fillPath(path, AT::sunken);
        p.fillRect(QRectF(r.left(), r.top() + 6, 2, r.height() - 12), AT::text);
    }
    const int top = r.top() + kPadV;
    p.setFont(Glyphs::font(16));
    p.setPen(row.draggable ? AT::textDim : kit::withAlpha(AT::textDim, 0.35));
    p.drawText(QRect(r.left() + kPadH - 4, top, kHandle, kName), Qt::AlignCenter, Glyphs::text(kHandleGlyph));
    const int iconX = r.left() + kPadH + kHandle - 4;
    p.setPen(AT::textMut);
    p.drawText(QRect(iconX, top, 18, kName), Qt::AlignCenter, Glyphs::text(row.icon));
    const int textX = iconX + 24;
    const int textW = r.right() - kDelete - textX;
    QFont nameFont = kit::uiFont(13, row.selected ? 500 : 400);
    p.setFont(nameFont);
    p.setPen(AT::text);
    p.drawText(QRect(textX, top, textW, kName), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(nameFont).elidedText(row.name, Qt::ElideRight, textW));
    if (!row.sub.isEmpty()) {
        const QRect box = subBox(row, full.width());
        p.setFont(subFont());
        p.setPen(row.hint ? hintGold() : AT::textFaint);
        const int step = QFontMetrics(subFont()).lineSpacing();
        int y = top + kName + kSubGap;
        for (const QString &line : subShown(row, full.width())) {
            p.drawText(QRect(textX, y, box.width(), step), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line.trimmed());
            y += step;
        }
    }
    if (row.removable) {
        p.setFont(Glyphs::font(15));
        p.setPen(AT::textDim);
        p.drawText(QRect(r.right() - kDelete, top, kDelete - 4, kName), Qt::AlignCenter, Glyphs::text(kDeleteGlyph));
    }
    p.restore();
}

void ModuleRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const ModuleListModel *>(index.model());
    if (!model || index.row() >= model->rows().size())
        return;
    const auto *view = qobject_cast<const ModuleListView *>(parent());
    if (view && view->dragging())
        return; // the view paints the rows itself while one is lifted
    paintRow(*p, option.rect, model->rows().at(index.row()));
}

// The height depends on the width, because the sub line wraps. 200 stands in when the delegate's
// parent is not a ModuleListView, and 40 is the height for a row the model does not have.
QSize ModuleRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const auto *model = qobject_cast<const ModuleListModel *>(index.model());
    const auto *view = qobject_cast<const ModuleListView *>(parent());
    const int width = view ? view->viewport()->width() : 200;
    if (!model || index.row() >= model->rows().size())
        return QSize(width, 40);
    return QSize(width, rowHeight(model->rows().at(index.row()), width));
}

// ---- view

ModuleListView::ModuleListView(QWidget *parent)
    : QListView(parent), m_model(new ModuleListModel(this)), m_liftAnim(new QVariantAnimation(this))
{
    m_liftAnim->setStartValue(0.0);
    m_liftAnim->setEndValue(1.0);
    m_liftAnim->setDuration(150);
    m_liftAnim->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
    connect(m_liftAnim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        // m_drag is dereferenced below and is empty outside a press on a handle, so a late
        // animation value is dropped.
        if (!m_drag)
            return;
        m_drag->lift = v.toReal();
        viewport()->update();
    });
    setObjectName(QStringLiteral("moduleList"));
    setModel(m_model);
    setItemDelegate(new ModuleRowDelegate(this));
    // Old and new row are both measured at the viewport's present width, the one sizeHint uses, so
    // equal results mean that the row keeps its place.
    m_model->setHeightOf([this](const ModuleListRow &row) { return rowHeight(row, viewport()->width()); });
    // Rows of the same heights only repaint their places: a list view lays all its rows out again
    // and repaints its whole viewport on any change of data.
    connect(m_model, &ModuleListModel::rowsRedrawn, this, [this](const QList<int> &rows) {
        for (const int row : rows)
            viewport()->update(visualRect(m_model->index(row)));
    });
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Qt's own selection is switched off: which row is selected is part of ModuleListRow and is
    // painted from there.
    setSelectionMode(QAbstractItemView::NoSelection);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    // Moves have to arrive with no button held, or mouseMoveEvent could not change the cursor over
    // the handle, body and delete mark.
    setMouseTracking(true);
    // No background of its own (the pane's shows), and the kit's scroll bar: a style sheet here
    // would wrap the bars' style in its own and bring the platform's arrows back.
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    kit::scrollLook(this);
}

// Null for a row out of range, including the -1 that indexAt gives for a point beside the rows.
// The pointer leads into the model's list and must not be kept across setRows.
const ModuleListRow *ModuleListView::rowAt(int row) const
{
    return row >= 0 && row < m_model->rows().size() ? &m_model->rows().at(row) : nullptr;
}

QRect ModuleListView::handleRect(int row) const
{
    const QRect r = visualRect(m_model->index(row));
    return QRect(r.left(), r.top(), kPadH + ModuleRowDelegate::kHandle, r.height() - kRowGap);
}

QRect ModuleListView::deleteRect(int row) const
{
    const QRect r = visualRect(m_model->index(row));
    return QRect(r.right() - ModuleRowDelegate::kDelete, r.top(), ModuleRowDelegate::kDelete, r.height() - kRowGap);
}

// The stretch between the two other areas. For a row at x 0 that is 300 wide, the handle covers 0
// to 31 and the delete mark starts at 271, which leaves 32 to 270.
QRect ModuleListView::bodyRect(int row) const
{
    const QRect r = visualRect(m_model->index(row));
    return QRect(handleRect(row).right() + 1, r.top(), deleteRect(row).left() - handleRect(row).right() - 1,
                 r.height() - kRowGap);
}

int ModuleListView::dropRowAt(const QPoint &pos) const
{
    // Rows stand top to bottom: the first whose middle is below the point.
    const int n = int(m_model->rows().size());
    // Binary search for a gap, 0 to n, where n means after the last row. With three rows of 38 px
    // the middles are at 18, 56 and 94: y 60 is past the first two and gives 2.
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (pos.y() < visualRect(m_model->index(mid)).center().y())
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

std::pair<int, int> ModuleListView::rowsIn(const QRect &rect) const
{
    const int n = int(m_model->rows().size());
    // Binary search for the first row that does not end above `rect`, then a walk down to the
    // first that starts below it. When no row meets it, both numbers are equal.
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (visualRect(m_model->index(mid)).bottom() < rect.top())
            lo = mid + 1;
        else
            hi = mid;
    }
    int end = lo;
    while (end < n && visualRect(m_model->index(end)).top() <= rect.bottom())
        ++end;
    return {lo, end};
}

void ModuleListView::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const int row = indexAt(e->position().toPoint()).row();
    const ModuleListRow *r = rowAt(row);
    if (!r)
        return;
    const QPoint pos = e->position().toPoint();
    // The delete mark is tested first, then the handle. A press on the handle of a row that cannot
    // be dragged falls through and selects the row.
    if (r->removable && deleteRect(row).contains(pos)) {
        Q_EMIT deleteRequested(r->index);
        return;
    }
    if (handleRect(row).contains(pos) && r->draggable) {
        m_drag = Drag{row, pos, pos, false};
        return;
    }
    Q_EMIT selectRequested(r->index);
}

void ModuleListView::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    if (m_drag) {
        m_drag->at = pos;
        // A press turns into a drag past 3 px of horizontal plus vertical travel: 2 and 1 is still
        // a click, 2 and 2 is a drag. The lift animation starts here and not at the press.
        if (!m_drag->moved && (pos - m_drag->press).manhattanLength() > 3) {
            m_drag->moved = true;
            m_liftAnim->stop();
            if (AT::reduceMotion())
                m_drag->lift = 1;
            else
                m_liftAnim->start();
        }
        viewport()->update();
        return;
    }
    const int row = indexAt(pos).row();
    const ModuleListRow *r = rowAt(row);
    viewport()->setCursor(r && r->draggable && handleRect(row).contains(pos) ? Qt::OpenHandCursor
                          : r && ((r->removable && deleteRect(row).contains(pos)) || bodyRect(row).contains(pos)) ? Qt::PointingHandCursor
                                                                                                 : Qt::ArrowCursor);
}

void ModuleListView::mouseReleaseEvent(QMouseEvent *e)
{
    if (!m_drag)
        return;
    // The drag is copied and ended before the signal goes out, so that a list refreshed by the
    // handler is painted in the normal way again.
    const Drag drag = *m_drag;
    m_drag.reset();
    m_liftAnim->stop();
    viewport()->update();
    if (!drag.moved)
        return;
    const int to = dropRowAt(e->position().toPoint());
    // `to` is a gap counted with the dragged row still in place, so both gaps around it mean no
    // move: row 2 dropped at 2 or 3 stays where it is.
    if (to == drag.row || to == drag.row + 1)
        return;
    const ModuleListRow *r = rowAt(drag.row);
    // The list is in page order while rows can be dragged: the row is the page index.
    if (r)
        Q_EMIT reorderRequested(r->index, to);
}

// Qt delivers the second press of a quick pair as a double click; handled as a press, it still
// selects, deletes or starts a drag.
void ModuleListView::mouseDoubleClickEvent(QMouseEvent *e)
{
    mousePressEvent(e);
}

void ModuleListView::paintEvent(QPaintEvent *e)
{
    if (!m_drag) {
        QListView::paintEvent(e);
        return;
    }
    QPainter p(viewport());
    const int n = int(m_model->rows().size());
    // Only the rows on screen: a drag step on a long page paints what shows.
    const auto [first, end] = rowsIn(e->rect());
    for (int i = first; i < end; ++i)
        if (i != m_drag->row)
            ModuleRowDelegate::paintRow(p, visualRect(m_model->index(i)), m_model->rows().at(i));
    if (m_drag->moved) {
        const int to = dropRowAt(m_drag->at);
        // The drop line lies on the top edge of the row after the gap. Gap n has no such row, so
        // the last row's bottom edge is taken.
        const int y = to < n ? visualRect(m_model->index(to)).top() : visualRect(m_model->index(n - 1)).bottom();
        p.fillRect(QRect(4, y - 1, viewport()->width() - 8, 2), AT::accent);
    }
    QRect lifted = visualRect(m_model->index(m_drag->row));
    lifted.translate(0, m_drag->at.y() - m_drag->press.y());
    // paintRow takes a lift of 0 for a row at rest, while the animation begins at 0; the small
    // minimum gives a moved row its lifted look from the first frame.
    ModuleRowDelegate::paintRow(p, lifted, m_model->rows().at(m_drag->row), m_drag->moved ? qMax<qreal>(m_drag->lift, 0.001) : 0);
}

} // namespace storefront
