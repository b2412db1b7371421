/*
 * Lets a reader follow an editor's working document. A listener becomes a Qt connection to the
 * editor's `changed` signal, filed under an integer handle that later takes it off again. The
 * editor is only watched, not owned, so once it is destroyed `doc` falls back to an empty
 * document.
 */
#include "shared/domain/content/editing/edl_doc_source.h"

ControllerDocSource::ControllerDocSource(EditorController *editor) : m_editor(editor) {}

ControllerDocSource::~ControllerDocSource()
{
    for (const auto &[handle, link] : m_links)
        QObject::disconnect(link);
}

const EdlDoc &ControllerDocSource::doc() const
{
    // A source whose editor is gone shows an empty cut rather than a dangling one.
    return m_editor ? m_editor->doc() : m_empty;
}

int ControllerDocSource::addListener(Listener listener)
{
    // Real handles start at 1, so 0 means nothing was connected.
    if (!m_editor)
        return 0;
    const int handle = m_next++;
    m_links.emplace_back(handle, QObject::connect(m_editor.data(), &EditorController::changed, m_editor.data(),
                                                  [listener = std::move(listener)] { listener(); }));
    return handle;
}

void ControllerDocSource::removeListener(int handle)
{
    for (auto it = m_links.begin(); it != m_links.end(); ++it) {
        if (it->first == handle) {
            QObject::disconnect(it->second);
            m_links.erase(it);
            return;
        }
    }
}

std::unique_ptr<EdlDocSource> EditorControllerDocSource::asDocSource(EditorController *editor)
{
    return std::make_unique<ControllerDocSource>(editor);
}
