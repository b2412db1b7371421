/*
 * Keeps the two roots of a page and reports what happens to them. Setters and loads install new
 * handles and end in `bumpReplaced`, while changes made through handles are bracketed by `edit`,
 * whose depth counter decides when `changed` goes out. Both paths raise the same revision, so a
 * reader comparing revisions notices either kind of change.
 */
#include "shared/core/json/ordered_page.h"

#include "shared/core/json/ordered_json.h"

#include <QThread>

namespace ojson {

Page::Page(QObject *parent) : QObject(parent) {}

void Page::bumpReplaced()
{
    Q_ASSERT(QThread::currentThread() == thread());
    ++m_revision;
    Q_EMIT replaced();
}

void Page::setGlobalConfig(Map config)
{
    // Compares handles, not contents: an equal but separate copy is installed and still raises the
    // revision.
    if (config.sameAs(m_globalConfig))
        return;
    m_globalConfig = std::move(config);
    bumpReplaced();
}

void Page::setModules(List modules)
{
    if (modules.sameAs(m_modules))
        return;
    m_modules = std::move(modules);
    bumpReplaced();
}

void Page::load(QByteArrayView contentJson, QByteArrayView globalConfigJson)
{
    const std::optional<Value> content = read(contentJson);
    const std::optional<Value> config = read(globalConfigJson);
    m_modules = content && content->isList() ? content->toList() : List();
    m_globalConfig = config && config->isMap() ? config->toMap() : Map();
    bumpReplaced();
}

void Page::loadRecord(QByteArrayView answer)
{
    const std::optional<Value> read = ojson::read(answer);
    Map record = read && read->isMap() ? read->toMap() : Map();
    if (const Value data = record.value(QStringLiteral("data")); data.isMap())
        record = data.toMap();
    // Accepts a root sent as JSON text or as a ready value; a text that fails to parse becomes
    // null and so ends as the empty root.
    const auto rootOf = [](const Value &v, bool wantList) -> Value {
        Value out = v;
        if (v.isString()) {
            const std::optional<Value> parsed = ojson::read(v.toString().toUtf8());
            out = parsed ? *parsed : Value();
        }
        if (wantList)
            return out.isList() ? out : Value(List());
        return out.isMap() ? out : Value(Map());
    };
    m_modules = rootOf(record.value(QStringLiteral("content")), true).toList();
    m_globalConfig = rootOf(record.value(QStringLiteral("global_config")), false).toMap();
    bumpReplaced();
}

void Page::edit(const std::function<void()> &fn)
{
    Q_ASSERT(QThread::currentThread() == thread());
    ++m_editDepth;
    try {
        if (fn)
            fn();
    } catch (...) {
        // What the edit changed before it failed is still a change.
        if (--m_editDepth == 0) {
            ++m_revision;
            Q_EMIT changed();
        }
        throw;
    }
    if (--m_editDepth == 0) {
        ++m_revision;
        Q_EMIT changed();
    }
}

void Page::touch()
{
    // Inside an open `edit` this sends no signal of its own: the depth goes 1, 2, 1 and the outer
    // call reports.
    edit({});
}

} // namespace ojson
