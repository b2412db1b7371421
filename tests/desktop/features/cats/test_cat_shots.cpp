// Pictures of the cat register for a person to look at (build/screenshots/cats),
// in the dark and the light look; each is also read for what it must show: the
// dossier header's cover and fact strip at the widths where they change, the
// dialogs' sizes and places.
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/cats/dossier/cat_detail_panel.h"
#include "desktop/features/cats/pedigree_view.h"
#include "desktop/features/cats/cat_form_dialog.h"
#include "desktop/features/cats/cat_list_view.h"
#include "desktop/features/cats/pet_intro_dialog.h"
#include "desktop/features/cats/sale_confirm_sheet.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/theme/at.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QWidgetAction>
#include <QTest>

using namespace mewstead::test;

namespace {

// The folder is taken from the executable's place, not the working directory, so pictures land in
// the same spot wherever the test is started from. mkpath makes missing parents and accepts a
// folder that already exists, so each call may repeat it. The name comes without an extension, and
// a second run writes to the same paths.
QString shotPath(const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/cats");
    QDir().mkpath(dir);
    return dir + u'/' + name + QStringLiteral(".png");
}

// Sets up the answers that the whole test shares, so it has to run before the first view asks for
// anything. The scopes further down add answers to the same server as they need them.
void serveHerd(LoopbackServer &s)
{
    QJsonArray list;
    const QStringList names{"团子", "奶糖", "可乐", "布丁", "芝麻", "年糕", "糯米", "橘子", "雪球", "墨砚"};
    // The ids run from 12 to 21, and "13", the row dragged over in the list pictures, is the
    // second cat. Every third cat from the first costs 3500.5 and the others 12800, so both a
    // fractional and a whole price are drawn. Birthdays are counted back from today, 40 days for
    // the first cat and 400 for the last, so the ages in the pictures stay the same from day to
    // day.
    for (int i = 0; i < names.size(); ++i)
        list.append(QJsonObject{{"id", 12 + i},
                                {"name", names.at(i)},
                                {"sex", i % 2 ? 2 : 1},
                                {"category", QJsonArray{1, 1, 2, 2, 3, 0, 4, 5, 1, 2}.at(i)},
                                {"price", i % 3 ? QJsonValue("12800") : QJsonValue("3500.5")},
                                {"variety", "布偶"},
                                {"birthday", *CalendarDate::encode(QDate::currentDate().addDays(-40 * (i + 1)))}});
    s.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"list", list}}));
    // The wildcard gives the same record whatever id is asked for. Both parents carry a name but
    // no id.
    s.on("GET", "/api/admin/cats/detail/*",
         Answer::json(QJsonObject{{"data", QJsonObject{{"id", 12}, {"name", "团子"}, {"cat_no", "QZ-012"},
                                                       {"sex", 1}, {"category", 2}, {"variety", "布偶 海双色"},
                                                       {"birthday", *CalendarDate::encode(QDate(2025, 3, 1))},
                                                       {"father", QJsonObject{{"name", "墨砚"}}},
                                                       {"mother", QJsonObject{{"name", "奶糖"}}},
                                                       {"photos", QJsonArray{"https://x/1.jpg", "https://x/2.jpg"}},
                                                       {"microchip_no", "900123456789012"}}}}));
    // The form scope waits for exactly these two levels, so adding one here means changing the
    // count there.
    s.on("GET", "/api/admin/cat/levels", Answer::json(QJsonArray{QJsonObject{{"id", 1}, {"name", "赛级"}},
                                                                QJsonObject{{"id", 2}, {"name", "宠物级"}}}));
    // The introduction scope looks for 温顺亲人 from this sentence on the screen, so that phrase has
    // to stay in it.
    s.on("POST", "/api/agent/pet-intro/enrich",
         Answer::json(QJsonObject{{"text", "团子是一只温顺亲人的布偶弟弟,喜欢趴在窗台晒太阳,熟了以后会追着人要抱。"}}));
    // Requests without an answer of their own get an empty list, so a view that asks for more than
    // is set up here still receives a well-formed reply.
    s.onAny([](const RecordedRequest &) { return Answer::json(QJsonObject{{"list", QJsonArray{}}}); });
}

// A dialog's box: opaque, and the panel colour where its padding is.
void panelFrame(QWidget *frame)
{
    // QVERIFY returns from this helper, not from the slot that called it. A failure is recorded,
    // and the caller goes on to pop its route.
    QVERIFY(frame);
    const QString seen = seeThroughText(frame);
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    const QString fill = fillDiffers(frame, AT::panel);
    QVERIFY2(fill.isEmpty(), qPrintable(fill));
}

