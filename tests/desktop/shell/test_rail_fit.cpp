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

    // Pictures of the whole window, each read for what it shows: the 80-px rail with its mark
    // (40 px, 24 px down; compact 30 px, 12 px down) centred across it, its buttons (52 × 56 px,
    // 12 px apart; compact 48 × 46, 2 px apart) centred on it, the lit one marked by a 3 × 22 bar
    // of the primary colour 2 px from the rail's left edge, centred on the button; the palette
    // box 640 px wide, centred across, a fifth of the free height above it.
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
            QVERIFY(mewstead::test::settleFor(300)); // past the entrance and the indicator's move
            const QImage shot = root.grab().toImage();
            QVERIFY(shot.save(dir + QStringLiteral("/rail-1600x%1.png").arg(h)));
            const QString at = QStringLiteral(" at %1 px").arg(h);
            NavRail *r = root.findChild<NavRail *>();
            QVERIFY(r);
            const bool compact = r->compact();
            const QRect railRect(r->mapTo(&root, QPoint(0, 0)), r->size());
            QCOMPARE(railRect.width(), 80);
            auto inRoot = [&root](const QWidget *w) { return QRect(w->mapTo(&root, QPoint(0, 0)), w->size()); };
            const QRect mark = inRoot(r->brand());
            QCOMPARE(mark.size(), compact ? QSize(30, 30) : QSize(40, 40));
            QCOMPARE(mark.top() - railRect.top(), compact ? 12 : 24);
            QVERIFY2(qAbs(mark.center().x() - railRect.center().x()) <= 1, qPrintable(at));
            const QList<RailBtn *> &buttons = r->list()->buttons();
            for (int i = 0; i < buttons.size(); ++i) {
                const QRect b = inRoot(buttons.at(i));
                QCOMPARE(b.size(), compact ? QSize(48, 46) : QSize(52, 56));
                QVERIFY2(qAbs(b.center().x() - railRect.center().x()) <= 1, qPrintable(at));
                if (i > 0)
                    QCOMPARE(b.top() - inRoot(buttons.at(i - 1)).bottom() - 1, compact ? 2 : 12);
            }
            const QRect lit = inRoot(buttons.at(r->list()->activeIndex()));
            const QColor primary = AT::primary;
            auto isPrimary = [&](int x, int y) { return shot.pixelColor(railRect.left() + x, y) == primary; };
            const int mid = lit.top() + lit.height() / 2;
            // (Its corners are rounded: its ends are read down its middle column.)
            for (int x : {2, 3, 4})
                QVERIFY2(isPrimary(x, mid), qPrintable(QString::number(x) + at));
            for (int y : {mid - 10, mid + 9})
                QVERIFY2(isPrimary(3, y), qPrintable(QString::number(y - mid) + at));
            for (int x : {0, 6})
                QVERIFY2(!isPrimary(x, mid), qPrintable(QString::number(x) + at));
            for (int y : {mid - 13, mid + 12})
                QVERIFY2(!isPrimary(3, y), qPrintable(QString::number(y - mid) + at));
            async::detach(showCommandPalette(&root));
            QTRY_VERIFY(root.findChild<CommandPalette *>());
            QTest::qWait(300);
            QVERIFY(root.grab().save(dir + QStringLiteral("/palette-1600x%1.png").arg(h)));
            CommandPalette *palette = root.findChild<CommandPalette *>();
            const QRect box = inRoot(palette);
            QCOMPARE(box.width(), 640);
            QVERIFY2(qAbs(box.center().x() - root.rect().center().x()) <= 1, qPrintable(at));
            QVERIFY2(qAbs(box.top() - (root.height() - box.height()) / 5) <= 1,
                     qPrintable(QString::number(box.top()) + at));
            QTest::keyClick(root.findChild<CommandPalette *>()->field(), Qt::Key_Escape);
            QTRY_VERIFY(!root.findChild<CommandPalette *>());
        }
    }
};

MEWSTEAD_TEST(TestRailFit)
#include "test_rail_fit.moc"
