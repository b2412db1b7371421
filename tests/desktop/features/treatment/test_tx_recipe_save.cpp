/*
 * Checks saving a treatment recipe at two levels: the form and line objects alone, and the saver
 * working against a loopback backend. A saver test builds a BackendFixture, then an Editor on top
 * of it, registers the server's answers, fills the working copy and awaits save(). It then reads
 * the outcome from the copy's state, the recorded requests and the toasts. The answer to a spec
 * conflict is injected as a callback, so these runs open no dialog; the real one is driven by key
 * events in its own test. Routes have to be registered before save() is awaited.
 */
#include "desktop/features/treatment/tx_desk.h"
#include "desktop/features/treatment/tx_dialog.h"
#include "desktop/features/treatment/recipes/tx_recipe_form.h"
#include "desktop/features/treatment/recipes/tx_recipe_save.h"
#include "desktop/features/treatment/recipes/tx_spec_conflict_dialog.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/shared/domain/treatment/treatment_fixtures.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

using namespace mewstead::test;
using treatment_test::json;

namespace {

QJsonObject obj(const char *text)
{
    return json(text).toObject();
}

// The event goes straight to the widget, so the press needs neither keyboard focus nor an active
// window. sendEvent delivers it before returning, which is why it can live on the stack.
void press(QWidget *w)
{
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
}

// A snapshot of the toast views that exist at this moment. Callers put it inside QTRY_VERIFY,
// which calls it again until the expected text turns up.
QStringList toastTexts(const OverlayWindow &win)
{
    QStringList out;
    for (ToastView *t : win.host()->toastLayer()->findChildren<ToastView *>())
        out.append(t->message());
    return out;
}

// The body of the last request of this method to this path.
QJsonObject sentTo(BackendFixture &f, const QByteArray &method, const QString &path)
{
    // Stays an empty object when no request matches. Every key then reads as undefined, so a test
    // that a field is missing also has to check one that must be present, as the create test does
    // with days_max.
    QJsonObject body;
    for (const RecordedRequest &r : f.server.requestsTo(path)) {
        if (r.method == method)
            body = r.jsonObject();
    }
    return body;
}

// The confirmed flag is left as blank() has it. With needsConfirm set, the blocker counts such a
// line as not yet ticked.
TxRecipeLine line(const QString &name, bool needsConfirm = false)
{
    TxRecipeLine l = TxRecipeLine::blank();
    l.name = name;
    l.needsConfirm = needsConfirm;
    return l;
}

TxRecipeForm form(const QString &name, QList<TxRecipeLine> rows, const QString &daysMax = QStringLiteral("7"))
{
    TxRecipeForm f;
    // Opening the new recipe comes first and the fields are written over it; in the other order
    // the opened recipe could replace them. No changed flag is set here, yet saveButtonLooks finds
    // the form changed: a new recipe counts as changed from the start.
    f.open(TxRecipeForm::newRecipe());
    f.name = name;
    f.rows = std::move(rows);
    f.daysMax = daysMax;
    return f;
}

// Message, drug name and id 4 are fixed; only the two specs vary. nullopt means that side has no
// spec.
TxSpecConflict conflict(std::optional<QString> library, std::optional<QString> given)
{
    return TxSpecConflict(QStringLiteral("阿莫的规格和库里不一样"), QStringLiteral("阿莫"), 4, library, given);
}

// A recipe page stand-in: the window, a desk and the saver over one working copy.
struct Editor {
    // Each conflict gets the same answer, since it is captured by value. seen, when given,
    // receives a copy of the conflict and has to outlive the save. The lambda is a coroutine: its
    // captures live in the lambda object and not in the coroutine frame, so the save must be
    // finished before the saver goes away. The tests ensure this by awaiting save().
    explicit Editor(BackendFixture &f, TxSpecConflict *seen = nullptr, std::optional<QString> answer = std::nullopt)
    {
        // Recipe 5 has sort 3 and days_max 7, the values updateKeepsSort expects to find again in
        // its PATCH.
        f.server.on("GET", "/api/admin/treatment-recipes",
                    Answer::json(obj("{\"recipes\": [{\"id\": 5, \"name\": \"鼻支\", \"sort\": 3, \"days_max\": 7,"
                                     " \"items\": [{\"name\": \"阿莫\"}]}]}")));
        desk = new TxDesk(ApiTxRepo::instance(), &win.w);
        saver = std::make_unique<TxRecipeSaver>(
            &win.w, desk, &copy, [this] { ++redraws; },
            [this, seen, answer](QWidget *, const TxSpecConflict &c) -> QCoro::Task<std::optional<QString>> {
                ++asked;
                if (seen)
                    *seen = c;
                co_return answer;
            });
    }
    // The body runs before the members are destroyed, so the desk goes while the window it was
    // given still exists.
    ~Editor() { delete desk; }
    // The order of the members matters: they are destroyed from last to first. The saver holds
    // pointers to the window and to copy, so both are declared before it and outlive it.
    OverlayWindow win{WindowSetup{.size = QSize(1000, 700), .wait = WindowSetup::Wait::none}};
    TxDesk *desk;
    TxRecipeForm copy;
    std::unique_ptr<TxRecipeSaver> saver;
    // Counts the saver's calls to its redraw callback; asked does the same for the conflict
    // question, so 0 there proves that the user was not bothered.
    int redraws = 0;
    int asked = 0;
};

// Sent with status 409. The specs arrive as strength and unit apart, and the given one, 25 with 片,
// is what amoxLine() holds. The drug id 4 is the one the library tests look up and patch.
const char *kConflict = "{\"code\": \"spec_conflict\", \"message\": \"阿莫的规格不对\", \"name\": \"阿莫\", \"drug_id\": 4,"
                        " \"library\": {\"strength_mg\": 50, \"unit\": \"片\"},"
                        " \"given\": {\"strength_mg\": 25, \"unit\": \"片\"}}";

// The spaces around the name are deliberate. The conflict names the drug without them, so finding
// this line again only works if the names are compared trimmed.
TxRecipeLine amoxLine()
{
    TxRecipeLine l = line(QStringLiteral(" 阿莫 "));
    l.drugId = 4;
    l.strengthMg = 25;
    l.unit = QStringLiteral("片");
    return l;
}

} // namespace

