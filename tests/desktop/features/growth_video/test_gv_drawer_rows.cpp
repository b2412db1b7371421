// The style drawer's setting rows: what they hold is laid out in full, not squeezed to a hint; its
// pack tiles move to a new choice over the fast duration.
#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/desk/gv_frame.h"
#include "desktop/features/growth_video/desk/gv_style_drawer.h"
#include "shared/domain/growth/growth_editor.h"
#include "desktop/theme/at.h"
#include "tests/support/screen/motion_seen.h"
#include "tests/support/test_registry.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QVariantAnimation>

#include <memory>

namespace {

// A style drawer over an editor whose every change builds the drawer again, as the desk does.
struct LiveDrawer {
    GrowthEditor ed;
    std::unique_ptr<GrowthStyleDrawer> d;
    LiveDrawer()
    {
        AT::setReduceMotion(false);
        ed.draft = GrowthDraft{};
        GvDrawerInputs in;
        in.editor = &ed;
        d = std::make_unique<GrowthStyleDrawer>(in);
        in.onChanged = [this](bool) { d->setInputs(d->inputs()); };
        d->setInputs(in);
        d->resize(760, 1200);
        d->show();
    }
};

// Empty when an animation under `w` runs from `from` to `to` over 120 ms, linear (the state
// changes name no curve); otherwise what differs.
QString linearTurn(QWidget *w, qreal from, qreal to)
{
    for (QVariantAnimation *a : w->findChildren<QVariantAnimation *>())
        if (a->state() == QAbstractAnimation::Running && a->startValue().toReal() == from && a->endValue().toReal() == to) {
            const QEasingCurve c = a->easingCurve();
            return mewstead::test::differs({a->duration(), [c](qreal t) { return c.valueForProgress(t); }}, 120,
                                           mewstead::test::kLinear);
        }
    return QStringLiteral("not moving from %1 to %2").arg(from).arg(to);
}

} // namespace

class TestGvDrawerRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsKeepTheirContent()
    {
        GrowthEditor ed;
        ed.draft = GrowthDraft{};
        for (int i = 0; i < 3; ++i) {
            GrowthSegCfg s;
            s.key = QStringLiteral("k%1").arg(i);
            ed.config.segments.append(s);
        }
        ed.config.hook = GrowthHook{QStringLiteral("data"), {QStringLiteral("45 天长到"), QStringLiteral("1300 g")}};
        GvDrawerInputs in;
        in.editor = &ed;
        GrowthStyleDrawer d(in);
        d.resize(760, 1200);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The opening's summary shows its text, not a line squeezed to nothing.
        auto *summary = d.findChild<QLabel *>(QStringLiteral("gvHookSummaryText"));
        QVERIFY(summary);
        QTRY_VERIFY(summary->width() > summary->fontMetrics().horizontalAdvance(QStringLiteral("45 天")));
        // The caption source's note (two lines at this width) stands under its control.
        auto *source = d.findChild<GvSeg *>(QStringLiteral("gvCaptionSource"));
        auto *note = d.findChild<QLabel *>(QStringLiteral("gvCaptionSourceNote"));
        QVERIFY(source && note);
        QWidget *scroll = source->parentWidget()->parentWidget(); // viewport, then the scroll area
        QVERIFY(qobject_cast<QScrollArea *>(scroll));
        const int controlBottom = scroll->mapTo(&d, QPoint(0, scroll->height())).y();
        QVERIFY2(note->mapTo(&d, QPoint(0, 0)).y() >= controlBottom,
                 qPrintable(QStringLiteral("note at %1, control ends at %2")
                                .arg(note->mapTo(&d, QPoint(0, 0)).y())
                                .arg(controlBottom)));
        QVERIFY(note->mapTo(&d, QPoint(0, note->height())).y() <=
                note->parentWidget()->mapTo(&d, QPoint(0, note->parentWidget()->height())).y());
    }

    // A click on another pack: its tile takes the chosen look and the old one gives it up, each
    // moving between them over 120 ms (no curve is written for it: linear).
    void packTilesTurnAsWritten()
    {
        LiveDrawer live;
        GrowthEditor &ed = live.ed;
        GrowthStyleDrawer &d = *live.d;
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        const auto tile = [&d](const char *pack) { return d.findChild<gvdesk::GvStyleTile *>(QStringLiteral("gvPack-") + QLatin1String(pack)); };
        QVERIFY(tile("editorial") && tile("hud"));
        QTest::mouseClick(tile("editorial"), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(ed.config.pack, QStringLiteral("editorial"));
        QCOMPARE(linearTurn(tile("editorial"), 0, 1), QString());
        QCOMPARE(linearTurn(tile("hud"), 1, 0), QString());
        QTRY_COMPARE(tile("editorial")->borderWidth(), 1.5);
        QCOMPARE(tile("editorial")->borderColor(), AT::primary);
        QTRY_COMPARE(tile("hud")->borderWidth(), 1.0);
    }

    // The caption source's cells are built again for a new choice; the new cells move from the
    // looks the old ones showed: the chosen one takes the raised look, the old choice gives it up,
    // each over 120 ms.
    void rebuiltCellsMoveFromTheOldChoice()
    {
        LiveDrawer live;
        GrowthEditor &ed = live.ed;
        GrowthStyleDrawer &d = *live.d;
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto *before = d.findChild<GvSeg *>(QStringLiteral("gvCaptionSource"));
        QVERIFY(before && before->cell(0) && before->cell(1));
        QCOMPARE(before->cell(0)->selectedLevel(), 1.0);
        QPointer<GvPressable> old = before->cell(1);
        QTest::mouseClick(before->cell(1), Qt::LeftButton, {}, QPoint(5, 5));
        GvSeg *after = nullptr;
        QTRY_VERIFY((after = d.findChild<GvSeg *>(QStringLiteral("gvCaptionSource"))) && after->cell(1) != old);
        after->cell(1)->repaint();
        after->cell(0)->repaint();
        QCOMPARE(linearTurn(after->cell(1), 0, 1), QString());
        QCOMPARE(linearTurn(after->cell(0), 1, 0), QString());
        QTRY_COMPARE(after->cell(1)->selectedLevel(), 1.0);
        QCOMPARE(after->cell(0)->selectedLevel(), 0.0);
    }
};

MEWSTEAD_TEST(TestGvDrawerRows)
#include "test_gv_drawer_rows.moc"
