// Every area registered as the program's start does it: what one area lends
// another through the structs of desktop/app, and the builders of the views the
// registry knows, must all be there, save the few that belong to areas not
// built yet. A lent piece nobody installs is a control that does nothing, so
// the list below may only shrink: an area that lands takes its names out.

#include "desktop/app/assistant/agent_cards.h"
#include "desktop/app/hooks/breeding_hooks.h"
#include "desktop/app/hooks/care_hooks.h"
#include "desktop/app/hooks/dossier_hooks.h"
#include "desktop/app/hooks/finance_hooks.h"
#include "desktop/app/hooks/media_hooks.h"
#include "desktop/app/hooks/poster_hooks.h"
#include "desktop/app/retouch/retouch.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/account/account_sheet.h"
#include "desktop/features/treatment/room/tx_room_page.h"
#include "desktop/features/uploads/quick_drop.h"
#include "desktop/shell/register_areas.h"
#include "desktop/shell/workbench_slots.h"
#include "tests/support/test_registry.h"

#include <QTest>

namespace {

// Lent pieces and views whose area has not been built yet. Each area that
// lands removes its own names; when every area is in, the list is empty.
const QStringList &notBuiltYet()
{
    static const QStringList names;
    return names;
}

// What registering every area changes, put back afterwards so that the other
// test classes of this program find the tables as they were.
struct AreaTables {
    DossierHooks dossier = DossierHooks::instance();
    CareServices care = CareServices::instance();
    MediaHooks media = MediaHooks::instance();
    BreedingServices breeding = BreedingServices::instance();
    FinanceHooks finance = FinanceHooks::instance();
    PosterDialogHook::Opener poster = PosterDialogHook::opener();
    QHash<QString, AgentCards::Builder> cards = AgentCards::all();
    QuickDropServices drop = QuickDropServices::instance();
    decltype(RetouchDesk::openBatch) retouchBatch = RetouchDesk::instance().openBatch;
    decltype(RetouchDesk::openSingle) retouchSingle = RetouchDesk::instance().openSingle;
    decltype(RetouchDesk::hoverAction) retouchHover = RetouchDesk::instance().hoverAction;
    WorkbenchSlots slots = workbenchSlots();
    TxRoomPage::PrintRoomOpener printRoom = TxRoomPage::printRoomOpener();
    std::function<void(QWidget *)> onboardingOpener = merchantOnboardingOpener;
    QHash<QString, ViewBuilder> views;
    QHash<QString, PeekBuilder> peeks = peekRegistry();

