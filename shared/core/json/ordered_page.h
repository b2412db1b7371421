#pragma once
// The one owner of a storefront page while it is edited: its configuration map and its
// module list, as order-keeping values (ordered_value.h). Editors take handles to the
// roots and change maps in place; what they change inside one `edit` call is one change
// (the revision goes up by one and one `changed()` is sent when the outermost call ends).
// Installing another root sends `replaced()`. UI thread only.

#include "shared/core/json/ordered_value.h"

#include <QByteArrayView>
#include <QObject>

#include <functional>

namespace ojson {

class Page : public QObject {
    Q_OBJECT
public:
    explicit Page(QObject *parent = nullptr);

    // The roots. A default page has an empty configuration and no modules.
    Map globalConfig() const { return m_globalConfig; }
    List modules() const { return m_modules; }
    // Installs a new root (the same handle installs nothing): revision + 1, `replaced()`.
    void setGlobalConfig(Map config);
    void setModules(List modules);
    // Both roots from a page record's texts: "global_config" holds the JSON of a map and
    // "content" the JSON of the module list. A text that is not JSON of that kind, or
    // nests past ojson::kMaxDepth, gives the empty root. One `replaced()`.
    void load(QByteArrayView contentJson, QByteArrayView globalConfigJson);
    // Both roots from the bytes of a page record as the service answers it (the record, or
    // the record under "data"); "content" and "global_config" may be texts of JSON or
    // already a list and a map. Anything else gives the empty roots. One `replaced()`.
    void loadRecord(QByteArrayView answer);

    // Runs `fn`, whose changes through any handle of the page count as one change.
    // Nested calls coalesce into the outermost one.
    void edit(const std::function<void()> &fn);
    // A change already made through a handle: the same as an edit of nothing.
    void touch();

    quint64 revision() const { return m_revision; }

Q_SIGNALS:
    void changed();
    void replaced();

private:
    void bumpReplaced();

    Map m_globalConfig;
    List m_modules;
    quint64 m_revision = 0;
    int m_editDepth = 0;
};

} // namespace ojson
