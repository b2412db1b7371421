/*
 * Keeps the list, the detail area and the controller's stage selection in step. Clicks, arrow keys
 * and the automatic choice write the selection to the controller; `followSelection` and
 * `refreshDetail` read it back to scroll, change density and fill the pane. The multi-selection is
 * separate: it lives in `m_selectedIds` and `m_selectionOrder` and drives the batch bar. Rows are
 * passed around as indices into `items()`, while selections are held as record ids.
 */
#include "desktop/kit/lists/master_detail.h"

#include "desktop/platform/shortcut_text.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/master_detail_list.h"
#include "desktop/kit/lists/master_detail_parts.h"
#include "desktop/kit/lists/paged_list.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/theme/rilo.h"

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <algorithm>

// Which record's detail is shown, the automatic selection, clicks on rows and
// cards with the multi-selection, and the arrow keys.
// --- selection ---

std::optional<QString> MasterDetail::detailId() const
{
    const auto &sel = m_controller->stageSelection();
    if (!sel)
        return std::nullopt;
    // A selected id without a loaded row counts only when the list can build details by id and
    // `followSelection` noted that very id in `m_asked`. Otherwise there is no detail to show.
    if (hasRow(*sel) || (m_s.detailById && m_asked == sel))
        return sel;
    return std::nullopt;
}

bool MasterDetail::hasRow(const QString &id) const
{
    for (const QJsonObject &row : items())
        if (m_s.idOf(row) == id)
            return true;
    return false;
}

void MasterDetail::followSelection()
{
    const auto &sel = m_controller->stageSelection();
    if (!sel) {
        m_asked.reset();
        return;
    }
    int row = -1;
    // The loop condition ends the search at the first match, leaving -1 when no row has the id.
    for (int i = 0; i < items().size() && row < 0; ++i)
        if (m_s.idOf(items().at(i)) == *sel)
            row = i;
    // A selection for a record the list has no row for came from outside (a
    // click or a key always names a loaded row).
    m_asked = row < 0 ? sel : std::nullopt;
    // A record opened from outside is shown: the gallery has no detail, so the
    // list goes to rows for it, leaving the stored choice as it is.
    if (!m_selectingOwn && gallery())
        showDensity(ListDensity::standard, false);
    // Comes after the density change, so the search runs over the lines as they stand then.
    if (row >= 0)
        scrollToRow(row);
}

// The flag is up for the length of the controller call, so a `followSelection` running inside it
// does not take the gallery away. The rollback restores the former value on every way out.
void MasterDetail::selectOwn(const std::optional<QString> &id, const std::optional<QString> &label)
{
    const QScopedValueRollback<bool> own(m_selectingOwn, true);
    if (id && label)
        m_controller->selectInStage(*id, label);
    else
        m_controller->setStageSelection(id);
}

void MasterDetail::scrollToRow(int row)
{
    if (!m_list || !m_model)
        return;
    // Line i is model row i. In the gallery one line holds several cards, so it matches when the
    // row is among them. A row that is on no line, for instance filtered out, causes no scrolling.
    for (int i = 0; i < m_lines.size(); ++i) {
        const MdLine &l = m_lines.at(i);
        if ((l.kind == MdLine::Row && l.row == row) || (l.kind == MdLine::Cards && l.cards.contains(row))) {
            m_list->scrollTo(m_model->index(i));
            return;
        }
    }
}

// Chooses between three contents: the record's detail, a skeleton while the first rows load, or
// the empty text. Only a record's detail is cross-faded. The keys tell the pane whether the
// content is really new, so repeated calls do not rebuild it.
void MasterDetail::refreshDetail()
{
    if (!m_detail || gallery() || !foreground())
        return;
    if (const auto id = detailId()) {
        // The prefix keeps record ids apart from the fixed keys below: a record with id "empty"
        // gets "detail_empty".
        const QString key = QStringLiteral("detail_") + *id;
        const QString which = *id;
        m_detail->showDetail(
            key, [this, which] { return m_s.detailBuilder ? m_s.detailBuilder(which) : new QWidget; }, true);
        return;
    }
    if (items().isEmpty() && m_rows->loading()) {
        m_detail->showDetail(
            QStringLiteral("skeleton"), [] { return skeletonDossier(); }, false);
        return;
    }
    m_detail->showDetail(
        QStringLiteral("empty"),
        [this] {
            auto *holder = new QWidget;
            auto *lay = new QVBoxLayout(holder);
            lay->setAlignment(Qt::AlignCenter);
            EmptyStateSettings s;
            s.rilo = Rilo::search();
            s.title = m_s.emptyDetailText;
            s.body = QStringLiteral("或按 %1 直接搜名字。").arg(shortcutText(QStringLiteral("K")));
            lay->addWidget(new EmptyState(std::move(s), holder));
            return holder;
        },
        false);
}

QWidget *MasterDetail::detailArea() const
{
    return m_detail;
}

QWidget *MasterDetail::detailView() const
{
    return m_detail ? m_detail->view() : nullptr;
}

QWidget *MasterDetail::batchBar() const
{
    return m_batch;
}

QWidget *MasterDetail::densitySwitch() const
{
    // With fewer than two densities there is nothing to switch, so callers get null even though
    // the widget may exist.
    return m_densitySwitch && m_densitySwitch->segments().size() >= 2 ? m_densitySwitch : nullptr;
}

