#pragma once
// Small helpers of the growth-video tests: JSON text in, bytes out, and a path
// into a value ("clips.0.frame").

#include "shared/core/json/ordered_json.h"

#include <QStringList>
#include <QTest>

namespace gvtest {

inline ojson::Value parse(const char *json)
{
    QString error;
    const std::optional<ojson::Value> v = ojson::read(QByteArrayView(json), &error);
    if (!v)
        qFatal("bad fixture JSON: %s", qPrintable(error));
    return *v;
}

inline ojson::Map parseMap(const char *json)
{
    return parse(json).toMap();
}

inline QByteArray bytes(const ojson::Value &v)
{
    return ojson::write(v);
}

inline ojson::Value pick(const ojson::Value &root, const QString &path)
{
    ojson::Value v = root;
    if (path.isEmpty())
        return v;
    for (const QString &step : path.split(u'.')) {
        bool isIndex = false;
        const int i = step.toInt(&isIndex);
        if (isIndex && v.isList())
            v = i < v.toList().size() ? v.toList().at(i) : ojson::Value();
        else
            v = v.toMap().value(step);
    }
    return v;
}

} // namespace gvtest
