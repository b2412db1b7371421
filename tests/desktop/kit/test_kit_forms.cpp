#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/theme/at.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

struct Window : mewstead::test::OverlayWindow {
    Window() : OverlayWindow({.size = QSize(900, 640), .activate = true}) {}
};

} // namespace

class TestKitForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    void numericTextRefusesLetters_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("pastedKept"); // the same text pasted into the empty field
        QTest::newRow("letters between digits") << QStringLiteral("1a2b") << QStringLiteral("12") << QStringLiteral("12");
        // A second point is refused: typed, the keystroke; pasted, the whole paste.
        QTest::newRow("several points") << QStringLiteral("1.2.3") << QStringLiteral("1.23") << QString();
        QTest::newRow("sign and spaces") << QStringLiteral("-3 5") << QStringLiteral("35") << QStringLiteral("35");
        QTest::newRow("full-width digits") << QStringLiteral("１２") << QStringLiteral("12") << QStringLiteral("12");
    }
    void numericTextRefusesLetters()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(QString, pastedKept);
        Window win;
        TextController c;
        QStringList changes;
        auto *field = new LabeledText(QStringLiteral("价格"), &c,
                                      {.numeric = true, .onChanged = [&](const QString &t) { changes << t; }}, &win.w);
        field->show();
        field->lineEdit()->setFocus();
        // Typed key by key where the keyboard has the keys, else entered at once.
        bool ascii = true;
        for (QChar ch : typed)
            ascii = ascii && ch.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(field->lineEdit(), typed);
        else
            field->lineEdit()->insert(typed);
        QCOMPARE(field->lineEdit()->text(), kept);
        QCOMPARE(c.text(), kept);
        if (!kept.isEmpty())
            QCOMPARE(changes.last(), kept);

        // Pasted text goes through the same filter.
        field->lineEdit()->clear();
        QApplication::clipboard()->setText(typed);
        field->lineEdit()->paste();
        QCOMPARE(field->lineEdit()->text(), pastedKept);
        QCOMPARE(c.text(), pastedKept);
    }

    void textFollowsItsController()
    {
        TextController c(QStringLiteral("起始"));
        LabeledText plain(QStringLiteral("名字"), &c);
        QCOMPARE(plain.lineEdit()->text(), QStringLiteral("起始"));
        c.setText(QStringLiteral("外部改写"));
        QCOMPARE(plain.lineEdit()->text(), QStringLiteral("外部改写"));
        // Obscured is one line whatever `lines` says.
        LabeledText secret(QStringLiteral("密码"), &c, {.lines = 4, .obscure = true});
        QVERIFY(secret.lineEdit());
        QCOMPARE(secret.lineEdit()->echoMode(), QLineEdit::Password);
        // What is typed shows as bullets (the style's own mask is "●").
        QCOMPARE(secret.lineEdit()->displayText(), QString(c.text().size(), QChar(0x2022)));
        LabeledText notes(QStringLiteral("备注"), &c, {.lines = 4, .minLines = 2});
        QVERIFY(notes.textEdit());
    }

    // A monospaced field shows its hint in the regular face, one line or several: only typed text
    // is monospaced.
    void aMonoFieldShowsItsHintInTheRegularFace_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("one line") << 1;
        QTest::newRow("three lines") << 3;
    }
    void aMonoFieldShowsItsHintInTheRegularFace()
    {
        QFETCH(int, lines);
        TextController c;
        LabeledText field(QStringLiteral("芯片号"), &c, {.hint = QStringLiteral("9–20 位"), .lines = lines, .mono = true});
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        QWidget *editor = field.editor();
        const QString regular = kit::uiFont(13).family();
        const QString mono = AT::monoStyle(AT::text, 13, 400).font.family();
        QVERIFY(regular != mono);
        QCOMPARE(editor->font().family(), regular);
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("A1"));
        QCOMPARE(c.text(), u"A1"_qs);
        QCOMPARE(editor->font().family(), mono);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClick(editor, Qt::Key_Backspace);
        QCOMPARE(editor->font().family(), regular);
    }

    // A field's text stands 12 px in from its box's left edge and 12 px below its top, one line or
    // several (a multi-line field's text stood 24 px in, a one-line field's 14).
    void textStandsTwelveInFromItsBox_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("mono");
        QTest::newRow("one line") << 1 << false;
        QTest::newRow("three lines") << 3 << false;
        QTest::newRow("three lines, mono") << 3 << true;
    }
    void textStandsTwelveInFromItsBox()
    {
        QFETCH(int, lines);
        QFETCH(bool, mono);
        TextController c(QStringLiteral("国国国"));
        QWidget host;
        auto *lay = new QVBoxLayout(&host);
        lay->setContentsMargins(20, 20, 20, 20);
        auto *field = new LabeledText(QStringLiteral("备注"), &c, {.lines = lines, .mono = mono});
        lay->addWidget(field);
        lay->addStretch(1);
        host.resize(360, 200);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QWidget *box = field->editor()->parentWidget();
        const mewstead::test::Drawn shot(&host);
        const QRect b = shot.rectOf(box);
        const QColor ground = shot.fillOf(box);
        auto inked = [&](int x, int y) {
            const QColor p = shot.at(QPoint(x, y));
            return qAbs(p.red() - ground.red()) + qAbs(p.green() - ground.green()) + qAbs(p.blue() - ground.blue()) > 90;
        };
        // The first column and row of the text's strokes, inside the box's outline.
        int left = -1, top = -1;
        // (Clear of the rounded corners, where the window shows.)
        for (int x = b.left() + 3; x < b.right() - 3 && left < 0; ++x)
            for (int y = b.top() + 10; y < b.bottom() - 10 && left < 0; ++y)
                if (inked(x, y))
                    left = x - b.left();
        for (int y = b.top() + 3; y < b.bottom() - 3 && top < 0; ++y)
            for (int x = b.left() + 10; x < b.left() + b.width() / 2 && top < 0; ++x)
                if (inked(x, y))
                    top = y - b.top();
        // 12 px and the glyph's own bearing (a one-line field's text stood 2 px further in, at
        // 15: Qt's line edit keeps a margin of its own).
        QVERIFY2(left >= 12 && left <= 13, qPrintable(QString::number(left)));
        QVERIFY2(top >= 12 || lines == 1, qPrintable(QString::number(top)));
        if (lines > 1)
            QVERIFY2(top <= 17, qPrintable(QString::number(top)));
    }

    // A long paragraph keeps its shaped glyphs between paints: what it draws from them is what a
    // field whose paragraph is shaped anew for each paint draws, as made and after its text is set.
    void aLongParagraphDrawsAsShapedAnew_data()
    {
        QTest::addColumn<bool>("setLater");
        QTest::newRow("made with it") << false;
        QTest::newRow("set by its controller") << true;
    }

    void aLongParagraphDrawsAsShapedAnew()
    {
        QFETCH(bool, setLater);
        QString text;
        for (int i = 0; text.size() < 6000; ++i)
            text += QStringLiteral("第 %1 只猫 naps in the sun, 晒太阳。").arg(i);
        Window win;
        TextController c(setLater ? QString() : text);
        auto *field = new LabeledText(QStringLiteral("正文"), &c, {.lines = 4}, &win.w);
        field->setGeometry(0, 0, 320, 160);
        field->show();
        if (setLater)
            c.setText(text);
        TextController same(text);
        auto *fresh = new LabeledText(QStringLiteral("正文"), &same, {.lines = 4}, &win.w);
        fresh->setGeometry(0, 200, 320, 160);
        fresh->show();
        QTextBlock block = fresh->textEdit()->document()->begin();
        block.layout()->setCacheEnabled(false);
        fresh->textEdit()->document()->markContentsDirty(0, int(text.size()));
        // Both with their bar beside the text (a text set later brings it in a turn later).
        QTRY_COMPARE(field->textEdit()->viewport()->size(), fresh->textEdit()->viewport()->size());
        const auto shot = [](LabeledText *f) { return f->textEdit()->viewport()->grab().toImage(); };
        const QImage first = shot(field);
        QCOMPARE(shot(field), first); // drawn from the kept glyphs
        shot(fresh);
        QCOMPARE(shot(fresh), first); // shaped anew
        bool inked = false; // the lines are there
        for (int y = 0; y < first.height() && !inked; ++y)
            for (int x = 0; x < first.width() && !inked; ++x)
                inked = first.pixel(x, y) != first.pixel(0, 0);
        QVERIFY(inked);
    }

    void selectShowsOnlyKnownValues()
    {
        QStringList chosen;
        LabeledSelect s(QStringLiteral("等级"), QStringLiteral("钻石"), {QStringLiteral("普通"), QStringLiteral("金卡")},
                        QStringLiteral("选等级"), [&](const QString &v) { chosen << v; });
        QVERIFY(!s.shownValue());
        QCOMPARE(s.shownText(), QStringLiteral("选等级"));
        s.setValue(QStringLiteral("金卡"));
        QCOMPARE(s.shownText(), QStringLiteral("金卡"));
        s.choose(QStringLiteral("普通"));
        s.choose(QStringLiteral("不在列表"));
        QCOMPARE(chosen, QStringList{QStringLiteral("普通")});
    }

    // The menu of choices draws no check boxes: the chosen one is in bold and the menu opens on it;
    // it stands on the panel tone of the dialogs it opens in.
    void selectMenuMarksTheChoiceWithoutCheckBoxes()
    {
        Window win;
        QStringList chosen;
        auto *s = new LabeledSelect(QStringLiteral("所在省份"), QStringLiteral("浙江"),
                                    {QStringLiteral("北京"), QStringLiteral("浙江"), QStringLiteral("广东")},
                                    QStringLiteral("请选择"), [&](const QString &v) { chosen << v; }, &win.w);
        s->setGeometry(20, 20, 300, 70);
        s->show();
        QTRY_VERIFY(s->isVisible());
        win.clickOn(s->findChild<QWidget *>(QStringLiteral("selectBox")));
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = s->findChild<QMenu *>()) && menu->isVisible());
        QStringList checkable, bold;
        for (QAction *a : menu->actions()) {
            if (a->isCheckable())
                checkable << a->text();
            if (a->font().bold())
                bold << a->text();
        }
        QVERIFY2(checkable.isEmpty(), qPrintable(checkable.join(u' ')));
        QCOMPARE(bold, QStringList{QStringLiteral("浙江")});
        QCOMPARE(menu->activeAction()->text(), QStringLiteral("浙江"));
        const QImage shot = menu->grab().toImage();
        const QRect plain = menu->actionGeometry(menu->actions().at(0));
        QCOMPARE(shot.pixelColor(plain.right() - 2, plain.center().y()).rgb(), AT::panel.rgb());
        menu->actions().at(2)->trigger();
        QCOMPARE(chosen, QStringList{QStringLiteral("广东")});
        menu->close();
    }

    // A long list of choices stands in one column at most 360 px high that scrolls: every
    // choice can be brought into the menu and chosen (the provinces are 34).
    void longSelectMenuScrollsToEveryChoice()
    {
        Window win;
        QStringList options;
        for (int i = 1; i <= 40; ++i)
            options << QStringLiteral("选项 %1").arg(i);
        QStringList chosen;
        auto *s = new LabeledSelect(QStringLiteral("所在省份"), std::nullopt, options, QStringLiteral("请选择"),
                                    [&](const QString &v) { chosen << v; }, &win.w);
        s->setGeometry(20, 20, 300, 70);
        s->show();
        QTRY_VERIFY(s->isVisible());
        win.clickOn(s->findChild<QWidget *>(QStringLiteral("selectBox")));
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = s->findChild<QMenu *>()) && menu->isVisible());
        QVERIFY(menu->height() <= 360);
        for (QAction *a : menu->actions()) {
            menu->setActiveAction(a);
            QVERIFY2(menu->rect().contains(menu->actionGeometry(a)), qPrintable(a->text()));
        }
        menu->actions().at(29)->trigger();
        QCOMPARE(chosen, QStringList{QStringLiteral("选项 30")});
        menu->close();
    }

    void datePicksWithinRange_data()
    {
        QTest::addColumn<bool>("withClear");
        QTest::newRow("with clear") << true;
        QTest::newRow("without clear") << false;
    }
    void datePicksWithinRange()
    {
        QFETCH(bool, withClear);
        Window win;
        QList<qint64> picked;
        int cleared = 0;
        auto *field = new LabeledDate(
            QStringLiteral("生日"), 0, [&](qint64 v) { picked << v; }, QStringLiteral("选择日期"),
            withClear ? std::function<void()>([&] { ++cleared; }) : std::function<void()>(), &win.w);
        field->show();
        QCOMPARE(field->shownText(), QStringLiteral("选择日期"));
        QCOMPARE(field->textColor(), AT::textFaint);
        QVERIFY(!field->hasClearGlyph());

        field->openPicker();
        QTRY_VERIFY(win.route());
        auto *cal = win.route()->findChild<QCalendarWidget *>(QStringLiteral("calendar"));
        QVERIFY(cal);
        QCOMPARE(cal->minimumDate(), QDate(2010, 1, 1));
        QCOMPARE(cal->maximumDate(), QDate(2040, 1, 1));
        QCOMPARE(cal->selectedDate(), CalendarDate::beijingToday()); // no date yet: the business day
        // Outside the range cannot be chosen.
        cal->setSelectedDate(QDate(2045, 6, 1));
        QCOMPARE(cal->selectedDate(), QDate(2040, 1, 1));
        cal->setSelectedDate(QDate(2024, 3, 5));
        win.clickOn(win.route()->findChild<QWidget *>(QStringLiteral("ok")));
        QTRY_COMPARE(picked.size(), 1);
        QCOMPARE(picked.first(), *CalendarDate::encode(QDate(2024, 3, 5)));
        QTRY_VERIFY(!win.route());

        // The field shows the pick itself, without the caller setting it again.
        QCOMPARE(field->shownText(), QStringLiteral("2024-03-05"));
        QCOMPARE(field->value(), picked.first());
        QCOMPARE(field->hasClearGlyph(), withClear);

        // Cancelling changes nothing; the picker starts on the shown date.
        field->openPicker();
        QTRY_VERIFY(win.route());
        QCOMPARE(win.route()->findChild<QCalendarWidget *>()->selectedDate(), QDate(2024, 3, 5));
        QTest::keyClick(win.route()->view(), Qt::Key_Escape);
        QTRY_VERIFY(!win.route());
        QCOMPARE(picked.size(), 1);
    }

    void sectionAndCatPieces()
    {
        QWidget *latin = accentSection(new QLabel, QStringLiteral("daily"));
        QCOMPARE(latin->findChild<QLabel *>(QStringLiteral("sectionTitle"))->text(), QStringLiteral("DAILY"));
        QVERIFY(!latin->findChild<QLabel *>(QStringLiteral("sectionTip")));
        delete latin;

        const QJsonObject cat{{"variety", QJsonValue()}, {"cat_no", "A12"}, {"data_source", "2"}, {"sex", 2}};
        QWidget *id = catIdentity(cat);
        QCOMPARE(id->findChild<QLabel *>(QStringLiteral("catName"))->text(), QStringLiteral("未命名"));
        QCOMPARE(id->findChild<QLabel *>(QStringLiteral("catBreed"))->text(), QStringLiteral("— · A12"));
        QVERIFY(id->findChild<QWidget *>(QStringLiteral("catSourceTag")));
        delete id;
        // A long name or breed line ends in an ellipsis at the width the row gives: it never widens it.
        const QString longName(40, QChar(u'长'));
        QWidget *narrow = catIdentity(QJsonObject{{"name", longName}, {"variety", longName}, {"data_source", 1}});
        QVERIFY(narrow->minimumSizeHint().width() < 120);
        narrow->resize(120, narrow->sizeHint().height());
        narrow->layout()->activate();
        QVERIFY(narrow->findChild<QWidget *>(QStringLiteral("catName"))->width() < 120);
        delete narrow;
        QCOMPARE(catSourceTag(QJsonObject{{"data_source", 4}}), QString());
        QCOMPARE(catSourceTag(QJsonObject{}), QString());
        QWidget *male = sexIcon(QJsonObject{{"sex", 1}});
        QWidget *other = sexIcon(QJsonObject{});
        QCOMPARE(male->objectName(), QStringLiteral("male"));
        QCOMPARE(other->objectName(), QStringLiteral("female"));
        delete male;
        delete other;
    }
};

MEWSTEAD_TEST(TestKitForms)
#include "test_kit_forms.moc"