// A tint as written, read back from the box drawn alone.
void tinted(const QColor &seen, const QColor &written)
{
    // tintDiffers gives back a description of the difference, and an empty text means the colours
    // agree. The description becomes the failure message.
    const QString differs = tintDiffers(seen, written);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

} // namespace

// One slot does all the work and runs once for each look. It goes through the list, the dossier,
// the pedigree and the dialogs in separate scopes, so each window is destroyed before the next one
// opens, while the server lives through the whole run.
class TestCatShots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The word in each row serves three purposes: it selects the theme, names the look whose
    // primary colour is expected, and starts each picture's file name, so the two runs don't
    // overwrite each other.
    void pictures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void pictures()
    {
        QFETCH(QString, mode);
        // The look is applied before any widget exists, so everything below is built under it.
        AT::applyMode(mode);
        BackendFixture f;
        serveHerd(f.server);
        {
            OverlayWindow win(WindowSetup{.size = QSize(1100, 720), .themed = true});
            WorkbenchController controller;
            controller.registerAsCurrent();
            // The controller is made current and sent to the cats view before the list is built,
            // so the list starts with that intent already in place.
            controller.dispatch(ViewIntent{QStringLiteral("cats"), {}, ViewSource::rail});
            auto *view = new CatListView(&win.w);
            view->resize(win.w.size());
            view->show();
            MasterDetail *md = view->masterDetail();
            QTRY_COMPARE(md->bodyState(), QStringLiteral("rows"));
            for (ListDensity d : {ListDensity::standard, ListDensity::compact, ListDensity::gallery}) {
                md->setDensity(d);
                // The mark is set again after each change of density, so all three pictures show
                // the second cat as the row being dragged over.
                md->setDragOverId(QStringLiteral("13"));
                QVERIFY(settleFor(200));
                const Drawn shot(&win.w);
                QVERIFY(shot.save(shotPath(mode + QStringLiteral("-list-") + listDensityName(d))));
                // The density switch: the current segment filled with the primary colour, the others not.
                const std::pair<ListDensity, const char16_t *> segments[] = {
                    {ListDensity::standard, u"标准"}, {ListDensity::compact, u"紧凑"}, {ListDensity::gallery, u"画廊"}};
                for (const auto &[density, label] : segments) {
                    // The label's words are located first, and the box around them is widened by 5
                    // px a side to take in the segment's own fill. A null place means that the
                    // label was not drawn at all, and the message then lists the words that were.
                    const QRectF at = shot.placeOf(label);
                    QVERIFY2(!at.isNull(), qPrintable(shot.wordsText()));
                    const QColor fill = shot.fillIn(at.toAlignedRect().adjusted(-5, -5, 5, 5));
                    // Comparing two booleans checks both directions at once. With compact current,
                    // 紧凑 must have the primary fill, while 标准 and 画廊 fail the test if they have it
                    // too.
                    QVERIFY2((fill == lookOf(mode).primary) == (density == d),
                             qPrintable(QString::fromUtf16(label) + u": "_qs + colourText(fill)));
                }
            }
        }
        for (bool wide : {true, false}) {
            OverlayWindow win(WindowSetup{.size = wide ? QSize(900, 640) : QSize(420, 640), .themed = true});
            auto *panel = new CatDetailPanel(QStringLiteral("12"), wide, &win.w);
            panel->resize(win.w.size());
            panel->show();
            QTRY_VERIFY(panel->hasRecord());
            QVERIFY(settleFor(200));
            win.w.grab().save(shotPath(mode + (wide ? QStringLiteral("-dossier-wide") : QStringLiteral("-dossier-peek"))));
        }
        {
            OverlayWindow win(WindowSetup{.size = QSize(900, 560), .themed = true});
            QWidget *tree = pedigreeView(&win.w, QJsonObject{{"id", "12"}, {"name", "团子"}});
            tree->setParent(&win.w);
            // This leaves 24 px on every side: 900 − 48 = 852 and 560 − 48 = 512. The show() comes
            // after setParent because changing a widget's parent hides it.
            tree->setGeometry(24, 24, 852, 512);
            tree->show();
            // No condition is polled here as it is for the dossier, so these 400 ms are all the
            // time the tree has to fetch and lay itself out before the picture.
            QVERIFY(settleFor(400));
            win.w.grab().save(shotPath(mode + QStringLiteral("-pedigree-tree")));
        }
        // The dossier at the widths where its layout changes (the panel's margins are 28 a side).
        // (600: a header between 520 and 714 wide, where the cover is 0.42 of it.)
        for (int inner : {860, 859, 600, 520, 519}) {
            // The 56 added are the two margins, so an inner width of 860 needs a window 916 wide.
            // The pairs 860 and 859, and 520 and 519, stand on either side of a change by a single
            // pixel.
            OverlayWindow win(WindowSetup{.size = QSize(inner + 56, 900), .themed = true});
            auto *panel = new CatDetailPanel(QStringLiteral("12"), true, &win.w);
            panel->resize(win.w.size());
            panel->show();
            QTRY_VERIFY(panel->hasRecord());
            for (const char *tab : {"overview", "health", "pedigree", "deal"}) {
                panel->setCurrentTab(QString::fromLatin1(tab));
                QVERIFY(settleFor(150));
                const Drawn shot(&win.w);
                QVERIFY(shot.save(shotPath(mode + QStringLiteral("-dossier-%1-%2").arg(inner).arg(QLatin1String(tab)))));
                // From 520 up the cover (0.42 of the width, 200 to 300, three quarters as high)
                // stands left of the name and the five facts in one row; narrower, the cover
                // (the width, up to 300) stands above the name and the facts go three and two.
                QWidget *header = visibleChild<QWidget>(panel, QStringLiteral("dossier-header"));
                QWidget *cover = visibleChild<QWidget>(panel, QStringLiteral("dossier-cover"));
                QWidget *name = visibleChild<QWidget>(panel, QStringLiteral("dossier-name"));
                QVERIFY(header && cover && name);
                // The expected size follows the header's real width, not the inner width of the
                // loop. A header 600 wide wants a cover of 252 × 189, and one 520 wide wants 218.4
                // × 163.8. At 860 the share would be 361.2 and is held to 300. At 519 the cover
                // stands alone above the name, and the full width is held to 300 × 225.
                const bool wideHeader = header->width() >= 520;
                const qreal w = std::clamp(wideHeader ? 0.42 * header->width() : qreal(header->width()), wideHeader ? 200.0 : 120.0, 300.0);
                const QRect c = shot.rectOf(cover), n = shot.rectOf(name);
                // Widgets have whole-pixel sizes while the expected ones may be fractions, such as
                // 218.4, hence the allowance of one pixel.
                QVERIFY2(qAbs(c.width() - w) <= 1 && qAbs(c.height() - 0.75 * w) <= 1,
                         qPrintable(u"cover %1×%2 in a header %3 wide"_qs.arg(c.width()).arg(c.height()).arg(header->width())));
                QVERIFY(wideHeader ? c.right() < n.left() : c.bottom() < n.top());
                // Facts in one row share the same top edge, so the number of distinct tops is the
                // number of rows. A fact even one pixel off its neighbours would count as another
                // row.
                QSet<int> rows;
                for (QWidget *fact : panel->findChildren<QWidget *>(QStringLiteral("dossier-fact")))
                    if (fact->isVisible())
                        rows << shot.rectOf(fact).top();
                QCOMPARE(rows.size(), wideHeader ? 1 : 2);
            }
        }
        {
            // The album tab with its seven sections, the ledger answered.
            const QJsonObject item{{"kind", "video"}, {"title", "第一次洗澡"}, {"platform", "douyin"},
                                   {"performance", "hit"}, {"onsite_lift", QJsonObject{{"pv_delta", 36}}}};
            const QJsonObject ledger{{"stats", QJsonObject{{"pv_7d", 23}, {"consults_7d", 2}, {"wishes", 1}}},
                                     {"items", QJsonArray{item}}};
            // Added before the panel is built, so the album finds it when it asks. Until this
            // point a ledger request falls to the empty list that serveHerd gives to everything
            // else.
            f.server.on("GET", "/api/admin/content/cat-ledger/*", Answer::json(QJsonObject{{"data", ledger}}));
            OverlayWindow win(WindowSetup{.size = QSize(916, 1400), .themed = true});
            auto *panel = new CatDetailPanel(QStringLiteral("12"), true, &win.w);
            panel->resize(win.w.size());
            panel->show();
            QTRY_VERIFY(panel->hasRecord());
            panel->setCurrentTab(QStringLiteral("album"));
            QVERIFY(settleFor(300));
            win.w.grab().save(shotPath(mode + QStringLiteral("-dossier-album")));
        }
        {
            // A cat recorded as deceased, with an introduction, tags and a long registered name;
            // its more menu and the tag picker.
            f.server.on("GET", "/api/admin/cats/detail/30",
                        Answer::json(QJsonObject{{"data", QJsonObject{
                            {"id", 30}, {"name", "雪球"}, {"cat_no", "QZ-030"}, {"sex", 2}, {"category", 4},
                            {"deceased_at", qint64(1'750'000'000'000)}, {"deceased_reason", "年老"},
                            {"introduce", "雪球是舍里的第一只猫。\n性子安静,喜欢在午后趴在窗台上晒太阳,见到生人会先躲起来,熟了以后会主动蹭腿。"},
                            {"titles", QJsonArray{"GC", "RW"}}, {"registered_name", "Snowfield Whisper of the Northern Lights"},
                            {"tags", QJsonArray{QJsonObject{{"id", 1}, {"name", "亲人"}}, QJsonObject{{"id", 3}, {"name", "安静"}}}}}}}));
            // The cat already carries tags 1 and 3, so the picker has both chosen and free tags to
            // show. The wait for the picker below looks for tag 2.
            f.server.on("GET", "/api/admin/cat/tags",
                        Answer::json(QJsonArray{QJsonObject{{"id", 1}, {"name", "亲人"}}, QJsonObject{{"id", 2}, {"name", "活泼"}},
                                                QJsonObject{{"id", 3}, {"name", "安静"}}, QJsonObject{{"id", 4}, {"name", "贪吃"}}}));
            OverlayWindow win(WindowSetup{.size = QSize(1000, 1100), .themed = true});
            auto *panel = new CatDetailPanel(QStringLiteral("30"), true, &win.w);
            panel->resize(win.w.size());
            panel->show();
            QTRY_VERIFY(panel->hasRecord());
            QVERIFY(settleFor(300));
            win.w.grab().save(shotPath(mode + QStringLiteral("-dossier-deceased")));
            // The banner is tinted rose at 10 %.
            QWidget *banner = panel->findChild<QWidget *>(QStringLiteral("dossier-deceased"));
            QVERIFY(banner && banner->isVisible());
            // The sample is taken 6 px from the left edge at half the height. That point has to
            // stay bare fill, since text or an icon there would be read as the tint.
            tinted(drawnColourAt(banner, QPoint(6, banner->height() / 2)), kit::withAlpha(AT::rose, 0.10));
            QMenu *menu = panel->buildMoreMenu(panel);
            // popup() returns at once and leaves the menu open, where exec() would hold the test
            // until the menu closed.
            menu->popup(QPoint(0, 0));
            QVERIFY(settleFor(200));
            {
                // Each entry: its 15-px glyph, then 8 px, then its label.
                const Drawn drawn(menu);
                QVERIFY(drawn.save(shotPath(mode + QStringLiteral("-dossier-more-menu"))));
                const QList<ScreenText> runs = drawn.words();
                int rows = 0;
                for (QAction *a : menu->actions()) {
                    auto *entry = qobject_cast<QWidgetAction *>(a);
                    if (a->isSeparator() || !entry)
                        continue;
                    ++rows;
                    const QRect r = drawn.rectOf(entry->defaultWidget());
                    // The glyph is drawn as text too, so each entry yields two runs. The run equal
                    // to the action's text is the label, and exactly one other must be left over
                    // as the glyph.
                    QList<QRectF> inRow;
                    QRectF label;
                    for (const ScreenText &t : runs) {
                        if (!r.contains(t.rect.center().toPoint()))
                            continue;
                        if (t.text == a->text())
                            label = t.rect;
                        else
                            inRow << t.rect;
                    }
                    QVERIFY2(!label.isNull() && inRow.size() == 1, qPrintable(a->text()));
                    const QRectF glyph = inRow.first();
                    // QRectF::right() is the true edge, so no pixel is added or taken away: a
                    // glyph ending at 27 wants its label at 35.
                    QVERIFY2(qAbs(glyph.width() - 15) < 0.5 && qAbs(label.left() - glyph.right() - 8) < 0.5,
                             qPrintable(a->text() + u": glyph %1 wide, label %2 after it"_qs.arg(glyph.width()).arg(label.left() - glyph.right())));
                }
                // Without a lower bound the loop would pass on a menu in which it had recognised
                // no entry.
                QVERIFY(rows >= 10);
            }
            {
                // A click on an entry runs it and closes the menu.
                QPointer<QMenu> open(menu);
                // The entry is found by its data and not by its label, so rewording the menu does
                // not break the click.
                QAction *link = nullptr;
                for (QAction *a : menu->actions())
                    if (a->data().toString() == u"link")
                        link = a;
                QVERIFY(link);
                QSignalSpy ran(link, &QAction::triggered);
                QTest::mouseClick(qobject_cast<QWidgetAction *>(link)->defaultWidget(), Qt::LeftButton);
                // There is no waiting here: the action has to be triggered while the click itself
                // is being handled. Closing may take longer, and the guarded pointer allows for a
                // menu that deletes itself as it closes.
                QCOMPARE(ran.size(), 1);
                QTRY_VERIFY(!open || !open->isVisible());
            }
            auto editing = panel->editTags();
            QTRY_VERIFY(win.route() && win.route()->findChild<QWidget *>(QStringLiteral("tag-2")));
            QVERIFY(settleFor(300));
            {
                const Drawn shot(&win.w);
                QVERIFY(shot.save(shotPath(mode + QStringLiteral("-tag-picker"))));
                MEWSTEAD_VERIFY_NO_FAULTS(boxFaults(shot, win.route()->view(), QSize(440, 0)));
                for (const char *tag : {"亲人", "活泼", "安静", "贪吃"})
                    QVERIFY2(shot.shows(QString::fromUtf8(tag)), tag);
            }
            // The route is popped first and the pending edit awaited afterwards, inside the scope,
            // so it ends while the panel and the window still exist. The dialogs below are closed
            // in the same order.
            win.route()->pop();
            await(std::move(editing));
        }
        {
            OverlayWindow win(WindowSetup{.size = QSize(1000, 1000), .themed = true});
            auto showing = CatFormDialog::show(&win.w, QJsonObject{{"id", 12}, {"name", "团子"}, {"microchip_no", ""}});
            QTRY_VERIFY(win.route() && win.route()->findChild<CatFormDialog *>());
            CatFormDialog *form = win.route()->findChild<CatFormDialog *>();
            // The levels come by a request of their own, so a form that is already open may not
            // have them yet.
            QTRY_COMPARE(form->levels().size(), 2);
            QVERIFY(settleFor(350)); // the dialog's opening fade
            // The four numbers are an empty one, fifteen digits in groups of three, ten letters
            // and digits, and one with a Chinese character. The picture's suffix, 0 to 3, is the
            // index in this list, and the dialog's frame is checked again after each, so the
            // field's state may not disturb it.
            const QStringList tones{"", "900 123 456 789 012", "AB12CD34EF", "1234猫"};
            for (int i = 0; i < tones.size(); ++i) {
                form->text("chip")->setText(tones.at(i));
                QVERIFY(settleFor(150));
                const Drawn shot(&win.w);
                QVERIFY(shot.save(shotPath(mode + QStringLiteral("-form-chip-%1").arg(i))));
                MEWSTEAD_VERIFY_NO_FAULTS(dialogShellFaults(shot, form->findChild<DialogShell *>(), 680, mode, u"编辑宠物"_qs));
            }
            panelFrame(win.route()->view());
            win.route()->pop();
            await(std::move(showing));
        }
        {
            OverlayWindow win(WindowSetup{.size = QSize(900, 700), .themed = true});
            auto selling = showSaleConfirmSheet(&win.w, "12", "团子", 1, "12800", {});
            QTRY_VERIFY(win.route());
            QVERIFY(settleFor(300));
            win.w.grab().save(shotPath(mode + QStringLiteral("-sale-sheet")));
            panelFrame(win.route()->view());
            win.route()->pop();
            await(std::move(selling));
        }
        {
            OverlayWindow win(WindowSetup{.size = QSize(900, 700), .themed = true});
            auto asking = PetIntroDialog::show(&win.w, 12, "很亲人", {});
            // The conditions are chained because the route, the dialog and the result appear one
            // after another. The result is waited for so that the picture shows the served text
            // and not the dialog still asking.
            QTRY_VERIFY(win.route() && win.route()->findChild<PetIntroDialog *>()
                        && win.route()->findChild<PetIntroDialog *>()->result());
            QVERIFY(settleFor(300));
            const Drawn shot(&win.w);
            QVERIFY(shot.save(shotPath(mode + QStringLiteral("-intro"))));
            // At most 680 wide (the window has room for it), in the middle, opaque.
            MEWSTEAD_VERIFY_NO_FAULTS(boxFaults(shot, win.route()->view(), QSize(680, 0)));
            QVERIFY2(shot.shows(u"温顺亲人") && shot.shows(u"用这版"), qPrintable(shot.wordsText()));
            panelFrame(win.route()->findChild<PetIntroDialog *>());
            win.route()->pop();
            await(std::move(asking));
        }
        // The look belongs to AT and not to this slot, so the dark one is put back for whatever
        // runs next.
        AT::applyMode(QStringLiteral("dark"));
    }
};

MEWSTEAD_TEST(TestCatShots)
#include "test_cat_shots.moc"
