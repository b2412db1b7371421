/*
 * Collects the facts about a chosen parent and walks up its ancestors generation by generation,
 * reading one detail at a time. The walk ends when the cat itself turns up among the ancestors,
 * when a generation adds no ids, or at the limits on depth and reads.
 */
#include "desktop/features/cats/parent_checks.h"

#include "desktop/app/backend/backend.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/utils/loose_json.h"

#include <QSet>

namespace cat_parents {

namespace {

// A failed request and an answer that carries another id both give nothing, so callers have a
// single case to handle.
QCoro::Task<std::optional<QJsonObject>> detailOf(qint64 id)
{
    try {
        const QString path = QStringLiteral("/api/admin/cats/detail/") + net::pathSegment(id);
        auto reading = Backend::obj(path);
        const QJsonObject detail = co_await std::move(reading);
        if (mapInt(detail, QStringLiteral("id")) == id)
            co_return detail;
    } catch (...) {
    }
    co_return std::nullopt;
}

// Generations above the parent's own father and mother that are walked, and the reads at most.
constexpr int kGenerations = 4;
// Four full generations need 2 + 4 + 8 + 16 = 30 reads. The parent's own detail is not counted.
constexpr int kReads = 30;

} // namespace

QCoro::Task<cat_form::ParentFacts> readParent(qint64 catId, qint64 parentId, std::optional<QJsonObject> known)
{
    QJsonObject cat = known.value_or(QJsonObject{});
    // A short map (the record's "father") lacks the birthday, the sex or the grandparents: read the detail.
    if (!cat.contains(QStringLiteral("birthday")) || !cat.contains(QStringLiteral("mother_id")) ||
        !cat.contains(QStringLiteral("sex"))) {
        // If this read fails, the short map stays in use with whatever it has.
        auto reading = detailOf(parentId);
        if (const std::optional<QJsonObject> detail = co_await std::move(reading))
            cat = *detail;
    }
    cat_form::ParentFacts facts = cat_form::parentFacts(cat);
    // Set from the argument, since the map may be empty or lack an id.
    facts.id = parentId;
    if (catId < 1)
        co_return facts;
    QList<qint64> generation;
    for (const qint64 id : {facts.fatherId, facts.motherId})
        if (id > 0)
            generation << id;
    // Starting with the parent keeps records that loop back on themselves from being read again.
    QSet<qint64> seen{parentId};
    int reads = 0;
    for (int g = 0; g < kGenerations && !generation.isEmpty(); ++g) {
        QList<qint64> above;
        for (const qint64 id : generation) {
            // An id skipped here because of the read limit stays in the ancestors if it was added
            // there; only its own parents remain unknown.
            if (id == catId || seen.contains(id) || reads >= kReads)
                continue;
            seen.insert(id);
            ++reads;
            auto reading = detailOf(id);
            const std::optional<QJsonObject> detail = co_await std::move(reading);
            if (!detail)
                continue;
            const cat_form::ParentFacts up = cat_form::parentFacts(*detail);
            for (const qint64 a : {up.fatherId, up.motherId})
                if (a > 0) {
                    facts.ancestors << a;
                    above << a;
                }
        }
        if (facts.ancestors.contains(catId))
            break;
        generation = above;
    }
    co_return facts;
}

} // namespace cat_parents
