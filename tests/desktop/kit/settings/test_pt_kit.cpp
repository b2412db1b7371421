/*
 * Drives the widgets of the settings pages as a user would and checks what they paint, commit and
 * lay out. Qt Test runs each private slot, and a slot ending in _data supplies the rows for the
 * slot of the same name. Reduce-motion is switched on before each test, so a changed state can be
 * compared at once; a test about a fade switches it off itself. The input tests go through
 * InputWindow, which logs commits and button taps, while the colour sheet, rows, choices and page
 * are built directly. Two tests also save screenshots.
 */
#include "desktop/kit/settings/pt_buttons.h"
#include "desktop/kit/settings/pt_choices.h"
#include "desktop/kit/settings/pt_input.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_pickers.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/settings/pt_save.h"
#include "desktop/kit/paint/pc_dashed_border_painter.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

using mewstead::test::screenshotDir;
using mewstead::test::showActive;
using mewstead::test::showExposed;

namespace {

// A pixel counts as soon as its alpha is above 0, so a faint antialiased edge is ink too, and a
// gap passes only when it is wholly clear.
bool inked(const QImage &img, int x, int y)
{
    return qAlpha(img.pixel(x, y)) > 0;
}

// `border` painted on a clear image of `size`.
QImage painted(const PcDashedBorderPainter &border, QSize size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. They have to be cleared first, as inked() tells paint
    // from ground by alpha alone.
    img.fill(Qt::transparent);
    QPainter p(&img);
    border.paint(p, QSizeF(size));
    // The painter lets go of the image before the image is returned.
    p.end();
    return img;
}

// A window with one input (and a button beside it) that has the focus.
struct InputWindow {
    QWidget w;
    // Input and button are children of `w`, which deletes them; these pointers are only for
    // reaching in.
    PtInput *input;
    PtButton *button;
    QStringList commits;
    // Commits and button taps in one list, in the order they happened; `commits` alone could not
    // show which came first.
    QStringList events;
    explicit InputWindow(PtInputSettings s)
    {
        // Replaces any onCommit given by the test. The handler captures `this`, so the window has
        // to stay where it was built.
        s.onCommit = [this](const QString &t) {
            commits << t;
            events << QStringLiteral("commit ") + t;
        };
        input = new PtInput(std::move(s), &w);
        input->move(10, 10);
        button = new PtButton(
            {.label = QStringLiteral("保存"), .onTap = [this] { events << QStringLiteral("tap"); }}, &w);
        button->setGeometry(200, 10, 80, 36);
        w.resize(320, 80);
        // The window must be active, or its field cannot get the keyboard focus. QVERIFY returns
        // from this constructor only: on failure the test is marked failed, but its body still
        // runs on.
        QVERIFY(showActive(w));
    }
    QLineEdit *edit() const { return input->lineEdit(); }
    void focus()
    {
        // With a Tab reason QLineEdit would select its whole text and the next key would replace
        // it. With the mouse reason typed letters add to the value.
        edit()->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(input->editing());
        // One more turn, so that whatever the focus change posted has run before the test types.
        QCoreApplication::processEvents();
    }
    void settle() { QCoreApplication::processEvents(); }
};

// The widget is returned without a parent, for the caller to place and own. Its ground is a fixed
// light colour, so it looks the same in the dark and the light screenshot.
QWidget *demoPreview()
{
    auto *w = new QWidget;
    // A child widget does not paint its palette's window colour unless this is set; the page
    // behind would show through.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QColor(0xF6, 0xF5, 0xF2));
    w->setPalette(pal);
    auto *v = new QVBoxLayout(w);
    v->addWidget(new QLabel(QStringLiteral("猫舍首页")));
    v->addStretch(1);
    return w;
}

// Mixes the variants on purpose: a row with a field, one with a value and a tap, one with a
// switch, and tiles that are selected, badged and disabled. The screenshots of pageSwitchesAt944
// then show them side by side. The saver is passed on as a pointer and stays the caller's.
QList<QWidget *> demoGroups(PtSaver *saver)
{
    QList<QWidget *> groups;
    groups << new PtIntro({.text = QStringLiteral("改了当场生效。买家打开小程序时看到的样子。"),
                           .status = new PtSaveStatus(saver)});
    groups << new PtGroup(
        {.title = QStringLiteral("基本"),
         .rows = {new PtRow({.icon = ptglyph::image(),
                             .title = QStringLiteral("店名"),
                             .subtitle = QStringLiteral("买家看到的名字"),
                             .field = new PtInput(
                                 {.value = QStringLiteral("栖爪猫舍"), .maxLength = 12, .width = 160})}),
                  new PtRow({.icon = ptglyph::image(),
                             .title = QStringLiteral("标志图"),
                             .value = QStringLiteral("未设置"),
                             .tone = PtTone::gold,
                             .onTap = [] {}}),
                  new PtRow(
                      {.title = QStringLiteral("显示价格"), .trailing = new PtSwitch(true, [](bool) {})})},
         .note = QStringLiteral("店名最多 12 个字。")});
    groups << new PtGroup(
        {.title = QStringLiteral("首页样式"),
         .rows = {new PtChoiceTiles({new PtChoiceTile({.title = QStringLiteral("两列"),
                                                       .subtitle = QStringLiteral("猫咪两两并排"),
                                                       .selected = true,
                                                       .thumbnail = QStringLiteral("grid2"),
                                                       .onTap = [] {}}),
                                     new PtChoiceTile({.title = QStringLiteral("大图"),
                                                       .subtitle = QStringLiteral("一只一屏"),
                                                       .badge = QStringLiteral("新"),
                                                       .thumbnail = QStringLiteral("big1"),
                                                       .onTap = [] {}}),
                                     new PtChoiceTile({.title = QStringLiteral("列表"),
                                                       .subtitle = QStringLiteral("升级后可用"),
                                                       .thumbnail = QStringLiteral("list1"),
                                                       .disabled = true})},
                                    QStringLiteral("买家端立即换成新样式。"))}});
    return groups;
}

} // namespace

