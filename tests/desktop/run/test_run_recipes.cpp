// The stand-in's recipes through the recipe saver: a name clash is refused, a
// line whose strength differs from the library asks, and correcting the library
// lets the second save through.

#include "desktop/features/treatment/tx_desk.h"
#include "desktop/features/treatment/recipes/tx_recipe_save.h"
#include "shared/core/storage/storage_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tools/standin/standin_routes.h"

#include <QTest>

using namespace mewstead::test;

// One saver and one form go through two saves, so the second starts from what the refusal left
// behind. The first stops at the taken name. The second gets past it, meets the strength conflict,
// has it settled by the lambda and must then show in the form's id, the server's request log and
// the lists read back.
class TestRunRecipes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void standInSavesRecipes()
    {
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token); // as the login leaves it
        OverlayWindow win(WindowSetup{.size = QSize(900, 600), .wait = WindowSetup::Wait::none});
        TxDesk desk(ApiTxRepo::instance());
        await(desk.loadRecipes());
        QVERIFY(desk.recipes() && !desk.recipes()->isEmpty());
        TxRecipeForm form;
        int asked = 0;
        // Answers at once where a user would be asked. The count runs over both saves, so the 1
        // checked below leaves no room for an extra question.
        TxRecipeSaver saver(&win.w, &desk, &form, {}, [&](QWidget *, const TxSpecConflict &) -> QCoro::Task<std::optional<QString>> {
            ++asked;
            co_return QStringLiteral("library");
        });

        // Another recipe's name is refused.
        form.open(TxRecipeForm::newRecipe());
        form.name = desk.recipes()->first().name;
        form.rows.first().name = QStringLiteral("益生菌");
        await(saver.save());
        // 0 is an unsaved recipe's id; the successful save below makes it positive.
        QCOMPARE(form.openId, 0);

        form.name = QStringLiteral("试做的方子");
        TxRecipeLine &line = form.rows.first();
        line.name = QStringLiteral("阿莫西林克拉维酸钾");
        line.drugId = 1;
        line.strengthMg = 62.5;
        line.unit = QStringLiteral("片");
        await(saver.save());
        QCOMPARE(asked, 1);
        QVERIFY(form.openId.value_or(0) > 0);
        QCOMPARE(f.server.requestsTo("/api/admin/treatment-drugs/1").size(), 1);
        const TreatmentDrugList drugs = await(ApiTxRepo::instance().drugs());
        // Read back from the server, not from the form, with drug 1 expected first in the list.
        QCOMPARE(drugs.drugs.first().strengthMg, 62.5);
        QVERIFY(desk.recipeById(*form.openId));
    }
};

MEWSTEAD_TEST(TestRunRecipes)
#include "test_run_recipes.moc"
