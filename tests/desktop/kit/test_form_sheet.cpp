/*
 * Drives the form sheet through its real widgets, from opening to the result the caller gets. A
 * test opens it with showFormSheet(), acts on fields and buttons, and awaits the task, which gives
 * true after a save and false after a dismissal or a refusal to open. HeldSubmit keeps a save
 * pending until the test emits `release`, so the busy state can be examined in between. Reduced
 * motion and the read-only flag are static settings shared by the tests, so they are reset around
 * each one. The last test measures the drawn window pixel by pixel.
 */
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/app/backend/backend.h"
#include "desktop/theme/at.h"
#include "shared/core/net/errors.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/support/await.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <string_view>

#include <qcoro/qcorosignal.h>

using mewstead::test::await;

namespace {

// Opens with the theme applied and the window activated, as the tests send keys, move focus and
// compare theme colours.
struct Window : mewstead::test::OverlayWindow {
    Window() : OverlayWindow({.themed = true, .activate = true}) {}
    // Looks the view up in the route at the time of the call, so a pointer from one opening must
    // not be used for the next; fetch it again.
    FormSheetView *sheet() { return inRoute<FormSheetView>(); }
};

// A submit the test finishes by hand: it waits for `release` and then fails or not.
struct HeldSubmit : QObject {
    Q_OBJECT
public:
    // One entry for each submit that started, finished or not, so its size also shows whether a
    // second one got through.
    QList<QJsonObject> calls;
    // Read after the release and not at the call, so a test can still change the outcome while the
    // submit waits.
    bool fail = false;
    // Has an effect only together with `fail`; alone, the submit succeeds.
    bool refusal = false; // a check of the values rather than a failed save
    QString failure = QStringLiteral("价格不能为负");
    // Records the values before it suspends, then ends in one of three ways: a ValidationException
    // for a refusal, a PlainException for another failure, or a plain return for a save.
    QCoro::Task<> run(QJsonObject values)
    {
        calls << values;
        // A signal is not stored: a release emitted while no run is waiting here is lost, and a
        // later run would wait for another. Emit it only once the submit has started.
        co_await qCoro(this, &HeldSubmit::release);
        if (fail && refusal)
            throw ValidationException(failure);
        if (fail)
            throw PlainException(failure);
    }
Q_SIGNALS:
    void release();
};

// Five kinds of field with awkward starting values: a name with spaces at both ends, a level given
// as the number 2 while its option values are text, a date with no value, and a toggle holding 1
// in place of true.
QList<FieldSpec> priceFields()
{
    return {
        {.key = "price", .label = QStringLiteral("售价"), .kind = FieldKind::number, .initial = 1},
        {.key = "name", .label = QStringLiteral("名称"), .kind = FieldKind::text, .initial = QStringLiteral(" 小橘 ")},
        {.key = "level",
         .label = QStringLiteral("等级"),
         .kind = FieldKind::select,
         .initial = 2,
         .options = {{"1", QStringLiteral("普通")}, {"2", QStringLiteral("金卡")}}},
        {.key = "sold_at", .label = QStringLiteral("售出日期"), .kind = FieldKind::date},
        {.key = "vip", .label = QStringLiteral("会员"), .kind = FieldKind::toggle, .initial = 1},
    };
}

} // namespace

