/*
 * Small rules that turn page settings into plain values for the renderer: spacing, colours and
 * texts. The functions keep no state and do not call each other, and most of them fall back to a
 * fixed value when a setting is missing or unusable.
 */
#include "desktop/features/storefront/renderer/pc_renderer_rules.h"

#include "shared/domain/storefront/pets/pet_settings.h"
#include "shared/domain/storefront/readers/css_color.h"
#include "shared/domain/storefront/readers/setting_readers.h"

namespace pc {

// The gap below is drawn for the last module only, so that two neighbours do not both add one.
// With abovePx 12 and belowPx 8, a self-gapped module gets 12 and 0 in the middle of the list, 12
// and 8 at its end.
PcPlacement placeOf(const storefront::ModuleLayout &entry)
{
    if (!entry.managed)
        return {0, 0, entry.module};
    // The page's own gaps; a floating or unknown module has none.
    if (!entry.selfGap)
        return {entry.gapTop, entry.gapBottom, entry.module};
    // Each level that gets a new value is rebuilt entry by entry: the module, its "object" and the
    // "spacing" inside it. Other keys are carried over, and an "object" or "spacing" that is no
    // map is replaced by a new one.
    ojson::Map copy;
    for (const auto &[key, value] : entry.module)
        copy.insert(key, value);
    ojson::Map settings;
    const ojson::Value object = entry.module.value(QStringLiteral("object"));
    if (object.isMap())
        for (const auto &[key, value] : object.toMap())
            settings.insert(key, value);
    ojson::Map spacing;
    const ojson::Value oldSpacing = settings.value(QStringLiteral("spacing"));
    if (oldSpacing.isMap())
        for (const auto &[key, value] : oldSpacing.toMap())
            spacing.insert(key, value);
    spacing.insert(QStringLiteral("top"), qint64(0));
    spacing.insert(QStringLiteral("bottom"), qint64(0));
    // Put together from the inside out, each map being complete before it goes into the next.
    settings.insert(QStringLiteral("spacing"), spacing);
    copy.insert(QStringLiteral("object"), settings);
    // The gaps the module's frame would have drawn.
    return {entry.abovePx, entry.isLast ? entry.belowPx : 0.0, copy};
}

QColor frameColorOf(const ojson::Value &globalConfig, const std::optional<QColor> &background)
{
    // A page colour that does not parse counts as none and falls through to the designer's.
    if (const std::optional<QColor> own = storefront::pcParseCssColor(storefront::resolvePageBackgroundColor(globalConfig)))
        return *own;
    return background.value_or(QColor(0xF5, 0xF5, 0xF7));
}

PcStatusStripLook statusStripOf(const storefront::PcPageTokens &tokens, const QString &topbarMode)
{
    // The "ink" page takes both colours from its tokens, whatever the top bar; on other pages only
    // the fill depends on the mode.
    if (tokens.key == u"ink")
        return {tokens.bg, tokens.line};
    return {topbarMode == u"search" ? tokens.bg : QColor(Qt::white), QColor(0xE0, 0xE0, 0xE0)};
}

std::optional<QString> composeSummary(const ojson::Value &module)
{
    const ojson::Value object = module.toMap().value(QStringLiteral("object"));
    const ojson::Map settings = object.isMap() ? object.toMap() : ojson::Map();
    // The key's presence is what counts, not its value. Once it is there, anything that does not
    // resolve to 1 reads as remote.
    if (!settings.contains(QStringLiteral("loadMode")))
        return std::nullopt;
    return storefront::resolveLoadMode(settings) == 1 ? QStringLiteral("本地数据") : QStringLiteral("远程数据");
}

QString storeNameOf(const ojson::Value &name)
{
    const QString t = storefront::toText(name);
    return t.isEmpty() ? QStringLiteral("店铺名称") : t;
}

} // namespace pc
