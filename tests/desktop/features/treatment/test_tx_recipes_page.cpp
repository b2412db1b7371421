/*
 * Drives the recipes page against a scripted backend: each test answers the recipe list with JSON,
 * builds a desk and a page in an overlay window, then compares the page's form and the widgets it
 * finds by object name. Input reaches the page as key events sent to its line edits, as commands
 * passed to the desk, and as direct calls such as pick and disable, which stay pending while their
 * dialog waits for an answer. The list answer is registered before the desk and the page are
 * built, and because loading is asynchronous a test first waits with a QTRY macro for the loaded
 * state.
 */
#include "desktop/features/treatment/tx_desk.h"
#include "desktop/features/treatment/recipes/tx_recipes_page.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/overlay/toast.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/shared/domain/treatment/treatment_fixtures.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace mewstead::test;
using treatment_test::json;

namespace {

QJsonObject obj(const char *text)
{
    return json(text).toObject();
}

// Collects the toasts still alive anywhere below the toast layer, not only the newest, so callers
// ask whether a text is contained instead of comparing the whole list.
QStringList toastTexts(const OverlayWindow &win)
{
    QStringList out;
    for (ToastView *t : win.host()->toastLayer()->findChildren<ToastView *>())
        out.append(t->message());
    return out;
}

// Types text as a user would, Chinese included.
void type(QWidget *edit, const QString &text)
{
    // One key press with key code 0 carries the whole string as its text, which a QLineEdit
    // inserts at its cursor. sendEvent delivers at once, so the edit's change handlers have run
    // when this returns and callers can check without waiting.
    QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &e);
}

// Hidden labels are included, since nothing here filters on visibility.
QStringList labelsOf(QWidget *w)
{
    QStringList out;
    for (QLabel *l : w->findChildren<QLabel *>())
        out.append(l->text());
    return out;
}

// Several tests lean on these details: recipe 5 comes first, has a 5 to 7 day range and a
// bracketed part in its name; recipe 6 has only a maximum and an item without mg_per_kg.
const char *kTwo = "{\"recipes\": [{\"id\": 5, \"name\": \"上呼吸道(鼻支)\", \"days_min\": 5, \"days_max\": 7,"
                   " \"items\": [{\"name\": \"阿莫\", \"mg_per_kg\": 10}]},"
                   " {\"id\": 6, \"name\": \"软便\", \"days_max\": 3, \"items\": [{\"name\": \"蒙脱石\"}]}]}";

// The fixture passed in must outlive this object, so tests declare it first. The window is a
// member and is destroyed only after the destructor's body has run, which means page and desk
// still have their parent when they are deleted.
struct Page {
    Page(BackendFixture &f, const char *recipes)
    {
        f.server.on("GET", "/api/admin/treatment-recipes", Answer::json(obj(recipes)));
        desk = new TxDesk(ApiTxRepo::instance(), &win.w);
        page = new TxRecipesPage(desk, &win.w);
        page->resize(1100, 680);
        page->show();
    }
    ~Page()
    {
        // The page was built on the desk, so it goes first. Deleting both here also takes them out
        // of the window's children, and the window will not delete them a second time.
        delete page;
        delete desk;
    }
    // Null when no widget below the page has the name; tests use that to check that something is
    // absent.
    QWidget *child(const QString &name) const { return page->findChild<QWidget *>(name); }
    // The named widget may be the Interactive itself or only contain one, so the widget is tried
    // first and its descendants second. If neither gives an Interactive, the answer is false.
    bool saveEnabled() const
    {
        QWidget *save = child(QStringLiteral("tx-recipe-save"));
        auto *i = qobject_cast<Interactive *>(save);
        if (!i)
            i = save->findChild<Interactive *>();
        return i && i->isActive();
    }
    OverlayWindow win{WindowSetup{.size = QSize(1100, 680), .wait = WindowSetup::Wait::none}};
    TxDesk *desk;
    TxRecipesPage *page;
};

} // namespace

