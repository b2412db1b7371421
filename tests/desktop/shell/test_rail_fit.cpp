#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/kit/base/brand_mark.h"
#include "desktop/shell/command_palette.h"
#include "desktop/shell/nav_rail.h"
#include "desktop/shell/rail_footer.h"
#include "desktop/shell/root_view.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/view_intents.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using mewstead::test::rail;

namespace {

QRect inRail(const NavRail &r, const QWidget *w)
{
    return QRect(w->mapTo(&r, QPoint(0, 0)), w->size());
}

// What a user sees of the rail at one height, with the reason when something is wrong.
QString railProblem(NavRail &r)
{
    RailList *list = r.list();
    const QRect railRect = r.rect();
    const QRect view = inRail(r, list->scrollArea()->viewport());
    const QRect brand = inRail(r, r.brand());
    QList<QPair<QString, QRect>> fixed = {{QStringLiteral("brand"), brand}};
    for (QWidget *w : {r.footer()->lookSwitch(), r.footer()->agentSwitch(), r.footer()->avatarButton()})
        fixed.append({w->objectName(), inRail(r, w)});
    for (const auto &[name, rect] : fixed) {
        if (!railRect.contains(rect))
            return name + QStringLiteral(" lies outside the rail");
        if (rect.intersects(view))
            return name + QStringLiteral(" lies under the module list");
    }
    const int item = RailGeometry::of(list->compact()).itemHeight;
    for (RailBtn *b : list->buttons()) {
        if (b->height() != item || b->height() < 46)
            return b->moduleId() + QStringLiteral(" is squashed");
        const QRect rect = inRail(r, b);
        if (view.contains(rect))
            continue;
        // Out of view: only in a list that scrolls, with the cue on that side.
        if (!list->scrolls())
            return b->moduleId() + QStringLiteral(" is cut off without a scroll");
        const bool above = rect.top() < view.top();
        RailEdgeHint *cue = list->findChild<RailEdgeHint *>(above ? QStringLiteral("railHintTop")
                                                                  : QStringLiteral("railHintBottom"));
        if (!cue || !cue->isVisible() || cue->height() == 0)
            return b->moduleId() + QStringLiteral(" is out of view with no sign of it");
    }
    return {};
}

bool activeInView(NavRail &r)
{
    RailList *list = r.list();
    if (list->activeIndex() < 0)
        return false;
    RailBtn *b = list->buttons().at(list->activeIndex());
    return inRail(r, list->scrollArea()->viewport()).contains(inRail(r, b));
}

} // namespace

class TestRailFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { AT::setReduceMotion(false); }

    // The footer's pieces stand as written, normal and compact: the look switch is its glyph, a
    // 4 / 2 px gap and the label's 10-px line (line height 1), the label centred on it; each piece
    // has 12 / 8 px below it and 8 / 4 px before the next; the avatar 24 / 12 px above the end.
    void footerPiecesStand_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::newRow("normal") << false;
        QTest::newRow("compact") << true;
    }
    void footerPiecesStand()
    {
        QFETCH(bool, compact);
        WorkbenchController c;
        RailFooter footer(c);
        footer.setCompact(compact);
        footer.setFixedWidth(80);
        footer.adjustSize();
        footer.show();
        QCoreApplication::sendPostedEvents();
        QWidget *look = footer.lookSwitch(), *agent = footer.agentSwitch(), *avatar = footer.avatarButton();
        const QList<QLabel *> parts = look->findChildren<QLabel *>();
        QCOMPARE(parts.size(), 2);
        auto yIn = [&](const QWidget *w) { return w->mapTo(&footer, QPoint(0, 0)).y(); };
        const int lineTop = yIn(parts.first()) + parts.first()->height() + (compact ? 2 : 4);
        const qreal labelCentre = yIn(parts.last()) + parts.last()->height() / 2.0;
        QVERIFY2(qAbs(labelCentre - (lineTop + 5)) <= 1, qPrintable(QString::number(labelCentre - lineTop)));
        const int step = (compact ? 8 : 12) + (compact ? 4 : 8);
        QVERIFY2(qAbs(yIn(agent) - (lineTop + 10 + step)) <= 1, qPrintable(QString::number(yIn(agent) - lineTop)));
        QCOMPARE(yIn(avatar) - (yIn(agent) + agent->height()), step);
        QCOMPARE(avatar->height(), 40);
        QCOMPARE(footer.height() - (yIn(avatar) + avatar->height()), compact ? 12 : 24);
    }

    // From the smallest window up, every module is on the rail whole, or the list
    // scrolls and shows which way more is; nothing overlaps the brand or the footer.
    void everyItemReachable_data()
    {
        QTest::addColumn<int>("height");
        for (int h : {720, 760, 804, 860, 900, 1000, 1080, 1118, 1200, 1440})
            QTest::newRow(qPrintable(QString::number(h))) << h;
    }
    void everyItemReachable()
    {
        QFETCH(int, height);
        WorkbenchController c;
        NavRail r(c);
        r.resize(NavRail::kWidth, height);
        r.show();
        QCoreApplication::sendPostedEvents();
        const QString problem = railProblem(r);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        // Scrolled to the far end, the rail still holds together.
        QScrollBar *bar = r.list()->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
        const QString scrolled = railProblem(r);
        QVERIFY2(scrolled.isEmpty(), qPrintable(scrolled));
    }

    // Wherever the user goes, by the rail or by a shortcut, the lit item is in view.
    void activeItemInView_data()
    {
        QTest::addColumn<int>("height");
        QTest::newRow("720") << 720;
        QTest::newRow("760") << 760;
        QTest::newRow("1000") << 1000;
    }
    void activeItemInView()
    {
        QFETCH(int, height);
        AT::setReduceMotion(true);
        WorkbenchController c;
        NavRail r(c);
        r.resize(NavRail::kWidth, height);
        r.show();
        QCoreApplication::sendPostedEvents();
        const QList<RailModule> &modules = railModules();
        for (int i : {12, 0, 11, 6, 9}) {
            c.dispatch(rail(modules[i].viewId));
            QCOMPARE(r.list()->activeIndex(), i);
            QTRY_VERIFY2(activeInView(r), qPrintable(modules[i].id));
        }
        // A smaller window keeps the lit item in view.
        r.resize(NavRail::kWidth, 720);
        QCoreApplication::sendPostedEvents();
        QTRY_VERIFY(activeInView(r));
    }

    // Pictures of the whole window for a person to look at; nothing is compared.
    void screenshots()
    {
        WorkbenchController c;
        RootView root(&c);
        c.onInit();
        QTRY_COMPARE(root.gate()->screen(), AuthGate::Screen::workbench);
        const QString dir = mewstead::test::screenshotDir(QStringLiteral("new_user"));
        const QList<RailModule> &modules = railModules();
        for (int h : {1000, 900, 720}) {
            QVERIFY(mewstead::test::showExposed(root, QSize(1600, h)));
            c.dispatch(rail(modules.last().viewId));
            QTest::qWait(300); // past the entrance and the indicator's move
            QVERIFY(root.grab().save(dir + QStringLiteral("/rail-1600x%1.png").arg(h)));
            async::detach(showCommandPalette(&root));
            QTRY_VERIFY(root.findChild<CommandPalette *>());
            QTest::qWait(300);
            QVERIFY(root.grab().save(dir + QStringLiteral("/palette-1600x%1.png").arg(h)));
            QTest::keyClick(root.findChild<CommandPalette *>()->field(), Qt::Key_Escape);
            QTRY_VERIFY(!root.findChild<CommandPalette *>());
        }
    }
};

MEWSTEAD_TEST(TestRailFit)
#include "test_rail_fit.moc"
