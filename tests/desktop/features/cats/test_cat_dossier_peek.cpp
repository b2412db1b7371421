// The dossier in the workbench's peek drawer: the drawer scrolls and fades its
// content in, the panel does not scroll, and at the drawer's width the header
// stacks its cover above the text, every part of it drawn.

#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/shell/peek_drawer.h"
#include "desktop/theme/at.h"
#include "tests/desktop/features/cats/dossier_fixture.h"
#include "tests/support/on_screen.h"
#include "tests/support/test_registry.h"

using namespace dossier_test;

class TestCatDossierPeek : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theHeaderIsDrawnInTheDrawer()
    {
        // The drawer's fade-in takes a picture of the panel before it shows it: with
        // motion on, the header is sized inside that picture.
        const bool reduced = AT::reduceMotion();
        AT::setReduceMotion(false);
        const PeekBuilder kept = peekRegistry().value(QStringLiteral("cats"));
        registerPeekBuilder(QStringLiteral("cats"), [](QWidget *context, const QString &id) {
            return new CatDetailPanel(id, false, context);
        });
        {
            DossierWindow win("12", QJsonObject{{"id", 12}, {"name", "雪球"}, {"sex", 2}, {"category", 1},
                                                {"cat_no", "A-12"}, {"variety", "英短"}},
                              {}, {}, 0, 930);
            win.panel->hide();
            WorkbenchController c;
            auto *stage = new QWidget(&win.w);
            stage->setGeometry(0, 0, 930, 800);
            stage->show();
            PeekDrawer drawer(c, stage);
            c.openPeek(QStringLiteral("cats"), QStringLiteral("12"), QStringLiteral("雪球"));
            auto *panel = drawer.panel()->findChild<CatDetailPanel *>();
            QVERIFY(panel);
            QTRY_VERIFY(panel->hasRecord());
            for (FadeIn *fade : drawer.panel()->findChildren<FadeIn *>(QString(), Qt::FindDirectChildrenOnly))
                QTRY_COMPARE(fade->value(), 1.0);
            DossierHeader *header = panel->header();
            QTRY_VERIFY(header->isVisible());
            // The drawer leaves the header less than 520: cover on top, facts in two rows.
            QVERIFY(header->width() < DossierHeader::kNarrow);
            QTRY_VERIFY(!header->wide());
            QWidget *cover = header->findChild<QWidget *>(QStringLiteral("dossier-cover"));
            QWidget *name = header->findChild<QWidget *>(QStringLiteral("dossier-name"));
            QTRY_VERIFY(cover && name && cover->isVisible() && name->isVisible());
            QVERIFY(cover->mapTo(header, QPoint(0, cover->height())).y() <= name->mapTo(header, QPoint(0, 0)).y());
            QStringList held;
            for (QWidget *w : header->findChildren<QWidget *>())
                if (!w->updatesEnabled())
                    held << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
            QVERIFY2(held.isEmpty(), qPrintable(held.join(u", ")));
            // Drawn: the fact strip's own ground inside the window's picture.
            QWidget *strip = header->findChild<QWidget *>(QStringLiteral("dossier-fact-strip"));
            const QImage shot = win.w.grab().toImage();
            const QPoint inside = strip->mapTo(&win.w, QPoint(4, 20));
            QCOMPARE(shot.pixelColor(inside * shot.devicePixelRatio()).rgb(), AT::surface.rgb());
            shot.save(mewstead::test::screenshotDir(QStringLiteral("cats")) + QStringLiteral("/peek-dossier.png"));
        }
        registerPeekBuilder(QStringLiteral("cats"), kept);
        AT::setReduceMotion(reduced);
    }
};

MEWSTEAD_TEST(TestCatDossierPeek)
#include "test_cat_dossier_peek.moc"
