#include "desktop/app/prefs/prefs.h"
#include "desktop/app/system/updater.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/app/treatment/tx_printing.h"
#include "desktop/features/settings/preferences_view.h"
#include "desktop/features/settings/switch_w.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/await.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/motion_seen.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QVariantAnimation>

using namespace mewstead::test;

namespace {

struct Preferences {
    BackendFixture f;
    OverlayWindow win{{.size = QSize(900, 1100), .activate = true}};
    ToastLog *toasts = nullptr;
    PreferencesView *view = nullptr;

    Preferences()
    {
        qputenv("MEWSTEAD_UPDATE_MANIFEST", f.server.url(QStringLiteral("/desktop/latest.json")).toString().toUtf8());
        Updater::I().resetForTests();
        Updater::I().setVersionForTests(QStringLiteral("3.8.20"), 57);
        TxPrintPrefs::resetForTests();
        toasts = new ToastLog(win.host()->toastLayer());
        // Hosted as the stage hosts a padded view: in a scroll, 32 px in, as wide as the scroll.
        auto *lay = new QVBoxLayout(&win.w);
        lay->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto *content = new QWidget;
        auto *l = new QVBoxLayout(content);
        l->setContentsMargins(32, 32, 32, 32);
        view = new PreferencesView(content);
        l->addWidget(view);
        scroll->setWidget(content);
        lay->addWidget(scroll);
        m_scroll = scroll;
        view->show();
        settle();
    }
    ~Preferences()
    {
        Updater::I().resetForTests();
        TxPrintPrefs::resetForTests();
        qunsetenv("MEWSTEAD_UPDATE_MANIFEST");
    }
    // Until the page stands at its width, the scroll bar come or gone: a tap before then lands on a
    // control that moves under it.
    void settle() const
    {
        (void)QTest::qWaitFor([this] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            return view->isVisible() && view->width() == m_scroll->viewport()->width() - 64 &&
                   view->layout()->itemAt(0)->widget()->width() == std::min(PreferencesView::kColumnWidth, view->width());
        }, 5000);
    }
    QScrollArea *m_scroll = nullptr;

    // The label texts of the selected pills of a segmented choice.
    QString chosen(const QString &name) const
    {
        auto *seg = view->findChild<Segmented *>(name);
        for (QLabel *l : seg->findChildren<QLabel *>())
            if (l->font().weight() >= QFont::DemiBold)
                return l->text();
        return {};
    }
};

} // namespace