    AreaTables()
    {
        for (auto it = viewRegistry().begin(); it != viewRegistry().end(); ++it)
            views.insert(it.key(), it->builder);
    }
    ~AreaTables()
    {
        DossierHooks::instance() = dossier;
        CareServices::instance() = care;
        MediaHooks::instance() = media;
        BreedingServices::instance() = breeding;
        FinanceHooks::instance() = finance;
        PosterDialogHook::opener() = poster;
        AgentCards::resetForTests();
        for (auto it = cards.begin(); it != cards.end(); ++it)
            AgentCards::add(it.key(), it.value());
        QuickDropServices::instance() = drop;
        RetouchDesk::instance().openBatch = retouchBatch;
        RetouchDesk::instance().openSingle = retouchSingle;
        RetouchDesk::instance().hoverAction = retouchHover;
        workbenchSlots() = slots;
        TxRoomPage::printRoomOpener() = printRoom;
        merchantOnboardingOpener = onboardingOpener;
        for (auto it = views.begin(); it != views.end(); ++it)
            registerViewBuilder(it.key(), it.value());
        for (auto it = peeks.begin(); it != peeks.end(); ++it)
            registerPeekBuilder(it.key(), it.value());
    }
};

// Every lent piece by name, and whether something fills it.
QList<std::pair<QString, bool>> lentPieces()
{
    const DossierHooks &d = DossierHooks::instance();
    const CareServices &c = CareServices::instance();
    const MediaHooks &m = MediaHooks::instance();
    const BreedingServices &b = BreedingServices::instance();
    const QuickDropServices &q = QuickDropServices::instance();
    const RetouchDesk &r = RetouchDesk::instance();
    QList<std::pair<QString, bool>> out{
        {"DossierHooks.planForm", bool(d.planForm)},
        {"DossierHooks.careRecord", bool(d.careRecord)},
        {"DossierHooks.weighing", bool(d.weighing)},
        {"DossierHooks.catGoodsSection", bool(d.catGoodsSection)},
        {"DossierHooks.setCatGoodsParams", bool(d.setCatGoodsParams)},
        {"DossierHooks.dietSummary", bool(d.dietSummary)},
        {"DossierHooks.setDietSummaryParams", bool(d.setDietSummaryParams)},
        {"DossierHooks.dietRecord", bool(d.dietRecord)},
        {"DossierHooks.weightTrend", bool(d.weightTrend)},
        {"CareServices.pickCats", bool(c.pickCats)},
        {"CareServices.pickCat", bool(c.pickCat)},
        {"CareServices.openRecordForm", bool(c.openRecordForm)},
        {"CareServices.litterDietSection", bool(c.litterDietSection)},
        {"MediaHooks.videoPlayer", bool(m.videoPlayer)},
        {"MediaHooks.imageViewer", bool(m.imageViewer)},
        {"MediaHooks.videoTile", bool(m.videoTile)},
        {"BreedingServices.pickCat", bool(b.pickCat)},
        {"BreedingServices.pickCats", bool(b.pickCats)},
        {"BreedingServices.registerKitten", bool(b.registerKitten)},
        {"FinanceHooks.recordDialog", bool(FinanceHooks::instance().recordDialog)},
        {"PosterDialogHook.opener", bool(PosterDialogHook::opener())},
        // The quick drop's confirmation and queue have their own defaults when unset.
        {"QuickDropServices.pickCat", bool(q.pickCat)},
        {"QuickDropServices.newCatForm", bool(q.newCatForm)},
        {"RetouchDesk.openBatch", bool(r.openBatch)},
        {"RetouchDesk.openSingle", bool(r.openSingle)},
        {"RetouchDesk.hoverAction", bool(r.hoverAction)},
        {"WorkbenchSlots.onboarding", bool(workbenchSlots().onboarding)},
        {"merchantOnboardingOpener", bool(merchantOnboardingOpener)},
    };
    // The tools whose results other areas show as their own cards in the chat.
    for (const char *tool : {"create_treatment", "read_treatment_prescription", "retouch_pet_photo"})
        out.append({QStringLiteral("AgentCards.") + QLatin1String(tool), AgentCards::handles(QLatin1String(tool))});
    return out;
}

} // namespace

class TestAreaHooks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyLentPieceAndViewIsBuilt()
    {
        AreaTables kept;
        registerAllAreas();
        QStringList empty;
        for (const auto &[name, filled] : lentPieces())
            if (!filled)
                empty << name;
        // Every view the registry knows, and every peek kind.
        for (const QString &id : viewIds())
            if (!findViewSpec(id)->builder)
                empty << QStringLiteral("view.") + id;
        for (const QString &kind : peekKinds())
            if (!peekRegistry().value(kind))
                empty << QStringLiteral("peek.") + kind;
        // What the rail opens: a module or sub-tab naming no view at all is a dead entry.
        QStringList unknown;
        for (const RailModule &m : railModules()) {
            QStringList ids{m.viewId};
            for (const RailSection &s : m.sections)
                ids << s.viewId;
            for (const QString &id : ids)
                if (!findViewSpec(id))
                    unknown << m.id + u'/' + id;
        }
        QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("rail entries without a view: ") + unknown.join(u", ")));

        QStringList unexpected, builtNow;
        for (const QString &name : empty)
            if (!notBuiltYet().contains(name))
                unexpected << name;
        for (const QString &name : notBuiltYet())
            if (!empty.contains(name))
                builtNow << name;
        // One line per name: a long list would be cut in the failure message.
        for (const QString &name : std::as_const(unexpected))
            qWarning().noquote() << "installed by no area:" << name;
        for (const QString &name : std::as_const(builtNow))
            qWarning().noquote() << "built now, take it out of the list:" << name;
        QVERIFY2(unexpected.isEmpty(), "some lent pieces or views have no builder (listed above)");
        QVERIFY2(builtNow.isEmpty(), "the list of what is not built yet names built pieces (listed above)");
    }
};

MEWSTEAD_TEST(TestAreaHooks)
#include "test_area_hooks.moc"
