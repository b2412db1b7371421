/*
 * Turns the title and text modules into node trees. Both follow one path: resolve the settings
 * into a view, build the content or a prompt in its place, pad it, put the background image behind
 * it, and pass it to pcBuyerHidden with the view's empty flag and a matching note.
 */
#include "desktop/features/storefront/renderer/pc_basic_text.h"

#include "desktop/features/storefront/pc_module_header.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "desktop/features/storefront/renderer/pc_rich_text.h"
#include "shared/domain/storefront/modules/decor_basic.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/readers/css_color.h"
#include "shared/domain/storefront/readers/setting_readers.h"

namespace pc {

NodeP pcBasicTitle(const ojson::Value &module, const PcScope &scope)
{
    const storefront::TitleView v = storefront::resolveTitleView(module);
    const ojson::Map settings = storefront::_asObject(module);
    // The title as written, template text included, so a hidden title shows what to change.
    const QString rawTitle = storefront::resolveModuleHeader(settings, QStringLiteral("title")).title;
    // An empty view gets the stored title put back into its header, or the prompt when there is
    // none; otherwise the resolved header is used as it is.
    const storefront::ModuleHeader header =
        v.empty ? storefront::headerWithTitle(v.header, rawTitle.isEmpty() ? QStringLiteral("还没写标题") : rawTitle) : v.header;
    PcModuleHeaderParams params;
    params.header = header;
    params.sideRules = v.line;
    params.wrapTitle = true;
    params.titleColor = storefront::pcParseCssColor(v.fontColor);
    NodeP drawn = pcModuleHeader(params, scope);
    NodeP padded = box(drawn);
    // No bottom padding here: the space below is added outside the background, further down.
    padded->padding = QMarginsF(v.inset, v.margin.top, v.inset, 0);
    padded->tag = QStringLiteral("title-module");
    NodeP withBg = pcWithBgImage(settings.value(QStringLiteral("backgroundImage")), padded);
    // The first 12 px of the bottom margin are left out: a margin of 20 adds a gap of 8, and 12 or
    // less adds none. The gap follows the background box, so the image does not reach under it.
    const qreal below = std::max<qreal>(v.margin.bottom - 12, 0);
    NodeP whole = below > 0 ? column({withBg, gapNode(0, below)}, 0, Align::Stretch) : withBg;
    return pcBuyerHidden(v.empty,
                         rawTitle.isEmpty() ? QStringLiteral("还没写标题,买家看不到")
                                            : QStringLiteral("出厂内容,买家看不到,改成你的内容后显示"),
                         true, whole, scope);
}

NodeP pcBasicText(const ojson::Value &module, const PcScope &scope)
{
    const storefront::TextView v = storefront::resolveTextView(module);
    // Left also serves any alignment not named below.
    Qt::Alignment align = Qt::AlignLeft;
    if (v.textAlign == u"center")
        align = Qt::AlignHCenter;
    else if (v.textAlign == u"right")
        align = Qt::AlignRight;
    else if (v.textAlign == u"justify")
        align = Qt::AlignJustify;
    // Not the same as v.empty, which may be set while there is content. That content is then
    // drawn, and the note calls it factory content.
    const bool blank = v.content.isEmpty();
    NodeP body;
    if (blank) {
        body = textNode(QStringLiteral("还没写正文"), pcSansStyle(scope.tokens.body, 14, 1.85));
        // The placeholder takes the full width, as the alignment has no room to show in a box that
        // hugs its text.
        body->hug = false;
        body->textAlign = align;
        body->tag = QStringLiteral("text-placeholder");
    } else {
        body = pcRichBody(v.content, align, scope);
    }
    NodeP padded = box(body);
    // Unlike the title, both margins are padding inside the background.
    padded->padding = QMarginsF(v.inset, v.margin.top, v.inset, v.margin.bottom);
    padded->tag = QStringLiteral("text-module");
    const ojson::Map settings = storefront::_asObject(module);
    NodeP withBg = pcWithBgImage(settings.value(QStringLiteral("backgroundImage")), padded);
    return pcBuyerHidden(v.empty,
                         blank ? QStringLiteral("还没写正文,买家看不到") : QStringLiteral("出厂内容,买家看不到,改成你的内容后显示"),
                         true, withBg, scope);
}

} // namespace pc
