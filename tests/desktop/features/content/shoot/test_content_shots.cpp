// Pictures for a person to look at (build/screenshots/content/): the shoot board
// with a slot in every state, and the batch dialog with files placed by the matcher;
// each is also read for what it must show: the dialogs' frames and sizes, the
// slots' columns, the words of the rows.
#include "desktop/features/content/shoot/batch_dialog.h"
#include "desktop/features/content/shoot/clip_slot.h"
#include "desktop/features/content/shoot/provision_dialog.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "tests/desktop/features/content/content_shop.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QLabel>
#include <QJsonArray>

using namespace mewstead::test;
using namespace contentshop;

// Puts the shoot board and the dialogs it opens into chosen states against scripted server
// answers, saves a picture of each state and measures that same picture. Both tests register their
// answers before opening the board, start the board's coroutines without waiting for them to end,
// and poll until the wanted state is on screen. Answers marked held keep an upload or a generation
// unfinished, so a busy state lasts long enough to be drawn. A settle before each picture lets the
// fades end, since a half-faded dialog would blur what is measured and read.
class TestContentShots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void boardAndBatch()
    {
        // Locals are destroyed in reverse order, so the window and the shop go before the fixture
        // whose server they talk to. Keep the fixture first.
        BackendFixture f;
        ContentShop shop(f);
        // The AI fill stays busy on its first status poll, held until the fixture ends (a long
        // sleep instead would outlive the test, its frame reported as a leak).
        ShootSeams::instance().i2vPollMs = 1;
        // Shots 1 and 2 have clips and shots 3 to 6 have none, which leaves four slots free for
        // the other states. Shot 1 carries a tip and a length for the layout checks below; shot 2
        // has no "dur" on purpose of the check that its line shows no dot.
        shop.project = "{\"project\":{\"id\":5,\"status\":\"shooting\",\"script\":{\"shots\":["
                       "{\"no\":1,\"visual\":\"猫窝里伸懒腰\",\"dur\":\"3s\",\"tip\":\"等它自然醒\"},"
                       "{\"no\":2,\"visual\":\"低头吃饭的侧脸\"},{\"no\":3,\"visual\":\"窗台上走过\",\"dur\":\"3s\"},"
                       "{\"no\":4,\"visual\":\"伸爪子\",\"dur\":\"2s\"},{\"no\":5,\"visual\":\"空猫窝,暖光\",\"dur\":\"2s\"},"
                       "{\"no\":6,\"visual\":\"晚安\",\"dur\":\"2s\"}]},\"compose_config\":{\"focus\":{\"1\":{\"x\":0.3,\"y\":0.4}}}},"
                       "\"clips\":[{\"id\":1,\"shot_no\":1,\"raw_url\":\"http://v/1.mp4\",\"source\":\"desktop\"},"
                       "{\"id\":2,\"shot_no\":2,\"raw_url\":\"http://v/2.mp4\",\"source\":\"i2v\"}]}";
        // While this answer is held, the upload for shot 3 cannot finish, so its slot still says
        // it is uploading when the picture is taken.
        f.server.on("POST", "/api/admin/content/projects/5/clips", Answer::json(QJsonObject{}).held());
        f.server.on("POST", "/api/agent/content/shot-motion", Answer::json(QJsonObject{}));
        // The "t" returned here becomes the last part of the status address below; change both
        // together or the poll finds no answer.
        f.server.on("POST", "/api/i2v/generate", Answer::json(QJsonObject{{"task_id", "t"}}));
        f.server.on("GET", "/api/i2v/status/t", Answer::json(QJsonObject{{"status", "running"}}).held());
        OverlayWindow win(WindowSetup{.size = QSize(1100, 820), .themed = true, .activate = true});
        ShootBoard *board = shop.open(win, "5");
        // Neither coroutine is awaited: both are left suspended on the server while the test goes
        // on. The calls take shot numbers, so shot 3 is slots[2] further down.
        auto uploading = board->uploadFileTo(3, QStringLiteral("/in/3.mp4"), QStringLiteral("3.mp4"));
        auto filling = board->aiFill(4, QStringLiteral("http://cdn.test/p.jpg"));
        DialogShell *motion = nullptr;
        // The dialog appears after the answer to shot-motion has come back, so it has to be polled
        // for. The assignment inside the condition leaves the pointer ready for the checks that
        // follow.
        QTRY_VERIFY((motion = win.host()->dialogLayer()->findChild<DialogShell *>("motionDialog")) && motion->isVisible());
        QVERIFY(settleFor(350)); // the dialog's opening fade
        {
            const Drawn shot(&win.w);
            QVERIFY(shot.save(screenshotDir(QStringLiteral("content")) + QStringLiteral("/motion-dialog.png")));
            // The 4 in the expected title is the shot number given to aiFill above.
            MEWSTEAD_VERIFY_NO_FAULTS(dialogShellFaults(shot, motion, 520, u"dark"_qs, u"AI 补镜 · 镜 4"_qs));
        }
        // Accepting the motion lets the fill go on to the generate request and then to the held
        // status poll, where it stays.
        win.clickOn(motion->primaryButton());
        QTRY_VERIFY(board->isAiBusy(4) && board->isUploading(3));
        // The motion dialog has to be gone before the next picture, or it would cover the slots.
        QTRY_COMPARE(win.routes().size(), 0);
        // With this the six slots differ: 1 has a desktop clip, 2 an AI clip, 3 is uploading, 4 is
        // being filled, 5 is under a drag and 6 is plainly empty.
        board->setDragOver(5);
        const QList<ClipSlot *> slots = board->slots_();
        QCOMPARE(slots[2]->stateText(), QStringLiteral("上传中…"));
        QCOMPARE(slots[3]->stateText(), QStringLiteral("AI 补镜中…"));
        // findChild gives null for a missing child, so existence is tested first and the && keeps
        // isVisible from being called on null.
        QTRY_VERIFY(slots[3]->findChild<QWidget *>("slotAiFill") && slots[3]->findChild<QWidget *>("slotAiFill")->isVisible());
        QVERIFY(settleFor(300)); // past the fades: a picture for a person
        {
            const Drawn shot(&win.w);
            QVERIFY(shot.save(screenshotDir(QStringLiteral("content")) + QStringLiteral("/shoot-board.png")));
            // Wider than 720: three columns of equal width, 12 apart, rows 12 apart.
            QList<QRect> r;
            // The rectangles share the window's coordinates and keep the order of the shots, so
            // r[0] to r[2] are the first row and r[3] starts the second.
            for (ClipSlot *slot : slots)
                r << shot.rectOf(slot);
            QCOMPARE(r.size(), 6);
            QCOMPARE(r[1].top(), r[0].top());
            QCOMPARE(r[2].top(), r[0].top());
            QCOMPARE(r[3].left(), r[0].left());
            // QRect::right() is the last pixel inside, left + width - 1, hence the extra 1. A slot
            // at 0 that is 300 wide has right 299; a neighbour at 312 gives 312 - 299 - 1 = 12.
            for (int i : {1, 2})
                QCOMPARE(r[i].left() - r[i - 1].right() - 1, 12);
            // One pixel of difference is allowed because the width left after two gaps need not
            // divide by three: 976 over three columns gives 325, 325 and 326.
            QVERIFY(qAbs(r[0].width() - r[2].width()) <= 1);
            QCOMPARE(r[3].top() - r[0].bottom() - 1, 12);
            QVERIFY(shot.shows(u"上传中…") && shot.shows(u"AI 补镜中…"));
            // Under the picture the text is padded 8 (inside the card's 1-px border), the tip
            // follows the visual text, the actions come 8 px lower; an empty slot's first two
            // actions stand 4 px apart.
            const auto in = [&](ClipSlot *slot, const char *name) {
                // Positions are taken relative to the slot's own corner, so the padding checks do
                // not depend on where the slot lies in the window. A missing child gives a null
                // rectangle.
                QWidget *w = slot->findChild<QWidget *>(QLatin1String(name));
                return w ? shot.rectOf(w).translated(-shot.rectOf(slot).topLeft()) : QRect();
            };
            // The first slot is measured for picture, text and collected line; the last one, still
            // empty, for its two actions.
            const QRect picture = in(slots[0], "slotPicture"), visual = in(slots[0], "slotVisual"), tip = in(slots[0], "slotTip"),
                        done = in(slots[0], "slotDone"), upload = in(slots[5], "slotUpload"), fill = in(slots[5], "slotAiFill");
            // Fails here when a child is missing, before a null rectangle could turn up below as a
            // puzzling wrong offset.
            QVERIFY(!visual.isNull() && !tip.isNull() && !done.isNull() && !upload.isNull() && !fill.isNull());
            QCOMPARE(visual.left(), 1 + 8);
            // bottom() is the last row of the picture, so bottom() + 1 is the first row under it.
            // A picture ending at row 99 puts the text at 108.
            QCOMPARE(visual.top(), picture.bottom() + 1 + 8);
            QCOMPARE(tip.top(), visual.bottom() + 1);
            QCOMPARE(done.top(), tip.bottom() + 1 + 8);
            QCOMPARE(fill.left(), upload.right() + 1 + 4);
            // A collected slot's line leads with the font's check mark, 4 px before its words.
            QVERIFY(drawsIcon(slots[0]->findChild<QLabel *>(QStringLiteral("slotDoneMark"))->text().toUcs4().value(0),
                              QStringLiteral("check")));
            QCOMPARE(in(slots[0], "slotDoneMark").right() + 1 + 4, done.left());
            // The line gives the shot's length after a dot, and no dot for a shot without one.
            QVERIFY(shot.shows(u"已回收 · 3s"));
            // Compared as a whole label, because the first slot's line begins with the same words
            // and a search of the picture could not tell the two apart.
            QCOMPARE(slots[1]->findChild<QLabel *>(QStringLiteral("slotDone"))->text(), QStringLiteral("已回收"));
            // Its round play button draws the font's play icon.
            const QList<ScreenText> play = screenTexts(slots[0]->findChild<QWidget *>(QStringLiteral("slotPlay")));
            // toUcs4 joins surrogate pairs, so one icon is one code whatever its plane. The size
            // is tested first, so first() is not called on an empty list.
            QVERIFY(play.size() == 1 && drawsIcon(play.first().text.toUcs4().value(0), QStringLiteral("play_arrow")));
        }

        // The optional is declared empty and filled by the next line; the task stays in scope
        // until the test returns, while the dialog is used.
        std::optional<QCoro::Task<>> batch;
        batch.emplace(board->openBatch());
        BatchDialog *d = nullptr;
        QTRY_VERIFY((d = win.inRoute<BatchDialog>()) && d->isVisible());
        QList<QPair<QString, QString>> files;
        // The names vary in form: a plain leading number, a zero-padded one with an upper-case
        // extension, and two with no number, one of them an .mkv.
        for (const char *n : {"1 晨起.mp4", "07_吃饭.MOV", "窗台.mp4", "夜里.mkv"})
            files.append({QStringLiteral("/in/") + QString::fromUtf8(n), QString::fromUtf8(n)});
        d->addPaths(files);
        // No file is dropped, not even those whose names carry no shot number.
        QCOMPARE(d->items().size(), 4);
        QVERIFY(settleFor(300));
        {
            const Drawn shot(&win.w);
            QVERIFY(shot.save(screenshotDir(QStringLiteral("content")) + QStringLiteral("/batch-dialog.png")));
            QCOMPARE(d->findChild<QWidget *>(QStringLiteral("batchDropArea"))->size(), QSize(640, 420));
            MEWSTEAD_VERIFY_NO_FAULTS(seeThroughText(win.route()->view()));
            // The last entry is not a file name but the word for a row still waiting to be sent.
            for (const char *name : {"1 晨起.mp4", "07_吃饭.MOV", "窗台.mp4", "夜里.mkv", "待传"})
                QVERIFY2(shot.shows(QString::fromUtf8(name)), qPrintable(name + (u" not in "_qs + shot.wordsText())));
        }
        // The board goes while its upload, its fill and the batch dialog are still unfinished, and
        // before the window and the server it uses are destroyed.
        delete board;
    }

    // The provisioning dialog with picked pets, then its rows (one running), and the scene dialog.
    void provisionAndScene()
    {
        BackendFixture f;
        ContentShop shop(f);
        ShootSeams::instance().i2vPollMs = 1;
        // Stands in for the pet picker and answers at once with two pets, so no second dialog has
        // to be driven. The second pet has no variety.
        ShootSeams::instance().pickCats = [](QWidget *, QString, QList<QJsonObject>)
            -> QCoro::Task<std::optional<QList<QJsonObject>>> {
            co_return QList<QJsonObject>{QJsonObject{{"id", 7}, {"name", "团子"}, {"variety", "英短"}}, QJsonObject{{"id", 8}, {"name", "年糕"}}};
        };
        // The answer yields four lines in the dialog: one for the two bound shots, two to-do rows,
        // one "pet" and one "scene", and one shot left to film.
        f.server.on("POST", "/api/agent/content/provision", Answer::json(QJsonObject{
            {"bound", 2},
            {"todo", QJsonArray{QJsonObject{{"shot_no", 3}, {"plan", "pet"}, {"cat_name", "团子"}, {"photo_url", "http://cdn.test/t.jpg"},
                                            {"motion", "慢慢眨眼,尾巴轻摆"}},
                                QJsonObject{{"shot_no", 5}, {"plan", "scene"}, {"scene_prompt", "暖光下的空猫窝,毯子微微起伏"}}}},
            {"shoot", QJsonArray{QJsonObject{{"shot_no", 6}, {"reason", "品相展示镜,留实拍"}}}}}));
        f.server.on("POST", "/api/i2v/generate", Answer::json(QJsonObject{{"task_id", "t"}}));
        // Held, so the first row stays in its running state and the second is not reached while
        // the picture is taken.
        f.server.on("GET", "/api/i2v/status/t", Answer::json(QJsonObject{{"status", "running"}}).held());
        OverlayWindow win(WindowSetup{.size = QSize(1100, 820), .themed = true, .activate = true});
        ShootBoard *board = shop.open(win, "5");
        std::optional<QCoro::Task<>> opening;
        opening.emplace(board->openProvision());
        ProvisionDialog *d = nullptr;
        QTRY_VERIFY((d = win.inRoute<ProvisionDialog>()) && d->isVisible());
        auto picking = d->pickCats();
        QTRY_COMPARE(d->pickedCats().size(), 2);
        QVERIFY(settleFor(350)); // the dialog's opening fade
        {
            const Drawn shot(&win.w);
            QVERIFY(shot.save(screenshotDir(QStringLiteral("content")) + QStringLiteral("/provision-pets.png")));
            MEWSTEAD_VERIFY_NO_FAULTS(dialogShellFaults(shot, d->findChild<DialogShell *>(), 640, u"dark"_qs, u"AI 备料"_qs));
            QVERIFY(shot.shows(u"出镜宠物") && shot.shows(u"团子") && shot.shows(u"年糕"));
        }
        auto planning = d->plan();
        // Phase 2 is where the planned rows are listed; execute() works on those rows, so it must
        // not start earlier.
        QTRY_COMPARE(d->phase(), 2);
        auto running = d->execute();
        // The dialog keeps a row's progress inside the row's own JSON, under "_st".
        QTRY_COMPARE(d->todo().first().value("_st").toString(), QStringLiteral("run"));
        QVERIFY(settleFor(200));
        {
            const Drawn shot(&win.w);
            QVERIFY(shot.save(screenshotDir(QStringLiteral("content")) + QStringLiteral("/provision-rows.png")));
            MEWSTEAD_VERIFY_NO_FAULTS(dialogShellFaults(shot, d->findChild<DialogShell *>(), 640, u"dark"_qs, u"AI 备料"_qs));
            // One line each, top to bottom: the bound shots, the to-do rows, the shot to film; a
            // 16 px mark, 6 px, then the shot's number, the description on the same line.
            QList<QWidget *> lines;
            // Hidden lines are left out, as they have no place in the top-to-bottom order checked
            // below.
            for (QWidget *w : d->findChildren<QWidget *>("provisionLine"))
                if (w->isVisible())
                    lines << w;
            // findChildren follows the object tree, not the layout, so the lines are sorted by
            // where they were drawn.
            std::sort(lines.begin(), lines.end(), [&](QWidget *a, QWidget *b) { return shot.rectOf(a).top() < shot.rectOf(b).top(); });
            const QStringList leads{u"已用真素材填好 2 镜"_qs, u"镜 3"_qs, u"镜 5"_qs, u"镜 6 · 需实拍"_qs};
            // Paired by index with the leads. The bound line has no description, so its entry is
            // empty.
            const QStringList rests{{}, u"照片补镜[团子] 动作:慢慢眨眼,尾巴轻摆"_qs, u"空镜生成:暖光下的空猫窝,毯子微微起伏"_qs, u"品相展示镜,留实拍"_qs};
            QCOMPARE(lines.size(), leads.size());
            for (int i = 0; i < lines.size(); ++i) {
                // The mark is a glyph in its 16 px; the words come after it.
                QList<ScreenText> runs;
                // Skips the mark, whose glyph starts within the first 16 px, and keeps the texts
                // right of it.
                for (const ScreenText &t : screenTexts(lines[i]))
                    if (t.rect.left() >= 16)
                        runs << t;
                QVERIFY(!runs.isEmpty());
                QString said;
                for (const ScreenText &t : runs)
                    said += t.text;
                QCOMPARE(said, leads[i] + rests[i]);
                // The words should start at 16 + 6 = 22; the tolerance of 1.5 accepts a start from
                // 20.5 to 23.5.
                QVERIFY2(qAbs(runs.first().rect.left() - (16 + 6)) <= 1.5,
                         qPrintable(QStringLiteral("%1 starts at %2").arg(leads[i]).arg(runs.first().rect.left())));
                // Baselines are compared rather than tops, since texts of different size or weight
                // on one line share a baseline but not a top.
                for (const ScreenText &t : runs)
                    QVERIFY2(qAbs(t.baseline - runs.first().baseline) < 1, qPrintable(t.text + u" is off the line"_qs));
                if (i > 0)
                    QVERIFY(shot.rectOf(lines[i]).top() > shot.rectOf(lines[i - 1]).bottom());
            }
        }
        // Closes the dialog with its first row still running. The wait for an empty route list
        // matters because the next steps take the last route for their own dialog.
        win.routes().last()->pop();
        QTRY_COMPARE(win.routes().size(), 0);

        std::optional<QCoro::Task<>> focus;
        focus.emplace(board->openFocus(5, QString()));
        QTRY_VERIFY(win.host()->dialogLayer()->findChild<QWidget *>("focusDialog"));
        QVERIFY(settleFor(350)); // the dialog's opening fade
        {
            const Drawn shot(&win.w);
            QVERIFY(shot.save(screenshotDir(QStringLiteral("content")) + QStringLiteral("/focus-dialog.png")));
            MEWSTEAD_VERIFY_NO_FAULTS(boxFaults(shot, win.routes().last()->view(), QSize(420, 0)));
            QVERIFY2(shot.shows(u"镜 5 · 构图焦点"), qPrintable(shot.wordsText()));
        }
        win.routes().last()->pop();
        QTRY_COMPARE(win.routes().size(), 0);

        std::optional<QCoro::Task<>> scene;
        scene.emplace(board->aiScene(5, QStringLiteral("暖光下的空猫窝,毯子微微起伏")));
        QTRY_VERIFY(win.host()->dialogLayer()->findChild<DialogShell *>("sceneDialog"));
        QVERIFY(settleFor(350)); // the dialog's opening fade
        // No inner block here: this is the last picture, and nothing is changed after it except
        // the board's removal.
        const Drawn shot(&win.w);
        QVERIFY(shot.save(screenshotDir(QStringLiteral("content")) + QStringLiteral("/scene-dialog.png")));
        MEWSTEAD_VERIFY_NO_FAULTS(dialogShellFaults(shot, win.host()->dialogLayer()->findChild<DialogShell *>("sceneDialog"), 560,
                                                    u"dark"_qs, u"AI 空镜 · 镜 5"_qs));
        // Ends the board while the scene dialog is still open, before the window that shows both
        // is destroyed.
        delete board;
    }
};
MEWSTEAD_TEST(TestContentShots)

#include "test_content_shots.moc"
