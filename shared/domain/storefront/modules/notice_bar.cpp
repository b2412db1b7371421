/*
 * Reads a notice bar's settings and entries into a view of at most five short notices, and picks
 * the bar's colours. resolveNoticeView cleans each entry's text and works out its link through
 * _noticeTarget. noticeColors takes the finished view, whose tone may still be "auto", and settles
 * it with resolveNoticeTone against the page's tokens.
 */
#include "shared/domain/storefront/modules/notice_bar.h"

#include "shared/core/text/text.h"
#include "shared/domain/storefront/modules/decor_menu.h"
#include "shared/domain/storefront/page/page_settings.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QRegularExpression>

namespace storefront {

ojson::Map NoticeItem::toJson() const
{
    return {{u"index"_qs, index}, {u"text"_qs, text}, {u"link"_qs, link}, {u"linked"_qs, linked}};
}

ojson::Map NoticeView::toJson() const
{
    ojson::List l;
    for (const NoticeItem &i : items)
        l.append(i.toJson());
    return {{u"mode"_qs, mode},         {u"tone"_qs, tone},         {u"icon"_qs, icon},
            {u"items"_qs, l},           {u"empty"_qs, empty},       {u"scrolling"_qs, scrolling},
            {u"interval"_qs, interval}, {u"duration"_qs, duration}, {u"spacing"_qs, spacing.toJson()}};
}

// The result has the same three keys whatever the entry holds, and "query" is a map in every case,
// so readers need no checks for them.
ojson::Map _noticeTarget(const ojson::Map &item)
{
    const ojson::Value query = item.value(u"query"_qs);
    return {{u"linkType"_qs, toText(item.value(u"linkType"_qs))},
            {u"link"_qs, toText(item.value(u"link"_qs))},
            {u"query"_qs, query.isMap() ? query : ojson::Value(ojson::Map())}};
}

NoticeView resolveNoticeView(const ojson::Value &module, const ojson::Value &itemsIn)
{
    static const QRegularExpression space = text::jsRegex(u"\\s+"_qs);
    const ojson::Map o = _asObject(module);
    NoticeView v;
    ojson::Value entries = itemsIn;
    // The module's own "list" serves when no list was passed in; a passed list wins even if it is
    // empty.
    if (!entries.isList() && module.isMap())
        entries = module.toMap().value(u"list"_qs);
    if (entries.isList()) {
        for (const ojson::Value &entry : entries.toList()) {
            // Counts kept notices, so blank or unusable entries before them do not use up the five
            // places.
            if (v.items.size() >= 5)
                break;
            ojson::Map item;
            if (entry.isString())
                item.insert(u"text"_qs, entry);
            else if (entry.isMap())
                item = entry.toMap();
            else
                continue;
            // The order matters: blanks are collapsed before the cut, so a run of ten spaces costs
            // one of the 40 characters, and the test for empty text sees the final form.
            QString t = text::replaceLoneSurrogates(toText(item.value(u"text"_qs)));
            t.replace(space, u" "_qs);
            t = _takeChars(t, 40);
            if (t.isEmpty())
                continue;
            NoticeItem n;
            // The place among the kept notices, which differs from the place in the source list
            // once an entry has been skipped.
            n.index = v.items.size();
            n.text = t;
            n.link = _noticeTarget(item);
            const QString type = n.link.value(u"linkType"_qs).toString();
            // A "function" link needs a name in "link" to lead anywhere; other types count as
            // linked even when "link" is blank.
            n.linked = !type.isEmpty() && type != u"none" &&
                       !(type == u"function" && n.link.value(u"link"_qs).toString().isEmpty());
            v.items << n;
        }
    }
    const ojson::Value mode = o.value(u"mode"_qs);
    v.mode = mode.isString() && mode.toString() == u"block" ? u"block"_qs : u"scroll"_qs;
    const ojson::Value tone = o.value(u"tone"_qs);
    v.tone = tone.isString() && (tone.toString() == u"plate" || tone.toString() == u"ink") ? tone.toString() : u"auto"_qs;
    const ojson::Value icon = o.value(u"icon"_qs);
    v.icon = icon.isString() && icon.toString() == u"none" ? u"none"_qs : u"bell"_qs;
    v.empty = v.items.isEmpty();
    // A single notice stays still even in scroll mode.
    v.scrolling = v.mode == u"scroll" && v.items.size() >= 2;
    v.spacing = resolveModuleSpacing(o);
    return v;
}

// Any other tone, "auto" included, follows the page: ink on dark tokens, plate on light ones.
QString resolveNoticeTone(const QString &tone, const ojson::Value &tokens)
{
    if (tone == u"plate" || tone == u"ink")
        return tone;
    return isDarkTokens(tokens) ? u"ink"_qs : u"plate"_qs;
}

NoticeColors noticeColors(const NoticeView &view, const ojson::Value &tokensV)
{
    const QString tone = resolveNoticeTone(view.tone, tokensV);
    // The ink colours are fixed and ignore the tokens; the plate colours below take each token on
    // its own, with a fallback for each.
    if (tone == u"ink")
        return {u"#21201B"_qs, true, u"#C9C6BC"_qs, u"#F2F1EC"_qs, tone};
    const ojson::Map t = _tokensOf(tokensV);
    const auto token = [&t](const char16_t *name, const char16_t *fallback) {
        return _tokenOr(t, QString::fromUtf16(name), QString::fromUtf16(fallback));
    };
    // The second value follows the page and not the tone, so a plate chosen on a dark page still
    // reports dark.
    return {token(u"track", u"#EFEEEA"), isDarkTokens(t), token(u"muted", u"#858585"), token(u"ink", u"#1A1A1A"), tone};
}

// Has the four keys that resolveNoticeView reads from a map entry.
ojson::Map blankNoticeItem()
{
    return {{u"text"_qs, u""_qs}, {u"linkType"_qs, u""_qs}, {u"link"_qs, u""_qs}, {u"query"_qs, ojson::Map()}};
}

} // namespace storefront
