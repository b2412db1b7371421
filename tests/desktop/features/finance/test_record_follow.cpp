// A saved bookkeeping record in every view that shows it: the detail's 编辑 keeps the
// linked pets in whichever form the record holds them and shows the saved values at once
// (编辑 again opens them), the journal shows a record booked with "入账再记" although the
// dialog was cancelled afterwards, and a row edited in the detail is patched in the list.
// The record's day reads the same calendar day in every zone.
#include "desktop/app/hooks/finance_hooks.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/finance/finance_area.h"
#include "desktop/features/finance/record_detail.h"
#include "desktop/features/finance/record_dialog.h"
#include "desktop/features/finance/transactions_view.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/kit/lists/master_detail_list.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/view_intents.h"

#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QTest>

using namespace mewstead::test;

namespace {

const QString kRecords = QStringLiteral("/api/admin/accounting/records");

// The journal's service: the categories, and records kept as they are written.
struct Book {
    BackendFixture f;
    QJsonArray records;
    qint64 nextId = 100;

    Book()
    {
        f.server.on("GET", "/api/admin/accounting/categories", [](const RecordedRequest &r) {
            QJsonArray list;
            if (r.queryValue("type") == u"0")
                list = QJsonArray{QJsonObject{{"id", 12}, {"name", "医疗"}, {"color", "#FF5252"}}};
            return Answer::json(QJsonObject{{"code", 0}, {"list", list}});
        });
        f.server.on("GET", kRecords, [this](const RecordedRequest &r) {
            QJsonArray list;
            for (const QJsonValue &v : std::as_const(records))
                if (!r.hasQuery("category_id") || QString::number(v.toObject().value("category_id").toInteger()) == r.queryValue("category_id"))
                    list.append(v);
            return Answer::json(QJsonObject{{"code", 0}, {"list", list}});
        });
        f.server.on("POST", kRecords, [this](const RecordedRequest &r) {
            QJsonObject rec = r.jsonObject();
            rec.insert("id", nextId);
            rec.insert("category_name", "医疗");
            records.prepend(rec);
            return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", nextId++}}}});
        });
        f.server.on("PUT", kRecords + "/*", [this](const RecordedRequest &r) {
            for (qsizetype i = 0; i < records.size(); ++i) {
                QJsonObject rec = records.at(i).toObject();
                if (QString::number(rec.value("id").toInteger()) != r.rest)
                    continue;
                const QJsonObject body = r.jsonObject();
                for (auto it = body.begin(); it != body.end(); ++it)
                    rec.insert(it.key(), it.value());
                records[i] = rec;
            }
            return Answer::json(QJsonObject{{"code", 0}});
        });
        // The dialog is the finance area's, opened through its hook as every view opens it.
        FinanceHooks::instance() = {};
        registerFinanceArea();
    }
    ~Book() { FinanceHooks::instance() = {}; }
    QList<QJsonObject> bodies(const QByteArray &method, const QString &path) const
    {
        QList<QJsonObject> out;
        for (const RecordedRequest &r : f.server.requestsTo(path))
            if (r.method == method)
                out << r.jsonObject();
        return out;
    }
};

// The journal in front on the stage, over the book's service.
struct Journal {
    WorkbenchController controller;
    OverlayWindow win{WindowSetup{.size = QSize(1200, 800)}};
    TransactionsView *view = nullptr;

    Journal()
    {
        controller.registerAsCurrent();
        controller.dispatch(rail(QStringLiteral("transactions")));
        view = new TransactionsView({}, &win.w);
        view->resize(1200, 800);
        view->show();
    }
};

RecordDialog *openedDialog(OverlayWindow &win)
{
    if (!QTest::qWaitFor([&win] {
            RecordDialog *d = win.inRoute<RecordDialog>();
            return d && d->categories(0) && d->isVisible();
        }))
        return nullptr;
    return win.inRoute<RecordDialog>();
}

QString amountLine(QWidget *panel)
{
    auto *l = panel->findChild<QLabel *>("record-amount-line");
    return l ? l->text() : QString();
}

} // namespace

