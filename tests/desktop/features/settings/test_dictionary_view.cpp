/*
 * Opens a DictionaryView in a window over a faked backend and checks loading, adding, editing and
 * deleting entries by what the server receives and what the screen then shows. Each test builds
 * its own Dictionaries and waits for the two variety rows; those that change something then act
 * through clicks and the sheet or dialog that opens. Request counts tell whether a section loaded
 * again, and a spy on RecordChanges tells whether the rest of the app heard that cats changed. The
 * spy is made after the first load, so only what the action causes is counted.
 */
#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/settings/dictionary_view.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/pieces/list_row.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace mewstead::test;

namespace {

// The path is also the section's key: box(), revision() and the object name of the add button take
// it, and the routes for adding, updating and deleting are built on it.
const QString kVarieties = QStringLiteral("/api/admin/cat/varieties");
const QString kTags = QStringLiteral("/api/admin/cat/tags");

// Members are destroyed in reverse order, so the window and the view inside it go while the
// backend still stands.
struct Dictionaries {
    BackendFixture f;
    OverlayWindow win{{.activate = true}};
    ToastLog *toasts = nullptr;
    DictionaryView *view = nullptr;

    Dictionaries()
    {
        // The second entry has no id, no group and an empty name, which is what the fallback texts
        // and the update to id 0 are tested with.
        f.server.on("GET", kVarieties,
                    Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 1}, {"name", "布偶猫"}, {"group_name", "长毛"}},
                                                                 QJsonObject{{"name", ""}}}}}));
        f.server.on("GET", kTags, Answer::json(QJsonObject{{"data", QJsonArray{}}}));
        f.server.on("POST", kVarieties + "/add", Answer::json(QJsonObject{{"code", 0}}));
        f.server.on("PUT", kVarieties + "/update/*", Answer::json(QJsonObject{{"code", 0}}));
        f.server.on("DELETE", kVarieties + "/delete/*", Answer::json(QJsonObject{{"code", 0}}));
        toasts = new ToastLog(win.host()->toastLayer());
        view = new DictionaryView(&win.w);
        view->resize(900, 700);
        view->show();
    }

    QList<ListRowW *> rows(const QString &base) const
    {
        return view->box(base)->findChildren<ListRowW *>(QStringLiteral("entry"));
    }
    // Hidden labels are listed too, as findChildren does not look at visibility.
    QStringList texts(QWidget *w) const
    {
        QStringList out;
        for (QLabel *l : w->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                out << l->text();
        return out;
    }
    FormSheetView *sheet() const { return win.opened<FormSheetView>(); }
    // The cats told changed (without naming them) since the spy was made.
    static int catsTold(const QSignalSpy &spy)
    {
        int n = 0;
        // The condition adds 1 or 0: a change of kind cat with an empty second argument counts,
        // one that names a cat does not.
        for (const QList<QVariant> &c : spy)
            n += c.at(0).toString() == RecordChanges::cat && c.at(1).toString().isEmpty();
        return n;
    }
};

} // namespace

