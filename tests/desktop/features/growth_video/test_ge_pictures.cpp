// Pictures of the growth editor for a person to look at:
// the editor wide, narrow and read-only, the two empty states, the export
// confirmation, the overlay mid-upload and failed, the drafts panel, the
// inspector's panes and the text editor in both palettes, in
// build/screenshots/growth_editor/.
#include "desktop/features/growth_video/editor/canvas/ge_canvas.h"
#include "desktop/features/growth_video/editor/ge_drafts.h"
#include "desktop/features/growth_video/editor/ge_export.h"
#include "desktop/features/growth_video/editor/inspector/ge_inspector.h"
#include "desktop/features/growth_video/editor/inspector/ge_text_editor.h"
#include "desktop/theme/at.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "desktop/features/growth_video/editor/growth_editor_desk.h"
#include "shared/core/gv4/export/gv_exporter.h"
#include "shared/data/services/growth/growth_video_v2_api_service.h"
#include "tests/desktop/features/growth_video/ge_editor_rig.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLabel>
#include <QLayout>
#include <QScopeGuard>
#include <QTest>

using namespace mewstead::test;

namespace {

// The name alone tells pictures apart, so tests that run more than once put their data tag or
// palette into it; equal names would write over each other.
QString shotPath(const QString &name)
{
    return screenshotDir(QStringLiteral("growth_editor")) + u'/' + name + QStringLiteral(".png");
}

} // namespace

