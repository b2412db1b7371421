/*
 * Swaps a column's old rows for new ones: the layout is emptied, widgets missing from the new
 * build are retired, and the rest are laid out again as they are.
 */
#include "desktop/features/storefront/module_panels/panel_rows.h"

#include "desktop/kit/base/retire.h"

#include <QBoxLayout>

namespace storefront {

PanelRows::PanelRows(QWidget *parent) : QWidget(parent), m_lay(new QVBoxLayout(this))
{
    m_lay->setContentsMargins(0, 0, 0, 0);
    m_lay->setSpacing(0);
}

void PanelRows::setRows(const QList<Row> &rows)
{
    // Deleting a layout item leaves its widget alive, so a kept field can be added again below.
    while (QLayoutItem *item = m_lay->takeAt(0))
        delete item;
    QList<QWidget *> next;
    for (const Row &r : rows)
        if (r.widget)
            next << r.widget;
    for (const QPointer<QWidget> &old : m_shown)
        if (old && !next.contains(old.data()))
            kit::retire(old);
    // A key whose widget is gone or not in this build is dropped, so the next `keep` makes a new
    // widget instead of handing back a retired one.
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (!*it || !next.contains(it->data()))
            it = m_kept.erase(it);
        else
            ++it;
    }
    m_shown.clear();
    bool first = true;
    for (const Row &r : rows) {
        if (!r.widget)
            continue;
        if (!first && r.gapBefore > 0)
            m_lay->addSpacing(r.gapBefore);
        first = false;
        m_lay->addWidget(r.widget);
        r.widget->show();
        m_shown << r.widget;
    }
}

void PanelRows::forget(const QString &key)
{
    m_kept.remove(key);
}

} // namespace storefront
