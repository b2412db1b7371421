/*
 * Checks the treatment dialog's frame, its key handling and the glyph on a seal. Size limits are
 * first tested as plain arithmetic, then on real dialogs that showTxDialog opens in an
 * OverlayWindow. There TxDialogKeys wraps the TxDialog frame, takes the focus and turns keys into
 * closing or printing. Opening and closing take effect through the event loop, so the tests wait
 * for the route to appear or vanish and only then await the task that showTxDialog returned.
 */
#include "desktop/features/treatment/tx_dialog.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "tests/support/await.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace mewstead::test;

namespace {

// Delivers a key press straight to the widget and returns once it is handled, so a counter can be
// read on the next line. The repeat flag marks the event as one from a key held down.
void key(QWidget *w, int k, Qt::KeyboardModifiers m = {}, bool repeat = false)
{
    QKeyEvent e(QEvent::KeyPress, k, m, QString(), repeat);
    QApplication::sendEvent(w, &e);
}

// At 2000 pixels the inner row is far taller than the 640 the dialogs here allow, so the body has
// to scroll.
QWidget *tallBody()
{
    auto *body = new QWidget;
    auto *rows = new QWidget;
    rows->setMinimumHeight(2000);
    (new QVBoxLayout(body))->addWidget(rows);
    return body;
}

} // namespace

class TestTxDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sizes_data()
    {
        QTest::addColumn<qreal>("preferred");
        QTest::addColumn<qreal>("screen");
        QTest::addColumn<qreal>("width");
        // The preferred width is held between 320 and the window's width less 32: 200 rises to
        // 320, 640 stays, and 1400 in a window of 1200 becomes 1168.
        QTest::newRow("narrow preference") << 200.0 << 1200.0 << 320.0;
        QTest::newRow("fits") << 640.0 << 1200.0 << 640.0;
        QTest::newRow("wider than the window") << 1400.0 << 1200.0 << 1168.0;
    }
    void sizes()
    {
        QFETCH(qreal, preferred);
        QFETCH(qreal, screen);
        QFETCH(qreal, width);
        QCOMPARE(TxDialog::usedWidth(preferred, screen), width);
        // The height follows the same pattern with a floor of 240 and a margin of 48: in a window
        // 720 high, 100 rises to 240, 640 stays and 900 drops to 672.
        QCOMPARE(TxDialog::usedMaxHeight(100, 720), 240.0);
        QCOMPARE(TxDialog::usedMaxHeight(640, 720), 640.0);
        QCOMPARE(TxDialog::usedMaxHeight(900, 720), 672.0);
    }

    // A frame built before its dialog sits in the window keeps the preferred maximum height.
    void unplacedFrame()
    {
        QWidget unplaced;
        auto *frame = new TxDialog(QStringLiteral("打印设置"), QString(), new QWidget, new QWidget, 520, 640,
                                   &unplaced);
        QCOMPARE(frame->maximumHeight(), 640);
        QCOMPARE(frame->minimumWidth(), 520);
        // An empty subtitle creates no label at all, so it takes up no space in the header.
        QVERIFY(!frame->findChild<QLabel *>(QStringLiteral("tx-dialog-subtitle")));
    }

    // A body that fits under the maximum is shown whole: the card is as tall as the body
    // needs at the dialog's width (wrapped lines included), and nothing scrolls.
    void aBodyThatFitsIsShownWhole()
    {
        // With a window 1000 high, the window's own limit is 952, so the preferred maximum of 640
        // is the one that applies.
        OverlayWindow win(WindowSetup{.size = QSize(1200, 1000), .wait = WindowSetup::Wait::none});
        auto open = showTxDialog(&win.w, [](DialogRoute *) -> QWidget * {
            auto *body = new QWidget;
            auto *l = new QVBoxLayout(body);
            for (int i = 0; i < 4; ++i) {
                auto *row = new QWidget;
                row->setFixedHeight(44);
                l->addWidget(row);
            }
            // Six repeats make the text wrap over several lines, so its height depends on the
            // width it is given. A card measured at the wrong width would come out too short and
            // scroll.
            auto *note = new QLabel(QString(QStringLiteral("标签 50×70 用日期横排的版式；热敏不干胶连续卷选 58 mm；")).repeated(6));
            note->setWordWrap(true);
            l->addWidget(note);
            // Twelve chips of 70 with gaps of 6 need 906 pixels in one line, more than the
            // dialog's 520, so this row wraps too.
            l->addWidget(kit::flowRow([] {
                QList<QWidget *> chips;
                for (int i = 0; i < 12; ++i) {
                    auto *chip = new QWidget;
                    chip->setFixedSize(70, 26);
                    chips.append(chip);
                }
                return chips;
            }(), 6, 6));
            return new TxDialogKeys(new TxDialog(QStringLiteral("打印设置"), QStringLiteral("偏好设置"), body,
                                                 new QWidget, 520, 640),
                                    nullptr);
        });
        QTRY_VERIFY(win.route());
        auto *scroll = win.route()->findChild<QScrollArea *>(QStringLiteral("tx-dialog-body"));
        QVERIFY(scroll);
        QTRY_VERIFY(scroll->isVisible());
        // Lets pending layout work finish before the scroll range is read; an earlier reading
        // could be out of date.
        QCoreApplication::processEvents();
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        QVERIFY(win.route()->findChild<TxDialog *>()->height() <= 640);
        key(win.route()->findChild<TxDialogKeys *>(), Qt::Key_Escape);
        QTRY_VERIFY(!win.route());
        await(std::move(open));
    }

    // Esc alone closes; Ctrl P and ⌘P print only where the dialog prints, repeats included; a tall
    // body scrolls inside the used maximum height.
    void keysAndFrame()
    {
        // A window 760 high allows 712, so 640 remains the used maximum for the tall body.
        OverlayWindow win(WindowSetup{.size = QSize(1200, 760), .wait = WindowSetup::Wait::none});
        int prints = 0;
        // The builder copies printing because that parameter is gone once open returns. The window
        // and the counter belong to the test and outlive the dialog, so references to them are
        // enough.
        auto open = [&](bool printing) {
            return showTxDialog(&win.w, [&, printing](DialogRoute *) -> QWidget * {
                auto *frame =
                    new TxDialog(QStringLiteral("打印本房 · 1 号房"), QStringLiteral("按各自的方案出"),
                                 tallBody(), new QWidget, 200, 640);
                return new TxDialogKeys(frame, printing ? std::function<void()>([&] { ++prints; }) : nullptr);
            });
        };
        auto printing = open(true);
        QTRY_VERIFY(win.route());
        TxDialogKeys *keys = win.route()->findChild<TxDialogKeys *>();
        QVERIFY(keys);
        QTRY_VERIFY(keys->hasFocus());
        auto *frame = keys->findChild<TxDialog *>();
        // The preferred width of 200 is raised to the floor of 320 in a real dialog as well.
        QCOMPARE(frame->minimumWidth(), 320);
        // The tall body leaves the card at the used maximum height, in the middle of the window.
        QVERIFY(settleFor(300));
        const QRect card(frame->mapTo(&win.w, QPoint()), frame->size());
        QCOMPARE(card.height(), 640);
        // One pixel of tolerance is needed because QRect::center rounds to whole pixels,
        // differently for odd and even sizes.
        QVERIFY2((card.center() - QRect(QPoint(), win.w.size()).center()).manhattanLength() <= 1,
                 qPrintable(QStringLiteral("card at %1,%2").arg(card.x()).arg(card.y())));
        QVERIFY(frame->findChild<QLabel *>(QStringLiteral("tx-dialog-subtitle")));
        key(keys, Qt::Key_P, Qt::ControlModifier);
        key(keys, Qt::Key_P, Qt::MetaModifier);
        key(keys, Qt::Key_P, Qt::ControlModifier, true);
        key(keys, Qt::Key_P);
        // Ctrl P, Meta P and the repeated Ctrl P count; P without a modifier does not.
        QCOMPARE(prints, 3);
        // Escape with a modifier is not Escape; held down it repeats and still closes.
        key(keys, Qt::Key_Escape, Qt::ShiftModifier);
        key(keys, Qt::Key_Escape, Qt::ControlModifier);
        // Closing is not immediate, so a wrongly accepted Escape needs a moment to show before the
        // route is checked.
        QTest::qWait(20);
        QVERIFY(win.route());
        key(keys, Qt::Key_Escape, Qt::NoModifier, true);
        QTRY_VERIFY(!win.route());
        await(std::move(printing));

        auto plain = open(false);
        QTRY_VERIFY(win.route());
        keys = win.route()->findChild<TxDialogKeys *>();
        // Without a print callback the shortcut does nothing: the count stays at 3 and the dialog
        // stays open.
        key(keys, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(prints, 3);
        QVERIFY(win.route());
        key(keys, Qt::Key_Escape);
        QTRY_VERIFY(!win.route());
        await(std::move(plain));
    }

    void sealGlyphs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("glyph");
        // A name of blanks only, the wide ideographic space included, falls back to a middle dot
        // so that the seal is not empty.
        QTest::newRow("blanks") << QStringLiteral("  \u3000 ") << QStringLiteral("·");
        QTest::newRow("chinese") << QStringLiteral(" 团子") << QStringLiteral("团");
        // Three emoji joined by U+200D form one visible character made of eight UTF-16 units.
        // Taking the first unit would cut a surrogate pair in half.
        QTest::newRow("emoji family") << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467猫")
                                      << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        // The letter and its combining accent are two code points but one visible character, so
        // both are kept.
        QTest::newRow("combining") << QStringLiteral("e\u0301clair") << QStringLiteral("e\u0301");
    }
    void sealGlyphs()
    {
        QFETCH(QString, name);
        QFETCH(QString, glyph);
        QCOMPARE(TxSeal::glyphOf(name), glyph);
    }
};

MEWSTEAD_TEST(TestTxDialog)
#include "test_tx_dialog.moc"
