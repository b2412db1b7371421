#pragma once
// What the review player reads: a document and who to tell when it changes.
// `ControllerDocSource` follows an editor's working document (its listeners
// hear every change the editor makes); `StaticDocSource` holds one fixed
// document that never changes (the timeline preview's frozen copy).

#include "shared/domain/content/editing/editor_controller.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class EdlDocSource {
public:
    using Listener = std::function<void()>;
    virtual ~EdlDocSource() = default;
    virtual const EdlDoc &doc() const = 0;
    // Returns a handle for removeListener.
    virtual int addListener(Listener listener) = 0;
    virtual void removeListener(int handle) = 0;
};

class ControllerDocSource final : public EdlDocSource {
public:
    explicit ControllerDocSource(EditorController *editor);
    ~ControllerDocSource() override;
    const EdlDoc &doc() const override;
    int addListener(Listener listener) override;
    void removeListener(int handle) override;

private:
    QPointer<EditorController> m_editor;
    std::vector<std::pair<int, QMetaObject::Connection>> m_links;
    int m_next = 1;
    EdlDoc m_empty;
};

class StaticDocSource final : public EdlDocSource {
public:
    explicit StaticDocSource(EdlDoc doc) : m_doc(std::move(doc)) {}
    const EdlDoc &doc() const override { return m_doc; }
    int addListener(Listener) override { return 0; }
    void removeListener(int) override {}

private:
    EdlDoc m_doc;
};

namespace EditorControllerDocSource {
std::unique_ptr<EdlDocSource> asDocSource(EditorController *editor);
}
