// The module panels' controls: the child-map accessor, the text, colour and
// limited fields, sliders and the number controls, as a merchant types.

#include "desktop/features/storefront/module_panels/number_controls.h"
#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "shared/core/text/text.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/panels/panel_tip.h"
#include "desktop/theme/at.h"
#include "shared/core/json/ordered_json.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QInputMethodEvent>
#include <QImage>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

using namespace mewstead::test;
using namespace storefront;

namespace {

// Sends one key click per character, so the edit emits textEdited after each key, which a plain
// setText would not do. The text must stay within Latin-1, because toLatin1 turns other characters
// into 0.
void typeKeys(QLineEdit *edit, const QString &ascii)
{
    for (QChar c : ascii)
        QTest::keyClick(edit, c.toLatin1());
}

// The result of the read is used unchecked, so the text must be valid JSON with a map at its top.
ojson::Map mapOf(const char *text)
{
    return ojson::read(QByteArrayView(text))->toMap();
}

// Comparing the written JSON checks nesting, value types and key order in one step.
QString textOf(const ojson::Value &v)
{
    return QString::fromUtf8(ojson::write(v));
}

// `w` drawn on white at `width`, as a panel column lays it out.
QImage onWhite(QWidget *w, int width)
{
    // The host lives on the stack and the layout hands it ownership of w, so w must come from new
    // and is gone once this returns. The caller gets just the image.
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, Qt::white);
    host.setPalette(pal);
    auto *lay = new QVBoxLayout(&host);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(w);
    // The stretch takes the spare part of the 400 px, so w keeps its own height at the top instead
    // of being pulled apart.
    lay->addStretch(1);
    host.resize(width, 400);
    host.show();
    QCoreApplication::processEvents();
    return host.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table first, and the
// slot of the same name then runs once per row.
class TestPanelKit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The settings hold a string, an array and a real map under the three keys, and nothing under
    // "motion". Whatever is there, panelMap has to hand back a map that is also stored in the
    // settings.
    void childMaps()
    {
        ojson::Map settings = mapOf(R"({"colors": "red", "spacing": [1], "fields": {"a": 1}})");
        ojson::Map colors = panelMap(settings, u"colors"_qs);
        // The insert goes through the returned map while the check below reads the settings, so it
        // passes just when both share the same data and the old "red" has been replaced.
        colors.insert(u"accent"_qs, ojson::Map{{u"hex"_qs, u"#fff"_qs}});
        QCOMPARE(textOf(settings.value(u"colors"_qs)), u"{\"accent\":{\"hex\":\"#fff\"}}"_qs);
        QVERIFY(panelMap(settings, u"spacing"_qs).isEmpty());
        QVERIFY(settings.value(u"spacing"_qs).isMap());
        QVERIFY(panelMap(settings, u"fields"_qs).sameAs(settings.value(u"fields"_qs).toMap()));
        // The left side runs before the argument is evaluated, so the missing map has already been
        // stored when the settings are read again.
        QVERIFY(panelMap(settings, u"motion"_qs).sameAs(settings.value(u"motion"_qs).toMap()));
    }

