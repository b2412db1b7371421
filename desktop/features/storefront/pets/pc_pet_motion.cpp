/*
 * Helpers that pet modules such as the before-and-after record build on. Some read the module's
 * map, with fallbacks for missing or wrongly typed parts, and make changed copies of it. Others
 * prepare the shell's parameters, which pcPetShell() uses to choose between the module's body and
 * a state box. The last ones work out autoplay timing and the position of a pager, counted in
 * pages.
 */
#include "desktop/features/storefront/pets/pc_pet_motion.h"

#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/pets/pet_settings.h"
#include "desktop/theme/motion_curves.h"

#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace pc {

QEasingCurve pcEaseOut()
{
    return motion::curve(motion::Curve::easeOut);
}

// Anything but a map gives the shared empty map, so callers can look up keys without a test.
ojson::Map pcObjectOf(const ojson::Map &module)
{
    const ojson::Value o = module.value(QStringLiteral("object"));
    return o.isMap() ? o.toMap() : ojson::Map::frozenEmpty();
}

// Keeps the first kPcMostPets entries in their order. The cut comes before pcListPets() drops
// entries it can't normalize, so later entries don't move up to fill the gaps.
ojson::List pcListEntries(const ojson::Value &list)
{
    if (!list.isList())
        return {};
    const ojson::List all = list.toList();
    if (all.size() <= kPcMostPets)
        return all;
    ojson::List first;
    for (qsizetype i = 0; i < kPcMostPets; ++i)
        first.append(all.at(i));
    return first;
}

std::vector<storefront::NormalizedPet> pcListPets(const ojson::Map &module)
{
    std::vector<storefront::NormalizedPet> out;
    for (const ojson::Value &item : pcListEntries(module.value(QStringLiteral("list"))))
        if (std::optional<storefront::NormalizedPet> pet = storefront::normalizePet(item))
            out.push_back(std::move(*pet));
    return out;
}

// Works on a deep copy, so the nested maps of the module passed in stay as they were.
ojson::Map pcWithHeaderAction(const ojson::Map &module, const ojson::Map &action)
{
    ojson::Map out = ojson::deepCopy(module).toMap();
    const ojson::Value objectV = out.value(QStringLiteral("object"));
    ojson::Map object = objectV.isMap() ? objectV.toMap() : ojson::Map();
    const ojson::Value headerV = object.value(QStringLiteral("header"));
    ojson::Map header = headerV.isMap() ? headerV.toMap() : ojson::Map();
    // The maps are put back from the inside out. Where the module had no object or header, the new
    // map becomes part of the result only through these inserts.
    header.insert(QStringLiteral("action"), action);
    object.insert(QStringLiteral("header"), header);
    out.insert(QStringLiteral("object"), object);
    return out;
}

// Replaces only the text and keeps where the action leads; an empty text is how the record module
// blanks it.
ojson::Map pcActionWithText(const storefront::HeaderAction &action, const QString &text)
{
    return ojson::Map{{u"text"_qs, text}, {u"linkType"_qs, action.linkType}, {u"link"_qs, action.link}, {u"query"_qs, action.query}};
}

// Starts out as loaded; a module that loads data sets `status` afterwards, as
// PcMagicRecord::buildTree() does.
PcModuleShellParams pcPetShellParams(const ojson::Map &module, qsizetype itemCount, const QString &layout, const ojson::Value &ratio,
                                     const ojson::Value &railCardWidth)
{
    PcModuleShellParams p;
    p.module = module;
    p.status = QStringLiteral("success");
    p.itemCount = int(itemCount);
    p.manageStates = false;
    p.layout = layout;
    p.cardRatio = ratio;
    p.rows = 1;
    p.railCardWidth = railCardWidth;
    return p;
}

namespace {
// A state box of the body with the frame's skeleton hints and empty texts.
PcModuleStateParams stateOfShell(const PcModuleShellParams &shell, const QString &state)
{
    PcModuleStateParams s;
    s.state = state;
    s.layout = shell.layout;
    s.cardRatio = shell.cardRatio;
    s.rows = shell.rows;
    s.railCardWidth = shell.railCardWidth;
    s.emptyTitle = shell.emptyTitle;
    s.emptyHint = shell.emptyHint;
    s.emptyAction = shell.emptyAction;
    s.errorTitle = shell.errorTitle;
    return s;
}
} // namespace

// Overrides the shell's empty texts for this box alone; the layout hints still come from the
// shell.
PcModuleStateParams pcPetEmptyState(const PcModuleShellParams &shell, const QString &title, const QString &hint, const QString &actionLabel)
{
    PcModuleStateParams s = stateOfShell(shell, QStringLiteral("empty"));
    s.emptyTitle = title;
    s.emptyHint = hint;
    s.emptyAction = PcEmptyAction{actionLabel, QStringLiteral("pick")};
    return s;
}

// Items win over the status: "error" with three items still draws the body, while "loading" with
// none draws a state box. Any other status, such as "success", leaves an empty module to its own
// body.
NodeP pcPetShell(const PcModuleShellParams &params, const PcScope &scope, const PcBodyBuilder &body, std::optional<qreal> width)
{
    const QString &status = params.status;
    const bool unsettled = status == u"idle" || status == u"loading" || status == u"error";
    if (!unsettled || params.itemCount > 0)
        return pcModuleShell(params, scope, body, width);
    // The count is passed as 0 because this point is reached only without items.
    const QString state = storefront::resolveModuleState(status == u"error", 0, status);
    return pcModuleShell(params, scope, [params, state](const PcScope &inner, std::optional<qreal> w) {
        return pcModuleState(stateOfShell(params, state), inner, w);
    }, width);
}

NodeP pcPetFailedBox(const PcModuleShellParams &shell, const QString &errorTitle, const PcScope &scope, qreal width)
{
    PcModuleStateParams s = stateOfShell(shell, QStringLiteral("error"));
    s.errorTitle = errorTitle;
    NodeP box = pcModuleState(s, scope, width);
    box->margin = QMarginsF(0, 12, 0, 0);
    return box;
}

// An interval of 300 becomes 1000 and one of 90000 becomes 60000, while 0 or less means the
// default of 5000.
int pcAutoplayPeriod(const storefront::ModuleMotion &motion)
{
    const double ms = motion.intervalMs.toDouble();
    return ms > 0 ? int(std::clamp<double>(ms, 1000, 60000)) : 5000;
}

// Dragging right goes back: from page 2, 150 px in a width of 300 gives 1.5. The upper bound is
// held at 0 or more, because std::clamp needs ordered bounds even with no pages.
qreal PcPagerDrag::offset(qreal width, int pages) const
{
    if (width <= 0)
        return from;
    return std::clamp<qreal>(from - dx / width, 0, std::max(0, pages - 1));
}

// With a duration and a real distance, the offset is left to whoever listens to the pager's
// values. Otherwise it is set here without starting the animation, so the caller has to redraw by
// itself.
void pcRunPager(QVariantAnimation *pager, qreal &offset, qreal target, int ms)
{
    pager->stop();
    if (ms > 0 && std::abs(offset - target) > 1e-9) {
        pager->setDuration(ms);
        pager->setStartValue(offset);
        pager->setEndValue(target);
        pager->start();
    } else {
        offset = target;
    }
}

} // namespace pc