QWidget *MasterDetail::sortButton() const
{
    return m_sortButton;
}

QList<QWidget *> MasterDetail::chips() const
{
    QList<QWidget *> out;
    for (MdChip *c : m_chips)
        out.append(c);
    return out;
}

void MasterDetail::scheduleAutoSelect()
{
    m_autoSelect.request();
}

// A pending pick comes first and replaces even an existing selection. Without one, a record is
// chosen only if nothing is selected yet.
void MasterDetail::autoSelect()
{
    if (!foreground() || items().isEmpty())
        return;
    if (const auto &pick = m_controller->pendingPick()) {
        const QString name = *pick;
        // Stays 0 when no title contains the name, so an unmatched pick opens the first loaded
        // row.
        int chosen = 0;
        for (int i = 0; i < items().size(); ++i)
            if (m_s.titleOf && m_s.titleOf(items().at(i)).contains(name)) {
                chosen = i;
                break;
            }
        // Does not go through `selectOwn`, so `m_selectingOwn` stays as it is and a
        // `followSelection` set off here can switch a gallery to rows.
        m_controller->selectInStage(m_s.idOf(items().at(chosen)));
        // The pick is used once; left in place, it would override the user's selection on the next
        // run.
        m_controller->setPendingPick(std::nullopt);
        return;
    }
    if (!m_controller->stageSelection())
        if (const auto first = md_rows::firstVisible(items(), m_rules))
            selectOwn(m_s.idOf(items().at(*first)));
}

void MasterDetail::refreshBatchBar()
{
    const bool on = multiSelect() && !m_selectedIds.isEmpty();
    if (on) {
        // The count and the actions are taken from one copy, so the two agree and the actions are
        // built for the records selected at this moment.
        const QSet<QString> copy = m_selectedIds;
        m_batch->setSelection(int(copy.size()), m_s.batchActions(copy));
    }
    m_batch->setVisible(on);
    m_list->easeSelection();
    m_model->repaintAll();
    m_list->refreshHover();
}

void MasterDetail::clearMultiSelection()
{
    // Without this return, each plain click would refresh the bar and repaint the rows for
    // nothing.
    if (m_selectedIds.isEmpty())
        return;
    m_selectedIds.clear();
    m_selectionOrder.clear();
    refreshBatchBar();
}

// Ctrl or Meta toggles the record in the multi-selection and leaves the shown detail alone; other
// clicks drop the multi-selection and select the record. The set answers membership and the list
// keeps the order of picking, so both must change together.
void MasterDetail::onRowTap(int row, Qt::KeyboardModifiers modifiers)
{
    m_list->setFocus(Qt::MouseFocusReason);
    const QString id = m_s.idOf(items().at(row));
    if (multiSelect() && (modifiers & (Qt::ControlModifier | Qt::MetaModifier))) {
        if (m_selectedIds.contains(id)) {
            m_selectedIds.remove(id);
            m_selectionOrder.removeOne(id);
        } else {
            m_selectedIds.insert(id);
            m_selectionOrder.append(id);
        }
        refreshBatchBar();
        return;
    }
    clearMultiSelection();
    selectOwn(id, m_s.titleOf ? m_s.titleOf(items().at(row)) : QString());
}

// A modified click goes to the multi-selection. Otherwise `onOpen`, when set, takes over
// completely; without it the record is selected and the list goes to rows, since the gallery has
// no detail area.
void MasterDetail::onGalleryTap(int row, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) {
        onRowTap(row, modifiers);
        return;
    }
    if (m_s.onOpen) {
        m_s.onOpen(items().at(row));
        return;
    }
    onRowTap(row, {});
    setDensity(ListDensity::standard);
}

// --- keys ---

bool MasterDetail::handleKey(QKeyEvent *e, bool listHasFocus)
{
    if (e->type() != QEvent::KeyPress || !foreground())
        return false;
    // Escape is consumed only when it clears a multi-selection; otherwise false leaves it to
    // whoever handles it next.
    if (e->key() == Qt::Key_Escape) {
        if (m_selectedIds.isEmpty())
            return false;
        clearMultiSelection();
        return true;
    }
    if (e->key() != Qt::Key_Down && e->key() != Qt::Key_Up)
        return false;
    if (!listHasFocus || m_visible.rows.isEmpty())
        return false;
    const auto &sel = m_controller->stageSelection();
    // Stays -1 when nothing is selected or the selected record is not among the visible rows;
    // either arrow then goes to the first visible row.
    int at = -1;
    if (sel)
        for (int i = 0; i < m_visible.rows.size(); ++i)
            if (m_s.idOf(items().at(m_visible.rows.at(i))) == *sel) {
                at = i;
                break;
            }
    // Steps through the shown order, not the loaded one, and stops at the ends: with 5 visible
    // rows, Down at 4 gives 5, clamped to 4.
    int next = 0;
    if (at >= 0)
        next = std::clamp(at + (e->key() == Qt::Key_Down ? 1 : -1), 0, int(m_visible.rows.size()) - 1);
    const int row = m_visible.rows.at(next);
    selectOwn(m_s.idOf(items().at(row)), m_s.titleOf ? m_s.titleOf(items().at(row)) : QString());
    scrollToRow(row);
    return true;
}