// The submit lambdas refer to a HeldSubmit on the test's stack, so a test awaits its task before
// returning. A new test must also close or finish its sheet, or that wait has nothing to end it.
class TestFormSheet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so every row starts from the
    // same settings.
    void init()
    {
        AT::setReduceMotion(true);
        Backend::setReadOnly(false);
    }
    // Runs even when a check has ended the test early, so the read-only flag set by one test
    // cannot keep the next one's sheet from opening.
    void cleanup()
    {
        AT::setReduceMotion(false);
        Backend::setReadOnly(false);
    }

    void fieldsStartAndSubmit()
    {
        Window win;
        HeldSubmit submit;
        auto task = showFormSheet(
            &win.w, priceFields(), [&](QJsonObject v) { return submit.run(v); }, QStringLiteral("修改售价"));
        // A QCoro task runs at once up to its first suspension, so the sheet can be looked up
        // without a turn of the event loop.
        FormSheetView *sheet = win.sheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->controller("price")->text(), QStringLiteral("1"));
        QCOMPARE(sheet->shownText("level"), QStringLiteral("金卡"));
        QCOMPARE(sheet->shownText("sold_at"), QStringLiteral("选择日期"));
        QCOMPARE(sheet->shownText("vip"), QStringLiteral("否")); // 1 is not the flag true

        sheet->fieldEditor("price")->findChild<QLineEdit *>()->setText(QStringLiteral("  12.5 "));
        // Takes the option's value, not its label: "1" stands for 普通, replacing the initial 金卡.
        sheet->chooseOption("level", "1");
        sheet->pickDate("sold_at", QDate(2024, 3, 5));
        QCOMPARE(sheet->shownText("sold_at"), QStringLiteral("2024-03-05"));
        win.clickOn(sheet->submitButton());
        QTRY_COMPARE(submit.calls.size(), 1);
        const QJsonObject v = submit.calls.first();
        QCOMPARE(v.value("price").toString(), QStringLiteral("12.5"));  // number: trimmed
        QCOMPARE(v.value("name").toString(), QStringLiteral(" 小橘 ")); // text: as typed
        QCOMPARE(v.value("level").toString(), QStringLiteral("1"));     // the value, not the label
        // The date goes out as the integer CalendarDate::encode() gives, not as the 2024-03-05 on
        // show.
        QCOMPARE(v.value("sold_at").toInteger(), *CalendarDate::encode(QDate(2024, 3, 5)));
        // The field reads 否, yet its 1 goes out unchanged. toInteger() gives 0 for a JSON true or
        // false, so a value turned into a flag would fail here.
        QCOMPARE(v.value("vip").toInteger(), 1); // untouched: its initial
        Q_EMIT submit.release();
        QCOMPARE(await(std::move(task)), true);
        QCOMPARE(win.toasts(), 1); // "已保存"
    }

    // A toggle switched on shows the kit's on look, its knob in the accent colour, in both looks
    // (in the dark one the primary colour is a pale grey, and an on switch read as off).
    void toggleOnShowsTheAccent_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void toggleOnShowsTheAccent()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        // cleanup() does not touch the colour mode, so the test puts the dark one back itself, on
        // a failed check as well.
        const auto back = qScopeGuard([] { AT::applyMode(QStringLiteral("dark")); });
        Window win;
        HeldSubmit submit;
        auto task = showFormSheet(
            &win.w, priceFields(), [&](QJsonObject v) { return submit.run(v); }, QStringLiteral("收款码"));
        FormSheetView *sheet = win.sheet();
        QVERIFY(sheet);
        auto *sw = sheet->fieldEditor("vip")->findChild<SwitchMark *>();
        QVERIFY(sw);
        // The initial 1 does not count as on, so a single click is what switches the toggle on.
        win.clickOn(sw);
        QTRY_COMPARE(sheet->shownText("vip"), QStringLiteral("是"));
        QVERIFY(sw->value());
        const QImage shot = sw->grab().toImage();
        // Samples 12 px in from the right edge at half height, where the knob stands when on.
        // name() gives #rrggbb without the alpha, so only the colour is compared. The point is in
        // image pixels and matches the widget's at a device pixel ratio of 1.
        QCOMPARE(QColor(shot.pixel(sw->width() - 12, sw->height() / 2)).name(), AT::accent.name());
        // Popping the route directly, with no button pressed, must still finish the task, and with
        // false.
        win.route()->pop();
        QCOMPARE(await(std::move(task)), false);
    }

    // While a submit runs nothing dismisses the sheet; a save that succeeds is reported as saved.
    void dismissIgnoredWhileSubmitting_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel") << QStringLiteral("cancel");
        QTest::newRow("escape") << QStringLiteral("escape");
        QTest::newRow("close glyph") << QStringLiteral("close");
        QTest::newRow("barrier") << QStringLiteral("barrier");
    }
    void dismissIgnoredWhileSubmitting()
    {
        QFETCH(QString, how);
        Window win;
        HeldSubmit submit;
        // The lambda holds `submit` by reference and is used again for the second opening below,
        // so `submit` has to outlive both tasks.
        auto task = showFormSheet(
            &win.w, priceFields(), [&](QJsonObject v) { return submit.run(v); }, QStringLiteral("修改售价"),
            {.successToast = QString()});
        FormSheetView *sheet = win.sheet();
        // Captures `sheet` by reference, so after the variable is set to the second sheet the same
        // lambda acts on that one. The last branch clicks near the window's corner, on the barrier
        // outside the centred sheet.
        auto dismiss = [&] {
            if (how == QLatin1String("cancel"))
                win.clickOn(sheet->cancelButton());
            else if (how == QLatin1String("escape"))
                QTest::keyClick(sheet, Qt::Key_Escape);
            else if (how == QLatin1String("close"))
                win.clickOn(sheet->closeGlyph());
            else
                win.clickAt(QPoint(5, 5));
        };
        win.clickOn(sheet->submitButton());
        // Without this wait the dismissal could arrive while the sheet is still idle and close it,
        // which is the other half of the test.
        QTRY_VERIFY(sheet->busy());
        win.clickOn(sheet->submitButton()); // a second submit does nothing
        dismiss();
        // Something that must not happen cannot be waited for, so a wrong close or a second submit
        // gets 20 ms to show itself.
        QTest::qWait(20);
        QCOMPARE(submit.calls.size(), 1);
        // A route on its way out may still be present, so being there is not enough; it must not
        // be closing either.
        QVERIFY(win.route() && !win.route()->isClosing());
        Q_EMIT submit.release();
        QCOMPARE(await(std::move(task)), true);
        QCOMPARE(win.toasts(), 0); // empty success toast: none

        // Idle, the same action closes with false.
        auto again = showFormSheet(
            &win.w, priceFields(), [&](QJsonObject v) { return submit.run(v); }, QStringLiteral("修改售价"));
        // The first sheet is finished, so its pointer must be replaced before dismiss() runs
        // again.
        sheet = win.sheet();
        dismiss();
        QCOMPARE(await(std::move(again)), false);
    }

    // A failed save reads "保存失败:" and the failure's own words, never its printed form
    // ("Exception: ..."); a refusal the submit's own check throws reads as it is.
    void failureStaysInTheSheet_data()
    {
        QTest::addColumn<bool>("refusal");
        QTest::addColumn<QString>("error");
        // `error` is what error() returns and `line` is what the label shows. They differ for a
        // plain failure only, where the label adds the prefix and error() keeps the bare words.
        QTest::addColumn<QString>("line");
        QTest::newRow("a plain failure") << false << QStringLiteral("价格不能为负")
                                         << QStringLiteral("保存失败:价格不能为负");
        QTest::newRow("a refused value") << true << QStringLiteral("价格不能为负") << QStringLiteral("价格不能为负");
    }
    void failureStaysInTheSheet()
    {
        QFETCH(bool, refusal);
        Window win;
        HeldSubmit submit;
        submit.fail = true;
        submit.refusal = refusal;
        auto task = showFormSheet(
            &win.w, priceFields(), [&](QJsonObject v) { return submit.run(v); }, QStringLiteral("修改售价"));
        FormSheetView *sheet = win.sheet();
        sheet->fieldEditor("name")->findChild<QLineEdit *>()->setText(QStringLiteral("大橘"));
        win.clickOn(sheet->submitButton());
        // Being busy has to be seen first; otherwise the wait for idle below could pass before the
        // submit had begun.
        QTRY_VERIFY(sheet->busy());
        Q_EMIT submit.release();
        QTRY_VERIFY(!sheet->busy());
        QTEST(sheet->error(), "error");
        QTEST(sheet->findChild<QLabel *>(QStringLiteral("errorText"))->text(), "line");
        QCOMPARE(sheet->controller("name")->text(), QStringLiteral("大橘")); // input kept
        submit.fail = false;
        sheet->submit();
        QTRY_VERIFY(sheet->busy());
        // Checked while the retry is still held, so the old error must go when a submit starts,
        // not when it succeeds.
        QVERIFY(sheet->error().isEmpty());
        Q_EMIT submit.release();
        QCOMPARE(await(std::move(task)), true);
    }

    // A number field takes a number only, typed or pasted: whole where it counts, a minus in front
    // where it may be negative; the number already there never changes under a refused key.
    void numberFieldsTakeNumbersOnly_data()
    {
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("negative");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        // `typed` goes in key by key, then `pasted` is inserted at the front. A refused character
        // is dropped and the rest carries on, so "abc12" leaves "12".
        QTest::newRow("letters") << false << false << QStringLiteral("abc12") << QString() << QStringLiteral("12");
        QTest::newRow("one point") << false << false << QStringLiteral("1.2.3") << QString() << QStringLiteral("1.23");
        // Inserted at position 0, the point would make ".5.1". It has to be refused as the
        // newcomer, without the old point giving way and leaving ".51".
        QTest::newRow("a point before the point") << false << false << QStringLiteral("5.1") << QStringLiteral(".")
                                                  << QStringLiteral("5.1");
        // Only the point is refused, not what follows it, so 3.5 typed into a whole-number field
        // reads 35 and is not cut to 3.
        QTest::newRow("whole") << true << false << QStringLiteral("3.5") << QString() << QStringLiteral("35");
        QTest::newRow("no minus") << false << false << QStringLiteral("-5") << QString() << QStringLiteral("5");
        QTest::newRow("minus in front") << true << true << QStringLiteral("-5-") << QString() << QStringLiteral("-5");
        QTest::newRow("full-width") << false << false << QStringLiteral("１２．５") << QString() << QStringLiteral("12.5");
        // A paste is filtered character by character and not refused whole: the currency sign and
        // the comma go, the digits and the point stay.
        QTest::newRow("a pasted price") << false << false << QString() << QStringLiteral("¥1,200.50")
                                        << QStringLiteral("1200.50");
    }
    void numberFieldsTakeNumbersOnly()
    {
        QFETCH(bool, whole);
        QFETCH(bool, negative);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        Window win;
        HeldSubmit submit;
        const QList<FieldSpec> fields{{.key = "n", .label = QStringLiteral("数量"), .kind = FieldKind::number,
                                       .number = NumberRule{.whole = whole, .negative = negative}}};
        auto task = showFormSheet(&win.w, fields, [&](QJsonObject v) { return submit.run(v); }, QStringLiteral("数"));
        auto *line = win.sheet()->fieldEditor("n")->findChild<QLineEdit *>();
        line->setFocus();
        // Keys one by one; a full-width character as an input method hands it over, as text.
        for (QChar c : typed) {
            // keyClick() takes a plain char. A full-width １ is U+FF11, above this limit, so it
            // goes in through insert().
            if (c.unicode() < 0x80)
                QTest::keyClick(line, char(c.unicode()));
            else
                line->insert(QString(c));
        }
        if (!pasted.isEmpty()) {
            line->setCursorPosition(0);
            line->insert(pasted);
        }
        QTEST(line->text(), "kept");
        // The field's controller is checked apart from the widget, so a filter that corrected only
        // the visible text would be caught.
        QTEST(win.sheet()->controller("n")->text(), "kept");
        QTest::keyClick(win.sheet(), Qt::Key_Escape);
        QCOMPARE(await(std::move(task)), false);
    }

    // The red line sits above the buttons whatever the fields' scroll, and goes with the next change.
    void theErrorIsSeenAndGoesWhenAnswered()
    {
        Window win;
        HeldSubmit submit;
        submit.fail = true;
        submit.refusal = true;
        submit.failure = QStringLiteral("请输入客户姓名");
        QList<FieldSpec> fields;
        // Eight lines and a multi-line box make a long form, so an error line placed among the
        // fields could be scrolled away. The specs name no kind and so get the default one, in
        // which a line edit is found below.
        for (int i = 0; i < 8; ++i)
            fields.append({.key = QStringLiteral("f%1").arg(i), .label = QStringLiteral("第 %1 项").arg(i)});
        fields.append({.key = "note", .label = QStringLiteral("需求"), .kind = FieldKind::multiline});
        auto task = showFormSheet(&win.w, fields, [&](QJsonObject v) { return submit.run(v); }, QStringLiteral("登记"));
        FormSheetView *sheet = win.sheet();
        QWidget *note = sheet->fieldEditor("note")->findChild<QPlainTextEdit *>();
        QTRY_VERIFY(sheet->isVisible() && note->height() > 0);
        // Taken before the error appears, to show later that the new line did not take its space
        // from the box.
        const int noteHeight = note->height();
        win.clickOn(sheet->submitButton());
        // Emitted with no wait after the click, so it relies on the submit having reached its wait
        // by the time clickOn() returns.
        Q_EMIT submit.release();
        QTRY_VERIFY(!sheet->busy());
        QCOMPARE(sheet->error(), QStringLiteral("请输入客户姓名"));
        auto *line = sheet->findChild<QLabel *>(QStringLiteral("errorText"));
        QTRY_VERIFY(line->isVisible());
        // Within the sheet and above its buttons, not scrolled out of sight.
        const QRect shown(line->mapTo(sheet, QPoint()), line->size());
        QVERIFY2(sheet->rect().contains(shown), qPrintable(QStringLiteral("%1,%2").arg(shown.top()).arg(sheet->height())));
        QVERIFY(shown.bottom() < sheet->submitButton()->mapTo(sheet, QPoint()).y());
        // The visible region leaves out whatever a parent clips, so equal sizes mean that no part
        // of the line is cut off.
        QCOMPARE(line->visibleRegion().boundingRect().size(), line->size());
        // The multi-line box keeps its three lines.
        QCOMPARE(note->height(), noteHeight);
        auto *first = sheet->fieldEditor("f0")->findChild<QLineEdit *>();
        first->setFocus();
        // The refusal was about no particular field, so typing in the first one is enough to clear
        // it. error() empties at once, while the label may take a moment to hide.
        QTest::keyClicks(first, QStringLiteral("wu"));
        QVERIFY(sheet->error().isEmpty());
        QTRY_VERIFY(!line->isVisible());
        QTest::keyClick(sheet, Qt::Key_Escape);
        QCOMPARE(await(std::move(task)), false);
    }

    // A short sheet's slack stays under its fields: the multi-line box grows with its own text only.
    void aMultiLineBoxGrowsWithItsTextOnly()
    {
        Window win;
        HeldSubmit submit;
        const QList<FieldSpec> fields{{.key = "note", .label = QStringLiteral("需求"), .kind = FieldKind::multiline}};
        auto task = showFormSheet(&win.w, fields, [&](QJsonObject v) { return submit.run(v); }, QStringLiteral("登记"));
        FormSheetView *sheet = win.sheet();
        auto *note = sheet->fieldEditor("note")->findChild<QPlainTextEdit *>();
        QTRY_VERIFY(sheet->isVisible() && note->height() > 0);
        const int three = note->height();
        // Gives the layout 200 px to hand out; a box that stretched would take some of them.
        sheet->resize(sheet->width(), sheet->height() + 200);
        QCoreApplication::processEvents();
        QCOMPARE(note->height(), three);
        note->setFocus();
        for (const char *line : {"a", "b", "c", "d", "e"}) {
            QTest::keyClicks(note, QString::fromLatin1(line));
            QTest::keyClick(note, Qt::Key_Return);
        }
        QTRY_VERIFY(note->height() > three);
        // Five letters, each followed by Return, make six lines, twice the starting three, yet the
        // growth is limited: a box of 60 px at first may reach 89 px at most, as 60 * 3 / 2 = 90
        // is already too much.
        QVERIFY(note->height() < three * 3 / 2);
        QTest::keyClick(sheet, Qt::Key_Escape);
        QCOMPARE(await(std::move(task)), false);
    }

    // A choice longer than the box (a cat's full name) is cut with an ellipsis inside the sheet,
    // not at its edge.
    void aLongChoiceIsElidedInItsBox()
    {
        Window win;
        const QString longName = QStringLiteral("大橘·金渐层·第三窝的老二·送去参展过三次的那只特别能吃的小公猫");
        QList<FieldSpec> fields{{.key = "father_id",
                                 .label = QStringLiteral("父(种公)"),
                                 .kind = FieldKind::select,
                                 .initial = QStringLiteral("7"),
                                 .options = {{"7", longName}}}};
        auto task = showFormSheet(
            &win.w, fields, [](QJsonObject) -> QCoro::Task<> { co_return; }, QStringLiteral("编辑父母"));
        FormSheetView *sheet = win.sheet();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible());
        // The field still reports the whole name; only what is painted is shortened.
        QCOMPARE(sheet->shownText("father_id"), longName);
        bool seen = false;
        for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(sheet)) {
            QVERIFY2(!mewstead::test::cutAtTheRight(t), qPrintable(t.text));
            // The painted name ends in an ellipsis, so it is recognised by its first four
            // characters. Without `seen` the loop would also pass if the name were not drawn at
            // all.
            seen = seen || t.text.startsWith(longName.left(4));
        }
        QVERIFY(seen);
        sheet->cancel();
        QCOMPARE(await(std::move(task)), false);
    }

    // A choice field's menu lists the option labels on the panel tone of the sheet it opens over.
    void aChoiceMenuStandsOnThePanel()
    {
        Window win;
        auto task = showFormSheet(
            &win.w, priceFields(), [](QJsonObject) -> QCoro::Task<> { co_return; }, QStringLiteral("修改售价"));
        FormSheetView *sheet = win.sheet();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible());
        win.clickOn(sheet->fieldEditor("level"));
        QMenu *menu = nullptr;
        // The assignment is inside the polled condition, so the search is repeated until the click
        // has produced a menu. It is looked for among the sheet's children.
        QTRY_VERIFY((menu = sheet->findChild<QMenu *>()) && menu->isVisible());
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("普通"));
        const QImage shot = menu->grab().toImage();
        const QRect plain = menu->actionGeometry(menu->actions().at(1));
        // Samples 2 px in from the row's right edge at half height, to meet the row's background
        // and not its label.
        QCOMPARE(shot.pixelColor(plain.right() - 2, plain.center().y()).rgb(), AT::panel.rgb());
        menu->close();
        sheet->cancel();
        QCOMPARE(await(std::move(task)), false);
    }

    // In read-only mode the call itself finishes with false: no route is opened, a single toast
    // appears and the submit function is not run. Nothing has to be dismissed before the await.
    void readOnlyOpensNothing()
    {
        Window win;
        Backend::setReadOnly(true);
        int calls = 0;
        auto task = showFormSheet(
            &win.w, priceFields(),
            [&](QJsonObject) -> QCoro::Task<> {
                ++calls;
                co_return;
            },
            QStringLiteral("修改售价"));
        QCOMPARE(await(std::move(task)), false);
        QVERIFY(!win.route());
        const auto toasts = win.host()->toastLayer()->findChildren<ToastView *>();
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(calls, 0);
    }

    void screenshot()
    {
        const QString dir = mewstead::test::screenshotDir();
        Window win;
        HeldSubmit submit;
        QList<FieldSpec> fields = priceFields();
        // priceFields() has no multi-line field, so one is added here to bring that kind and its
        // hint into the picture.
        fields.append({.key = "note", .label = QStringLiteral("备注"), .kind = FieldKind::multiline,
                       .hint = QStringLiteral("写点什么")});
        auto task = showFormSheet(
            &win.w, fields, [&](QJsonObject v) { return submit.run(v); }, QStringLiteral("修改售价"),
            {.note = QStringLiteral("改价后,已下单的买家仍按原价结算。")});
        // Lets the event loop lay out and paint the sheet before the picture is taken; the
        // positions below are read from it.
        QTest::qWait(30);
        const mewstead::test::Drawn shot(&win.w);
        QVERIFY(shot.save(QDir(dir).filePath(QStringLiteral("form_sheet.png"))));
        // What the picture shows: the 440-px sheet in the window's middle on the panel fill, its
        // title 24 px in and 24 px down, every field's label 24 px in, the buttons at the footer's
        // right 16 px in from the sheet's edges, 8 px apart.
        FormSheetView *sheet = win.sheet();
        const QRect frame = shot.rectOf(sheet);
        QCOMPARE(frame.width(), 440);
        QCOMPARE(frame.center(), win.w.rect().center());
        QCOMPARE(shot.fillOf(sheet, 20), AT::panel);
        const QRectF title = shot.placeOf(u"修改售价");
        QVERIFY2(qAbs(title.left() - frame.left() - 24) <= 1, qPrintable(QString::number(title.left() - frame.left())));
        // The title may sit up to 3 px lower than 24 but no higher, while its left edge may be off
        // by 1 px either way.
        QVERIFY2(title.top() - frame.top() >= 24 && title.top() - frame.top() <= 27,
                 qPrintable(QString::number(title.top() - frame.top())));
        // A field's text 12 px into its box, one line or a choice alike (a line's text stood 2 px
        // further in, Qt's line edit's own margin).
        for (const char *key : {"price", "level"}) {
            QWidget *field = sheet->fieldEditor(QString::fromLatin1(key));
            // `key` is a const char pointer, and comparing it with a literal directly would
            // compare addresses; the string_view makes it a comparison of text. The expected texts
            // are the fields' initial values as shown.
            const QRectF value = shot.placeOf(key == std::string_view("price") ? u"1" : u"金卡");
            QVERIFY2(!value.isNull() && qAbs(value.left() - shot.rectOf(field).left() - 12) <= 1,
                     qPrintable(QString::fromLatin1(key) + u' ' + QString::number(value.left() - shot.rectOf(field).left())));
        }
        for (const QString &label : {QStringLiteral("售价"), QStringLiteral("等级"), QStringLiteral("备注")}) {
            // A null rectangle counts as text that was not drawn, so a missing label fails by name
            // and is not measured from 0.
            const QRectF at = shot.placeOf(label);
            QVERIFY2(!at.isNull() && qAbs(at.left() - frame.left() - 24) <= 1, qPrintable(label));
        }
        const QRect save = shot.rectOf(sheet->submitButton());
        const QRect cancel = shot.rectOf(sheet->cancelButton());
        QCOMPARE(frame.right() - save.right(), 16);
        QCOMPARE(frame.bottom() - save.bottom(), 16);
        // QRect::right() is the last pixel inside, left + width - 1, hence the extra 1. With
        // cancel at 100 and 60 px wide, right() is 159, and save at 168 gives 168 - 159 - 1 = 8.
        // The two checks above compare like edges, so they need no correction.
        QCOMPARE(save.left() - cancel.right() - 1, 8);
        QTest::keyClick(win.sheet(), Qt::Key_Escape);
        QCOMPARE(await(std::move(task)), false);
    }
};

// HeldSubmit and the test class carry Q_OBJECT in a .cpp file, so the moc file has to be included
// below, after both are defined.
MEWSTEAD_TEST(TestFormSheet)
#include "test_form_sheet.moc"