// Every slot builds its own fixture and page, so server answers and form edits do not carry over
// from one test to the next.
class TestTxRecipesPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first recipe opens at start, a range shows both day fields.
    void opensTheFirstRecipe()
    {
        BackendFixture f;
        Page p(f, kTwo);
        QTRY_COMPARE(p.page->form().openId, 5);
        QTRY_VERIFY(p.child(QStringLiteral("tx-recipe-5")));
        QCOMPARE(qobject_cast<QLineEdit *>(p.child(QStringLiteral("tx-recipe-dmin")))->text(), QStringLiteral("5"));
        QCOMPARE(qobject_cast<QLineEdit *>(p.child(QStringLiteral("tx-recipe-dmax")))->text(), QStringLiteral("7"));
        // A recipe just opened has no edits, so there is nothing to save yet.
        QVERIFY(!p.saveEnabled());
        // The trial column follows the trial weight: 10 mg/kg without a strength works nothing out.
        QVERIFY(p.child(QStringLiteral("tx-try-0")));
        QVERIFY(labelsOf(p.page).contains(QStringLiteral("试算 · 1.20 kg")));
    }

    // An empty list: the hint; "+ 新方子" opens the unsaved tile, which waits for a name.
    void newRecipeOnAnEmptyList()
    {
        BackendFixture f;
        Page p(f, "{\"recipes\": []}");
        QTRY_VERIFY(p.child(QStringLiteral("tx-recipe-empty")));
        QVERIFY(p.child(QStringLiteral("tx-recipe-none")));
        p.desk->command(TxCommand{QStringLiteral("newRecipe"), {}, {}, {}, {}});
        // The unsaved recipe goes by id 0 in widget names, and its tile takes the place of the
        // empty hint.
        QTRY_VERIFY(p.child(QStringLiteral("tx-recipe-0")));
        QVERIFY(!p.child(QStringLiteral("tx-recipe-empty")));
        QCOMPARE(qobject_cast<QLineEdit *>(p.child(QStringLiteral("tx-recipe-dmax")))->text(), QStringLiteral("7"));
        QVERIFY(labelsOf(p.child(QStringLiteral("tx-recipe-0"))).contains(QStringLiteral("新方子")));
        QVERIFY(!p.saveEnabled());
        auto *name = qobject_cast<QLineEdit *>(p.child(QStringLiteral("tx-recipe-name")));
        type(name, QStringLiteral("腹泻"));
        type(qobject_cast<QLineEdit *>(p.child(QStringLiteral("tx-rx-name-0"))), QStringLiteral("蒙脱石"));
        QVERIFY(p.saveEnabled());
        QVERIFY(labelsOf(p.child(QStringLiteral("tx-recipe-0"))).contains(QStringLiteral("腹泻")));
        // Typing never rebuilds the pane under the cursor.
        QCOMPARE(p.child(QStringLiteral("tx-recipe-name")), name);
        // The unsaved tile counts the lines, also one added below the others.
        QVERIFY(labelsOf(p.child(QStringLiteral("tx-recipe-0"))).contains(QStringLiteral("1 款")));
        QWidget *add = p.child(QStringLiteral("tx-recipe-add-line"));
        QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
        QTRY_VERIFY(p.child(QStringLiteral("tx-rx-name-1")));
        // The added line counts although its name is still blank.
        QVERIFY(labelsOf(p.child(QStringLiteral("tx-recipe-0"))).contains(QStringLiteral("2 款")));
    }

    // Another page's change told through the desk leaves the editor as it is: the field being
    // typed into stays, with its text.
    void aDeskChangeKeepsTheFieldBeingTyped()
    {
        BackendFixture f;
        Page p(f, kTwo);
        QTRY_COMPARE(p.page->form().openId, 5);
        auto *name = qobject_cast<QLineEdit *>(p.child(QStringLiteral("tx-recipe-name")));
        QVERIFY(name);
        type(name, QStringLiteral("X"));
        p.desk->setTodayPlans(3);
        p.desk->setRooms(TreatmentRoomList{});
        // Lets posted events run, so that a redraw queued by the two desk changes would have
        // happened before the field is compared.
        QCoreApplication::processEvents();
        QCOMPARE(p.child(QStringLiteral("tx-recipe-name")), name);
        // The X lands at the end because setting a line edit's text leaves the cursor behind it.
        QCOMPARE(name->text(), QStringLiteral("上呼吸道(鼻支)X"));
        // A change of the recipes themselves draws the list again.
        p.desk->command(TxCommand{QStringLiteral("newRecipe"), {}, {}, {}, {}});
        QTRY_VERIFY(p.child(QStringLiteral("tx-recipe-0")));
    }

    // The list column follows the page's width by the kit's rule: 280 from 900 on, else 38 %.
    void theListColumnFollowsThePageWidth()
    {
        BackendFixture f;
        Page p(f, kTwo);
        QTRY_VERIFY(p.child(QStringLiteral("tx-recipe-5")));
        QCOMPARE(p.child(QStringLiteral("tx-recipe-list"))->width(), 280);
        // Only the page is resized, the window stays 1100 wide, so the rule has to read the page's
        // own width: 700 × 0.38 = 266.
        p.page->resize(700, 680);
        QTRY_COMPARE(p.child(QStringLiteral("tx-recipe-list"))->width(), 266);
    }

    // Another pick with unsaved edits asks first; cancelling keeps the edits.
    void pickWithUnsavedEditsAsks()
    {
        BackendFixture f;
        Page p(f, kTwo);
        QTRY_COMPARE(p.page->form().openId, 5);
        type(qobject_cast<QLineEdit *>(p.child(QStringLiteral("tx-recipe-note"))), QStringLiteral("多喝水"));
        QVERIFY(p.page->form().changed);
        // The pick is kept instead of awaited here: it finishes only after the dialog is answered,
        // which the lines below do.
        auto picking = p.page->pick(*p.desk->recipeById(6));
        QTRY_VERIFY(p.win.route());
        QVERIFY(labelsOf(p.win.route()->view()).contains(QStringLiteral("这张还没存,换走吗?")));
        p.win.tap(p.win.route()->view()->findChild<QWidget *>(QStringLiteral("cancel")));
        // Only after this has the pick run to its end, so an unchanged openId means the pick was
        // dropped and not that it is still on its way.
        await(std::move(picking));
        QCOMPARE(p.page->form().openId, 5);
        QCOMPARE(p.page->form().note, QStringLiteral("多喝水"));

        // The edits survived the cancel, so the same pick asks again; confirming gives them up and
        // opens recipe 6 unchanged.
        auto again = p.page->pick(*p.desk->recipeById(6));
        QTRY_VERIFY(p.win.route());
        p.win.tap(p.win.route()->view()->findChild<QWidget *>(QStringLiteral("confirm")));
        await(std::move(again));
        QCOMPARE(p.page->form().openId, 6);
        QVERIFY(!p.page->form().changed);
    }

    // A "recipe" command finds its recipe through a bracketed note; an unknown one toasts.
    void recipeCommand()
    {
        BackendFixture f;
        Page p(f, kTwo);
        QTRY_COMPARE(p.page->form().openId, 5);
        p.desk->command(TxCommand{QStringLiteral("recipe"), QStringLiteral("软便"), {}, {}, {}});
        // Moving to recipe 6 first makes the next step a real change: with 5 still open, waiting
        // for 5 would pass at once.
        QTRY_COMPARE(p.page->form().openId, 6);
        p.desk->command(TxCommand{QStringLiteral("recipe"), QStringLiteral("上呼吸道"), {}, {}, {}});
        QTRY_COMPARE(p.page->form().openId, 5);
        p.desk->command(TxCommand{QStringLiteral("recipe"), QStringLiteral("耳螨"), {}, {}, {}});
        QTRY_VERIFY(toastTexts(p.win).contains(QStringLiteral("没找到「耳螨」这个方子 · 可以新建一个")));
        // The toast was waited for first, so the command has been handled by now and the open
        // recipe is known to have stayed.
        QCOMPARE(p.page->form().openId, 5);
    }

    // A draft opens changed, with the warnings and unticked lines blocking the save.
    void draftCommand()
    {
        BackendFixture f;
        Page p(f, kTwo);
        QTRY_COMPARE(p.page->form().openId, 5);
        TreatmentRecipe draft = TxRecipeForm::newRecipe();
        draft.name = QStringLiteral("皮肤");
        TreatmentRecipeItem a;
        a.name = QStringLiteral("伊曲");
        // The same item twice: lines are confirmed one by one, so equal names still count as 2 in
        // the blocker's text.
        draft.items = {a, a};
        p.desk->command(TxCommand{QStringLiteral("newRecipe"), {}, {}, draft, {QStringLiteral("天数看不清")}});
        QTRY_COMPARE(p.page->form().openId, 0);
        QVERIFY(p.child(QStringLiteral("tx-recipe-warnings")));
        QVERIFY(p.child(QStringLiteral("tx-rx-confirm-1")));
        // A name and one named line are enough to save in newRecipeOnAnEmptyList. This draft has
        // both, so the save is held back by what a draft adds.
        QVERIFY(!p.saveEnabled());
        QCOMPARE(qobject_cast<QLabel *>(p.child(QStringLiteral("tx-recipe-blocker")))->text(),
                 QStringLiteral("还有 2 款没核对,逐项勾上「对」才能存"));
    }

    // Bands: a maximum shows "≤" and " kg " around it, as it is typed; per-kg to bands adds
    // one empty band, and back again keeps the per-kg number.
    void bandsAndRules()
    {
        BackendFixture f;
        Page p(f, "{\"recipes\": [{\"id\": 6, \"name\": \"驱虫\", \"days_max\": 1, \"items\": ["
                  "{\"name\": \"吡喹酮\", \"rule\": \"bands\", \"bands\": [{\"dose\": \"1 片\"}, {\"max_kg\": 3, \"dose\": \"1/2 片\"}]},"
                  "{\"name\": \"阿莫\", \"mg_per_kg\": 12.5}]}]}");
        QTRY_COMPARE(p.page->form().openId, 6);
        // Widget names end in line and then band, both from 0: "0-1" is the second band of the
        // first line.
        auto label = [&](const QString &name) { return qobject_cast<QLabel *>(p.child(name))->text(); };
        // Sorted on opening: the band with a maximum first, the fallback last.
        QCOMPARE(qobject_cast<QLineEdit *>(p.child(QStringLiteral("tx-rx-band-max-0-0")))->text(), QStringLiteral("3"));
        QCOMPARE(label(QStringLiteral("tx-rx-band-le-0-0")), QStringLiteral("≤"));
        QCOMPARE(label(QStringLiteral("tx-rx-band-kg-0-1")), QStringLiteral(" "));
        auto *max = qobject_cast<QLineEdit *>(p.child(QStringLiteral("tx-rx-band-max-0-0")));
        max->setFocus();
        // The field holds just "3" with the cursor behind it, so one Backspace empties it and the
        // band loses its maximum. The labels are compared without waiting: they must change within
        // the key press.
        QTest::keyClick(max, Qt::Key_Backspace);
        QCOMPARE(label(QStringLiteral("tx-rx-band-le-0-0")), QString());
        QCOMPARE(label(QStringLiteral("tx-rx-band-kg-0-0")), QStringLiteral(" "));
        QVERIFY(p.page->form().changed);

        // Picks a rule by its place in the menu: 0 is per-kg, 1 is bands. The button is looked up
        // on each call, because a rule change swaps the line's fields and an older pointer might
        // not survive that.
        auto rule = [&](int line, int choice) {
            auto *button = qobject_cast<QToolButton *>(p.child(QStringLiteral("tx-rx-rule-%1").arg(line)));
            button->menu()->actions().at(choice)->trigger();
        };
        rule(1, 1);
        QCOMPARE(p.page->form().rows[1].bands.size(), 1);
        QVERIFY(p.child(QStringLiteral("tx-rx-band-max-1-0")));
        rule(1, 0);
        // The number was not on screen while the line used bands; it has to come back from the
        // form's row.
        QCOMPARE(qobject_cast<QLineEdit *>(p.child(QStringLiteral("tx-rx-mgkg-1")))->text(), QStringLiteral("12.5"));
    }

    // Disabling the last recipe leaves nothing open and the empty hint.
    void disablingTheLast()
    {
        BackendFixture f;
        Page p(f, "{\"recipes\": [{\"id\": 6, \"name\": \"软便\", \"days_max\": 3, \"items\": [{\"name\": \"蒙脱石\"}]}]}");
        QTRY_COMPARE(p.page->form().openId, 6);
        f.server.on("DELETE", "/api/admin/treatment-recipes/6", Answer::json(obj("{}")));
        // Replaces the list answer only after the first load has been waited for. Set earlier, the
        // page would open empty; left out, the reload after the delete would bring recipe 6 back.
        f.server.on("GET", "/api/admin/treatment-recipes", Answer::json(obj("{\"recipes\": []}")));
        auto disabling = p.page->disable();
        QTRY_VERIFY(p.win.route());
        p.win.tap(p.win.route()->view()->findChild<QWidget *>(QStringLiteral("confirm")));
        await(std::move(disabling));
        QCOMPARE(f.server.count("DELETE", "/api/admin/treatment-recipes/6"), 1);
        QVERIFY(!p.page->form().openId);
        QTRY_VERIFY(p.child(QStringLiteral("tx-recipe-empty")));
        QVERIFY(p.child(QStringLiteral("tx-recipe-none")));
    }
};

MEWSTEAD_TEST(TestTxRecipesPage)
#include "test_tx_recipes_page.moc"
