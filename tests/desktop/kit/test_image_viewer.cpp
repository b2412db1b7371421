/*
 * Checks how the image viewer picks its pictures, pages through them, closes and saves. The choice
 * of pictures and start position is tested as a plain function; the paging test opens the viewer
 * over a window as a task that ends when the viewer closes; the last test builds the view
 * directly, because the save action is set on the view itself.
 */
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/image_viewer.h"
#include "tests/support/await.h"
#include "tests/support/test_registry.h"

#include <QKeyEvent>
#include <QTest>

class TestImageViewer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startIndex_data()
    {
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<int>("initial");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("start");
        const QStringList mixed = {"/local/a.jpg", "https://c/b.jpg", "https://c/c.jpg"};
        // The index counts in the kept list: c.jpg is at 2 in the full list, but with the local
        // path dropped it moves to 1.
        QTest::newRow("a local path before") << mixed << 2 << 2 << 1;
        QTest::newRow("start on a dropped one") << mixed << 0 << 2 << 0;
        // An index past the end falls back to the last kept picture, here 1 of two.
        QTest::newRow("beyond the end") << mixed << 7 << 2 << 1;
        // With nothing kept the index is still 0, so a caller has to look at the list before using
        // it.
        QTest::newRow("none kept") << QStringList{"ftp://x/a.jpg", ""} << 0 << 0 << 0;
    }
    void startIndex()
    {
        QFETCH(QStringList, urls);
        QFETCH(int, initial);
        QFETCH(int, kept);
        QFETCH(int, start);
        const ImageViewerStart s = imageViewerStart(urls, initial);
        QCOMPARE(s.urls.size(), kept);
        QCOMPARE(s.index, start);
    }

    void keysPageAndCloseTheViewer()
    {
        QWidget window;
        window.resize(900, 700);
        window.show();
        // Nothing qualifies: it completes at once and opens nothing.
        mewstead::test::await(showImageViewer(&window, {"/local/a.jpg"}, 0));
        QVERIFY(!window.findChild<ImageViewerView *>());

        // The task is held, not awaited: waiting here would block before a key could be pressed.
        QCoro::Task<> open =
            showImageViewer(&window, {"https://c/a.jpg", "https://c/b.jpg", "https://c/c.jpg"}, 2);
        QTRY_VERIFY(window.findChild<ImageViewerView *>());
        auto *view = window.findChild<ImageViewerView *>();
        QCOMPARE(view->current(), 2);
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(view->current(), 2); // the last one stays
        // Three steps back from 2 go to 1, 0 and 0 again: paging stops at the first picture and
        // does not wrap round.
        QTest::keyClick(view, Qt::Key_Left);
        QTest::keyClick(view, Qt::Key_Left);
        QTest::keyClick(view, Qt::Key_Left);
        QCOMPARE(view->current(), 0);
        QTest::keyClick(view, Qt::Key_Escape);
        // This returns only once the task is done, so it is the check that Escape closed the
        // viewer.
        mewstead::test::await(std::move(open));
    }

    // One image: no arrows, no position pill; without a save action no "另存为" and Ctrl+S does nothing.
    void aSingleImageHasNoArrowsAndNoSaveWithoutAnAction()
    {
        ImageViewerView single({"https://c/a.jpg"}, 0);
        single.resize(900, 700);
        single.show();
        // The arrows are not created at all for one picture, while the position pill exists and is
        // merely hidden.
        QVERIFY(!single.findChild<QWidget *>("imageViewerPrev"));
        QVERIFY(!single.findChild<QWidget *>("imageViewerNext"));
        QVERIFY(!single.findChild<QWidget *>("imageViewerPosition")->isVisible());
        QVERIFY(!single.saveButton());
        QTest::keyClick(&single, Qt::Key_Right);
        QCOMPARE(single.current(), 0);

        int saves = 0;
        ImageViewerView two({"https://c/a.jpg", "https://c/b.jpg"}, 1);
        two.setSaveAction([&saves] { ++saves; });
        two.resize(900, 700);
        two.show();
        two.activateWindow();
        // A window that is not active gives its widgets no keyboard focus, so the focus check
        // below has to wait for this.
        QVERIFY(QTest::qWaitForWindowActive(&two));
        // The viewer takes the keyboard once its first frame is out.
        QTRY_VERIFY(two.hasFocus());
        QVERIFY(two.saveButton() && two.saveButton()->isVisible());
        // The bar: the pill 24 px in at the left, "另存为" left of the close mark at the right.
        QCOMPARE(two.findChild<QWidget *>("imageViewerPosition")->pos(), QPoint(24, 20));
        QVERIFY(two.saveButton()->geometry().right() < two.findChild<QWidget *>("viewerClose")->x());
        QTest::keyClick(&two, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(saves, 1);
        // While the button is busy a further shortcut must not start a second save: the count
        // stays at 1.
        two.saveButton()->setBusy(true);
        QTest::keyClick(&two, Qt::Key_S, Qt::MetaModifier);
        QCOMPARE(saves, 1);
    }
};

MEWSTEAD_TEST(TestImageViewer)
#include "test_image_viewer.moc"