class TestPtKit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With the fades skipped, a test can compare the final widths and colours right after a change
    // instead of waiting for them.
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    // 40 × 20, stroke 2, square corners, dashes 4 with gaps 3: the outline is
    // the rectangle (1, 1, 38, 18) walked clockwise from its top-left corner.
    void dashedBorderPixels()
    {
        const PcDashedBorderPainter dashed{
            .color = Qt::black, .radius = 0, .strokeWidth = 2, .dash = 4, .gap = 3};
        const QImage img = painted(dashed, QSize(40, 20));
        QCOMPARE(dashed.dashes(QSizeF(40, 20)).size(), 16); // a perimeter of 112 = 16 periods
        // Top edge: dashes at x 1..5, 8..12, 15..19; the stroke covers rows 0 and 1.
        for (int x : {1, 4, 8, 11, 15})
            QVERIFY2(inked(img, x, 0) && inked(img, x, 1), qPrintable(QString::number(x)));
        // The path starts at x 1, so column 0 lies before the first dash; 5 and 7 fall into the
        // gap 5..8, 12 and 14 into the gap 12..15. Caps reaching beyond the dash ends would ink
        // some of these.
        for (int x : {0, 5, 7, 12, 14})
            QVERIFY2(!inked(img, x, 0), qPrintable(QString::number(x)));
        QVERIFY(!inked(img, 10, 5)); // inside
        // Left edge, walked upwards at the end: the last dash covers y 8..4, then a gap to the start.
        QVERIFY(inked(img, 0, 5));
        // The gap that ends the walk runs from y 4 up to y 1, and row 2 lies inside it.
        QVERIFY(!inked(img, 0, 2));

        // A dash of 0 means an unbroken line: the outline comes back as one piece instead of 16.
        const PcDashedBorderPainter plain{
            .color = Qt::black, .radius = 0, .strokeWidth = 2, .dash = 0, .gap = 0};
        const QImage solid = painted(plain, QSize(40, 20));
        QCOMPARE(plain.dashes(QSizeF(40, 20)).size(), 1);
        // Columns 5, 7 and 12 were gaps in the dashed border above, and so was the pixel at (0, 2)
        // checked next.
        for (int x : {5, 6, 7, 12, 30})
            QVERIFY(inked(solid, x, 0));
        QVERIFY(inked(solid, 0, 2));
    }

    void dashedBorderInsetNeverNegative()
    {
        const PcDashedBorderPainter dashed{
            .color = Qt::black, .radius = 8, .strokeWidth = 4, .dash = 4, .gap = 3};
        // Half the stroke, 2 px, is taken off each side. That would leave 3 - 4 = -1 by 2 - 4 =
        // -2, so both sides stop at 0 while the corner stays at (2, 2).
        const QRectF box = dashed.outline(QSizeF(3, 2)).boundingRect();
        QCOMPARE(box.topLeft(), QPointF(2, 2));
        QCOMPARE(box.size(), QSizeF(0, 0));
        // An outline without length has nothing to cut into dashes, so the list is empty rather
        // than holding dashes of length 0.
        QVERIFY(dashed.dashes(QSizeF(3, 2)).isEmpty());
        // Narrower than its stroke, a box still paints: a flat rectangle, walked down and back.
        const PcDashedBorderPainter narrow{.color = Qt::black, .radius = 9, .strokeWidth = 1, .dash = 4, .gap = 3};
        // The width 0.5 - 1 stops at 0 and the height is 40 - 1 = 39. The radius of 9 must not
        // widen the flat outline.
        QCOMPARE(narrow.outline(QSizeF(0.5, 40)).boundingRect(), QRectF(0.5, 0.5, 0, 39));
        QVERIFY(!narrow.dashes(QSizeF(0.5, 40)).isEmpty());
        // At 1 px wide the outline is flat as well and stands at x 0.5, so its stroke fills column
        // 0. Row 20 falls into a gap on the way down, 5.5 px into a 7-px period, and is covered by
        // a dash on the way back, 57.5 to 58.5 px along the path.
        const QImage thin = painted(narrow, QSize(1, 40));
        QVERIFY(inked(thin, 0, 2) && inked(thin, 0, 20));
        // The stroke is left at its default; an outline 0.5 px in on each side shows that this is
        // 1 px.
        const PcDashedBorderPainter wide{.color = Qt::black, .radius = 9};
        QCOMPARE(wide.outline(QSizeF(100, 40)).boundingRect(), QRectF(0.5, 0.5, 99, 39));
        // A rounded 32 × 32 box (the plus box) keeps its outline inside the size.
        const PcDashedBorderPainter plus{.color = Qt::black};
        const QRectF b = plus.outline(QSizeF(32, 32)).boundingRect();
        QCOMPARE(b, QRectF(0.5, 0.5, 31, 31));
    }

    // Blanks around a word and Enter commit the word once; Enter again commits
    // nothing; one more letter and Escape bring the committed text back.
    void inputCommitsOnEnterAndRevertsOnEscape()
    {
        InputWindow win({.value = QStringLiteral("旧名")});
        win.focus();
        win.edit()->clear();
        QTest::keyClicks(win.edit(), QStringLiteral("  word  "));
        // Without live mode, typing alone reports nothing; the commit waits for Enter or for the
        // focus to leave.
        QVERIFY(win.commits.isEmpty());
        QTest::keyClick(win.edit(), Qt::Key_Return);
        win.settle();
        QCOMPARE(win.commits, QStringList{QStringLiteral("word")});
        // The field shows the trimmed text too, so what is seen and what was committed are the
        // same.
        QCOMPARE(win.input->text(), QStringLiteral("word"));
        QVERIFY(!win.input->editing());

        win.focus();
        QTest::keyClick(win.edit(), Qt::Key_Return);
        win.settle();
        // Enter ends this edit as well, but the text equals the last committed one, so the handler
        // is not called again.
        QCOMPARE(win.commits.size(), 1);

        win.focus();
        QTest::keyClicks(win.edit(), QStringLiteral("s"));
        QTest::keyClick(win.edit(), Qt::Key_Escape);
        win.settle();
        // Escape takes back the added letter and ends the edit; going back to a committed text is
        // no commit of its own.
        QCOMPARE(win.input->text(), QStringLiteral("word"));
        QCOMPARE(win.commits.size(), 1);
        QVERIFY(!win.input->editing());
    }

    // The button sees the typed text committed, also when the click into the field, the
    // typing and the button's click all come in one turn of the event loop.
    void inputCommitsBeforeAButtonBesideActs_data()
    {
        QTest::addColumn<bool>("sameTurn");
        // The second column matters because a button that takes the focus makes the field lose it
        // on the press, before the click is complete, while one that does not take it leaves the
        // field focused.
        QTest::addColumn<bool>("buttonTakesFocus");
        QTest::newRow("focused a turn before") << false << false;
        QTest::newRow("all in one turn") << true << false;
        QTest::newRow("all in one turn, the button takes the focus") << true << true;
    }
    void inputCommitsBeforeAButtonBesideActs()
    {
        QFETCH(bool, sameTurn);
        QFETCH(bool, buttonTakesFocus);
        InputWindow win({.value = QString()});
        QWidget *button = win.button;
        // Puts a plain QPushButton exactly where the kit's button was and logs the same "tap", so
        // that the expected events are equal for all rows.
        if (buttonTakesFocus) {
            auto *push = new QPushButton(QStringLiteral("保存"), &win.w);
            push->setFocusPolicy(Qt::StrongFocus);
            push->setGeometry(win.button->geometry());
            QObject::connect(push, &QPushButton::clicked, [&win] { win.events << QStringLiteral("tap"); });
            win.button->hide();
            push->show();
            QTRY_VERIFY(push->isVisible());
            button = push;
        }
        // Clicking the field directly runs no turn of the event loop, whereas win.focus() runs at
        // least one before it returns.
        if (sameTurn)
            QTest::mouseClick(win.edit(), Qt::LeftButton, {}, QPoint(8, win.edit()->height() / 2));
        else
            win.focus();
        // In the same-turn rows nothing posted has been delivered yet, so the edit has to begin
        // with the focus event itself.
        QVERIFY(win.input->editing());
        // Typed through the input method: delivered at once, with no turn of the event loop.
        QInputMethodEvent typed;
        typed.setCommitString(QStringLiteral("小橘"));
        QCoreApplication::sendEvent(win.edit(), &typed);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        // One comparison checks both the order and the number: the commit comes first, and the tap
        // follows it.
        QCOMPARE(win.events, (QStringList{QStringLiteral("commit 小橘"), QStringLiteral("tap")}));
        win.settle();
        // Work posted by the click or by the loss of focus has now run, and it must not commit the
        // same text a second time.
        QCOMPARE(win.events.size(), 2);
        QVERIFY(!win.input->editing());
    }

    void inputLiveMode_data()
    {
        QTest::addColumn<bool>("live");
        QTest::addColumn<QStringList>("whileTyping");
        // Live mode reports after each letter. The test also types a blank after "ab", but the
        // trimmed text stays "ab", so no third entry is expected.
        QTest::newRow("live") << true << QStringList{QStringLiteral("a"), QStringLiteral("ab")};
        QTest::newRow("at the end only") << false << QStringList{};
    }
    void inputLiveMode()
    {
        QFETCH(bool, live);
        QFETCH(QStringList, whileTyping);
        InputWindow win({.value = QString(), .live = live});
        win.focus();
        QTest::keyClicks(win.edit(), QStringLiteral("ab "));
        QCOMPARE(win.commits, whileTyping); // the blank changes nothing trimmed
        win.edit()->clearFocus();
        win.settle();
        QCOMPARE(win.commits.last(), QStringLiteral("ab"));
        // Holds for both rows: live mode has already committed "ab" and must not repeat it when
        // the focus leaves, while the other mode commits it here for the first time.
        QCOMPARE(win.commits.count(QStringLiteral("ab")), 1);
        QCOMPARE(win.input->text(), QStringLiteral("ab"));
    }

    void inputTakesNewValueOnlyWhenNotEditing()
    {
        InputWindow win({.value = QStringLiteral("一")});
        win.focus();
        // A value set from outside must not overwrite what someone is typing, so the field keeps
        // its text while it is being edited.
        win.input->setValue(QStringLiteral("二"));
        QCOMPARE(win.input->text(), QStringLiteral("一"));
        win.edit()->clearFocus();
        win.settle();
        win.input->setValue(QStringLiteral("三"));
        QCOMPARE(win.input->text(), QStringLiteral("三"));
        // A value from the page also becomes the committed text, the one later edits are measured
        // against. It is not reported through onCommit, which is for the user's own changes.
        QCOMPARE(win.input->committed(), QStringLiteral("三"));
        QVERIFY(win.commits.isEmpty());
    }

    // A value longer than its box shows its start while nobody edits it: when it is given, when it
    // comes anew and after an edit that ended at its end.
    void inputShowsTheStartOfALongValue()
    {
        const QString longName = QStringLiteral("Nuanyang Cattery of the West Lake, Hangzhou");
        InputWindow win({.value = longName, .width = 120});
        win.settle();
        // A line edit scrolls to keep its cursor in view, so a cursor at 0 means that the start of
        // the long name is visible.
        QCOMPARE(win.edit()->cursorPosition(), 0);
        win.input->setValue(longName + QStringLiteral(" 2"));
        QCOMPARE(win.edit()->cursorPosition(), 0);
        win.focus();
        // Moves the cursor to the end without selecting, which scrolls the start out of the 120-px
        // box before the edit ends.
        win.edit()->end(false);
        QTest::keyClicks(win.edit(), QStringLiteral("x"));
        win.edit()->clearFocus();
        win.settle();
        QCOMPARE(win.edit()->cursorPosition(), 0);
    }

    // In a row with room, a field without a set width shows its whole value (it was cut at the
    // line edit's default width: "Nuanyang Catter").
    void inputInARowShowsItsWholeValue()
    {
        QWidget w;
        auto *lay = new QVBoxLayout(&w);
        auto *input = new PtInput({.value = QStringLiteral("Nuanyang Cattery")});
        lay->addWidget(new PtRow({.title = QStringLiteral("英文名"), .field = input}));
        w.resize(560, 80);
        QVERIFY(showActive(w));
        // Delivers the pending layout requests straight away, so that the row has given the field
        // its final width before it is measured.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QLineEdit *edit = input->lineEdit();
        // The room left for text: the line edit's contents without its text margins. It must be at
        // least as wide as the whole value in the field's font.
        const QRect shown = edit->contentsRect().marginsRemoved(edit->textMargins());
        QVERIFY2(shown.width() >= edit->fontMetrics().horizontalAdvance(edit->text()),
                 qPrintable(QString::number(shown.width())));
    }

    void inputLimitCountsWhatAPersonSees()
    {
        InputWindow win({.value = QString(), .maxLength = 8});
        win.focus();
        QTest::keyClicks(win.edit(), QStringLiteral("123456789"));
        // The ninth digit is refused while typing, so the field never holds more than the
        // counter's 8.
        QCOMPARE(win.input->text(), QStringLiteral("12345678"));
        QCOMPARE(win.input->counterText(), QStringLiteral("8/8"));
        // The second character lies outside the basic plane and takes two UTF-16 units. The
        // string's size is therefore 3, but a person sees 2 characters, and that is what the limit
        // counts.
        QCOMPARE(PtInput::characterCount(QStringLiteral("猫") + QString::fromUcs4(U"\U0001F431")), 2);
    }

    // The limit and the digits filter what is typed or pasted: a paste keeps its digits and its start
    // up to the limit (the year field took nothing of "2022年"); a text the input holds itself, a stored
    // value past the limit, stays as it is and is not committed shortened.
    void inputFiltersWhatIsPasted_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("digits");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("past the limit") << QString() << false << QStringLiteral("栖爪猫舍工坊") << QStringLiteral("栖爪猫舍");
        QTest::newRow("digits of a paste") << QString() << true << QStringLiteral("2022年") << QStringLiteral("2022");
        // The digits are picked first and the limit applied after: "20 22 23" becomes 202223 and
        // then 2022. Cutting to four characters first would leave "20 2", so only 202.
        QTest::newRow("digits, then the limit") << QString() << true << QStringLiteral("20 22 23") << QStringLiteral("2022");
        QTest::newRow("a letter into digits") << QStringLiteral("12") << true << QStringLiteral("a") << QStringLiteral("12");
        QTest::newRow("into a full field") << QStringLiteral("1234") << false << QStringLiteral("5") << QStringLiteral("1234");
        // An empty paste column means that nothing is inserted: the field is only focused and left
        // again, which must not cut the six stored digits down to four.
        QTest::newRow("a stored value past the limit") << QStringLiteral("123456") << false << QString()
                                                       << QStringLiteral("123456");
    }
    void inputFiltersWhatIsPasted()
    {
        QFETCH(QString, value);
        QFETCH(bool, digits);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        InputWindow win({.value = value, .maxLength = 4, .digitsOnly = digits});
        win.focus();
        // insert() works at the cursor and replaces a selection, so the cursor goes to the end
        // with nothing selected: "a" is tried after "12", "5" after "1234".
        win.edit()->end(false);
        if (!pasted.isEmpty())
            win.edit()->insert(pasted);
        QCOMPARE(win.input->text(), shown);
        win.edit()->clearFocus();
        win.settle();
        QCOMPARE(win.input->text(), shown);
        // A commit is expected only where the shown text differs from the starting value. A
        // refused letter or an untouched long value ends the edit silently.
        QCOMPARE(win.commits, shown == value ? QStringList{} : QStringList{shown});
    }

    // Focus grows the ring to 1.4 px of gold over 120 ms (at once under
    // reduce-motion); the field draws its own gold cursor.
    void inputFocusRingAndCursor()
    {
        {
            InputWindow win({.value = QString()});
            win.focus();
            QCOMPARE(win.input->borderWidth(), 1.4);
            QCOMPARE(win.input->borderColor(), PT::gold());
            QLineEdit *edit = win.edit();
            const QColor gold = PT::gold();
            // Grabs the line edit alone, not the whole input, so that the gold focus ring is not
            // mistaken for the cursor. Each channel may be off by less than 8, which lets slightly
            // blended pixels count.
            auto showsGold = [edit, gold] {
                const QImage img = edit->grab().toImage();
                for (int y = 0; y < img.height(); ++y)
                    for (int x = 0; x < img.width(); ++x) {
                        const QColor c = img.pixelColor(x, y);
                        if (qAbs(c.red() - gold.red()) < 8 && qAbs(c.green() - gold.green()) < 8 &&
                            qAbs(c.blue() - gold.blue()) < 8)
                            return true;
                    }
                return false;
            };
            // A text cursor blinks, so a single grab may hit its dark phase; the check is repeated
            // until it shows.
            QTRY_VERIFY(showsGold());
            edit->clearFocus();
            win.settle();
            QCOMPARE(win.input->borderWidth(), 1.0);
            QCOMPARE(win.input->borderColor(), PT::hairline());
            QVERIFY(!showsGold());
        }
        AT::setReduceMotion(false);
        InputWindow win({.value = QString()});
        win.focus();
        // The fade has begun but cannot be over yet: width and colour must still be short of the
        // ring's final values. Under reduce-motion this would fail, hence the switch above.
        QVERIFY(win.input->borderWidth() < 1.4);
        QVERIFY(win.input->borderColor() != PT::gold());
        QTRY_COMPARE(win.input->borderWidth(), 1.4);
        QCOMPARE(win.input->borderColor(), PT::gold());
    }

    // The text stands 11 px in from the box's edge, its 1-px border and 10 px of padding, focused
    // or not (the thicker ring's padding is 9.6 px); it stood 13 px in.
    void inputTextSitsInsideItsPadding_data()
    {
        QTest::addColumn<bool>("focused");
        QTest::newRow("resting") << false;
        QTest::newRow("focused") << true;
    }
    void inputTextSitsInsideItsPadding()
    {
        QFETCH(bool, focused);
        // The glyph has a full upright at its left side, so the first dark column lies close to
        // where the text begins.
        InputWindow win({.value = QStringLiteral("国国"), .width = 120});
        if (focused)
            win.focus();
        win.settle();
        const QImage img = win.input->grab().toImage();
        // Taken above the text and inside the border, this is the plain fill that the other pixels
        // are compared with.
        const QColor ground = img.pixelColor(img.width() / 2, 4);
        int left = -1;
        // Walks the columns from the left and stops at the first that holds text. It starts at x 3
        // and skips 8 rows at the top and bottom to stay clear of the border.
        for (int x = 3; x < img.width() / 2 && left < 0; ++x)
            for (int y = 8; y < img.height() - 8 && left < 0; ++y) {
                const QColor c = img.pixelColor(x, y);
                // The three channel differences are added up and must pass 90, so that faint
                // antialiasing beside a stroke does not count as text.
                if (qAbs(c.red() - ground.red()) + qAbs(c.green() - ground.green()) + qAbs(c.blue() - ground.blue()) > 90)
                    left = x;
            }
        // Both states add up to 11 px: 1 + 10 at rest and 1.4 + 9.6 with the focus. One more pixel
        // is allowed for the space a glyph has at its own left.
        QVERIFY2(left >= 11 && left <= 12, qPrintable(QString::number(left)));
    }

    // The field's line is 1.3 times its 13-px text: the gold cursor stands that tall (17 rows),
    // centred on the 34-px box, with a typed text or none.
    void inputCursorSpansOneLine_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << QString();
        QTest::newRow("typed") << QStringLiteral("暖阳猫舍 Cattery");
    }
    void inputCursorSpansOneLine()
    {
        QFETCH(QString, typed);
        InputWindow win({.value = QString()});
        win.focus();
        win.edit()->insert(typed);
        const QColor gold = PT::gold();
        QList<int> rows;
        // Repeats for up to 2 seconds because the cursor blinks. The rows are cleared on each try,
        // so that a retry does not add to an earlier count.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
            rows.clear();
            const QImage img = win.input->grab().toImage();
            // Inside the focus ring: the ring is gold too.
            for (int y = 3; y < img.height() - 3; ++y)
                for (int x = 4; x < img.width() - 4; ++x) {
                    const QColor c = img.pixelColor(x, y);
                    if (qAbs(c.red() - gold.red()) < 12 && qAbs(c.green() - gold.green()) < 12 &&
                        qAbs(c.blue() - gold.blue()) < 12) {
                        // A row counts once however many gold pixels it has, so the size of the
                        // list is the cursor's height.
                        rows << y;
                        break;
                    }
                }
            return !rows.isEmpty();
        }()), 2000);
        // 13 × 1.3 = 16.9, so 17 rows, with one row either way for rounding.
        QVERIFY2(rows.size() >= 16 && rows.size() <= 18, qPrintable(QString::number(rows.size())));
        // The last row is included, so 1 is added to get its lower edge: rows 9 to 25 give (9 + 25
        // + 1) / 2 = 17.5, within 1 px of the middle of the 34-px box.
        const qreal middle = (rows.first() + rows.last() + 1) / 2.0;
        QVERIFY2(qAbs(middle - 17) <= 1, qPrintable(QString::number(middle)));
    }

    // The knob slides and the track turns over 160 ms; under reduce-motion both
    // are there at once.
    void switchSlidesToItsValue()
    {
        QWidget host;
        auto *sw = new PtSwitch(
            false, [](bool) {}, &host);
        QVERIFY(showExposed(host, QSize(80, 50)));
        sw->setValue(true);
        QCOMPARE(sw->knobPosition(), 1.0);
        QCOMPARE(sw->trackColor(), PT::gold());
        AT::setReduceMotion(false);
        sw->setValue(false);
        // Read without a turn of the event loop since setValue: the knob and the track must still
        // be on their way.
        QVERIFY(sw->knobPosition() > 0);
        QVERIFY(sw->trackColor() != PT::switchOff());
        QTRY_COMPARE(sw->knobPosition(), 0.0);
        // Needs no wait of its own: the track has to be at its final colour when the knob arrives.
        QCOMPARE(sw->trackColor(), PT::switchOff());
    }

    // A switch reads to assistive tools as a check box: ticked while on, unavailable without a
    // handler; the state follows a value set from the page.
    void switchTellsItsStateToAccessibility()
    {
        QWidget host;
        auto *sw = new PtSwitch(
            false, [](bool) {}, &host);
        // Without a handler the switch cannot be used, but it still has to tell that it is on.
        auto *still = new PtSwitch(true, nullptr, &host);
        // Qt keeps and deletes the interface; the test must not.
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(sw);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::CheckBox);
        QVERIFY(a->state().checkable);
        QVERIFY(!a->state().checked);
        QVERIFY(!a->state().disabled);
        sw->setValue(true);
        // The interface was fetched before the value changed, so it has to read the switch's
        // present state rather than one stored when it was made.
        QVERIFY(a->state().checked);
        QAccessibleInterface *b = QAccessible::queryAccessibleInterface(still);
        QVERIFY(b->state().checked);
        QVERIFY(b->state().disabled);
    }

    void hexParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rgb"); // -1: no colour
        // Each of the three digits is doubled: a, b, c become AA, BB, CC.
        QTest::newRow("#abc") << "#abc" << 0xAABBCC;
        QTest::newRow("six digits with blanks") << "  #1a2B3c  " << 0x1A2B3C;
        QTest::newRow("no hash") << "00ff80" << 0x00FF80;
        QTest::newRow("five digits") << "#12345" << -1;
        QTest::newRow("one no hex digit") << "#12345g" << -1;
        // Six characters, and a general number parser would accept the sign; only hex digits may
        // count.
        QTest::newRow("sign") << "+12345" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void hexParsing()
    {
        QFETCH(QString, text);
        QFETCH(int, rgb);
        const std::optional<QColor> c = PtColorSheet::parse(text);
        if (rgb < 0) {
            QVERIFY(!c);
            return;
        }
        QVERIFY(c);
        // A typed code carries no alpha, so the parsed colour has to be fully opaque: 0x1A2B3C is
        // compared as 0xFF1A2B3C.
        QCOMPARE(c->rgba(), 0xFF000000u | uint(rgb));
    }

    void hexOfIgnoresAlpha()
    {
        QCOMPARE(PtColorRow::hexOf(QColor::fromRgba(0xFF1C1C1E)), QStringLiteral("#1C1C1E"));
        // The same colour at half alpha gives the same text. The code is written with upper-case
        // digits, although parse() takes either case.
        QCOMPARE(PtColorRow::hexOf(QColor::fromRgba(0x801C1C1E)), QStringLiteral("#1C1C1E"));
    }

    void colourSheetSelectsTypedCodeAndIgnoresJunk()
    {
        PtColorSheet sheet(QColor::fromRgba(0xFF1C1C1E), QStringLiteral("底色"),
                           [](std::optional<QColor>) {});
        QVERIFY(showActive(sheet));
        QLineEdit *edit = sheet.hexInput()->lineEdit();
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("#12345"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
        // Five digits are no colour, so Enter leaves the selection at the colour the sheet was
        // opened with.
        QCOMPARE(sheet.selection().rgba(), 0xFF1C1C1Eu);
        // Enter has ended the edit, so the field needs the focus again before the next code can be
        // typed.
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("#abc"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(sheet.selection().rgba(), 0xFFAABBCCu);
        // Calls the tap directly instead of sending a mouse event. The cast relies on the swatches
        // being PtTapArea widgets; the index 8 belongs to the colour compared next.
        static_cast<PtTapArea *>(sheet.swatches().at(8))->tap();
        QCOMPARE(sheet.selection().rgba(), 0xFFA8843Au);
        QCOMPARE(edit->text(), QStringLiteral("#abc")); // a swatch leaves the typed code alone
    }

    // A code typed and followed at once by a click on "确定" is taken first.
    void colourSheetConfirmTakesTheTypedCode()
    {
        std::optional<QColor> closed;
        // Kept apart from `closed`: a callback with an empty optional would leave that one looking
        // untouched.
        bool called = false;
        PtColorSheet sheet(QColor::fromRgba(0xFFFFFFFF), QStringLiteral("文字"),
                           [&](std::optional<QColor> c) {
                               called = true;
                               closed = c;
                           });
        QVERIFY(showActive(sheet));
        QLineEdit *edit = sheet.hexInput()->lineEdit();
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("#3f6b5b"));
        auto *ok = sheet.findChild<PtButton *>(QStringLiteral("ptConfirm"));
        QVERIFY(ok);
        // No Enter and no turn of the event loop comes before this click, so the typed code
        // reaches the result only if confirming takes it over itself.
        QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        QVERIFY(called);
        QVERIFY(closed);
        QCOMPARE(closed->rgba(), 0xFF3F6B5Bu);
    }

    // A typed code that is no colour is said under the field, and "确定" keeps the sheet open with
    // the old colour until a colour is typed or picked.
    void colourSheetSaysAnUnreadableCode()
    {
        int closes = 0;
        std::optional<QColor> closed;
        PtColorSheet sheet(QColor::fromRgba(0xFF1C1C1E), QStringLiteral("底色"), [&](std::optional<QColor> c) {
            ++closes;
            closed = c;
        });
        QVERIFY(showActive(sheet));
        QLineEdit *edit = sheet.hexInput()->lineEdit();
        auto *ok = sheet.findChild<PtButton *>(QStringLiteral("ptConfirm"));
        QWidget *line = sheet.findChild<QWidget *>(QStringLiteral("ptHexError"));
        // The error line exists from the start and is merely hidden, so one pointer serves for the
        // whole test.
        QVERIFY(ok && line);
        QVERIFY(!line->isVisible());
        // Measured while the line is hidden, to compare with the height once it shows.
        const int height = sheet.height();
        // Replaces the whole field and confirms at once. A failed wait in here returns from the
        // lambda only, so the caller would still go on to its own checks.
        const auto typeAndConfirm = [&](const QString &code) {
            edit->setFocus();
            QTRY_VERIFY(edit->hasFocus());
            edit->selectAll();
            QTest::keyClicks(edit, code);
            QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
        };
        typeAndConfirm(QStringLiteral("#12345g"));
        // The callback is what closes the sheet for its owner; no call means that the sheet stays
        // open and nothing has been handed over.
        QCOMPARE(closes, 0);
        QCOMPARE(sheet.hexError(), PtColorSheet::hexErrorText());
        QVERIFY(line->isVisible());
        QCOMPARE(sheet.height(), height); // the line takes the room that was there
        QCOMPARE(sheet.selection().rgba(), 0xFF1C1C1Eu);
        // A swatch picked after it is the newer choice: the line goes.
        static_cast<PtTapArea *>(sheet.swatches().at(8))->tap();
        QVERIFY(sheet.hexError().isEmpty());
        QVERIFY(!line->isVisible());
        // Four digits are refused like a wrong letter, and the line must come back after the
        // swatch has cleared it.
        typeAndConfirm(QStringLiteral("#1234"));
        QCOMPARE(closes, 0);
        QVERIFY(line->isVisible());
        typeAndConfirm(QStringLiteral("#3f6b5b"));
        // Exactly one close in all: the two refused attempts must not be made up for later.
        QCOMPARE(closes, 1);
        QVERIFY(closed);
        QCOMPARE(closed->rgba(), 0xFF3F6B5Bu);
    }

    void positions()
    {
        // "middle" is not one of the position keys, the centre being "center", so the grid falls
        // back to bottom-right. The label of an empty key falls back the same way.
        PtNineGrid grid(QStringLiteral("middle"), {});
        QCOMPARE(grid.current(), QStringLiteral("bottom-right"));
        QCOMPARE(watermarkPositionLabel(QStringLiteral("center")), QStringLiteral("中间"));
        QCOMPARE(watermarkPositionLabel(QString()), QStringLiteral("右下"));
        QString picked;
        PtNineGrid g2(QStringLiteral("top"), [&picked](QString k) { picked = k; });
        // Index 1 is the "top" cell. Tapping the cell that is already chosen still reports its
        // key, so the handler must cope with an unchanged value.
        static_cast<PtTapArea *>(g2.cells().at(1))->tap(); // the current cell too
        QCOMPARE(picked, QStringLiteral("top"));
    }

    void rowChevronRules()
    {
        // A handler alone brings the chevron, with nothing said about it in the settings.
        PtRow plain({.title = QStringLiteral("a"), .onTap = [] {}});
        QVERIFY(plain.showsChevron());
        PtRow off({.title = QStringLiteral("a"), .onTap = [] {}, .chevron = false});
        QVERIFY(!off.showsChevron());
        // A trailing widget takes the chevron's place even when the chevron is asked for
        // explicitly.
        PtRow trailing(
            {.title = QStringLiteral("a"), .trailing = new QWidget, .onTap = [] {}, .chevron = true});
        QVERIFY(!trailing.showsChevron());
        int taps = 0;
        PtRow disabled({.title = QStringLiteral("a"), .onTap = [&taps] { ++taps; }, .enabled = false});
        QVERIFY(disabled.showsChevron()); // dimmed, still there
        QVERIFY(!disabled.tappable());
        // tap() is called directly, so the row itself has to refuse it; being dimmed would not be
        // enough.
        disabled.tap();
        QCOMPARE(taps, 0);
    }

    void roundThumbNeedsAWebAddress()
    {
        QVERIFY(!PtRoundThumb(QString(), QStringLiteral("栖爪"), 48).showsPicture());
        // A path without a scheme and host cannot be loaded as it stands, so the thumb shows the
        // initial instead of a picture.
        QVERIFY(!PtRoundThumb(QStringLiteral("/shop/logo.png"), QStringLiteral("栖爪"), 48).showsPicture());
        QVERIFY(PtRoundThumb(QStringLiteral("https://cdn.example/a.png"), QStringLiteral("栖爪"), 48)
                    .showsPicture());
        QCOMPARE(PtRoundThumb::initialOf(QStringLiteral("栖爪")), QStringLiteral("栖"));
        // Three emoji joined by zero-width joiners: 3 × 2 + 2 = 8 UTF-16 units that a person sees
        // as one picture. The initial must take them whole; the first unit alone would be half a
        // character.
        const QString family = QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467");
        QCOMPARE(PtRoundThumb::initialOf(family + QStringLiteral("猫舍")), family);
        QCOMPARE(PtRoundThumb::initialOf(QString()), QString());
    }

    void rowFlashFollowsItsKey()
    {
        AT::setReduceMotion(false);
        PtRow row({.title = QStringLiteral("位置")});
        // A key that differs from the last one starts the flash, which is near its strongest right
        // after the call.
        row.setFlashKey(1);
        QVERIFY(row.flashOpacity() > 0.15);
        QTRY_COMPARE(row.flashOpacity(), 0.0); // fades within 1.6 s
        // Setting the same key again does nothing, so a page may pass its key on each refresh; to
        // flash a row twice, the key has to change.
        row.setFlashKey(1);
        QCOMPARE(row.flashOpacity(), 0.0);
        row.setFlashKey(2);
        QVERIFY(row.flashOpacity() > 0.15);
    }

    void buttonsFollowTheirHandlers()
    {
        // Without a handler even a primary button takes the quiet colours, so it does not look
        // usable.
        PtButton bare({.label = QStringLiteral("保存"), .primary = true});
        QCOMPARE(bare.fillColor(), PT::sunken());
        QCOMPARE(bare.labelColor(), PT::t3());
        int taps = 0;
        // A busy button keeps its primary fill and adds a spinner, but drops taps, so a second
        // press cannot start the same work twice.
        PtButton busy(
            {.label = QStringLiteral("保存"), .onTap = [&taps] { ++taps; }, .primary = true, .busy = true});
        QCOMPARE(busy.fillColor(), PT::ink());
        QVERIFY(busy.showsSpinner());
        busy.tap();
        QCOMPARE(taps, 0);
    }

    void pageWithoutPaneNeverShowsOne()
    {
        PtPage page({.groups = {new QWidget}});
        page.show();
        for (int w : {500, 943, 1400}) {
            page.resize(w, 600);
            QCoreApplication::processEvents();
            QVERIFY(!page.isWide());
            // 32 px stay free on each side and the column stops at 560: a width of 500 gives 436,
            // and both 943 and 1400 give 560.
            QCOMPARE(page.column()->width(), std::min(560, w - 64));
            QVERIFY(!page.previewButton());
        }
    }

    // At 943 px the column (up to 640) with "看预览"; at 944 the 560-px column,
    // the 40-px gap and the pane. Both are saved for a person to look at.
    void pageSwitchesAt944_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << QStringLiteral("dark");
        QTest::newRow("light") << QStringLiteral("light");
    }
    void pageSwitchesAt944()
    {
        QFETCH(QString, mode);
        // The mode is global, and a failed check returns early. The guard puts the old mode back
        // on every way out, so later tests do not inherit it.
        const bool wasDark = AT::dark;
        AT::applyMode(mode);
        auto restore = qScopeGuard(
            [wasDark] { AT::applyMode(wasDark ? QStringLiteral("dark") : QStringLiteral("light")); });
        // Declared before the host, so it is destroyed after the widgets that were given its
        // pointer.
        PtSaver saver;
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        // Gives both a preview and a side column, to check further down which of them the pane
        // shows.
        auto *page = new PtPage({.groups = demoGroups(&saver),
                                 .preview = [] { return demoPreview(); },
                                 .side = [] { return QList<QWidget *>{new QLabel(QStringLiteral("side"))}; },
                                 .caption = QStringLiteral("预览 · 和买家看到的一样"),
                                 .bar = new PtSaveBar({.dirty = true,
                                                       .resetLabel = QStringLiteral("撤销修改"),
                                                       .onSave = [] {},
                                                       .onReset = [] {}})});
        layout->addWidget(page);
        host.setAutoFillBackground(true);
        QPalette pal = host.palette();
        pal.setColor(QPalette::Window, PT::sunken());
        host.setPalette(pal);
        QVERIFY(showExposed(host, QSize(943, 760)));

        QVERIFY(!page->isWide());
        // 943 - 64 = 879 px would be free, but the narrow layout stops at 640, and the column
        // stays at the left margin of 32.
        QCOMPARE(page->column()->geometry(), QRect(32, 0, 640, 760));
        // isVisibleTo asks whether the widget would show together with the page, whatever the
        // state of the windows above it.
        QVERIFY(page->previewButton()->isVisibleTo(page));
        QVERIFY(!page->pane()->isVisibleTo(page));
        const QString dir = screenshotDir(QStringLiteral("settings_kit"));
        host.grab().save(dir + QStringLiteral("/page_943_") + mode + QStringLiteral(".png"));

        host.resize(944, 760);
        QCoreApplication::processEvents();
        QVERIFY(page->isWide());
        QCOMPARE(page->column()->geometry(), QRect(32, 0, 560, 760));
        // The pane starts at 32 + 560 + 40 = 632 and ends 32 px before the right edge, which
        // leaves 280 px.
        QCOMPARE(page->pane()->geometry(), QRect(632, 0, 944 - 32 - 632, 760));
        QVERIFY(qobject_cast<PtPhonePane *>(page->pane())); // the phone wins over the side column
        QVERIFY(!page->previewButton()->isVisibleTo(page));
        host.grab().save(dir + QStringLiteral("/page_944_") + mode + QStringLiteral(".png"));
    }

    void phoneScaleBounds()
    {
        // The scale is held between 0.3 and 0.72: a space 100 px high does not shrink the phone
        // further, and a very large one does not enlarge it.
        QCOMPARE(PtPhonePane::scaleFor(QSizeF(1000, 100)), 0.3);
        QCOMPARE(PtPhonePane::scaleFor(QSizeF(2000, 2000)), 0.72);
        PtPhonePane pane(nullptr, QString());
        pane.resize(2000, 2000);
        // At the upper bound of 0.72 this is a phone of 375 × 812: 375 × 0.72 = 270 and 812 × 0.72
        // = 584.64.
        QCOMPARE(pane.phoneRect().size(), QSizeF(270, 584.64));
        QCOMPARE(pane.phoneRadius(), 28.0);
    }

    // Wrapping texts of the kit keep their style's line height: three lines are three steps
    // of it, whatever the font's own spacing.
    void wrappedTextsKeepTheirLineHeight_data()
    {
        QTest::addColumn<QString>("view");
        // The height of one line in pixels, written as font size times line factor where it is not
        // whole.
        QTest::addColumn<qreal>("step");
        QTest::newRow("intro") << "intro" << 17.0;
        QTest::newRow("head subtitle") << "head" << 17.0;
        QTest::newRow("foot") << "foot" << 12 * 1.6;
        QTest::newRow("empty") << "empty" << 13 * 1.6;
        QTest::newRow("choice card subtitle") << "card" << 12 * 1.5;
        QTest::newRow("tiles note") << "tiles" << 12 * 1.6;
    }
    void wrappedTextsKeepTheirLineHeight()
    {
        QFETCH(QString, view);
        QFETCH(qreal, step);
        const QString text = QStringLiteral("一行\n二行\n三行");
        std::unique_ptr<QWidget> w;
        if (view == u"intro")
            w = std::make_unique<PtIntro>(PtIntroSettings{.text = text});
        else if (view == u"head")
            w = std::make_unique<PtHead>(PtHeadSettings{.title = QStringLiteral("标题"), .subtitle = text});
        else if (view == u"foot")
            w = std::make_unique<PtFoot>(text);
        else if (view == u"empty")
            w = std::make_unique<PtEmpty>(PtEmptySettings{.text = text});
        else if (view == u"card")
            w = std::make_unique<PtChoiceCard>(PtChoiceCardSettings{.title = QStringLiteral("标题"), .subtitle = text});
        else
            w = std::make_unique<PtChoiceTiles>(QList<QWidget *>{}, text);
        // A wrapping widget's height depends on its width, so it is asked for the height at 400
        // px; the others give their size hint.
        const int h = w->hasHeightForWidth() ? w->heightForWidth(400) : w->sizeHint().height();
        w->resize(400, h);
        w->show();
        QCoreApplication::processEvents();
        QLabel *label = nullptr;
        // Finds the label by its exact text, as some of these widgets hold a title label too.
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->text() == text)
                label = l;
        QVERIFY(label);
        // The hard breaks make three short lines that do not wrap again at 300 px. For the foot, 3
        // × 12 × 1.6 = 57.6, rounded up to 58.
        QCOMPARE(label->heightForWidth(300), int(std::ceil(3 * step)));
        // The laid-out height has to agree as well, or the container would cut or stretch the
        // text.
        QCOMPARE(label->height(), int(std::ceil(3 * step)));
    }

    void cardSeparatorsBetweenRows()
    {
        PtCard one({new PtRow({.title = QStringLiteral("a")})});
        one.resize(300, 60);
        QVERIFY(one.separators().isEmpty());
        PtCard three({new PtRow({.title = QStringLiteral("a")}), new PtRow({.title = QStringLiteral("b")}),
                      new PtRow({.title = QStringLiteral("c")})});
        three.resize(300, 200);
        three.show();
        // The lines depend on where the rows stand, so the layout has to run before they are read,
        // and again after each row that is hidden.
        QCoreApplication::processEvents();
        const QList<QLineF> lines = three.separators();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first().x1(), 17.0); // 16 px in, past the 1-px border
        QCOMPARE(lines.first().x2(), 300.0 - 17);
        // A folded row (hidden) draws no line, and the last shown row none either.
        three.rows().at(1)->hide();
        QCoreApplication::processEvents();
        QCOMPARE(three.separators().size(), 1);
        // QRect::bottom() is the last row of pixels inside the rectangle, so 1 is added to get the
        // edge where the line lies.
        QCOMPARE(three.separators().first().y1(), three.rows().at(0)->geometry().bottom() + 1.0);
        three.rows().at(2)->hide();
        QCoreApplication::processEvents();
        QVERIFY(three.separators().isEmpty());
    }

    void choiceContentDoesNotMoveWhenSelected()
    {
        PtChoiceCard a({.title = QStringLiteral("a"), .selected = true});
        PtChoiceCard b({.title = QStringLiteral("a")});
        // The selected frame is thicker, 1.4 px against 1, so the padding has to give way by as
        // much; otherwise the text would jump on each selection.
        QCOMPARE(a.contentInset(), b.contentInset());
        QVERIFY(qFuzzyCompare(a.borderWidth(), 1.4));
        // Selected and disabled at once: the tile keeps its check mark so that the current choice
        // stays readable, but it is dimmed and ignores its handler.
        PtChoiceTile t({.title = QStringLiteral("a"), .selected = true, .disabled = true, .onTap = [] {}});
        QCOMPARE(t.mark(), PtChoiceTile::Mark::check);
        QVERIFY(!t.tappable());
        QCOMPARE(t.contentOpacity(), 0.45);
        PtChoiceTile u({.title = QStringLiteral("a")});
        QCOMPARE(t.contentInset(), u.contentInset());
        PtChoiceCard still({.title = QStringLiteral("a")});
        QCOMPARE(still.fillColor(), PT::sunken()); // no hover fill without a handler
    }

    // A new selection turns the frame into the gold ring over 120 ms (at once
    // under reduce-motion), and the check mark follows.
    void choiceSelectionFades()
    {
        QWidget host;
        auto *card = new PtChoiceCard({.title = QStringLiteral("两列"), .onTap = [] {}}, &host);
        card->setGeometry(0, 0, 300, 90);
        QVERIFY(showExposed(host, QSize(320, 100)));
        card->setSelected(true);
        QCOMPARE(card->frame().borderWidth(), 1.4);
        QCOMPARE(card->frame().borderColor(), PT::gold());
        QCOMPARE(card->frame().fill(), PT::withAlpha(PT::gold(), 0.08));
        AT::setReduceMotion(false);
        card->setSelected(false);
        // Read right after the change, so the ring must still be thicker than the resting 1 px.
        QVERIFY(card->frame().borderWidth() > 1);
        QTRY_COMPARE(card->frame().borderWidth(), 1.0);
        QTRY_COMPARE(card->frame().fill(), card->fillColor()); // sunken, or deeper under the pointer
        QCOMPARE(card->frame().borderColor(), PT::hairline());
    }

    void miniLayoutUnknownKindsDrawTheList()
    {
        auto draw = [](const QString &kind) {
            QImage img(52, 62, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            {
                QPainter p(&img);
                ptPaintMiniLayout(p, kind);
            }
            return img;
        };
        const QImage list = draw(QStringLiteral("list1"));
        const QString dir = screenshotDir(QStringLiteral("settings_kit"));
        draw(QStringLiteral("grid2")).save(dir + QStringLiteral("/mini_grid2.png"));
        list.save(dir + QStringLiteral("/mini_list1.png"));
        QCOMPARE(draw(QString()), list);
        QCOMPARE(draw(QStringLiteral("whatever")), list);
        const QImage g = draw(QStringLiteral("grid2"));
        // Without this the comparisons above would also pass if each kind drew the same picture,
        // or none at all.
        QVERIFY(g != list);
    }
};

// The class with Q_OBJECT stands in a .cpp, so its moc output is included below, after the full
// definition.
MEWSTEAD_TEST(TestPtKit)
#include "test_pt_kit.moc"
