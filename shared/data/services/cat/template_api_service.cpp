/*
 * Collects the current entries of the published template catalogue. getTemplateCandidates asks
 * getDistributions for one page after another, starting at page 1, and filters the entries itself,
 * so an answer's "items" may also hold entries that are then dropped. Nothing is kept between
 * calls, and a page that fails or has the wrong shape ends the whole collection with an exception.
 */
#include "shared/data/services/cat/template_api_service.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/integer_text.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/outputs/output_template.h"

#include <QJsonArray>

QCoro::Task<QJsonObject> TemplateApiService::getDistributions(QString category, int page) const
{
    QueryList query;
    query.append({QString::fromLatin1("catalogVersion"), QString::fromLatin1("2")});
    query.append({QString::fromLatin1("page"), QString::number(page)});
    query.append({QString::fromLatin1("pageSize"), QString::number(kPageSize)});
    query.append({QString::fromLatin1("distributionType"), QString::fromLatin1("template")});
    if (!category.isEmpty() && category != u"all")
        query.append({QString::fromLatin1("category"), category});
    query.append({QString::fromLatin1("status"), QString::fromLatin1("published")});
    auto fetching = get(QStringLiteral("/api/admin/template-distributions/published"), std::move(query));
    const ApiResponse r = co_await std::move(fetching);
    co_return handleApiResponse(r, [](const QJsonValue &payload) {
        if (!payload.isObject())
            jsonread::throwKind(QStringLiteral("data"), payload, "Map<String, dynamic>");
        return payload.toObject();
    });
}

QCoro::Task<QList<QJsonObject>> TemplateApiService::getTemplateCandidates(QString category) const
{
    QList<QJsonObject> result;
    qint64 seen = 0;
    for (int page = 1; page <= kMaxPages; ++page) {
        auto fetching = getDistributions(category, page);
        const QJsonObject answer = co_await std::move(fetching);
        int count = 0;
        if (const auto items = jsonread::list(answer, QStringLiteral("items"))) {
            for (const QJsonValue &e : *items) {
                if (!e.isObject())
                    jsonread::throwKind(QStringLiteral("items"), e, "Map<String, dynamic>");
                ++count;
                const QJsonObject entry = e.toObject();
                if (TemplateCatalogMetadata::fromJson(entry).isCurrent())
                    result.append(entry);
            }
        }
        // Dropped entries are counted too; counting only the kept ones could leave the sum below
        // the total for good.
        seen += count;
        const QJsonValue totalValue = answer.value(QStringLiteral("total"));
        std::optional<qint64> total;
        if (!totalValue.isUndefined() && !totalValue.isNull())
            total = integer_text::decimal(text::trim(json::textForm(totalValue)));
        // With a total of 250 and pages of 100, 100 and 50, seen reaches 250 on page 3 and the
        // loop ends. A short page ends it only when no total could be read; an empty page ends it
        // in either case.
        if (count == 0 || (total && seen >= *total) || (!total && count < kPageSize))
            co_return result;
    }
    // Reached only after kMaxPages pages, so the caller gets an error and not a cut-off list.
    throw StateError(QStringLiteral("Template catalog pagination did not finish"));
}
