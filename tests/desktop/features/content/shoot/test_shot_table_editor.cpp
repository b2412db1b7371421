// The shot table editor edits its owner's list in place: adding, removing and
// renumbering, typed text kept by row key across rebuilds, the last shot kept,
// numbers that become text once edited, and row keys never handed out twice.

#include "desktop/features/content/planning/shot_table_editor.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/theme/at.h"
#include "shared/core/json/ordered_json.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

namespace {

ojson::List shotsOf(const QByteArray &json)
{
    return ojson::read(json)->toList();
}

QByteArray text(const ojson::List &shots)
{
    return ojson::write(shots);
}

} // namespace

class TestShotTableEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addRemoveAndRenumber()
    {
        ojson::List shots = shotsOf("[{\"no\":1,\"say\":\"一\",\"x\":true},{\"no\":2,\"say\":\"二\"},{\"no\":5,\"dur\":3,\"say\":\"三\"}]");
        ShotTableEditor editor(shots);
        // Keys are given out on first display; numbers stay as they came.
        QCOMPARE(text(shots), QByteArray("[{\"no\":1,\"say\":\"一\",\"x\":true,\"_k\":1},{\"no\":2,\"say\":\"二\",\"_k\":2},{\"no\":5,\"dur\":3,\"say\":\"三\",\"_k\":3}]"));
        editor.cell("3:say")->setText(u"三改"_qs);
        editor.cell("3:dur")->setText(u"4s"_qs);
        editor.removeShot(1);
        // The third shot moves up, keeps what was typed; its duration is text now.
        QCOMPARE(text(shots), QByteArray("[{\"no\":1,\"say\":\"一\",\"x\":true,\"_k\":1},{\"no\":2,\"dur\":\"4s\",\"say\":\"三改\",\"_k\":3}]"));
        QCOMPARE(editor.cell("3:say")->text(), u"三改"_qs);
        QVERIFY(!editor.cell("2:say"));
        editor.addShot();
        QCOMPARE(QString::fromUtf8(ojson::write(shots.at(2))), u"{\"_k\":4,\"no\":3,\"dur\":\"3s\",\"visual\":\"\",\"say\":\"\",\"move\":\"固定\",\"tip\":\"\"}"_qs);
        QCOMPARE(editor.findChildren<QWidget *>("shotCard").size(), 3);
    }

    // Numbers a plan holds as reals read as a person writes them: a length of 4.0 is "4", shot
    // 2.0 is "镜 2"; a length of 2.5 stays "2.5".
    void wholeRealsReadWhole()
    {
        ojson::List shots = shotsOf("[{\"no\":1,\"dur\":4.0},{\"no\":2.0,\"dur\":2.5}]");
        ShotTableEditor editor(shots);
        QCOMPARE(editor.cell("1:dur")->text(), u"4"_qs);
        QCOMPARE(editor.cell("2:dur")->text(), u"2.5"_qs);
        QStringList numbers;
        for (QLabel *l : editor.findChildren<QLabel *>())
            if (l->text().startsWith(u"镜 "))
                numbers << l->text();
        QVERIFY2(numbers.contains(u"镜 2"_qs), qPrintable(numbers.join(u", ")));
        QVERIFY(text(shots).startsWith("[{\"no\":1,\"dur\":4.0,")); // stored as it came
    }

    // A cell's underline turns to the accent colour while its field has the focus; the tip's
    // stays faint.
    void underlineFollowsTheFocus()
    {
        ojson::List shots = shotsOf("[{\"no\":1}]");
        ShotTableEditor editor(shots);
        editor.resize(400, 400);
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        const auto lineOf = [&editor](const char *cell) {
            QWidget *edit = editor.findChild<QWidget *>(QString::fromLatin1(cell));
            return edit ? edit->parentWidget()->findChild<QWidget *>(QStringLiteral("cellLine"))->property("color").value<QColor>() : QColor();
        };
        QCOMPARE(lineOf("cell_visual"), AT::hairline);
        QTest::mouseClick(editor.findChild<QPlainTextEdit *>("cell_visual")->viewport(), Qt::LeftButton);
        QTRY_COMPARE(lineOf("cell_visual"), AT::accent);
        editor.grab().save(mewstead::test::screenshotDir(QStringLiteral("content")) + QStringLiteral("/shot-table-focus.png"));
        QTest::mouseClick(editor.findChild<QPlainTextEdit *>("cell_tip")->viewport(), Qt::LeftButton);
        QTRY_COMPARE(lineOf("cell_visual"), AT::hairline);
        QCOMPARE(lineOf("cell_tip"), AT::hairline);
    }

    // A shot's length takes a duration's characters only: words typed into it are left out.
    void aDurationTakesADurationOnly()
    {
        ojson::List shots = shotsOf("[{\"no\":1,\"dur\":\"\"}]");
        ShotTableEditor editor(shots);
        editor.resize(400, 400);
        editor.show();
        auto *dur = editor.findChild<QPlainTextEdit *>("cell_dur");
        dur->setFocus();
        QTest::keyClicks(dur, QStringLiteral("abc0-3s"));
        QCOMPARE(dur->toPlainText(), QStringLiteral("0-3s"));
        QCOMPARE(editor.cell("1:dur")->text(), QStringLiteral("0-3s"));
        dur->moveCursor(QTextCursor::Start);
        dur->insertPlainText(QStringLiteral("约"));
        QCOMPARE(dur->toPlainText(), QStringLiteral("0-3s"));
        QCOMPARE(dur->textCursor().position(), 0);
    }

    void theLastShotStays()
    {
        ojson::List shots = shotsOf("[{\"no\":1}]");
        ShotTableEditor editor(shots);
        editor.removeShot(0);
        QCOMPARE(shots.size(), 1);
        ojson::List none;
        ShotTableEditor empty(none);
        empty.addShot();
        QCOMPARE(none.at(0).toMap().value("no").toInt(), 1);
    }

    void keysAboveThoseHandedIn()
    {
        // Keys 1 to 3 present: the next shot gets 4; removing key 1 keeps key 11's fields.
        ojson::List shots = shotsOf("[{\"_k\":1,\"say\":\"a\"},{\"_k\":11,\"say\":\"b\"},{\"_k\":3}]");
        ShotTableEditor editor(shots);
        editor.addShot();
        QCOMPARE(shots.at(3).toMap().value("_k").toInt(), 12);
        ojson::List three = shotsOf("[{\"_k\":1},{\"_k\":2},{\"_k\":3}]");
        ShotTableEditor other(three);
        other.addShot();
        QCOMPARE(three.at(3).toMap().value("_k").toInt(), 4);
        editor.removeShot(0);
        QVERIFY(!editor.cell("1:say"));
        QCOMPARE(editor.cell("11:say")->text(), u"b"_qs);
    }
};

MEWSTEAD_TEST(TestShotTableEditor)

#include "test_shot_table_editor.moc"
