/*
 * Checks the weighing sheet, the care_api calls behind it, the trend chart and the weight view
 * against a loopback server. Data goes from the sheet as grams text to the server, and from there
 * into each view, which draws it in the unit held by WeightUnitPref. That unit, the theme mode,
 * reduced motion and the read-only flag are shared by the whole process, so a test sets what it
 * needs before building widgets and puts it back at the end. Answers are registered before a view
 * gets its cat, since setCat starts the reading.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/app/care/care_records.h"
#include "desktop/app/prefs/weight_unit_pref.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/features/care/weight_chart.h"
#include "desktop/features/care/weight_sheet.h"
#include "desktop/features/care/weight_view.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/theme/at.h"
#include "shared/core/net/errors.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QJsonArray>
#include <QPainter>
#include <QTest>

using namespace mewstead::test;

namespace {

// Themed, unlike a bare overlay window, because these tests read painted text, font weights and
// screenshots.
struct SheetWindow : OverlayWindow {
    SheetWindow() : OverlayWindow(WindowSetup{.size = QSize(900, 900), .themed = true}) {}
    // Null before the sheet has opened and again once it has closed; tests wait on both.
    FormSheetView *sheet() const { return route() ? route()->findChild<FormSheetView *>() : nullptr; }
    QStringList toastTexts() const
    {
        QStringList out;
        for (ToastView *t : host()->toastLayer()->findChildren<ToastView *>())
            out << t->message();
        return out;
    }
};

// The weight view of cat 12, 团子, shown in the window.
WeightView *catWeights(SheetWindow &win)
{
    // The window's widget owns the view, so callers may keep the pointer as long as the window
    // lives.
    auto *view = new WeightView(&win.w);
    view->resize(800, 800);
    view->show();
    view->setCat(QJsonObject{{"id", 12}, {"name", "团子"}});
    return view;
}

// Ids start at 40, weights rise by 60 g and the times are a week apart. Every second weight is
// text, so both forms get read: weighings(2) holds id 40 with the number 3200 and id 41 with
// "3260.0".
QJsonArray weighings(int n)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QJsonObject{{"id", 40 + i},
                               {"weight", i % 2 ? QJsonValue(QString::number(3200 + 60 * i) + ".0") : QJsonValue(3200 + 60 * i)},
                               {"created_at", 1'764'000'000'000LL + qint64(i) * 7 * 86'400'000LL}});
    return out;
}

// Looks for the exact text in plain labels and in rolling numbers, because the view uses both.
// Hidden widgets count too, so this says that a text is present, not that it can be seen.
bool showsText(QWidget *root, const QString &text)
{
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->text() == text)
            return true;
    for (RollingNumber *n : root->findChildren<RollingNumber *>())
        if (n->text() == text)
            return true;
    return false;
}

// The folder lies beside the program's own and is made when needed, so saving does not fail on a
// first run.
QString shotPath(const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/care");
    QDir().mkpath(dir);
    return dir + u'/' + name + QStringLiteral(".png");
}

} // namespace

class TestWeights : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void savingInKilogramsSendsGramsTextAndPrefersKilograms()
    {
        BackendFixture f;
        f.server.on("POST", "/api/admin/cat/planes/weights/cat", Answer::json(QJsonObject{{"code", 0}}));
        WeightUnitPref::setUnit(WeightUnit::grams);
        SheetWindow win;
        auto showing = recordWeightSheet(&win.w, 12, QStringLiteral("团子"));
        QTRY_VERIFY(win.sheet());
        FormSheetView *sheet = win.sheet();
        QCOMPARE(sheet->title(), u"记录「团子」体重"_qs);
        // The time is taken when the sheet opens. It is compared with the body at the end, after a
        // refusal and a change of unit, to show that neither moved it.
        const qint64 openedAt = qint64(sheet->values().value("created_at").toDouble());
        QVERIFY(openedAt > 0);

        // A jin is 500 g, so 120 jin would be 60 kg. The sheet stops at 100 jin and names the unit
        // as the likely slip, before any request.
        sheet->chooseOption("unit", "jin");
        sheet->controller("weight")->setText("120");
        sheet->submit();
        QTRY_COMPARE(sheet->error(), u"最多 100 斤,请核对单位"_qs);
        QCOMPARE(f.server.count("/api/admin/cat/planes/weights/cat"), 0);
        // The sheet's own check reads as what to mend, not as a failed save.
        const auto painted = [sheet] {
            // Collects what is really painted, afresh on each call, since the message must be on
            // the screen and not just in error().
            QString all;
            for (const ScreenText &t : screenTexts(sheet))
                all += t.text;
            return all;
        };
        QTRY_VERIFY2(painted().contains(u"最多 100 斤,请核对单位"_qs), qPrintable(painted()));
        QVERIFY2(!painted().contains(u"保存失败"_qs), qPrintable(painted()));
        // A refusal by the sheet's own check does not store the unit that was chosen; the
        // preference is still grams, not jin.
        QCOMPARE(WeightUnitPref::unit(), WeightUnit::grams);

        sheet->chooseOption("unit", "kg");
        // 4.2 kg is sent as "4200.0": always grams, as text with one decimal, whatever unit was
        // typed.
        sheet->controller("weight")->setText("4.2");
        sheet->submit();
        QVERIFY(await(std::move(showing)));
        const QJsonObject body = f.server.requestsTo("/api/admin/cat/planes/weights/cat").first().jsonObject();
        QCOMPARE(body.value("weights").toArray(),
                 (QJsonArray{QJsonObject{{"id", 12}, {"weight", "4200.0"}}}));
        QCOMPARE(body.value("created_at").toInteger(), openedAt);
        // Once the weighing is accepted, its unit becomes the preferred one.
        QCOMPARE(WeightUnitPref::unit(), WeightUnit::kilogram);
        WeightUnitPref::setUnit(WeightUnit::grams);
    }

    void readOnlyOpensNothing()
    {
        BackendFixture f;
        Backend::setReadOnly(true);
        SheetWindow win;
        // The sheet answers false straight away and opens no route, so nobody fills in a form that
        // cannot be saved.
        QVERIFY(!await(recordWeightSheet(&win.w, 12, QStringLiteral("团子"))));
        QVERIFY(!win.route());
        bool refused = false;
        // The call below the screens refuses as well, with an exception of its own type, so a
        // caller that skips the check still sends nothing.
        try {
            await(care_api::deleteWeighing(QJsonValue(5)));
        } catch (const ReadOnlyException &) {
            refused = true;
        }
        QVERIFY(refused);
        Backend::setReadOnly(false);
        // Counts requests on all routes, so neither the sheet nor the deletion reached the server.
        QCOMPARE(f.server.count(), 0);
    }

    void weighingRequestsTakeOnlyPlainIds()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cat/planes/weights/cat/*",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{QJsonObject{{"id", 1}, {"weight", "4200"}}}}}));
        f.server.on("DELETE", "/api/admin/cat/weights/*", Answer::json(QJsonObject{{"code", 0}}));
        // An id may come as text or as a number: "7" and 3 both end up as plain digits in the
        // path.
        QCOMPARE(await(care_api::weighings(QJsonValue("7"))).size(), 1);
        QCOMPARE(f.server.last().path, u"/api/admin/cat/planes/weights/cat/7"_qs);
        await(care_api::deleteWeighing(QJsonValue(3)));
        QCOMPARE(f.server.last().path, u"/api/admin/cat/weights/3/delete"_qs);
        const int sent = f.server.count();
        // An id becomes part of the path, so one with slashes would lead to another route. Text of
        // that kind, a negative number and a missing value all throw before anything is sent,
        // which the unchanged count confirms.
        for (const QJsonValue &bad : {QJsonValue("5/../x"), QJsonValue(-2), QJsonValue()}) {
            QVERIFY_THROWS_EXCEPTION(AppError, await(care_api::weighings(bad)));
            QVERIFY_THROWS_EXCEPTION(AppError, await(care_api::deleteWeighing(bad)));
        }
        QCOMPARE(f.server.count(), sent);
    }

    void chartDrawsEqualWeightsAndTimes()
    {
        const bool reduced = AT::reduceMotion();
        AT::setReduceMotion(true);
        // Three equal points give a range of zero for both time and weight, so scaling by the
        // range would divide by zero. They have to land on a definite spot: x 24, y 156 in an
        // image 180 high. Reduced motion is set before the chart is made, and its progress is
        // complete from the start.
        WeightTrendChart chart({{0, 4000}, {0, 4000}, {0, 4000}});
        QCOMPARE(chart.progress(), 1.0);
        QImage image(400, 180, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            WeightTrendChart::paintTrend(p, chart.points(), 1, image.size());
        }
        // Every point on the bottom line at the left margin: the newest marker is there.
        QVERIFY(qAlpha(image.pixel(24, 156)) > 0);
        // The middle stays empty, so the mark found at the margin is not part of a filled
        // background.
        QCOMPARE(qAlpha(image.pixel(200, 90)), 0);
        AT::setReduceMotion(false);
        // With motion allowed, the chart starts at 0 and gets to 1 by itself.
        WeightTrendChart animated({{0, 4000}, {100, 4100}});
        QCOMPARE(animated.progress(), 0.0);
        QTRY_COMPARE(animated.progress(), 1.0);
        AT::setReduceMotion(reduced);
    }

    void viewShowsOneOrManyWeighings_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("count");
        QTest::newRow("dark, one") << "dark" << 1;
        QTest::newRow("dark, five") << "dark" << 5;
        QTest::newRow("light, one") << "light" << 1;
        QTest::newRow("light, five") << "light" << 5;
    }
    void viewShowsOneOrManyWeighings()
    {
        QFETCH(QString, mode);
        QFETCH(int, count);
        // The mode and the unit are set before the view exists, so its first drawing already uses
        // them.
        AT::applyMode(mode);
        WeightUnitPref::setUnit(WeightUnit::grams);
        BackendFixture f;
        f.server.on("GET", "/api/admin/cat/planes/weights/cat/12",
                    Answer::json(QJsonObject{{"code", 0}, {"data", weighings(count)}}));
        SheetWindow win;
        auto *view = new WeightView(&win.w);
        view->setGeometry(24, 24, 852, 852);
        view->show();
        view->setCat(QJsonObject{{"id", 12}, {"name", "团子"}});
        QTRY_VERIFY(showsText(view, u"记录数"_qs));
        // A trend needs two points: with one weighing there is no chart and a dash stands in the
        // figures, with five there is a chart and no dash.
        QCOMPARE(view->findChildren<WeightTrendChart *>().size(), count >= 2 ? 1 : 0);
        QCOMPARE(showsText(view, u"—"_qs), count == 1);
        // The first weighing is a day picked in the sheet (00:00 on 11-25 in UTC+8): that day in every zone.
        QVERIFY(showsText(view, u"2025-11-25 称重"_qs));
        // Waits for the line to be drawn to its end, or the screenshot would catch it half way.
        if (count == 5)
            QTRY_COMPARE(view->findChild<WeightTrendChart *>()->progress(), 1.0);
        // The picture is written under a name such as dark-weights-5 and not compared with
        // another; it is there to be looked at.
        win.w.grab().save(shotPath(mode + QStringLiteral("-weights-%1").arg(count)));
        AT::applyMode(QStringLiteral("dark"));
    }

    // A unit switch draws the list in hand again in the new unit: no new request, no skeleton.
    void aUnitSwitchRedrawsWithoutLoading()
    {
        const bool reduced = AT::reduceMotion();
        AT::setReduceMotion(true);
        WeightUnitPref::setUnit(WeightUnit::grams);
        BackendFixture f;
        const QString path = QStringLiteral("/api/admin/cat/planes/weights/cat/12");
        f.server.on("GET", path, Answer::json(QJsonObject{{"code", 0}, {"data", weighings(2)}}));
        SheetWindow win;
        WeightView *view = catWeights(win);
        // 3260 is the newer weight of weighings(2). The expression is formatted in the unit of the
        // moment, so the same line after the switch expects a different text.
        QTRY_VERIFY(showsText(view, WeightUnitPref::text(3260)));
        auto *box = view->findChild<AsyncBoxBase *>();
        QVERIFY(box);
        // Each pill of the switch is named "unit:" followed by the word for its unit.
        QWidget *unit = view->findChild<QWidget *>(QStringLiteral("unit:") + weightUnitWord(WeightUnit::jin));
        QVERIFY(unit);
        win.clickOn(unit);
        QCOMPARE(WeightUnitPref::unit(), WeightUnit::jin);
        QTRY_VERIFY(showsText(view, WeightUnitPref::text(3260)));
        // Three signs together rule out a reload: the same box is still there, it is in its Shown
        // phase, and the server has had one request.
        QCOMPARE(view->findChild<AsyncBoxBase *>(), box);
        QCOMPARE(box->phase(), AsyncBoxBase::Phase::Shown);
        QCOMPARE(f.server.count(path), 1);
        WeightUnitPref::setUnit(WeightUnit::grams);
        AT::setReduceMotion(reduced);
    }

    // A unit picked in the sheet opened from the view is the one the switch shows afterwards, whether
    // the weighing was saved or the sheet was left after a refusal.
    void theSwitchFollowsTheUnitOfTheSheet_data()
    {
        // The status is what the server answers to the weighing; the sheet's own check passes in
        // both rows.
        QTest::addColumn<int>("status");
        QTest::newRow("saved") << 200;
        QTest::newRow("refused, then left") << 500;
    }
    void theSwitchFollowsTheUnitOfTheSheet()
    {
        QFETCH(int, status);
        const bool reduced = AT::reduceMotion();
        AT::setReduceMotion(true);
        WeightUnitPref::setUnit(WeightUnit::grams);
        BackendFixture f;
        f.server.on("GET", "/api/admin/cat/planes/weights/cat/12",
                    Answer::json(QJsonObject{{"code", 0}, {"data", weighings(2)}}));
        f.server.on("POST", "/api/admin/cat/planes/weights/cat", Answer::json(QJsonObject{{"code", 0}}, status));
        SheetWindow win;
        WeightView *view = catWeights(win);
        QTRY_VERIFY(showsText(view, WeightUnitPref::text(3260)));
        // Reads the switch as the user sees it: the chosen pill is the one in demi-bold, and its
        // unit is the name without the five characters of "unit:". A list is returned so that no
        // pill or two pills chosen would fail the comparison.
        const auto selectedUnit = [view] {
            QStringList on;
            for (QWidget *pill : view->findChildren<QWidget *>()) {
                if (!pill->objectName().startsWith(u"unit:"_qs) || !pill->isVisible())
                    continue;
                if (pill->findChild<QLabel *>()->font().weight() == QFont::DemiBold)
                    on << pill->objectName().mid(5);
            }
            return on;
        };
        QCOMPARE(selectedUnit(), QStringList{u"g"_qs});
        QLabel *add = nullptr;
        // The button is found by its words, since it has no object name to go by here.
        for (QLabel *l : view->findChildren<QLabel *>())
            if (l->text() == u"记录体重"_qs)
                add = l;
        QVERIFY(add);
        win.clickOn(add);
        QTRY_VERIFY(win.sheet());
        win.sheet()->chooseOption("unit", "kg");
        win.sheet()->controller("weight")->setText("4.2");
        win.sheet()->submit();
        QTRY_COMPARE(f.server.count("/api/admin/cat/planes/weights/cat"), 1);
        // A refusal by the server keeps the sheet open with its error, so it has to be left by
        // hand before the switch can be looked at.
        if (status != 200) {
            QTRY_VERIFY(!win.sheet()->error().isEmpty());
            win.sheet()->cancel();
        }
        QTRY_VERIFY(!win.sheet());
        // The unit is kept even when the server refused the weighing. That differs from a refusal
        // by the sheet's own check, which leaves the old unit in place.
        QCOMPARE(WeightUnitPref::unit(), WeightUnit::kilogram);
        QTRY_COMPARE(selectedUnit(), QStringList{u"kg"_qs});
        QVERIFY(showsText(view, WeightUnitPref::text(3260)));
        WeightUnitPref::setUnit(WeightUnit::grams);
        AT::setReduceMotion(reduced);
    }

    // A weighing recorded or deleted in one weight view is told: every view of that cat reads its
    // weighings again (the one that wrote it once), a view of another cat does not.
    void aWeighingIsFollowedByEveryViewOfItsCat()
    {
        const bool reduced = AT::reduceMotion();
        AT::setReduceMotion(true);
        BackendFixture f;
        f.server.on("GET", "/api/admin/cat/planes/weights/cat/*",
                    Answer::json(QJsonObject{{"code", 0}, {"data", weighings(2)}}));
        f.server.on("POST", "/api/admin/cat/planes/weights/cat", Answer::json(QJsonObject{{"code", 0}}));
        f.server.on("DELETE", "/api/admin/cat/weights/*", Answer::json(QJsonObject{{"code", 0}}));
        SheetWindow win;
        WeightView *view = catWeights(win);
        // These two views get no show() here, yet they read their weighings and follow changes
        // like the first.
        auto *beside = new WeightView(&win.w);
        beside->setCat(QJsonObject{{"id", 12}, {"name", "团子"}});
        auto *other = new WeightView(&win.w);
        other->setCat(QJsonObject{{"id", 13}, {"name", "奶糖"}});
        QTRY_VERIFY(view->findChild<QWidget *>("deleteWeighing"));
        // One read from each of the two views of cat 12. Waiting for both keeps a late first read
        // from being taken for a reload.
        QTRY_COMPARE(f.server.count("/api/admin/cat/planes/weights/cat/12"), 2);

        // The task is held while the sheet is filled in and awaited afterwards, since it cannot
        // end before the sheet does.
        auto adding = view->addWeighing();
        QTRY_VERIFY(win.sheet());
        win.sheet()->chooseOption("unit", "g");
        win.sheet()->controller("weight")->setText("3400");
        win.sheet()->submit();
        await(std::move(adding));
        QCOMPARE(f.server.count("POST", "/api/admin/cat/planes/weights/cat"), 1);
        // The view that wrote must count 1 and not 2: it may not reload for its own saving and
        // then again for the change it told.
        QCOMPARE(view->reloads(), 1);
        QCOMPARE(beside->reloads(), 1);
        QCOMPARE(other->reloads(), 0);
        // Two first reads and one reload from each view of cat 12 make 4.
        QTRY_COMPARE(f.server.count("/api/admin/cat/planes/weights/cat/12"), 4);

        // The sheet's route has to be gone first, or route() below could still be the sheet and
        // not the confirmation.
        QTRY_VERIFY(!win.route());
        // The second weighing has id 41, which is the id in the path of the deletion.
        auto deleting = view->deleteWeighing(weighings(2).at(1).toObject());
        QTRY_VERIFY(win.route() && win.route()->findChild<QWidget *>("confirm"));
        win.clickOn(win.route()->findChild<QWidget *>("confirm"));
        await(std::move(deleting));
        QCOMPARE(f.server.count("DELETE", "/api/admin/cat/weights/41/delete"), 1);
        // The counts add up over the test: one reload for the recording and one for the deletion,
        // in both views of the cat.
        QCOMPARE(view->reloads(), 2);
        QCOMPARE(beside->reloads(), 2);
        QCOMPARE(other->reloads(), 0);
        AT::setReduceMotion(reduced);
    }

    void failedDeleteKeepsTheList()
    {
        const bool reduced = AT::reduceMotion();
        AT::setReduceMotion(true);
        BackendFixture f;
        f.server.on("GET", "/api/admin/cat/planes/weights/cat/12",
                    Answer::json(QJsonObject{{"code", 0}, {"data", weighings(2)}}));
        f.server.on("DELETE", "/api/admin/cat/weights/*", Answer::json(QJsonObject{{"message", "no"}}, 500));
        SheetWindow win;
        WeightView *view = catWeights(win);
        QTRY_VERIFY(view->findChild<QWidget *>("deleteWeighing"));
        // Nothing is deleted until the confirmation is clicked, so the dialog is worked before the
        // task is awaited.
        auto deleting = view->deleteWeighing(weighings(2).at(1).toObject());
        QTRY_VERIFY(win.route() && win.route()->findChild<QWidget *>("confirm"));
        win.clickOn(win.route()->findChild<QWidget *>("confirm"));
        await(std::move(deleting));
        // The deletion is still the last request, so no view read its weighings again after the
        // failure.
        QCOMPARE(f.server.last().path, u"/api/admin/cat/weights/41/delete"_qs);
        QTRY_VERIFY(win.toastTexts().contains(u"删除失败"_qs));
        // A failed deletion tells no change: the user gets a toast and the list stays as it was.
        QCOMPARE(view->reloads(), 0);
        AT::setReduceMotion(reduced);
    }
};
MEWSTEAD_TEST(TestWeights)
#include "test_weights.moc"