// QtTest runs a slot once for each row added by the slot of the same name ending in _data. The
// other slots run once.
class TestTxRecipeSave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An empty blocker column means that the form may be saved.
    void blocker_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("lines");   // a leading "?" marks a draft line still unticked
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("blocker");
        QTest::newRow("empty name") << " " << QStringList{"阿莫"} << "7" << "方子名还没填";
        QTest::newRow("only unnamed lines") << "鼻支" << QStringList{" ", ""} << "7" << "至少写一款药";
        QTest::newRow("days empty") << "鼻支" << QStringList{"阿莫"} << "" << "天数还没填";
        // A fraction is treated like a missing value: days must be a whole number, and the message
        // is the same as for an empty field.
        QTest::newRow("days 7.5") << "鼻支" << QStringList{"阿莫"} << "7.5" << "天数还没填";
        // Zero is a valid number of days, and the spaces around it do not matter.
        QTest::newRow("days 0 passes") << "鼻支" << QStringList{"阿莫"} << " 0 " << "";
        // The bare "?" is a draft line without a name, and it counts as well: "?阿莫", "?" and "?多西"
        // make 3. "维生素" has no mark, so it needs no tick.
        QTest::newRow("three unticked draft lines")
            << "鼻支" << QStringList{"?阿莫", "?", "?多西", "维生素"} << "7" << "还有 3 款没核对,逐项勾上「对」才能存";
    }
    void blocker()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, lines);
        QFETCH(QString, days);
        QFETCH(QString, blocker);
        QList<TxRecipeLine> rows;
        // "?多西" becomes a line named 多西 with needsConfirm set; "?" alone becomes an unnamed line
        // with needsConfirm set.
        for (const QString &l : lines)
            rows.append(line(l.startsWith(u'?') ? l.mid(1) : l, l.startsWith(u'?')));
        TxRecipeForm f = form(name, rows, days);
        // No blocker is folded into an empty string so that the table can express it. canSave()
        // can then be compared with the blocker alone, because the form is already changed and not
        // saving.
        QCOMPARE(f.blocker().value_or(QString()), blocker);
        QCOMPARE(f.canSave(), blocker.isEmpty());
    }

    // Enabled "保存方子", disabled when unchanged or blocked, disabled "正在存…" while saving.
    void saveButtonLooks()
    {
        TxRecipeForm f = form(QStringLiteral("鼻支"), {line(QStringLiteral("阿莫"))});
        QVERIFY(f.changed);
        QVERIFY(f.canSave());
        QCOMPARE(f.saveLabel(), QStringLiteral("保存方子"));
        f.saving = true;
        QVERIFY(!f.canSave());
        QCOMPARE(f.saveLabel(), QStringLiteral("正在存…"));
        f.saving = false;
        f.changed = false;
        QVERIFY(!f.canSave());
        f.changed = true;
        // changed was just set back, so the missing tick is now the only thing that holds the save
        // back.
        f.rows[0].confirmed = false;
        f.rows[0].needsConfirm = true;
        QVERIFY(!f.canSave());
        f.rows[0].confirmed = true;
        QVERIFY(f.canSave());
    }

    void builtDays_data()
    {
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<qint64>("daysMax");
        QTest::addColumn<qint64>("daysMin"); // -1: none
        // Equal bounds are one length and not a range, so the minimum is dropped.
        QTest::newRow("5 to 5") << "5" << "5" << qint64(5) << qint64(-1);
        QTest::newRow("5 to 7") << " 5" << "7 " << qint64(7) << qint64(5);
        // A minimum above the maximum is dropped too. The two are not swapped, and the maximum
        // stays 7.
        QTest::newRow("8 to 7") << "8" << "7" << qint64(7) << qint64(-1);
        // A maximum that is no number becomes 1. The minimum 3 now lies above it and is dropped by
        // the same rule as 8 to 7.
        QTest::newRow("not a number") << "3" << "七" << qint64(1) << qint64(-1);
    }
    void builtDays()
    {
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(qint64, daysMax);
        QFETCH(qint64, daysMin);
        // The second line has only spaces for a name, so build() leaves it out and one item
        // remains.
        TxRecipeForm f = form(QStringLiteral(" 鼻支 "), {line(QStringLiteral("阿莫")), line(QStringLiteral("  "))});
        f.daysMin = min;
        f.daysMax = max;
        const TreatmentRecipe r = f.build(3);
        QCOMPARE(r.daysMax, daysMax);
        QCOMPARE(r.daysMin.value_or(-1), daysMin);
        QCOMPARE(r.name, QStringLiteral("鼻支"));
        QCOMPARE(r.items.size(), 1);
        QCOMPARE(r.sort, 3);
        QVERIFY(!r.note);
    }

    // A line's texts go out trimmed, numbers parsed, empty bands dropped, the spec carried.
    void lineToItem()
    {
        TreatmentRecipeItem in;
        in.name = QStringLiteral("阿莫");
        in.rule = QStringLiteral("Bands");
        // The open-ended band is put first on purpose: of() has to move it behind the band with a
        // limit, so the first one read back is the 2 kg band. Its 2.0 becomes the text "2",
        // without decimals.
        in.bands = {RxBand{std::nullopt, QStringLiteral("1 片")}, RxBand{2.0, QStringLiteral("1/2 片")}};
        in.strengthMg = 50;
        in.unit = QStringLiteral("片");
        TxRecipeLine l = TxRecipeLine::of(in);
        QCOMPARE(l.rule, QStringLiteral("bands"));
        QCOMPARE(l.bands.first(), (std::pair<QString, QString>{"2", "1/2 片"}));
        QCOMPARE(l.specText(), QStringLiteral("50 mg/片"));
        // A band with a limit but a blank dose. The line now has three bands, and toItem() sends
        // two.
        l.bands.append({QStringLiteral("9"), QStringLiteral("  ")});
        l.mgPerKg = QStringLiteral("inf");
        l.use = QStringLiteral("  饭后 ");
        const TreatmentRecipeItem out = l.toItem();
        QCOMPARE(out.bands.size(), 2);
        QVERIFY(!out.mgPerKg);
        QCOMPARE(out.use, QStringLiteral("饭后"));
        QCOMPARE(out.strengthMg, 50.0);
    }

    // A spec missing on one side is spelled out as 没填. With both missing there is nothing to
    // compare, and the view then has no specs label at all, not an empty one.
    void conflictLine_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown"); // "-": no line
        QTest::newRow("neither") << "-" << "-" << "-";
        QTest::newRow("library only") << "50 mg/片" << "-" << "库里 50 mg/片 · 这张 没填";
        QTest::newRow("both") << "50 mg/片" << "25 mg/片" << "库里 50 mg/片 · 这张 25 mg/片";
    }
    void conflictLine()
    {
        QFETCH(QString, library);
        QFETCH(QString, given);
        QFETCH(QString, shown);
        auto opt = [](const QString &s) { return s == u"-" ? std::nullopt : std::optional<QString>(s); };
        const TxSpecConflict c = conflict(opt(library), opt(given));
        QCOMPARE(txSpecConflictLine(c).value_or(QStringLiteral("-")), shown);
        // The view has no parent, so the unique_ptr owns it. The callback does nothing because no
        // button is pressed here.
        std::unique_ptr<QWidget> view(txSpecConflictView(c, [](const QString &) {}));
        QCOMPARE(view->findChild<QLabel *>(QStringLiteral("tx-conflict-message"))->text(), c.message());
        QCOMPARE(view->findChild<QLabel *>(QStringLiteral("tx-conflict-specs")) != nullptr, shown != u"-");
    }

    // Each button closes with its answer; Escape closes with none.
    void dialogAnswers()
    {
        OverlayWindow win(WindowSetup{.size = QSize(1000, 700), .wait = WindowSetup::Wait::none});
        const QList<std::pair<QString, std::optional<QString>>> cases{
            {"tx-conflict-rename", QStringLiteral("rename")},
            {"tx-conflict-library", QStringLiteral("library")},
            {"tx-conflict-later", std::nullopt},
            {"escape", std::nullopt}};
        for (const auto &[button, answer] : cases) {
            // The task is kept and awaited only after the dialog has closed. Awaiting it here
            // would hang, as nothing would be left to press the button.
            auto asking = showTxSpecConflictDialog(&win.w, conflict(QStringLiteral("50 mg/片"), std::nullopt));
            QTRY_VERIFY(win.route());
            if (button == u"escape") {
                // Escape is sent to the widget that handles the dialog's keys, so the case does
                // not depend on where the focus is.
                QWidget *keys = win.route()->findChild<TxDialogKeys *>();
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(keys, &esc);
            } else {
                press(win.route()->findChild<QWidget *>(button));
            }
            // The window is shared by the four cases, so the route has to be gone before the next
            // dialog opens; otherwise the next wait for a route would find the old one.
            QTRY_VERIFY(!win.route());
            QCOMPARE(await(std::move(asking)), answer);
        }
    }

    // A new recipe answered with id 12 opens as the saved recipe; the other pages go stale.
    void createOpensTheSavedRecipe()
    {
        BackendFixture f;
        Editor e(f);
        f.server.on("POST", "/api/admin/treatment-recipes", Answer::json(obj("{\"data\": {\"id\": 12}}")));
        e.copy = form(QStringLiteral("腹泻"), {line(QStringLiteral("蒙脱石")), line(QString())});
        // Equal days make days_min drop out of the request, which may leave the key out or send
        // null; both are accepted below.
        e.copy.daysMin = QStringLiteral("5");
        e.copy.daysMax = QStringLiteral("5");
        await(e.saver->save());
        const QJsonObject sent = sentTo(f, "POST", "/api/admin/treatment-recipes");
        QVERIFY(sent.value("days_min").isNull() || sent.value("days_min").isUndefined());
        QCOMPARE(sent.value("days_max").toInt(), 5);
        QCOMPARE(sent.value("items").toArray().size(), 1);
        QCOMPARE(e.copy.openId, 12);
        QVERIFY(!e.copy.changed);
        QVERIFY(!e.copy.saving);
        // Nothing blocks the saved recipe; it cannot be saved simply because it is unchanged.
        QVERIFY(!e.copy.canSave());
        QVERIFY(e.desk->stale().contains(QStringLiteral("plans")));
        QVERIFY(!e.desk->stale().contains(QStringLiteral("recipes")));
        QTRY_VERIFY(toastTexts(e.win).contains(QStringLiteral("已存 · 改了只影响以后开的药")));
        // A lower bound only, so additional redraws do not break the test.
        QVERIFY(e.redraws >= 2);
    }

    // An update keeps the loaded recipe's order and sends a range as both days.
    void updateKeepsSort()
    {
        BackendFixture f;
        Editor e(f);
        // Has to finish before recipeById(5) is dereferenced below, since that looks in the loaded
        // list.
        await(e.desk->loadRecipes());
        f.server.on("PATCH", "/api/admin/treatment-recipes/5", Answer::json(obj("{\"data\": {\"id\": 5}}")));
        e.copy.open(*e.desk->recipeById(5));
        e.copy.daysMin = QStringLiteral("5");
        // Writing daysMin directly does not mark the form, so the flag is set by hand; without it
        // the save would have nothing to do.
        e.copy.changed = true;
        await(e.saver->save());
        const QJsonObject sent = sentTo(f, "PATCH", "/api/admin/treatment-recipes/5");
        QCOMPARE(sent.value("sort").toInt(), 3);
        QCOMPARE(sent.value("days_min").toInt(), 5);
        QCOMPARE(sent.value("days_max").toInt(), 7);
        QCOMPARE(e.copy.openId, 5);
        QCOMPARE(e.copy.name, QStringLiteral("鼻支"));
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("name taken with a message")
            << QByteArray("{\"code\": \"name_taken\", \"message\": \"「腹泻」已经有了\"}") << 409 << "「腹泻」已经有了";
        // Without a message from the server, the code name_taken selects the app's own text. The
        // other two rows show the server's message as it came.
        QTest::newRow("name taken bare") << QByteArray("{\"code\": \"name_taken\"}") << 409 << "已经有同名的方子了";
        QTest::newRow("server error") << QByteArray("{\"message\": \"坏了\"}") << 500 << "坏了";
    }
    // A refused save toasts and keeps the edits.
    void refusals()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QString, message);
        BackendFixture f;
        Editor e(f);
        f.server.on("POST", "/api/admin/treatment-recipes", Answer::json(obj(answer.constData()), status));
        e.copy = form(QStringLiteral("腹泻"), {line(QStringLiteral("蒙脱石"))});
        await(e.saver->save());
        QTRY_VERIFY2(toastTexts(e.win).contains(message), qPrintable(toastTexts(e.win).join('|')));
        QCOMPARE(e.copy.openId, 0);
        QVERIFY(e.copy.changed);
        QVERIFY(!e.copy.saving);
        // A taken name is a 409 as well, so this shows that the conflict question depends on the
        // code and not on the status.
        QCOMPARE(e.asked, 0);
    }

    // A read-only account is refused before anything is sent.
    void readOnlySendsNothing()
    {
        BackendFixture f;
        Backend::setReadOnly(true);
        Editor e(f);
        e.copy = form(QStringLiteral("腹泻"), {line(QStringLiteral("蒙脱石"))});
        await(e.saver->save());
        QTRY_VERIFY(toastTexts(e.win).contains(QStringLiteral("只读账号,无编辑权限")));
        QCOMPARE(f.server.count("POST", "/api/admin/treatment-recipes"), 0);
        Backend::setReadOnly(false);
    }

    void renameAnswer_data()
    {
        QTest::addColumn<bool>("withSpec");
        QTest::addColumn<QString>("renamed");
        QTest::newRow("spec text") << true << "阿莫(25 mg/片)";
        // Only the strength is removed and the unit 片 stays: a unit alone does not make a spec
        // text, so the generic suffix is used.
        QTest::newRow("no spec") << false << "阿莫(新规格)";
    }
    // "rename" gives the line a new name, unlinks it and waits for the user to save again.
    void renameAnswer()
    {
        QFETCH(bool, withSpec);
        QFETCH(QString, renamed);
        BackendFixture f;
        // Just a value to be overwritten; the callback replaces it with the conflict parsed from
        // the server's answer.
        TxSpecConflict seen = conflict(std::nullopt, std::nullopt);
        Editor e(f, &seen, QStringLiteral("rename"));
        f.server.on("POST", "/api/admin/treatment-recipes", Answer::json(obj(kConflict), 409));
        TxRecipeLine l = amoxLine();
        if (!withSpec)
            l.strengthMg.reset();
        // The drug in conflict is the second line, so the rename has to find its row by name and
        // cannot simply take the first.
        e.copy = form(QStringLiteral("鼻支"), {line(QStringLiteral("多西")), l});
        await(e.saver->save());
        QCOMPARE(e.asked, 1);
        QCOMPARE(seen.message(), QStringLiteral("阿莫的规格不对"));
        QCOMPARE(e.copy.rows[1].name, renamed);
        // With the id still set, the renamed line would go on pointing at library drug 4 instead
        // of being stored as a new drug.
        QVERIFY(!e.copy.rows[1].drugId);
        QVERIFY(e.copy.changed);
        QCOMPARE(f.server.count("POST", "/api/admin/treatment-recipes"), 1);
        QTRY_VERIFY(toastTexts(e.win).contains(QString("改成了「" + renamed + "」,再点一次保存会当新药入库")));
    }

    // A conflict that names no drug touches no line, the blank one included.
    void conflictWithoutADrugName()
    {
        TxRecipeForm f = form(QStringLiteral("鼻支"), {line(QStringLiteral("阿莫")), TxRecipeLine::blank()});
        // An empty search name would equal the blank line's name, so lineOf() has to refuse it
        // explicitly: -1 here, not 1.
        QCOMPARE(f.lineOf(QString()), -1);
        QVERIFY(!f.renameForConflict(QString()));
        QCOMPARE(f.rows[1].name, QString());
        QCOMPARE(f.lineOf(QStringLiteral("阿莫")), 0);
    }

    // "library" corrects the library's spec and saves again.
    void libraryAnswer()
    {
        BackendFixture f;
        Editor e(f, nullptr, QStringLiteral("library"));
        // The answers are used in order: the first POST meets the conflict, and the second, sent
        // after the library was corrected, succeeds with id 12.
        f.server.queue("POST", "/api/admin/treatment-recipes",
                       {Answer::json(obj(kConflict), 409), Answer::json(obj("{\"data\": {\"id\": 12}}"))});
        // Drug 4 is second in the list, so taking the first entry would patch the wrong drug.
        f.server.on("GET", "/api/admin/treatment-drugs",
                    Answer::json(obj("{\"drugs\": [{\"id\": 3, \"name\": \"多西\"}, {\"id\": 4, \"name\": \"阿莫\","
                                     " \"strength_mg\": 50, \"unit\": \"片\", \"min_step\": 0.25,"
                                     " \"usage_note\": \"饭后\"}]}")));
        f.server.on("PATCH", "/api/admin/treatment-drugs/4", Answer::json(obj("{}")));
        e.copy = form(QStringLiteral("鼻支"), {amoxLine()});
        await(e.saver->save());
        // The whole body is compared. Strength 25 and the unit come from the recipe line, while
        // min_step and usage_note are carried over from the library's entry, so correcting the
        // spec does not lose them.
        QCOMPARE(f.server.requestsTo("/api/admin/treatment-drugs/4").last().jsonObject(),
                 obj("{\"strength_mg\": 25, \"unit\": \"片\", \"min_step\": 0.25, \"usage_note\": \"饭后\"}"));
        QCOMPARE(f.server.count("POST", "/api/admin/treatment-recipes"), 2);
        QCOMPARE(e.copy.openId, 12);
        QTRY_VERIFY(toastTexts(e.win).contains(QStringLiteral("药品库里的「阿莫」改成了 25 mg/片")));
    }

    // A library without the drug gives an error toast and no second save.
    void libraryWithoutTheDrug()
    {
        BackendFixture f;
        Editor e(f, nullptr, QStringLiteral("library"));
        f.server.on("POST", "/api/admin/treatment-recipes", Answer::json(obj(kConflict), 409));
        f.server.on("GET", "/api/admin/treatment-drugs", Answer::json(obj("{\"drugs\": [{\"id\": 3, \"name\": \"多西\"}]}")));
        e.copy = form(QStringLiteral("鼻支"), {amoxLine()});
        await(e.saver->save());
        QTRY_VERIFY(toastTexts(e.win).contains(QStringLiteral("药品库里没找到「阿莫」")));
        QCOMPARE(f.server.count("POST", "/api/admin/treatment-recipes"), 1);
        QCOMPARE(f.server.count("PATCH", "/api/admin/treatment-drugs/4"), 0);
        QVERIFY(e.copy.changed);
    }

    // "先不存" leaves the recipe open, unsaved and changed.
    void noAnswerKeepsTheEdits()
    {
        BackendFixture f;
        Editor e(f, nullptr, std::nullopt);
        f.server.on("POST", "/api/admin/treatment-recipes", Answer::json(obj(kConflict), 409));
        e.copy = form(QStringLiteral("鼻支"), {amoxLine()});
        await(e.saver->save());
        QCOMPARE(e.asked, 1);
        // The spaces are still there: trimming applies to what is sent, never to the line being
        // edited.
        QCOMPARE(e.copy.rows[0].name, QStringLiteral(" 阿莫 "));
        QCOMPARE(e.copy.openId, 0);
        QVERIFY(e.copy.changed);
        QVERIFY(!e.copy.saving);
    }
};

MEWSTEAD_TEST(TestTxRecipeSave)
#include "test_tx_recipe_save.moc"
