#pragma once
// Whether the service offers decoration packages (ready-made sets of decorated
// pages), how many are published and whether the pages used before are kept
// as schemes. Nothing here fails: a probe without a usable answer reads as
// "not offered", a failed count as "not told".

#include <QJsonValue>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace storefront {

struct DecorPackagesEntry {
    bool available = false;
    std::optional<int> count;
    bool schemes = false;

    // "3 套可选 · 用过的会存成方案", either part only when it applies; empty when neither does.
    QString sub() const;
};

class DecorPackages {
public:
    DecorPackages() = delete;

    static QCoro::Task<DecorPackagesEntry> load();
    // The published packages in a distributions answer ({"data": {"items": […]}}, {"items": […]} or
    // a bare list): map elements of no kind or of the kind "decoration_package"; none when there is no list.
    static std::optional<int> countOf(const QJsonValue &body);
};

} // namespace storefront