class TestDictionaryView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Reduced motion is a global setting; cleanup runs after a failed test too and puts it back.
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    void rowsFallBackToTheNoun()
    {
        Dictionaries d;
        QTRY_COMPARE(d.rows(kVarieties).size(), 2);
        QVERIFY(d.texts(d.rows(kVarieties).at(0)).contains(QStringLiteral("布偶猫")));
        QVERIFY(d.texts(d.rows(kVarieties).at(0)).contains(QStringLiteral("长毛")));
        const QStringList unnamed = d.texts(d.rows(kVarieties).at(1));
        QVERIFY(unnamed.contains(QStringLiteral("品种")));
        QVERIFY(unnamed.contains(QStringLiteral("品种库")));
        QVERIFY(d.rows(kVarieties).at(0)->showsDivider());
        QVERIFY(!d.rows(kVarieties).at(1)->showsDivider());
        QTRY_VERIFY(d.texts(d.view->box(kTags)).contains(QStringLiteral("还没有标签词条")));
    }

    // Adding refuses an empty name in the sheet; a good one is trimmed and only its section reloads.
    void addTrimsAndReloadsOnlyItsSection()
    {
        Dictionaries d;
        QTRY_COMPARE(d.rows(kVarieties).size(), 2);
        // The tags' first load must be counted before the add, or its late arrival would pass for
        // a reload.
        QTRY_COMPARE(d.f.server.count("GET", kTags), 1);
        QSignalSpy told(&RecordChanges::instance(), &RecordChanges::changed);
        d.win.clickOn(d.view->findChild<QWidget *>(QStringLiteral("add:") + kVarieties));
        QTRY_VERIFY(d.sheet());
        QCOMPARE(d.sheet()->title(), QStringLiteral("新增品种"));
        d.sheet()->controller("name")->setText(QStringLiteral("   "));
        d.sheet()->submit();
        QTRY_VERIFY(d.sheet()->error().contains(QStringLiteral("请输入名称")));
        QCOMPARE(d.f.server.count(kVarieties + "/add"), 0);
        d.sheet()->controller("name")->setText(QStringLiteral(" 缅因猫 "));
        d.sheet()->submit();
        QTRY_COMPARE(d.f.server.count(kVarieties + "/add"), 1);
        QCOMPARE(d.f.server.requestsTo(kVarieties + "/add").first().jsonObject(), (QJsonObject{{"name", "缅因猫"}}));
        // Two GETs are the first load and the one reload after the add; the revision goes from 0
        // to 1 with it.
        QTRY_COMPARE(d.f.server.count("GET", kVarieties), 2);
        QCOMPARE(d.view->revision(kVarieties), 1);
        // A request that must not come cannot be waited for, so a stray reload of the tags gets 50
        // ms to show itself.
        QTest::qWait(50);
        QCOMPARE(d.f.server.count("GET", kTags), 1);
        QCOMPARE(d.view->revision(kTags), 0);
        QCOMPARE(Dictionaries::catsTold(told), 0); // no cat carries a new entry yet
    }

    // Editing sends what the field holds, an empty name too; an entry without an id goes to 0.
    void editSendsEvenAnEmptyName()
    {
        Dictionaries d;
        QTRY_COMPARE(d.rows(kVarieties).size(), 2);
        QSignalSpy told(&RecordChanges::instance(), &RecordChanges::changed);
        d.win.clickOn(d.rows(kVarieties).at(1)->findChild<QWidget *>(QStringLiteral("edit")));
        QTRY_VERIFY(d.sheet());
        QCOMPARE(d.sheet()->title(), QStringLiteral("编辑品种"));
        d.sheet()->submit();
        QTRY_COMPARE(d.f.server.count(kVarieties + "/update/0"), 1);
        QCOMPARE(d.f.server.requestsTo(kVarieties + "/update/0").first().jsonObject(), (QJsonObject{{"name", ""}}));
        QTRY_COMPARE(d.f.server.count("GET", kVarieties), 2);
        // A renamed entry is what the cats that carry it show: the register and the dossiers follow.
        QCOMPARE(Dictionaries::catsTold(told), 1);
    }

    void deleteAsksThenReportsItsOutcome_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("toast");
        // The GETs in total, first load included: 2 is that load and a reload, 1 the first load
        // alone.
        QTest::addColumn<int>("reloads");
        QTest::newRow("deleted") << Answer::json(QJsonObject{{"code", 0}}) << QStringLiteral("已删除") << 2;
        QTest::newRow("refused") << Answer::json(QJsonObject{{"error", "使用中"}}, 409) << QStringLiteral("删除失败:") << 1;
    }
    void deleteAsksThenReportsItsOutcome()
    {
        QFETCH(Answer, answer);
        QFETCH(QString, toast);
        QFETCH(int, reloads);
        Dictionaries d;
        d.f.server.on("DELETE", kVarieties + "/delete/*", answer);
        QTRY_COMPARE(d.rows(kVarieties).size(), 2);
        QSignalSpy told(&RecordChanges::instance(), &RecordChanges::changed);
        d.win.clickOn(d.rows(kVarieties).at(0)->findChild<QWidget *>(QStringLiteral("delete")));
        QTRY_COMPARE(d.win.routes().size(), 1);
        QVERIFY(d.texts(d.win.routes().first()).contains(QStringLiteral("删除品种「布偶猫」?")));
        // True is the answer yes; the DELETE then carries the row's id 1 at the end of its path.
        d.win.routes().first()->pop(true);
        QTRY_COMPARE(d.f.server.count(kVarieties + "/delete/1"), 1);
        QTRY_VERIFY(!d.toasts->shown.isEmpty());
        // Only the start is compared, so the refused case leaves open the reason that follows the
        // colon.
        QVERIFY2(d.toasts->shown.first().startsWith(toast), qPrintable(d.toasts->shown.first()));
        QTRY_COMPARE(d.f.server.count("GET", kVarieties), reloads);
        // The server's list stays the same in this test, so a reload after a deletion also draws
        // two rows.
        QCOMPARE(d.rows(kVarieties).size(), 2);
        QCOMPARE(Dictionaries::catsTold(told), reloads - 1); // told only when the entry went
    }
};

MEWSTEAD_TEST(TestDictionaryView)
#include "test_dictionary_view.moc"
