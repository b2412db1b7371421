// The style drawer's setting rows: what they hold is laid out in full, not squeezed to a hint.
#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/desk/gv_style_drawer.h"
#include "shared/domain/growth/growth_editor.h"
#include "tests/support/test_registry.h"

#include <QLabel>
#include <QScrollArea>
#include <QTest>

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
};

MEWSTEAD_TEST(TestGvDrawerRows)
#include "test_gv_drawer_rows.moc"
