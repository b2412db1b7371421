#pragma once
// One editor per open project, shared by every board that shows it (the shoot
// and the review board of one project edit the same document, so a kept board
// never saves a stale copy over the other's edits). The editor is disposed, and
// deleted one turn later, when the last board lets go of it.

#include "shared/domain/content/editing/editor_controller.h"

#include <QString>
#include <memory>

class EditorRegistry {
public:
    using Handle = std::shared_ptr<EditorController>;
    // The editor open for the project, or null.
    static Handle find(const QString &projectId);
    // Takes `editor` as the project's editor (it replaces none that is still held).
    static Handle adopt(const QString &projectId, std::unique_ptr<EditorController> editor);
    static int openCount();
};
