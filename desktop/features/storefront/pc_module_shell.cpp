/*
 * Wraps a module's content in its frame. pcModuleShellInfo first works out state, colours and
 * spacing; pcModuleShell then builds the header, puts either a state box or the caller's body
 * under it, and boxes both. Header, state box and body share one scope that carries the module's
 * palette.
 */
#include "desktop/features/storefront/pc_module_shell.h"

#include "desktop/features/storefront/pc_module_header.h"
#include "shared/domain/storefront/pets/pet_settings.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <cmath>

namespace pc {

PcModuleShellInfo pcModuleShellInfo(const PcModuleShellParams &params, const PcScope &scope)
{
    PcModuleShellInfo info;
    info.state = storefront::resolveModuleState(params.status == u"error", std::max(0, params.itemCount), params.status);
    // Without manageStates the body is built in every state, so the caller then has to cope with
    // loading, empty and failed content itself.
    info.isStateBox = params.manageStates &&
                      (info.state == u"loading" || info.state == u"empty" || info.state == u"error");
    const ojson::Value key = params.module.isMap() ? params.module.toMap().value(QStringLiteral("key")) : ojson::Value();
    info.background = storefront::pcParseCssColor(storefront::resolveModuleBackground(params.module, storefront::toText(key)));
    info.spacing = storefront::resolveModuleSpacing(params.module);
    info.palette = storefront::PcPalette::from(storefront::resolveModuleColors(params.module, scope.style.toJson()));
    return info;
}

NodeP pcModuleShell(const PcModuleShellParams &params, const PcScope &scope, const PcBodyBuilder &body,
                    std::optional<qreal> width)
{
    const PcModuleShellInfo info = pcModuleShellInfo(params, scope);
    const PcScope inner = scope.withPalette(info.palette);
    const qreal inset = info.spacing.inset.toDouble();
    std::optional<qreal> innerWidth;
    // A width of 375 with an inset of 16 leaves 343; insets wider than the frame leave 0, not a
    // negative width. An infinite width is passed on as none.
    if (width && std::isfinite(*width))
        innerWidth = std::max<qreal>(0, *width - 2 * inset);

    PcModuleHeaderParams header;
    header.module = params.module;
    header.titleColor = info.palette.ink;
    NodeP head = pcModuleHeader(header, inner);

    NodeP content;
    if (info.isStateBox) {
        PcModuleStateParams s;
        s.state = info.state;
        s.layout = params.layout;
        s.cardRatio = params.cardRatio;
        s.rows = 1; // the frame's skeleton is always one row, whatever its users pass
        s.railCardWidth = params.railCardWidth;
        s.emptyTitle = params.emptyTitle;
        s.emptyHint = params.emptyHint;
        s.emptyAction = params.emptyAction;
        s.errorTitle = params.errorTitle;
        content = pcModuleState(s, inner, innerWidth);
    } else {
        content = body ? body(inner, innerWidth) : nothing();
    }
    // The body builder may return null, and the column's layout would dereference it.
    if (!content)
        content = nothing();
    NodeP col = column({head, content}, 0, Align::Stretch);
    NodeP frame = box(col);
    // The top and bottom gaps are margin, so the background does not cover them; the side inset is
    // padding, so it does.
    frame->margin = QMarginsF(0, info.spacing.top.toDouble(), 0, info.spacing.bottom.toDouble());
    frame->padding = QMarginsF(inset, 0, inset, 0);
    frame->fill = info.background;
    frame->tag = QStringLiteral("module-frame");
    return frame;
}

} // namespace pc
