#include "desktop/kit/paint/kept_shadow.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "tests/support/test_registry.h"

#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A window whose top strip is one button, so a click that passes through a toast lands on it.
struct Window {
    QWidget w;
    QPushButton *under;
    int underClicks = 0;
    Window()
    {
        w.resize(800, 600);
        under = new QPushButton(QStringLiteral("under"), &w);
        under->setGeometry(0, 0, 800, 140);
        QObject::connect(under, &QPushButton::clicked, [this] { ++underClicks; });
        OverlayHost::ensure(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    QList<QWidget *> toasts() const
    {
        return OverlayHost::of(const_cast<QWidget *>(&w))
            ->toastLayer()
            ->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    }
    void click(QWidget *from, QPointF p)
    {
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, from->mapTo(&w, p.toPoint()));
    }
};

} // namespace

class TestOverlayToasts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clicksPassThroughUnlessActing_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("withHandler");
        QTest::addColumn<bool>("acts");
        QTest::newRow("message only") << QString() << false << false;
        QTest::newRow("label without handler") << QStringLiteral("撤销") << false << false;
        QTest::newRow("handler without label") << QString() << true << false;
        QTest::newRow("label and handler") << QStringLiteral("撤销") << true << true;
    }
    void clicksPassThroughUnlessActing()
    {
        QFETCH(QString, label);
        QFETCH(bool, withHandler);
        QFETCH(bool, acts);
        Window win;
        int actions = 0;
        ToastOptions o;
        o.actionLabel = label;
        if (withHandler)
            o.onAction = [&actions] { ++actions; };
        toast(&win.w, QStringLiteral("已删除"), o);
        QCOMPARE(win.toasts().size(), 1);
        auto *view = qobject_cast<ToastView *>(win.toasts().first());
        QVERIFY(view);
        QCOMPARE(view->hasAction(), acts);
        QCOMPARE(view->mapTo(&win.w, view->pillRect().topLeft().toPoint()).y(), 28);

        // On the pill, away from the action.
        win.click(view, view->pillRect().topLeft() + QPointF(12, view->pillRect().height() / 2));
        QCOMPARE(win.underClicks, acts ? 0 : 1);
        // Beside the pill, in the toast's shadow margin.
        win.click(view, QPointF(4, view->height() / 2));
        QCOMPARE(win.underClicks, acts ? 1 : 2);

        if (acts) {
            // Two quick taps run the action once; it runs while the toast fades.
            win.click(view, view->actionRect().center());
            win.click(view, view->actionRect().center());
            QCOMPARE(actions, 1);
            QTRY_COMPARE(win.toasts().size(), 0);
            win.click(&win.w, QPointF(400, 50));
            QCOMPARE(win.underClicks, 2); // nothing left over the page
        }
        QCOMPARE(actions, 0 + (acts ? 1 : 0));
    }

    // The undo is there for as long as the toast shows: a tap during its fade acts, and a press
    // held on the action when its time runs out keeps it until the release acts.
    void anUndoActsWhileTheToastShows_data()
    {
        QTest::addColumn<bool>("pressBeforeTheEnd");
        QTest::newRow("tapped while it fades") << false;
        QTest::newRow("held past its time") << true;
    }
    void anUndoActsWhileTheToastShows()
    {
        QFETCH(bool, pressBeforeTheEnd);
        Window win;
        int actions = 0;
        ToastOptions o;
        o.actionLabel = QStringLiteral("撤销");
        o.duration = pressBeforeTheEnd ? 1 : 60000;
        o.onAction = [&actions] { ++actions; };
        toast(&win.w, QStringLiteral("已恢复默认"), o);
        QPointer<ToastView> view = qobject_cast<ToastView *>(win.toasts().value(0));
        QVERIFY(view);
        const QPoint at = view->mapTo(&win.w, view->actionRect().center().toPoint());
        if (pressBeforeTheEnd) {
            QTest::mousePress(win.w.windowHandle(), Qt::LeftButton, {}, at);
            QVERIFY(view->held());
            QTRY_VERIFY(!view || view->closeDue()); // its time ran out under the press
            QVERIFY2(view && !view->closing(), "the toast left under the press");
            QTest::mouseRelease(win.w.windowHandle(), Qt::LeftButton, {}, at);
        } else {
            view->close(); // what the end of its time does
            QVERIFY(view->closing());
            QTest::mouseClick(win.w.windowHandle(), Qt::LeftButton, {}, at);
        }
        QCOMPARE(actions, 1);
        QVERIFY(view && view->closing());
        win.click(view, view->actionRect().center());
        QCOMPARE(actions, 1);
        QTRY_COMPARE(win.toasts().size(), 0);
        QCOMPARE(win.underClicks, 0);
    }

    void toastsStackAndDismissOnce()
    {
        Window win;
        ToastOptions quick;
        quick.duration = 30;
        toast(&win.w, QStringLiteral("已保存"), quick);
        ToastOptions slow;
        slow.duration = 60000;
        slow.error = true;
        auto dismiss = toast(&win.w, QStringLiteral("保存失败"), slow);
        QCOMPARE(win.toasts().size(), 2);
        QCOMPARE(win.toasts().first()->geometry().top(), win.toasts().last()->geometry().top());
        // One place, the newest on top: it is the layer's last child and covers the older one's centre.
        QCOMPARE(win.toasts().first()->geometry().center().x(), win.toasts().last()->geometry().center().x());
        QCOMPARE(win.w.childAt(win.toasts().last()->geometry().center()), win.toasts().last());
        QTRY_COMPARE(win.toasts().size(), 1); // the quick one goes on its own schedule
        dismiss();
        QCOMPARE(win.toasts().size(), 0);
        dismiss();
        QCOMPARE(win.toasts().size(), 0);
        win.click(&win.w, QPointF(400, 50));
        QCOMPARE(win.underClicks, 1);
    }

    // The kept picture is the shadow painted afresh (to the rounding of its blend, two levels of
    // 255 at most): on a light and a dark ground, at fractional places and sizes, at pixel ratios
    // 1 and 2, under a painter moved by whole pixels.
    void keptShadowIsTheFreshOne_data()
    {
        QTest::addColumn<QRectF>("box");
        QTest::addColumn<qreal>("dpr");
        QTest::addColumn<QPoint>("moved");
        QTest::addColumn<QRgb>("ground");
        QTest::newRow("toast pill, light") << QRectF(36, 36, 187.4, 43.2) << 1.0 << QPoint() << QRgb(0xFFF4F1EC);
        QTest::newRow("toast pill, dark") << QRectF(36, 36, 187.4, 43.2) << 1.0 << QPoint() << QRgb(0xFF17181C);
        QTest::newRow("fractional place") << QRectF(20.3, 17.75, 240, 60.5) << 1.0 << QPoint(0, 0) << QRgb(0xFFFFFFFF);
        QTest::newRow("painter moved") << QRectF(36, 36, 300.6, 43) << 1.0 << QPoint(-13, 7) << QRgb(0xFF808080);
        QTest::newRow("pixel ratio 2") << QRectF(36, 36, 187.4, 43.2) << 2.0 << QPoint() << QRgb(0xFFF4F1EC);
        QTest::newRow("pixel ratio 2, moved") << QRectF(36.5, 36, 120.25, 50) << 2.0 << QPoint(5, -3) << QRgb(0xFF2A2B30);
    }
    void keptShadowIsTheFreshOne()
    {
        QFETCH(QRectF, box);
        QFETCH(qreal, dpr);
        QFETCH(QPoint, moved);
        QFETCH(QRgb, ground);
        const auto paint = [&](bool kept) {
            QImage img(QSize(400, 160) * dpr, QImage::Format_ARGB32_Premultiplied);
            img.setDevicePixelRatio(dpr);
            img.fill(QColor::fromRgba(ground));
            QPainter p(&img);
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(moved);
            if (kept)
                kit::paintKeptShadow(p, box, 10, QColor(0, 0, 0, 0x55), QPointF(0, 8), 24);
            else
                kit::paintShadow(p, box, 10, QColor(0, 0, 0, 0x55), QPointF(0, 8), 24);
            return img;
        };
        const QImage fresh = paint(false);
        (void)paint(true);
        const int drawn = kit::keptShadowPictures();
        const QImage kept = paint(true); // copied from the kept picture
        QCOMPARE(kit::keptShadowPictures(), drawn);
        int worst = 0;
        for (int y = 0; y < kept.height(); ++y)
            for (int x = 0; x < kept.width(); ++x) {
                const QRgb a = kept.pixel(x, y), b = fresh.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        // Layers blended over each other first and then over the ground round apart by a level or two.
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("largest difference %1 levels").arg(worst)));
        QVERIFY(fresh.pixel(QPoint(int(box.center().x() + moved.x()), int(box.bottom() + moved.y() + 4)) * dpr) !=
                ground); // the shadow is there at all
    }

    // A toast draws its shadow's picture once, not on each step of its entrance, and toasts of the
    // same size that stack share it.
    void toastShadowDrawnOnce()
    {
        Window win;
        ToastOptions o;
        o.duration = 60000;
        o.actionLabel = QStringLiteral("撤销");
        o.onAction = [] {};
        const QString message = QStringLiteral("已去掉第 4 段");
        toast(&win.w, message, o);
        auto *first = qobject_cast<ToastView *>(win.toasts().value(0));
        QVERIFY(first);
        first->repaint();
        const int built = kit::keptShadowPictures();
        for (int i = 0; i < 5; ++i) {
            QTest::qWait(30); // entrance steps
            first->repaint();
        }
        toast(&win.w, message, o);
        win.toasts().last()->repaint();
        QTest::qWait(300);
        win.w.repaint();
        QCOMPARE(kit::keptShadowPictures(), built);
    }

    // A toast coming and going repaints the window only where it shows: a page far below it is
    // not painted again when it leaves, nor when the next one comes to the same place (the
    // overlay's mask stays set while nothing shows), and clicks still reach the page.
    void toastsComeAndGoWithoutRepaintingThePage()
    {
        struct Counted : QWidget {
            using QWidget::QWidget;
            int paints = 0;
            void paintEvent(QPaintEvent *) override { ++paints; }
        };
        Window win;
        auto *far = new Counted(&win.w);
        far->setGeometry(0, 400, 800, 200);
        far->show();
        ToastOptions quick;
        quick.duration = 20;
        toast(&win.w, QStringLiteral("已保存"), quick);
        QTRY_COMPARE(win.toasts().size(), 0);
        QTest::qWait(50);
        const int painted = far->paints;
        toast(&win.w, QStringLiteral("已保存"), quick);
        QTRY_COMPARE(win.toasts().size(), 0);
        QTest::qWait(50);
        QCOMPARE(far->paints, painted);
        win.click(&win.w, QPointF(400, 50));
        QCOMPARE(win.underClicks, 1);
    }

    void nothingWithoutHost()
    {
        QWidget bare;
        auto dismiss = toast(&bare, QStringLiteral("x"));
        dismiss();
        ToastProgressHandle h = toastProgress(&bare, QStringLiteral("导出中"));
        h.update(0.5);
        QCOMPARE(h.value().fraction, std::optional<double>(0.5));
        QVERIFY(bare.findChildren<QWidget *>().isEmpty());
    }

    void progressClamps_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("percent");
        QTest::newRow("above one") << 1.7 << QStringLiteral("100%");
        QTest::newRow("below zero") << -0.2 << QStringLiteral("0%");
        QTest::newRow("half up") << 0.425 << QStringLiteral("43%");
    }
    void progressClamps()
    {
        QFETCH(double, fraction);
        QFETCH(QString, percent);
        Window win;
        ToastProgressHandle h = toastProgress(&win.w, QStringLiteral("正在保存到磁盘"));
        auto *view = qobject_cast<ProgressToastView *>(win.toasts().value(0));
        QVERIFY(view);
        QCOMPARE(view->percentText(), QString());
        QVERIFY(!view->barValue()); // indeterminate before the first report
        h.update(fraction);
        QCOMPARE(view->percentText(), percent);
        QVERIFY(*view->barValue() >= 0 && *view->barValue() <= 1);
        QVERIFY(!view->closeScheduled());
        // It never takes the pointer.
        win.click(view, QRectF(view->rect()).center());
        QCOMPARE(win.underClicks, 1);
    }

    void progressEnds()
    {
        Window win;
        ToastProgressHandle failing = toastProgress(&win.w, QStringLiteral("保存中"));
        failing.update(0.4);
        failing.fail(QStringLiteral("保存失败"));
        failing.done(QStringLiteral("已保存"));
        failing.update(0.9);
        QCOMPARE(failing.value().phase, PgPhase::failed);
        QCOMPARE(failing.value().label, QStringLiteral("保存失败"));
        QCOMPARE(failing.value().fraction, std::optional<double>(0.4));
        auto *fv = qobject_cast<ProgressToastView *>(win.toasts().value(0));
        QCOMPARE(fv->percentText(), QString());
        QCOMPARE(fv->barValue(), std::optional<double>(1.0));
        QVERIFY(fv->closeScheduled());
        QCOMPARE(fv->closeDelay(), 4000);

        ToastProgressHandle ok = toastProgress(&win.w, QStringLiteral("保存中"));
        ok.done(QStringLiteral("已保存"));
        ok.fail(QStringLiteral("保存失败"));
        QCOMPARE(ok.value().phase, PgPhase::done);
        QCOMPARE(ok.value().fraction, std::optional<double>(1.0));
        auto *ov = qobject_cast<ProgressToastView *>(win.toasts().value(1));
        QCOMPARE(ov->closeDelay(), 1800);
    }
};

MEWSTEAD_TEST(TestOverlayToasts)
#include "test_overlay_toasts.moc"
