/*
 * Hands out shared editors by project, holding only weak references so that the boards alone
 * decide how long an editor lives.
 */
#include "shared/domain/content/editing/editor_registry.h"

#include <QHash>

namespace {

QHash<QString, std::weak_ptr<EditorController>> &table()
{
    static QHash<QString, std::weak_ptr<EditorController>> t;
    return t;
}

} // namespace

EditorRegistry::Handle EditorRegistry::find(const QString &projectId)
{
    return table().value(projectId).lock();
}

EditorRegistry::Handle EditorRegistry::adopt(const QString &projectId, std::unique_ptr<EditorController> editor)
{
    Handle h(editor.release(), [projectId](EditorController *e) {
        e->dispose();
        e->deleteLater();
        auto it = table().find(projectId);
        // Here the last handle is already gone, so its own entry is expired. If another editor was
        // adopted for the project meanwhile, that entry is live and stays.
        if (it != table().end() && it->expired())
            table().erase(it);
    });
    table().insert(projectId, h);
    return h;
}

int EditorRegistry::openCount()
{
    int n = 0;
    for (const auto &w : std::as_const(table()))
        n += w.expired() ? 0 : 1;
    return n;
}
