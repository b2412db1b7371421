#pragma once
// What the pet previews share: the pager's ease-out curve, the module's settings map, its
// picked pets, the autoplay period, the frame's parameters and the body's own empty box.

#include "desktop/features/storefront/pc_module_shell.h"
#include "shared/core/json/ordered_value.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/pets/pet_record.h"

#include <QEasingCurve>

class QVariantAnimation;

#include <vector>

namespace pc {

// ease-out: cubic-bezier(0, 0, 0.58, 1).
QEasingCurve pcEaseOut();
// The module's "object" when it is a map, else the shared empty map.
ojson::Map pcObjectOf(const ojson::Map &module);
// The most cats a pet preview reads of its module's list: a page of the pet modules holds at
// most 100 (their largest page size), and a crafted list of 20,000 cats took up to a second to
// build and lay out (every cat a card, a page or a tab).
inline constexpr qsizetype kPcMostPets = 100;
// The first `kPcMostPets` entries of the module's list (the list itself when it is no longer);
// an empty list when it is no list.
ojson::List pcListEntries(const ojson::Value &list);
// The module's "list" through `normalizePet` (items that do not normalise are dropped), its
// first `kPcMostPets` cats; none when the list is no list.
std::vector<storefront::NormalizedPet> pcListPets(const ojson::Map &module);
// A copy of the module whose "object" → "header" → "action" is `action` (copies of the
// object and the header; a missing header starts empty), so the frame's header shows what the
// phone shows while the designer's map is never written.
ojson::Map pcWithHeaderAction(const ojson::Map &module, const ojson::Map &action);
// `action` as a map with another text.
ojson::Map pcActionWithText(const storefront::HeaderAction &action, const QString &text);
// The frame of a pet preview that draws its own empty box: "success" (a preview sets its own
// load status over it, so a late or failed load shows the frame's skeleton or failed box), the
// state box off, one skeleton row with the layout, ratio and rail card width given.
PcModuleShellParams pcPetShellParams(const ojson::Map &module, qsizetype itemCount, const QString &layout = {},
                                     const ojson::Value &ratio = qint64(106), const ojson::Value &railCardWidth = qint64(216));
// The body's empty box with the frame's skeleton hints and an action that picks cats.
PcModuleStateParams pcPetEmptyState(const PcModuleShellParams &shell, const QString &title, const QString &hint,
                                    const QString &actionLabel);
// The frame of a pet preview whose body draws the module's own items (`params.status` the
// preview's load status): while that load is pending or failed and there is no item yet, the
// body is the frame's skeleton in its layout or its failed box with the retry, never the
// structure or the empty box, which would say what is not known yet; else `body`.
NodeP pcPetShell(const PcModuleShellParams &params, const PcScope &scope, const PcBodyBuilder &body,
                 std::optional<qreal> width = std::nullopt);
// The body's failed box, 12 px under what precedes it: the frame's skeleton hints and empty texts
// with the error title given.
NodeP pcPetFailedBox(const PcModuleShellParams &shell, const QString &errorTitle, const PcScope &scope, qreal width);
// The autoplay period in ms: the interval clamped to 1000…60000, 5000 when it is not positive.
int pcAutoplayPeriod(const storefront::ModuleMotion &motion);

// A pager's stage dragged by hand: the pager's offset when the drag began and how far the hand
// has gone since.
struct PcPagerDrag {
    qreal from = 0;
    qreal dx = 0;
    // The offset the stage follows the hand to, over `pages` pages `width` px wide.
    qreal offset(qreal width, int pages) const;
};
// Moves a pager from `offset` to `target`: animated for `ms` when it has a way to go and `ms` is
// positive, else at once (then `offset` is the target on return).
void pcRunPager(QVariantAnimation *pager, qreal &offset, qreal target, int ms);

} // namespace pc