class TestPreferencesView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { AT::setReduceMotion(true); }
    void cleanup() { AT::setReduceMotion(false); }

    // An empty store shows every default; a switch writes its key at once.
    void defaultsThenWrites()
    {
        Preferences p;
        QCOMPARE(p.chosen(QStringLiteral("theme")), QStringLiteral("深色"));
        QCOMPARE(p.chosen(QStringLiteral("provider")), QStringLiteral("DeepSeek"));
        QCOMPARE(p.chosen(QStringLiteral("locale")), QStringLiteral("简体中文"));
        QCOMPARE(p.chosen(QStringLiteral("startView")), QStringLiteral("首页概览"));
        for (const char *name : {"agentPanel", "agentToStage", "quickPrompts"}) {
            auto *sw = p.view->findChild<SwitchW *>(QLatin1String(name));
            QVERIFY2(sw && sw->value(), name);
        }
        QCOMPARE(p.view->findChildren<SwitchMark *>().size(), 2);
        QVERIFY(p.view->findChildren<SwitchMark *>().at(1)->value()); // the companion
        QCOMPARE(PreferencesView::updateLine(), QStringLiteral("开机后自动检查,之后每 6 小时一次"));

        const int before = p.view->rebuilds();
        auto *toStage = p.view->findChild<SwitchW *>(QStringLiteral("agentToStage"));
        p.win.clickOn(toStage);
        QTRY_VERIFY(p.view->rebuilds() > before);
        QCOMPARE(Prefs::agentToStage(), false);
        QVERIFY(!p.view->findChild<SwitchW *>(QStringLiteral("agentToStage"))->value());
    }

    // The first section's choices and switches, tapped through the window, take effect at once:
    // the palette, the motion flag, the mascot, the stored start view (the stage stays).
    void firstSectionTakesEffectAtOnce()
    {
        Preferences p;
        WorkbenchController controller;
        controller.registerAsCurrent();
        const auto restore = qScopeGuard([] { AT::applyMode(QStringLiteral("dark")); });
        p.view->rebuild(); // finds the controller
        const auto tap = [&p](QWidget *w) {
            QVERIFY(w);
            QTRY_VERIFY(w->isVisible());
            const int before = p.view->rebuilds();
            p.win.clickOn(w);
            QTRY_VERIFY(p.view->rebuilds() > before);
        };
        tap(p.view->findChild<Segmented *>(QStringLiteral("theme"))->findChild<QWidget *>(QStringLiteral("segment_light")));
        QCOMPARE(Prefs::themeMode(), QStringLiteral("light"));
        QVERIFY(!AT::isDark());
        QCOMPARE(p.chosen(QStringLiteral("theme")), QStringLiteral("浅色"));

        // The switch of a row, as the row now stands.
        const auto switchOf = [&p](const char *title) {
            QWidget *row = visibleChild<QWidget>(p.view, QStringLiteral("row:") + QString::fromUtf8(title));
            return row ? row->findChild<SwitchMark *>() : nullptr;
        };
        AT::setReduceMotion(false);
        p.view->rebuild();
        tap(switchOf("减弱动效"));
        QVERIFY(AT::reduceMotion());
        QVERIFY(Prefs::reduceMotion());
        QCOMPARE(AT::d(140), 0);

        const bool mascot = switchOf("活动小栗")->value(); // the store's (in test mode the controller starts without it)
        QCOMPARE(mascot, Prefs::companion());
        tap(switchOf("活动小栗"));
        QCOMPARE(controller.companionOn(), !mascot);
        QCOMPARE(Prefs::companion(), !mascot);

        const QString stage = controller.intent().viewId;
        tap(p.view->findChild<Segmented *>(QStringLiteral("startView"))->findChild<QWidget *>(QStringLiteral("segment_calendar")));
        QCOMPARE(Prefs::startView(), QStringLiteral("calendar"));
        QCOMPARE(controller.intent().viewId, stage);
    }

    // One column as wide as the stage gives, at most 760, centred; narrower, as wide as the view.
    void theColumnIsAtMost760Centred_data()
    {
        QTest::addColumn<int>("window");
        QTest::newRow("wide") << 1100;
        QTest::newRow("narrow") << 700;
    }
    void theColumnIsAtMost760Centred()
    {
        QFETCH(int, window);
        Preferences p;
        p.win.w.resize(window, 900);
        p.settle();
        QTRY_VERIFY(visibleChild<QWidget>(p.view, QStringLiteral("row:外观")));
        QWidget *column = p.view->layout()->itemAt(0)->widget();
        const int want = std::min(PreferencesView::kColumnWidth, p.view->width());
        QTRY_COMPARE(column->width(), want);
        QCOMPARE(column->x(), (p.view->width() - want) / 2);
    }

    // Every switch of the view that is on has the one look, whichever control draws it: the knob
    // in the accent colour, the track the same colour under it.
    void switchesOnLookAlike()
    {
        Preferences p;
        QList<QWidget *> on;
        for (SwitchW *sw : p.view->findChildren<SwitchW *>())
            if (sw->value())
                on << sw;
        for (SwitchMark *sw : p.view->findChildren<SwitchMark *>())
            if (sw->value())
                on << sw;
        QVERIFY(on.size() >= 4);
        QStringList seen;
        QSet<QRgb> tracks;
        for (QWidget *sw : on) {
            const QImage shot = sw->grab().toImage();
            const qreal s = sw->height() / 24.0;
            const QRgb knob = shot.pixel(int(sw->width() - 12 * s), sw->height() / 2);
            tracks << shot.pixel(sw->height() / 2, sw->height() / 2);
            seen << QStringLiteral("%1 knob %2").arg(sw->objectName(), QColor(knob).name());
            QVERIFY2(knob == AT::accent.rgb(), qPrintable(seen.join(u", ")));
        }
        QVERIFY2(tracks.size() == 1, qPrintable(QString::number(tracks.size())));
    }

    // A switch tapped is built again with the view; the new one's knob slides from the old end
    // over 140 ms.
    void tappedSwitchSlides_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name : {"agentPanel", "agentToStage", "quickPrompts"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void tappedSwitchSlides()
    {
        QFETCH(QString, name);
        AT::setReduceMotion(false);
        Preferences p;
        QPointer<SwitchW> tapped = p.view->findChild<SwitchW *>(name);
        QVERIFY(tapped && tapped->value());
        p.win.clickOn(tapped);
        SwitchW *fresh = nullptr;
        QTRY_VERIFY((fresh = p.view->findChild<SwitchW *>(name)) && fresh != tapped && fresh->isVisible());
        QVERIFY(!fresh->value());
        fresh->repaint();
        QVariantAnimation *slide = mewstead::test::runOrRunning(fresh);
        QVERIFY(slide);
        QCOMPARE(slide->duration(), 140);
        QCOMPARE(slide->startValue().toReal(), 1.0);
        QCOMPARE(slide->endValue().toReal(), 0.0);
        // The other switches stand.
        for (SwitchW *other : p.view->findChildren<SwitchW *>())
            if (other != fresh && other->objectName() != name)
                for (QVariantAnimation *a : other->findChildren<QVariantAnimation *>())
                    QCOMPARE(a->state(), QAbstractAnimation::Stopped);
    }

    void printSummary_data()
    {
        QTest::addColumn<bool>("ask");
        QTest::addColumn<bool>("direct");
        QTest::addColumn<QString>("summary");
        QTest::newRow("asks") << true << true << "每次都问 · 58 mm 卷纸 · 只存在这台电脑上";
        QTest::newRow("direct") << false << true << "还没选打印机 · 58 mm 卷纸 · 直接打印不弹窗 · 只存在这台电脑上";
        QTest::newRow("dialog") << false << false << "还没选打印机 · 58 mm 卷纸 · 每次弹窗 · 只存在这台电脑上";
    }
    void printSummary()
    {
        QFETCH(bool, ask);
        QFETCH(bool, direct);
        QFETCH(QString, summary);
        Preferences p;
        TxPrintPrefs::setAsk(ask);
        TxPrintPrefs::setDirect(direct);
        QCOMPARE(PreferencesView::printSummary(), summary);
    }

    // While a check runs the button reads "检查中…" and does nothing; then the answer's toast.
    void updateCheckIsInertWhileChecking()
    {
        Preferences p;
        auto hold = std::make_shared<DeferredAnswer>();
        p.f.server.on("GET", "/desktop/latest.json", Answer::later(hold));
        auto checking = p.view->checkUpdate();
        QTRY_COMPARE(Updater::I().status(), Updater::kChecking);
        QTRY_COMPARE(PreferencesView::updateButtonLabel(), QStringLiteral("检查中…"));
        QWidget *button = visibleChild<QWidget>(p.view, QStringLiteral("updateButton"));
        QTRY_VERIFY(button = visibleChild<QWidget>(p.view, QStringLiteral("updateButton")));
        QVERIFY(!static_cast<Interactive *>(button)->isActive());
        QTRY_COMPARE(p.f.server.count("/desktop/latest.json"), 1); // the check's one request, on its way meanwhile
        p.win.clickOn(button);
        QTest::qWait(50);
        QCOMPARE(p.f.server.count("/desktop/latest.json"), 1);
        hold->complete(Answer::bytes("{\"build\": 57}", "application/json"));
        await(std::move(checking));
        QTRY_VERIFY(p.toasts->shown.contains(QStringLiteral("已是最新版本")));
        QVERIFY(PreferencesView::updateLine().startsWith(QStringLiteral("已是最新 · 上次检查 ")));
    }

    // "这个版本不再提醒" keeps quiet about a build; it does not make the program the newest: the
    // about line names the build that is out until a manual check offers it again.
    void aSkippedBuildIsStillNamed()
    {
        Preferences p;
        const auto reset = qScopeGuard([] { Prefs::setUpdateSkippedBuild(0); });
        p.f.server.on("GET", "/desktop/latest.json",
                      Answer::bytes(R"({"build": 60, "version": "3.8.30", "windows": {"url": "https://example.invalid/s.exe"}})",
                                    "application/json"));
        QVERIFY(await(Updater::I().check()).has_value());
        Updater::I().skip(*Updater::I().offered());
        QVERIFY(!Updater::I().offered());
        QVERIFY2(PreferencesView::updateLine().startsWith(QStringLiteral("有新版本 3.8.30(已设为不再提醒")),
                 qPrintable(PreferencesView::updateLine()));
        // The periodic check keeps quiet about it, and the line keeps naming it.
        QVERIFY(!await(Updater::I().check()).has_value());
        QVERIFY(PreferencesView::updateLine().startsWith(QStringLiteral("有新版本 3.8.30")));
        QCOMPARE(PreferencesView::updateButtonLabel(), QStringLiteral("检查更新"));
        // Asked by hand, it is offered again.
        QVERIFY(await(Updater::I().check(true)).has_value());
        QVERIFY(PreferencesView::updateLine().startsWith(QStringLiteral("可更新到 3.8.30")));
        // Once the manifest names nothing newer, the program is the newest.
        p.f.server.on("GET", "/desktop/latest.json", Answer::bytes(R"({"build": 57})", "application/json"));
        QVERIFY(!await(Updater::I().check(true)).has_value());
        QVERIFY(PreferencesView::updateLine().startsWith(QStringLiteral("已是最新 · 上次检查 ")));
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void screenshots()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        {
            Preferences p;
            QTRY_VERIFY(visibleChild<QWidget>(p.view, QStringLiteral("updateButton")));
            QTest::qWait(100);
            QVERIFY(p.win.w.grab().save(screenshotDir(QStringLiteral("settings")) + QStringLiteral("/preferences_") + mode + QStringLiteral(".png")));
        }
        AT::applyMode(QStringLiteral("dark"));
    }
};

MEWSTEAD_TEST(TestPreferencesView)
#include "test_preferences_view.moc"