    // Typed text is trimmed and gets a "#" if it has none. It is not checked as a colour: "red" is
    // stored as "#red", and blanks alone become an empty string rather than "#".
    void colourFieldStoresHexMaps_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("no hash") << u"a8843a"_qs << u"#a8843a"_qs;
        QTest::newRow("spaces only") << u"   "_qs << QString();
        QTest::newRow("as typed") << u" #fff "_qs << u"#fff"_qs;
        QTest::newRow("not a colour") << u"red"_qs << u"#red"_qs;
    }
    void colourFieldStoresHexMaps()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        ojson::Map got;
        std::unique_ptr<PanelTextField> field(panelColorField(u"主色"_qs, {}, {}, [&](ojson::Map m) { got = m; }));
        field->lineEdit()->setText(typed);
        // QLineEdit emits textEdited for a user's edits but not for setText, so the signal is
        // raised by hand to stand for typing.
        Q_EMIT field->lineEdit()->textEdited(typed);
        QCOMPARE(got.value(u"hex"_qs).toString(), stored);
        // A missing "hex" would also read as an empty string. The size shows that the key is there
        // even in the row with spaces only.
        QCOMPARE(got.size(), 1);
    }

    void textFieldTakesOutsideChangesOnly()
    {
        QWidget host;
        QString written;
        auto *field = new PanelTextField({.label = u"标题"_qs, .text = u"旧"_qs, .onChanged = [&](const QString &t) { written = t; }},
                                         &host);
        QVERIFY(showExposed(host, QSize(300, 100)));
        QLineEdit *edit = field->lineEdit();
        edit->setFocus();
        // From position 0 the keys land in front of the old text, which leaves the cursor at 2,
        // inside the text and not at its end.
        edit->setCursorPosition(0);
        typeKeys(edit, u"ab"_qs);
        QCOMPARE(written, u"ab旧"_qs);
        // The rebuild hands back what was written: the cursor stays where the typing left it.
        field->setText(written);
        // QLineEdit's own setText moves the cursor to the end, here 3. Staying at 2 means the
        // field leaves the edit alone when the text is unchanged.
        QCOMPARE(edit->cursorPosition(), 2);
        field->setText(u"新"_qs); // another control changed it
        QCOMPARE(edit->text(), u"新"_qs);
    }

    void limitedFieldCountsCodePoints()
    {
        QString reported;
        // The starting text has 23 digits and is cut to the limit of 20 at once, before anything
        // is typed.
        LimitedTextField field(u"电话"_qs, u"12345678901234567890123"_qs, {}, 20, [&](const QString &t) { reported = t; });
        QCOMPARE(field.lineEdit()->text().size(), 20);
        QCOMPARE(field.counterText(), u"20/20"_qs);
        const QString cats = u"🐱🐱🐱"_qs; // six UTF-16 units, three code points
        field.lineEdit()->setText(cats);
        Q_EMIT field.lineEdit()->textEdited(cats);
        QCOMPARE(field.counterText(), u"3/20"_qs);
        QCOMPARE(text::leftCodePoints(cats, 2), u"🐱🐱"_qs);
        // Three cats and 20 digits make 23 code points in 26 UTF-16 units. The limit of 20 leaves
        // the cats and 17 digits; counting units would have left just 14 digits.
        const QString tooLong = cats + u"12345678901234567890"_qs;
        field.lineEdit()->setText(tooLong);
        Q_EMIT field.lineEdit()->textEdited(tooLong);
        QCOMPARE(reported, QString(cats + u"12345678901234567"_qs));
        // Cursor positions count UTF-16 units, so the end of the cut text is 6 + 17 = 23, not 20.
        QCOMPARE(field.lineEdit()->cursorPosition(), reported.size());
    }

    void slidersReportWholePixels()
    {
        QCOMPARE(_px(16), u"16px"_qs);
        QCOMPARE(_px(12.5), u"12.5px"_qs);
        QList<int> moves;
        // The starting value 250 is pulled to the maximum of 200 without a report: after the move
        // to 37, the list holds 37 alone.
        std::unique_ptr<QSlider> s(_slider(250, 0, 200, [&](int v) { moves << v; }));
        QCOMPARE(s->value(), 200);
        s->setValue(37);
        QCOMPARE(moves, QList<int>{37});
    }

    void stepperStaysInItsRange()
    {
        qint64 reported = -1;
        PanelStepper low(u"最多显示"_qs, 1, 1, 20, u"件"_qs, [&](qint64 v) { reported = v; });
        QVERIFY(!low.minusButton()->isEnabled());
        QVERIFY(low.plusButton()->isEnabled());
        PanelStepper high(u"最多显示"_qs, 20, 1, 20, u"件"_qs, [&](qint64 v) { reported = v; });
        QVERIFY(!high.plusButton()->isEnabled());
        // A stored value outside the range counts as being at the nearer end: with 30 in 1 to 20,
        // plus is off and minus still leads back.
        PanelStepper outside(u"最多显示"_qs, 30, 1, 20, u"件"_qs, [&](qint64 v) { reported = v; });
        QVERIFY(!outside.plusButton()->isEnabled());
        QVERIFY(outside.minusButton()->isEnabled());

        QWidget host;
        host.setAutoFillBackground(true);
        QPalette pal = host.palette();
        pal.setColor(QPalette::Window, AT::panel);
        host.setPalette(pal);
        auto *lay = new QVBoxLayout(&host);
        lay->addWidget(new PanelStepper(u"每个 Tab 最多几件"_qs, 6, 1, 20, u"件"_qs, {}));
        lay->addWidget(panelSwitch(u"自动播放"_qs, {}, true));
        lay->addWidget(panelSwitch(u"触摸时暂停"_qs, {}, false));
        // The coupon faces are here for the saved picture; the measurements below concern the
        // stepper.
        lay->addWidget(couponFaceText(CouponFace{u"20"_qs, u"¥"_qs, QString()}), 0, Qt::AlignLeft);
        lay->addWidget(couponFaceText(CouponFace{u"8.8"_qs, QString(), u"折"_qs}), 0, Qt::AlignLeft);
        host.resize(360, 190);
        auto *stepper = host.findChild<PanelStepper *>();
        const Drawn shot(&host);
        QVERIFY(shot.save(screenshotDir(u"storefront"_qs) + u"/panel_stepper.png"_qs));
        // The minus button, a thin line, the 52 × 30 value box, a thin line, the plus button: the
        // buttons 32 × 30, the lines drawn in their own colour between the value and each button.
        const QRect minus = shot.rectOf(stepper->minusButton()), plus = shot.rectOf(stepper->plusButton());
        const QRect value = shot.rectOf(stepper->findChild<QWidget *>(u"stepValue"_qs)->parentWidget());
        QCOMPARE(minus.size(), QSize(32, 30));
        QCOMPARE(plus.size(), QSize(32, 30));
        QCOMPARE(value.size(), QSize(52, 30));
        // QRect::right() is the last column inside the rectangle, so + 2 leaves exactly one column
        // for the line. A minus button over columns 0 to 31 puts the line at 32 and the value box
        // at 33.
        QCOMPARE(value.left(), minus.right() + 2);
        QCOMPARE(plus.left(), value.right() + 2);
        const int y = value.center().y() - 8; // above the number's glyphs
        const QColor inside = shot.at(QPoint(value.left() + 3, y));
        QVERIFY2(shot.at(QPoint(minus.right() + 1, y)) != inside, "no line left of the value");
        QVERIFY2(shot.at(QPoint(plus.left() - 1, y)) != inside, "no line right of the value");
    }

    // Each row lists the report expected after every key. Too high a number is rewritten in the
    // edit at once, as more digits cannot bring it down: 250 becomes 200. Too low a number is
    // reported clamped but left as typed, since it may be the start of a larger one: with a
    // minimum of 4, "3" reports 4 and can still grow into 30. Enter then settles the text.
    void numberFieldClampsWhileTyping_data()
    {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QList<double>>("reports");
        QTest::addColumn<QString>("whileTyping");
        QTest::addColumn<QString>("afterEnter");
        QTest::newRow("above the maximum") << 0.0 << 200.0 << u"250"_qs << QList<double>{2, 25, 200} << u"200"_qs << u"200"_qs;
        QTest::newRow("through the minimum") << 4.0 << 100.0 << u"30"_qs << QList<double>{4, 30} << u"30"_qs << u"30"_qs;
        QTest::newRow("below the minimum") << 4.0 << 100.0 << u"3"_qs << QList<double>{4} << u"3"_qs << u"4"_qs;
        QTest::newRow("a fraction") << 1.0 << 60.0 << u"2.5"_qs << QList<double>{2, 2, 2.5} << u"2.5"_qs << u"2.5"_qs;
    }
    void numberFieldClampsWhileTyping()
    {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(QString, keys);
        QFETCH(QList<double>, reports);
        QWidget host;
        QList<double> got;
        // Declared ahead of its construction so that the callback can capture it by reference and
        // call setValue on the finished field.
        PanelNumField *field = nullptr;
        // The owner stores what is reported and rebuilds the field with it.
        field = new PanelNumField(u"上间距"_qs, 0, min, max, [&](double v) {
            got << v;
            field->setValue(v);
        }, {}, &host);
        QVERIFY(showExposed(host, QSize(300, 100)));
        QLineEdit *edit = field->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace); // emptying reports nothing
        QVERIFY(got.isEmpty());
        typeKeys(edit, keys);
        // The whole list is compared, so a report too many fails as well. In "2.5" the lone point
        // repeats 2: the reports are 2, 2, 2.5.
        QCOMPARE(got, reports);
        QTEST(edit->text(), "whileTyping");
        QTest::keyClick(edit, Qt::Key_Return);
        QTEST(edit->text(), "afterEnter");
    }

    // Hints and missing-setting notes set their wrapped lines 1.5 × 11 px apart (16.5, drawn on
    // whole pixels), however long the text.
    void hintLinesKeepTheirPitch_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("hint") << 0;
        QTest::newRow("missing-setting note") << 1;
    }

    void hintLinesKeepTheirPitch()
    {
        QFETCH(int, kind);
        // Sixty copies of one character wrap into several lines at 160 px, and each line has its
        // ink at the same height, so the distance between band tops is the line pitch.
        const QString text = QString(60, QChar(0x53E3));
        QWidget *w = kind == 0 ? static_cast<QWidget *>(panelTip(text)) : panelGap(text);
        // The note's icon stands left of its text, 13 px and a 6-px gap.
        const QList<int> tops = inkedBandTops(onWhite(w, 160), kind == 0 ? 0 : 13 + 6);
        QVERIFY2(tops.size() >= 3, qPrintable(QString::number(tops.size())));
        // 16.5 rounds to 17, and each step must be 17; lines placed by adding up 16.5 would
        // alternate between 16 and 17.
        for (qsizetype i = 1; i < tops.size(); ++i)
            QCOMPARE(tops[i] - tops[i - 1], qRound(11 * 1.5));
    }

    // Whole numbers are written without a fraction, and blanks around a number are ignored. Text
    // that is no number, the empty text included, gives no value instead of 0.
    void numberTexts()
    {
        QCOMPARE(panelNumberText(3.0), u"3"_qs);
        QCOMPARE(panelNumberText(2.5), u"2.5"_qs);
        QCOMPARE(panelNumberOf(u" 12 "_qs, 0, 200), std::optional<double>(12));
        QVERIFY(!panelNumberOf(u"1.2.3"_qs, 0, 200));
        QVERIFY(!panelNumberOf(u""_qs, 0, 200));
    }
};

MEWSTEAD_TEST(TestPanelKit)
#include "test_panel_kit.moc"