// Most tests save the picture before they measure it, so a failed run still leaves something to
// look at. Measurements that miss are gathered as lines of text and reported together; an empty
// text means a pass.
class TestGeEditorPictures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The row's tag ends up in the file name, so the first row is saved as editor_wide.png.
    void editor_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("wide") << QSize(1400, 860) << false;
        QTest::newRow("narrow") << QSize(1000, 720) << false;
        QTest::newRow("read_only") << QSize(1400, 860) << true;
    }
    void editor()
    {
        QFETCH(QSize, size);
        QFETCH(bool, readOnly);
        getest::EditorRig rig;
        // Set on every row, so the last, read-only one does not depend on what ran before it, and
        // set before the desk is built.
        Backend::setReadOnly(readOnly);
        OverlayWindow win({.size = size, .themed = true});
        auto *desk = new GrowthEditorDesk(QJsonObject{{"id", "9@1"}, {"catId", 9}, {"name", "团子"}}, &win.w);
        // The desk fills the window from its corner, so positions in the desk and in the window's
        // picture are the same numbers.
        desk->setGeometry(QRect(QPoint(), size));
        desk->show();
        // The project is loaded before the editor appears, hence the long limit; until then the
        // desk is on another screen.
        QTRY_VERIFY_WITH_TIMEOUT(desk->screen() == u"editor", 10000);
        QTRY_VERIFY(visibleChild<QWidget>(desk, QStringLiteral("geTopBar")));
        QVERIFY(settleFor(50));
        // One picture serves all the pixel checks below, so they speak of the same moment as the
        // saved file.
        const Drawn shot(&win.w);
        QVERIFY(shot.save(shotPath(QStringLiteral("editor_") + QString::fromLatin1(QTest::currentDataTag()))));
        // The top bar: a 52 px band across the window on the panel colour, its last row a hairline;
        // the tab rail 64 px wide down the left edge below it, a hairline on its right.
        const Look &look = lookOf(QStringLiteral("dark"));
        // The colours expected here are those of the dark look, though this test does not set it.
        // The tests that switch palettes put dark back when they end.
        QWidget *bar = visibleChild<QWidget>(desk, QStringLiteral("geTopBar"));
        const QRect b = shot.rectOf(bar);
        QCOMPARE(b.topLeft(), QPoint(0, 0));
        QCOMPARE(b.width(), size.width());
        QVERIFY2(b.height() == 52, qPrintable(QString::number(b.height())));
        QCOMPARE(shot.at(QPoint(size.width() / 2, 4)), look.panel);
        // Walks down the column at x 200, clear of the 64 px rail, to the first hairline pixel. It
        // stays -1 if there is none, which fails the comparison. QRect's bottom is the last row
        // inside, so a bar 52 px high from 0 has its line at 51.
        int line = -1;
        for (int y = 44; y < 60 && line < 0; ++y)
            if (shot.at(QPoint(200, y)) == look.hairline)
                line = y;
        QVERIFY2(line == b.bottom(), qPrintable(QStringLiteral("the line at %1, the bar %2 high").arg(line).arg(b.height())));
        QWidget *rail = visibleChild<QWidget>(desk, QStringLiteral("geTabRail"));
        QVERIFY(rail);
        const QRect r = shot.rectOf(rail);
        QCOMPARE(r.left(), 0);
        QVERIFY(r.top() >= 52);
        QVERIFY2(r.width() == 64, qPrintable(QString::number(r.width())));
        // Column 63 is the last of the rail's 64, and the point near the foot keeps away from the
        // tabs.
        QCOMPARE(shot.at(QPoint(63, r.bottom() - 4)), look.hairline);
        // Each tab a 52 px box with 6 px at its sides and 2 px above and below, from 8 px under the
        // rail's top (where the rail has the 400 px for them; a shorter one presses them together); in
        // it the 18 px icon over the label's line, 3 px apart, centred as one column.
        const bool railRoom = r.height() >= 8 + 7 * 56;
        // With seven tabs of 56 px under an 8 px lead the rail needs 8 + 392 = 400 px. The fixed
        // places are checked only when it has them.
        QStringList tabFaults;
        for (const GeDeskTab tab : geDeskTabs()) {
            QWidget *t = rail->findChild<QWidget *>(QStringLiteral("geRailTab_") + geDeskTabName(tab));
            QVERIFY(t);
            // The place in the list gives the place on the rail: the third tab, index 2, is
            // expected at y 8 + 112 = 120.
            const int i = int(geDeskTabs().indexOf(tab));
            if (railRoom && t->geometry() != QRect(0, 8 + 56 * i, 64, 56))
                tabFaults << geDeskTabName(tab) + u" stands at "_qs + QString::number(t->y()) + u", "_qs
                                 + QString::number(t->height()) + u" high"_qs;
            // Icons are drawn as glyphs of a font, so a tab paints two runs of text: the icon
            // first, then the label.
            const QList<ScreenText> runs = screenTexts(t);
            QCOMPARE(runs.size(), 2);
            const QRectF icon = runs.at(0).rect, label = runs.at(1).rect;
            // Measured inside the 52 px box, which spans 2 to 54 in the tab's 56. The bottom of a
            // QRectF is its top plus its height, so no pixel has to be added or taken off here.
            const qreal gap = label.top() - icon.bottom(), above = icon.top() - 2, below = 54 - label.bottom();
            // The label is compared with 32, the middle of the 64 px tab. The half-pixel
            // allowances are for text metrics that do not land on whole pixels.
            if (icon.height() != 18 || qAbs(gap - 3) > 0.5 || qAbs(above - below) > 1 || qAbs(label.center().x() - 32) > 0.5)
                tabFaults << geDeskTabName(tab) + QStringLiteral(": the icon %1 px high, %2 px over the label, %3 px "
                                                                "above and %4 below them, the label centred at %5")
                                                      .arg(icon.height()).arg(gap).arg(above).arg(below).arg(label.center().x());
        }
        MEWSTEAD_VERIFY_NO_FAULTS(tabFaults.join(u'\n'));
        // The preview canvas is set 12 px in from the centre's sides and 10 px below its top; its
        // picture is centred in what is left above the transport bar.
        QWidget *centre = visibleChild<QWidget>(desk, QStringLiteral("geCentre"));
        QVERIFY(centre && desk->canvas());
        // Only the sides and the top are inset; the canvas reaches down to the foot of the centre,
        // and the transport bar takes its 44 px out of that.
        const QRect area = shot.rectOf(centre).adjusted(12, 10, -12, 0);
        QCOMPARE(shot.rectOf(desk->canvas()), area);
        // The expected size comes from the same geCanvasFit function that the editor offers, so
        // this checks where the picture is placed, not how the fit is worked out.
        const QSizeF fit = geCanvasFit(area.size(), desk->controller()->timeline().h);
        const QRect picture = shot.rectOf(desk->canvas()->playerView());
        // The spare height after the 44 px bar is split evenly above and below. In an area 600
        // high with a picture of 500, that is (600 - 44 - 500) / 2 = 28 px under the area's top.
        QVERIFY2(qAbs(picture.width() - fit.width()) <= 1 && qAbs(picture.center().x() - area.center().x()) <= 1
                     && qAbs(picture.top() - (area.top() + (area.height() - 44 - fit.height()) / 2)) <= 1,
                 qPrintable(QStringLiteral("the picture at %1,%2 %3×%4 in the area at %5,%6 %7×%8")
                                .arg(picture.x()).arg(picture.y()).arg(picture.width()).arg(picture.height())
                                .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())));
    }

    // Every tab's panel stands on the left panel's ground (the panel colour, in both looks) under its head.
    void tabGround_data() { addBothLooks(); }
    // Goes through every tab in one desk and takes a new picture for each, so one run names all
    // the tabs whose ground is wrong.
    void tabGround()
    {
        QFETCH(QString, mode);
        // The palette is global. The guard returns it to dark on any way out, including a failed
        // check, for the tests that count on dark.
        const auto restore = qScopeGuard([] { AT::applyMode(QStringLiteral("dark")); });
        // Applied before the desk is built, so its widgets take their colours from the right
        // palette from the start.
        AT::applyMode(mode);
        const Look &look = lookOf(mode);
        getest::EditorRig rig;
        OverlayWindow win({.size = QSize(1400, 860), .themed = true});
        auto *desk = new GrowthEditorDesk(QJsonObject{{"id", "9@1"}, {"catId", 9}, {"name", "团子"}}, &win.w);
        desk->setGeometry(0, 0, 1400, 860);
        desk->show();
        QTRY_VERIFY_WITH_TIMEOUT(desk->screen() == u"editor", 10000);
        QStringList faults;
        for (const GeDeskTab tab : geDeskTabs()) {
            // A tab that is already showing is left alone; goTab is called only for one that is
            // closed or not the current one.
            if (desk->tab() != tab || !desk->tabOpen())
                desk->goTab(tab);
            QTRY_VERIFY(visibleChild<QWidget>(desk, QStringLiteral("geLeftPanel")));
            QVERIFY(settleFor(50));
            // Looked up again for each tab, after the wait, so the measurements do not rest on a
            // panel from the tab before.
            QWidget *left = visibleChild<QWidget>(desk, QStringLiteral("geLeftPanel"));
            const Drawn shot(&win.w);
            const QRect r = shot.rectOf(left);
            // The panel head: 44 px, its last row the hairline.
            QWidget *head = visibleChild<QWidget>(left, QStringLiteral("gePanelHead"));
            QVERIFY(head);
            // The last row must be the hairline and the row above it the panel colour, which
            // together hold the line to one pixel.
            const QRect h = shot.rectOf(head);
            if (h.height() != 44 || shot.at(QPoint(h.center().x(), h.bottom())) != look.hairline
                || shot.at(QPoint(h.center().x(), h.bottom() - 1)) != look.panel)
                faults << geDeskTabName(tab) + u": the head is "_qs + QString::number(h.height()) + u" high, its last row "_qs
                              + colourText(shot.at(QPoint(h.center().x(), h.bottom())));
            // Beside the content at the left edge, and at the foot below it.
            for (const QPoint at : {QPoint(r.left() + 3, r.center().y()), QPoint(r.center().x(), r.bottom() - 3)})
                if (shot.at(at) != look.panel)
                    faults << geDeskTabName(tab) + u": "_qs + colourText(shot.at(at)) + u" at "_qs + QString::number(at.x())
                                  + u","_qs + QString::number(at.y()) + u", not the panel colour "_qs + colourText(look.panel);
        }
        MEWSTEAD_VERIFY_NO_FAULTS(faults.join(u'\n'));
    }

    void inspectorPanes()
    {
        // Stands outside the loop, so dark comes back once, after both palettes or at the first
        // failed check.
        const auto restore = qScopeGuard([] { AT::applyMode(QStringLiteral("dark")); });
        // Each palette gets its own rig, window and controller, built after the mode is applied,
        // so neither edits nor colours of the first pass reach the second.
        for (const bool dark : {true, false}) {
            AT::applyMode(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            const QString mode = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
            getest::EditorRig rig;
            OverlayWindow win({.size = QSize(900, 760), .themed = true});
            std::unique_ptr<DeskGrowthEditorController> c = rig.open();
            c->contextProvider = [&win]() -> QWidget * { return &win.w; };
            // The video goes in at 0 and pushes the rest up by one, which is why the caption on
            // the next line is given to clip 1.
            c->apply(AddClips(0, {QStringLiteral("v1")}, *c->facts()));
            c->saveText(c->doc().clips.at(1).id, {}, QStringLiteral("今天体重3.5kg了"), std::nullopt);
            auto *inspector = new GeInspector(c.get(), {}, {}, &win.w);
            inspector->setGeometry(0, 0, 300, 760);
            inspector->show();
            // Each pane under its head: across the panel, 44 px with the hairline as its last row, the
            // title 16 px in and centred down it; the rows below padded 16 px at the sides.
            QStringList paneFaults;
            const Look &look = lookOf(dark ? u"dark"_qs : u"light"_qs);
            // Saves the pane now showing and then measures it. A failed QVERIFY in here is
            // recorded but leaves only the lambda, and the caller goes on to the next pane. The
            // caller must have waited for the right pane, since nothing here checks its key.
            const auto shoot = [&](const QString &name) {
                QVERIFY(settleFor(50));
                QVERIFY(inspector->grab().save(shotPath(QStringLiteral("inspector_") + name + mode)));
                QWidget *head = visibleChild<QWidget>(inspector, QStringLiteral("gePanelHead"));
                if (!head) {
                    paneFaults << name + u": no head"_qs;
                    return;
                }
                // Drawn from the inspector itself, so x 0 is the panel's left edge whatever its
                // place in the window.
                const Drawn drawn(inspector);
                const QRect h = drawn.rectOf(head);
                // The title's middle is expected at 21.5: of the head's 44 px the last row is the
                // hairline, and half of the remaining 43 is 21.5.
                const QList<ScreenText> words = screenTexts(head);
                // The title centred down the band above the line.
                if (h.left() != 0 || h.width() != inspector->width() || h.height() != 44 || drawn.at(QPoint(h.center().x(), h.bottom())) != look.hairline || words.isEmpty()
                    || qAbs(words.first().rect.left() - 16) > 1 || qAbs(words.first().rect.center().y() - 21.5) > 1)
                    paneFaults << name + QStringLiteral(": the head from x %5, %6 wide, %1 high, its last row %2, its title at %3,%4")
                                             .arg(h.height())
                                             .arg(colourText(drawn.at(QPoint(h.center().x(), h.bottom()))))
                                             .arg(words.isEmpty() ? -1 : words.first().rect.left())
                                             .arg(words.isEmpty() ? -1 : words.first().rect.center().y())
                                             .arg(h.left())
                                             .arg(h.width());
                // The union of the boxes of everything below the head that paints words. Only
                // visible widgets without child widgets count, since a container reaches the
                // panel's edges by design and would hide the padding.
                QRect rows;
                for (QWidget *w : inspector->pane()->findChildren<QWidget *>())
                    if (w->isVisible() && w->findChildren<QWidget *>().isEmpty() && !head->isAncestorOf(w) && !screenTexts(w).isEmpty()
                        && drawn.rectOf(w).top() > h.bottom())
                        rows |= drawn.rectOf(w);
                // A pane with no such rows leaves the rectangle invalid and is passed over. At a
                // width of 300 the rows have to stay within x 16 to 284.
                if (rows.isValid() && (rows.left() < 16 || rows.right() > inspector->width() - 16))
                    paneFaults << name + QStringLiteral(": its rows reach from x %1 to %2").arg(rows.left()).arg(rows.right());
                // No word is cut at the edge of its box.
                for (const ScreenText &t : screenTexts(inspector))
                    if (cutAtTheRight(t))
                        paneFaults << name + u": \""_qs + t.text + u"\" is cut at its right"_qs;
            };
            // The caption just written is selected: with nothing selected the project pane shows.
            c->select(std::nullopt);
            QTRY_VERIFY(inspector->pane() && inspector->pane()->key() == u"project");
            shoot(QStringLiteral("project"));
            c->select(GeSel::clip(c->doc().clips.at(0).id));
            QTRY_VERIFY(inspector->pane() && inspector->pane()->key().startsWith(u"clip-"));
            shoot(QStringLiteral("clip_video"));
            c->openTransition(1);
            // Compares the full key, because the pane before this one is a clip pane too and its
            // prefix would match at once.
            QTRY_VERIFY(inspector->pane()->key() == QStringLiteral("clip-") + c->doc().clips.at(1).id);
            shoot(QStringLiteral("clip_transition"));
            // Ends on the last text in the document; the caption saved above makes sure that there
            // is one.
            QString textId;
            for (const GvText &t : c->doc().texts)
                textId = t.id;
            c->select(GeSel::text(textId));
            QTRY_VERIFY(inspector->pane()->key().startsWith(u"text-"));
            shoot(QStringLiteral("text"));
            c->select(GeSel::of(GeSelKind::music));
            // Two keys are accepted: where the selection has no pane of its own to show, the
            // project pane is pictured instead. The sticker below is treated the same way.
            QTRY_VERIFY(inspector->pane()->key() == u"music" || inspector->pane()->key() == u"project");
            shoot(QStringLiteral("music"));
            c->select(GeSel::sticker(QStringLiteral("day")));
            QTRY_VERIFY(inspector->pane()->key() == u"sticker-day" || inspector->pane()->key() == u"project");
            shoot(QStringLiteral("sticker"));

            MEWSTEAD_VERIFY_NO_FAULTS(paneFaults.join(u'\n'));

            // The answer is a pending result that becomes ready when the dialog is closed, so it
            // is kept and checked after the pop.
            auto editing = showGeTextEditor(&win.w, c.get(), std::nullopt, textId);
            // inRoute answers null until the dialog is up, so the pointer is tested before it is
            // used.
            QTRY_VERIFY(win.inRoute<GeTextEditor>() && win.inRoute<GeTextEditor>()->isVisible());
            QTest::qWait(300); // the dialog's entrance
            {
                // At most 480 wide, centred both ways, opaque.
                const Drawn drawn(&win.w);
                QVERIFY(drawn.save(shotPath(QStringLiteral("text_editor") + mode)));
                MEWSTEAD_VERIFY_NO_FAULTS(boxFaults(drawn, win.inRoute<GeTextEditor>(), QSize(480, 0)));
            }
            win.route()->pop();
            // Waits for the dialog to finish before the controller it was given goes out of scope
            // at the end of the pass.
            QTRY_VERIFY(editing.isReady());
        }
    }

    void emptyStates()
    {
        getest::EditorRig rig;
        OverlayWindow win({.size = QSize(900, 600), .themed = true});
        // Without a catId there is no cat to edit, so the desk goes to its empty screen and not to
        // the editor.
        auto *desk = new GrowthEditorDesk(QJsonObject{{"id", "x"}}, &win.w);
        desk->setGeometry(0, 0, 900, 600);
        desk->show();
        QTRY_VERIFY(visibleChild<QWidget>(desk, QStringLiteral("geEmpty")));
        QVERIFY(win.w.grab().save(shotPath(QStringLiteral("no_cat"))));
        // Centred on the desk: the title across it, the column (icon to message) down it.
        const auto centred = [desk]() -> QString {
            // The widgets are looked up on each call, because the check runs on two different
            // empty screens of the same desk. Callers wait for geEmpty first, as the title is used
            // without a null test.
            QWidget *title = visibleChild<QWidget>(desk, QStringLiteral("geEmptyTitle"));
            QWidget *message = visibleChild<QWidget>(desk, QStringLiteral("geEmptyMessage"));
            // Where the words are actually painted, not the label's box, which could be centred
            // while its text is not.
            const QRectF words = Drawn(desk).placeOf(static_cast<QLabel *>(title)->text());
            const QWidget *column = title->parentWidget();
            const QRect c(column->mapTo(desk, QPoint()), column->size());
            QStringList faults;
            if (words.isNull() || qAbs(words.center().x() - desk->width() / 2.0) > 1.5)
                faults << u"the title is centred at x "_qs + QString::number(words.center().x());
            // The last row of a QRect is inside it, hence the 1 taken off: a column over rows 200
            // to 399 of a 600 px desk has 200 px above it and 600 - 399 - 1 = 200 below.
            if (qAbs(c.top() - (desk->height() - c.bottom() - 1)) > 1)
                faults << u"the column stands "_qs + QString::number(c.top()) + u" from the top and "_qs
                              + QString::number(desk->height() - c.bottom() - 1) + u" from the bottom"_qs;
            // A missing message is reported in this branch, which is what lets the next one use
            // the pointer.
            if (c.width() > 360 || !message)
                faults << u"the column is "_qs + QString::number(c.width()) + u" wide"_qs;
            // Every line of the message shows (a column asking at the desk's width gave it one).
            else if (message->height() < message->heightForWidth(message->width()))
                faults << u"the message is "_qs + QString::number(message->height()) + u" px high for lines of "_qs
                              + QString::number(message->heightForWidth(message->width()));
            return faults.join(u'\n');
        };
        MEWSTEAD_VERIFY_NO_FAULTS(centred());
        // The same desk is given a cat and must get from the empty screen to the editor without
        // being built again.
        desk->setParams(QJsonObject{{"id", "9@1"}, {"catId", 9}});
        QTRY_VERIFY_WITH_TIMEOUT(desk->screen() == u"editor", 10000);
        // Leaving through the controller brings up the other empty screen, the closed one, which
        // has to be centred in the same way.
        desk->controller()->leave();
        QTRY_VERIFY(visibleChild<QWidget>(desk, QStringLiteral("geEmpty")));
        QVERIFY(win.w.grab().save(shotPath(QStringLiteral("closed"))));
        MEWSTEAD_VERIFY_NO_FAULTS(centred());
    }

    void exportFaces()
    {
        getest::EditorRig rig;
        std::unique_ptr<DeskGrowthEditorController> c = rig.open();
        c->setPersona(QStringLiteral("warm"));
        c->pickHook(GrowthHook{QStringLiteral("story"), {QStringLiteral("从巴掌大"), QStringLiteral("到满地跑")}});
        OverlayWindow win({.size = QSize(900, 760), .themed = true});
        auto asking = showGeExportConfirm(&win.w, c.get());
        // The dialog's widget exists before it can be seen, so both are waited for.
        QTRY_VERIFY(win.inRoute<GeExportConfirm>() && win.inRoute<GeExportConfirm>()->isVisible());
        QTest::qWait(300); // the dialog's entrance
        {
            // At most 460 wide, centred both ways, opaque.
            const Drawn drawn(&win.w);
            QVERIFY(drawn.save(shotPath(QStringLiteral("export_confirm"))));
            MEWSTEAD_VERIFY_NO_FAULTS(boxFaults(drawn, win.inRoute<GeExportConfirm>(), QSize(460, 0)));
        }
        win.route()->pop();
        QTRY_VERIFY(asking.isReady());

        // The overlay is tried on a bare widget with a hand-made feed, so a stage of the export
        // can be shown without running one.
        QWidget host;
        host.resize(900, 600);
        auto *feed = new GeExportFeed(&host);
        // Part 3 of 8 of the upload, with no error text.
        std::optional<GeExportState> state = GeExportState{GvExportStage::upload, 3, 8, std::nullopt, false};
        // Answers the local variable by reference, so a test moves the overlay on by assigning
        // state and then emitting changed.
        feed->state = [&] { return state; };
        feed->voiceProgress = [] { return std::pair<qint64, qint64>{5, 5}; };
        feed->voiceOn = [] { return true; };
        feed->closeError = [] {};
        feed->retry = [] {};
        auto *overlay = new GeExportOverlay(feed, &host);
        overlay->setGeometry(host.rect());
        QVERIFY(showExposed(host, QSize(900, 600)));
        QVERIFY(host.grab().save(shotPath(QStringLiteral("export_uploading"))));
        {
            // The desk under black at 45 %, a card 340 wide centred on it in the panel colour.
            QWidget *card = overlay->findChild<QWidget *>(QStringLiteral("geExportCard"));
            QVERIFY(card);
            QStringList faults;
            // An alpha of 115 out of 255 is the 45 %. The point near the corner lies well outside
            // the card.
            faults << tintDiffers(drawnColourAt(overlay, QPoint(5, 5)), QColor(0, 0, 0, 115));
            const QRect r = card->geometry();
            // With both edges counted as inside, a card 340 wide centred in 900 runs from 280 to
            // 619, and 900 - 619 - 1 gives 280 again.
            if (r.width() != 340 || qAbs(r.left() - (900 - r.right() - 1)) > 1 || qAbs(r.top() - (600 - r.bottom() - 1)) > 1)
                faults << u"the card stands at "_qs + QString::number(r.x()) + u","_qs + QString::number(r.y()) + u" "_qs
                              + QString::number(r.width()) + u"×"_qs + QString::number(r.height());
            // Four pixels in from the left edge at half height, where there is only the card's
            // ground and no content or rounded corner.
            faults << tintDiffers(drawnColourAt(overlay, r.topLeft() + QPoint(4, r.height() / 2)), lookOf(AT::isDark() ? u"dark"_qs : u"light"_qs).panel);
            // A colour that matches adds an empty string. Two of those would join to a lone line
            // break and count as a fault, so they are taken out first.
            faults.removeAll(QString());
            MEWSTEAD_VERIFY_NO_FAULTS(faults.join(u'\n'));
        }
        // The error text in the state is what turns the overlay to its failed face, with the stage
        // it stopped at kept as the current row.
        state = GeExportState{GvExportStage::render, 2, 6, QStringLiteral("画面没准备好,检查网络后再试"), false};
        // Assigning the state tells nobody; the overlay looks at it again only on this signal.
        Q_EMIT feed->changed();
        QVERIFY(host.grab().save(shotPath(QStringLiteral("export_failed"))));
        {
            // Failed: the title "没导出去", the current row's mark the error outline in rose, the error
            // text, and at the card's right end, 24 px in, "回去改" and the primary "重试", 32 px
            // high and 8 px apart.
            QWidget *card = overlay->findChild<QWidget *>(QStringLiteral("geExportCard"));
            // A new picture, since the overlay has changed its face since the last one.
            const Drawn drawn(&host);
            QStringList faults;
            for (const QString &words : {u"没导出去"_qs, u"画面没准备好,检查网络后再试"_qs})
                if (!drawn.shows(words))
                    faults << u"\""_qs + words + u"\" is not painted"_qs;
            // The mark is a glyph, so it turns up among the card's texts as a run of one
            // character, and its code is compared with the named icon.
            bool errorMark = false;
            for (const ScreenText &t : screenTexts(card))
                if (t.text.size() == 1 && drawsIcon(t.text.at(0).unicode(), QStringLiteral("error_outline")))
                    errorMark = true;
            if (!errorMark)
                faults << u"no error outline mark"_qs;
            QWidget *back = card->findChild<QWidget *>(QStringLiteral("geExportBack"));
            QWidget *retry = card->findChild<QWidget *>(QStringLiteral("geExportRetry"));
            // All three are taken in the host's coordinates, because the buttons need not be
            // direct children of the card.
            const QRect c = drawn.rectOf(card), b = drawn.rectOf(back), r = drawn.rectOf(retry);
            // The gap between the buttons needs the 1 taken off: one ending at 99 and the next
            // starting at 108 are 8 px apart. The distance to the card's end compares two right
            // edges, so there it is not needed.
            if (b.height() != 32 || r.height() != 32 || r.left() - b.right() - 1 != 8 || c.right() - r.right() != 24)
                faults << QStringLiteral("the buttons at %1..%2 and %3..%4, %5 and %6 high, in a card to %7")
                              .arg(b.left()).arg(b.right()).arg(r.left()).arg(r.right()).arg(b.height()).arg(r.height()).arg(c.right());
            MEWSTEAD_VERIFY_NO_FAULTS(faults.join(u'\n'));
        }
    }

    void drafts()
    {
        // No editor is opened here; the panel talks to a test server through the real API service.
        BackendFixture f;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // The two rows differ on purpose: the first has a title and was just changed, the second
        // has no title, carries a project id and is 40 days old. The LL keeps 40 × 86400000 =
        // 3456000000 from overflowing a 32-bit int.
        QJsonArray items{QJsonObject{{"draft_id", 1}, {"cat_id", 9}, {"cat_name", "团子"}, {"title", "团子的周末"},
                                     {"duration_ms", 24500}, {"updated_at", now}},
                         QJsonObject{{"draft_id", 2}, {"cat_id", 9}, {"cat_name", "团子"}, {"duration_ms", 41500},
                                     {"project_id", 5}, {"updated_at", now - 40 * 86'400'000LL}}};
        // The answer is registered before the panel opens and asks for its list.
        f.server.on("GET", "/api/admin/growth-video/v2/drafts",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"items", items}}}}));
        GrowthVideoV2ApiService api(f.client.get());
        OverlayWindow win({.size = QSize(900, 760), .themed = true});
        // The current draft is number 1, so one of the listed rows is the one being edited and the
        // other is not.
        auto showing = showGeDrafts(&win.w, {}, {.api = &api, .catId = 9, .catName = "团子", .current = 1});
        // The panel is up before its list is; drafts() turns true once the answer has arrived, so
        // the picture does not catch it still loading.
        QTRY_VERIFY(win.inRoute<GeDraftsPanel>() && win.inRoute<GeDraftsPanel>()->drafts());
        QTest::qWait(300);
        {
            // In the export frame at most 560 wide, centred both ways, its content 520 high.
            const Drawn drawn(&win.w);
            QVERIFY(drawn.save(shotPath(QStringLiteral("drafts"))));
            GeDraftsPanel *panel = win.inRoute<GeDraftsPanel>();
            // The height is that of the panel inside the frame, while the width and centring on
            // the next line are measured on the route's view, the frame itself.
            QCOMPARE(panel->height(), 520);
            MEWSTEAD_VERIFY_NO_FAULTS(boxFaults(drawn, win.route()->view(), QSize(560, 0)));
        }
        win.route()->pop();
    }
};

MEWSTEAD_TEST(TestGeEditorPictures)
#include "test_ge_pictures.moc"
