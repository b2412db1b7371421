/*
 * Reads a template's properties from its JSON entry on demand, accepting several spellings of a
 * key, and chooses which template to use. The accessors keep no parsed copy, so each call looks at
 * `m_entry` again. `source` decides the sign of `id` and whether a custom name counts, while
 * `catalog` and `resourceId` together decide `canSelect`, the filter `choose` applies before it
 * compares ids.
 */
#include "shared/domain/outputs/output_template.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/integer_text.h"
#include "shared/domain/common/json_read.h"

using jsonread::firstPresent;

TemplateCatalogMetadata TemplateCatalogMetadata::fromJson(const QJsonObject &entry)
{
    // Legacy under either spelling wins, even when the other one disagrees: a catalogStatus of
    // "current" beside a catalog_status of "legacy" reads as legacy. This has to come before the
    // general lookup, which settles for one key.
    const QJsonValue legacy(QStringLiteral("legacy"));
    if (entry.value(QStringLiteral("catalogStatus")) == legacy ||
        entry.value(QStringLiteral("catalog_status")) == legacy)
        return TemplateCatalogMetadata(QStringLiteral("legacy"));
    if (const auto v = firstPresent(entry, {"catalogStatus", "catalog_status"}))
        return TemplateCatalogMetadata(json::textForm(*v));
    return TemplateCatalogMetadata(QStringLiteral("current"));
}

// Only the first key present is tried. If its value is no whole number the result is empty, and
// the later spellings are not consulted.
std::optional<qint64> OutputTemplate::resourceId() const
{
    const auto v = firstPresent(m_entry, {"resourceId", "resource_id", "templateId", "template_id"});
    if (!v)
        return std::nullopt;
    if (v->isDouble())
        return jsonread::integerOf(*v);
    return integer_text::decimal(text::trim(json::textForm(*v)));
}

QString OutputTemplate::source() const
{
    const auto v = firstPresent(m_entry, {"templateSource", "template_source"});
    // Only the exact string "user" marks a user template; a missing key or another value reads as
    // official.
    return v && *v == QJsonValue(QStringLiteral("user")) ? QStringLiteral("user")
                                                         : QStringLiteral("official");
}

bool OutputTemplate::isUser() const
{
    return source() == u"user";
}

std::optional<qint64> OutputTemplate::id() const
{
    const std::optional<qint64> r = resourceId();
    if (!r)
        return std::nullopt;
    // The sign keeps the two sources apart in one range of ids: resource 7 is 7 when official and
    // -7 when it belongs to a user. Ids handed to `choose` must follow the same convention.
    return isUser() ? -*r : *r;
}

QString OutputTemplate::officialName() const
{
    const auto v = firstPresent(m_entry, {"name", "distributionName", "distribution_name"});
    return v ? json::textForm(*v) : QString();
}

// A custom name applies to official templates only. One that is blank after trimming counts as
// unset, so `name` falls back to the official name and does not show an empty one.
std::optional<QString> OutputTemplate::customName() const
{
    if (isUser())
        return std::nullopt;
    const auto v = firstPresent(m_entry, {"customName", "custom_name"});
    if (!v)
        return std::nullopt;
    const QString t = text::trim(json::textForm(*v));
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

QString OutputTemplate::name() const
{
    return customName().value_or(officialName());
}

QString OutputTemplate::thumbnail() const
{
    const auto v = firstPresent(m_entry, {"thumbnail", "cover_url"});
    return v ? json::textForm(*v) : QString();
}

TemplateCatalogMetadata OutputTemplate::catalog() const
{
    return TemplateCatalogMetadata::fromJson(m_entry);
}

bool OutputTemplate::isCurrent() const
{
    return catalog().isCurrent();
}

bool OutputTemplate::canSelect() const
{
    // A missing id is treated as 0, so it fails the same test as zero and negative ids. The
    // unsigned `resourceId` is used because `id` is negative for user templates.
    return isCurrent() && resourceId().value_or(0) > 0;
}

std::optional<OutputTemplate> OutputTemplate::choose(const QList<OutputTemplate> &templates,
                                                     std::optional<qint64> selectedId,
                                                     std::optional<qint64> defaultId)
{
    QList<OutputTemplate> kept;
    for (const OutputTemplate &t : templates) {
        if (t.canSelect())
            kept.append(t);
    }
    // The selected id is tried before the default, and an id whose template was filtered out
    // simply finds no match. With 3, -7 and 9 kept, a selected 5 and a default of -7 give -7; if
    // neither matched, 3 would be returned as the first kept.
    for (const std::optional<qint64> &wanted : {selectedId, defaultId}) {
        if (!wanted)
            continue;
        for (const OutputTemplate &t : kept) {
            if (t.id() == wanted)
                return t;
        }
    }
    if (kept.isEmpty())
        return std::nullopt;
    return kept.first();
}
