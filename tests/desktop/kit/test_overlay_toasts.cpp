#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "tests/support/test_registry.h"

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
