#pragma once
// Small helpers of the storefront rule tests: values from JSON text, and values back as text.

#include "shared/core/json/ordered_json.h"

#include <QTest>

namespace sftest {

// The value of a JSON text (a test's own literal: a syntax error fails loudly).
inline ojson::Value J(const char *json)
{
    QString error;
    const std::optional<ojson::Value> v = ojson::read(QByteArray(json), &error);
    if (!v)
        qFatal("bad test JSON: %s (%s)", json, qPrintable(error));
    return *v;
}

inline QByteArray W(const ojson::Value &v)
{
    return ojson::write(v);
}

} // namespace sftest

Q_DECLARE_METATYPE(ojson::Value)