class TestRecordFollow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void anEditFromTheDetail_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QJsonValue>("sentPets"); // undefined: no "pet_ids" in the body
        const QJsonObject base{{"id", 9}, {"type", 0}, {"category_id", 12}, {"amount", "88"}, {"record_date", 1}};
        QJsonObject maps = base;
        maps.insert("pets", QJsonArray{QJsonObject{{"id", 5}, {"name", "糯米"}}});
        QJsonObject ids = base;
        ids.insert("pet_ids", QJsonArray{5, 6});
        QTest::newRow("pets as maps") << maps << QJsonValue(QJsonArray{5});
        QTest::newRow("pets as ids") << ids << QJsonValue(QJsonArray{5, 6});
        QTest::newRow("read without pets") << base << QJsonValue(QJsonValue::Undefined);
    }
    void anEditFromTheDetail()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QJsonValue, sentPets);
        Book b;
        OverlayWindow win(WindowSetup{.size = QSize(1000, 900)});
        int changed = 0;
        auto *panel = new RecordDetailPanel(record, [&changed] { ++changed; }, &win.w);
        panel->resize(500, 800);
        panel->show();
        QCOMPARE(amountLine(panel), u"-¥88.00"_qs);

        QTRY_VERIFY(panel->findChild<QWidget *>("record-edit")->isVisible());
        win.clickOn(panel->findChild<QWidget *>("record-edit"));
        RecordDialog *d = openedDialog(win);
        QVERIFY(d);
        QCOMPARE(d->amountField()->text(), u"88.00"_qs);
        d->amountField()->setText(QStringLiteral("120"));
        win.tap(d->shell()->primaryButton());
        QTRY_COMPARE(b.bodies("PUT", kRecords + "/9").size(), 1);
        const QJsonObject sent = b.bodies("PUT", kRecords + "/9").first();
        QCOMPARE(sent.value("amount").toString(), u"120.00"_qs);
        // The pets go back as they were read, and not at all when the record came without them.
        QCOMPARE(sent.value("pet_ids"), sentPets);
        QCOMPARE(sent.contains("pet_ids"), !sentPets.isUndefined());

        // The detail shows the saved amount, and 编辑 again opens it.
        QTRY_COMPARE(amountLine(panel), u"-¥120.00"_qs);
        QTRY_COMPARE(changed, 1);
        QTRY_VERIFY(!win.inRoute<RecordDialog>());
        win.clickOn(panel->findChild<QWidget *>("record-edit"));
        d = openedDialog(win);
        QVERIFY(d);
        QCOMPARE(d->amountField()->text(), u"120.00"_qs);
        QCOMPARE(d->pets().size(), int(sentPets.toArray().size()));
        win.tap(d->shell()->cancelButton());
        QTRY_VERIFY(!win.inRoute<RecordDialog>());
    }

    // "入账再记" saves, and 取消 afterwards answers false: the journal still shows the record.
    void aRecordBookedAgainShowsInTheJournal()
    {
        Book b;
        Journal j;
        OverlayWindow &win = j.win;
        TransactionsView *view = j.view;
        QTRY_VERIFY(view->list()->bodyState() != u"skeleton");
        QVERIFY(view->list()->items().isEmpty());

        QWidget *add = view->findChild<QWidget *>("md-add");
        QTRY_VERIFY(add && add->isVisible());
        win.clickOn(add);
        RecordDialog *d = openedDialog(win);
        QVERIFY(d);
        QTRY_VERIFY(d->findChild<QWidget *>("record-cat-12"));
        win.tap(d->findChild<QWidget *>("record-cat-12"));
        QTRY_COMPARE(d->categoryId(), 12);
        d->amountField()->setText(QStringLiteral("66"));
        win.tap(d->shell()->secondaryButton());
        QTRY_COMPARE(b.bodies("POST", kRecords).size(), 1);
        QTRY_VERIFY(!d->busy());
        win.tap(d->shell()->cancelButton());
        QTRY_VERIFY(!win.inRoute<RecordDialog>());
        QTRY_COMPARE(view->list()->items().size(), 1);
        QCOMPARE(view->list()->items().first().value("id").toInteger(), 100);
    }

    // A row edited in the detail beside the journal takes the saved values in the list.
    void anEditPatchesTheJournalRow()
    {
        Book b;
        b.records = QJsonArray{QJsonObject{{"id", 9}, {"type", 0}, {"category_id", 12}, {"category_name", "医疗"},
                                           {"amount", "88"}, {"record_date", 1}}};
        Journal j;
        OverlayWindow &win = j.win;
        TransactionsView *view = j.view;
        QTRY_COMPARE(view->list()->items().size(), 1);
        QListView *rows = view->list()->listView();
        QTRY_VERIFY(rows->isVisible() && rows->model()->rowCount() > 0);
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(0, 0)).center());
        RecordDetailPanel *panel = nullptr;
        QTRY_VERIFY((panel = qobject_cast<RecordDetailPanel *>(view->list()->detailView())));
        QTRY_VERIFY(panel->findChild<QWidget *>("record-edit")->isVisible());
        win.clickOn(panel->findChild<QWidget *>("record-edit"));
        RecordDialog *d = openedDialog(win);
        QVERIFY(d);
        d->amountField()->setText(QStringLiteral("99.5"));
        win.tap(d->shell()->primaryButton());
        QTRY_COMPARE(b.bodies("PUT", kRecords + "/9").size(), 1);
        QTRY_COMPARE(view->list()->items().first().value("amount").toString(), u"99.50"_qs);
        QTRY_COMPARE(amountLine(view->list()->detailView()), u"-¥99.50"_qs);
    }

    // An edit in the journal while a drill into it is kept behind (the overview's 总支出 opened
    // it): the selection and the detail stay on the record edited, and the drill behind, which
    // reloads for the change, picks none of its rows for the journal in front.
    void anEditKeepsItsSelectionBesideADrill()
    {
        Book b;
        b.records = QJsonArray{QJsonObject{{"id", 9}, {"type", 0}, {"category_id", 12}, {"category_name", "医疗"},
                                           {"amount", "88"}, {"record_date", 2}},
                               QJsonObject{{"id", 10}, {"type", 0}, {"category_id", 13}, {"category_name", "猫粮"},
                                           {"amount", "30"}, {"record_date", 1}}};
        WorkbenchController controller;
        controller.registerAsCurrent();
        OverlayWindow win(WindowSetup{.size = QSize(1200, 800)});
        const QJsonObject drillParams{{"id", "drill-0-13-1"}, {"type", 0}, {"category_id", 13}, {"category_name", "猫粮"}};
        controller.dispatch(ViewIntent{QStringLiteral("transactions"), drillParams, ViewSource::rail});
        auto *drill = new TransactionsView(drillParams, &win.w);
        drill->resize(1200, 800);
        QTRY_COMPARE(drill->list()->items().size(), 1);
        // Back to the journal itself, the drill kept behind it as the stage keeps it.
        controller.dispatch(rail(QStringLiteral("transactions")));
        auto *view = new TransactionsView({}, &win.w);
        view->resize(1200, 800);
        view->show();
        QTRY_COMPARE(view->list()->items().size(), 2);
        QListView *rows = view->list()->listView();
        QTRY_VERIFY(rows->isVisible() && rows->model()->rowCount() > 0);
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(0, 0)).center());
        QTRY_COMPARE(controller.stageSelection(), std::optional<QString>(u"9"_qs));
        RecordDetailPanel *panel = nullptr;
        QTRY_VERIFY((panel = qobject_cast<RecordDetailPanel *>(view->list()->detailView())));
        QTRY_VERIFY(panel->findChild<QWidget *>("record-edit")->isVisible());

        // The save also brings a record into the drill's category, so that its reload is seen.
        b.records.append(QJsonObject{{"id", 11}, {"type", 0}, {"category_id", 13}, {"category_name", "猫粮"},
                                     {"amount", "12"}, {"record_date", 3}});
        win.clickOn(panel->findChild<QWidget *>("record-edit"));
        RecordDialog *d = openedDialog(win);
        QVERIFY(d);
        d->amountField()->setText(QStringLiteral("99.5"));
        win.tap(d->shell()->primaryButton());
        QTRY_COMPARE(b.bodies("PUT", kRecords + "/9").size(), 1);
        QTRY_COMPARE(drill->list()->items().size(), 2);
        QTRY_COMPARE(view->list()->items().size(), 3);
        QCOMPARE(controller.stageSelection(), std::optional<QString>(u"9"_qs));
        QTRY_COMPARE(amountLine(view->list()->detailView()), u"-¥99.50"_qs);
        auto *shown = qobject_cast<RecordDetailPanel *>(view->list()->detailView());
        QVERIFY(shown && shown->record());
        QCOMPARE(shown->record()->value("id").toInteger(), 9);
    }

    // A picked day is a calendar day: the same day in the detail, the journal's row and the
    // dialog in every zone; an instant (a day never picked) reads as its Beijing day, the business
    // day every view shows.
    void daysReadTheSameInEveryZone()
    {
        Book b;
        const qint64 picked = *CalendarDate::encode(QDate(2025, 3, 7));
        const qint64 instant = QDateTime(QDate(2025, 3, 9), QTime(23, 30), QTimeZone(8 * 3600)).toMSecsSinceEpoch();
        OverlayWindow win(WindowSetup{.size = QSize(1000, 900)});
        for (const auto &[value, shown] : {std::pair{picked, u"2025-03-07"_qs}, std::pair{instant, u"2025-03-09"_qs}}) {
            const QJsonObject record{{"id", 9}, {"type", 0}, {"category_id", 12}, {"amount", 1}, {"record_date", value}};
            auto *panel = new RecordDetailPanel(record, {}, &win.w);
            panel->resize(500, 800);
            panel->show();
            QCOMPARE(panel->findChild<QLabel *>(u"record-fact-记账日期"_qs)->text(), shown);
            QCOMPARE(TransactionsView::tile(record, false).status, shown.mid(5));
            QTRY_VERIFY(panel->findChild<QWidget *>("record-edit")->isVisible());
            win.clickOn(panel->findChild<QWidget *>("record-edit"));
            RecordDialog *d = openedDialog(win);
            QVERIFY(d);
            QCOMPARE(d->findChild<LabeledDate *>("record-date")->shownText(), shown);
            // Saved untouched, the day goes back as it was read.
            win.tap(d->shell()->primaryButton());
            QTRY_VERIFY(!win.inRoute<RecordDialog>());
            QCOMPARE(b.bodies("PUT", kRecords + "/9").last().value("record_date").toInteger(), value);
            delete panel;
        }
    }
};
MEWSTEAD_TEST(TestRecordFollow)

#include "test_record_follow.moc"
