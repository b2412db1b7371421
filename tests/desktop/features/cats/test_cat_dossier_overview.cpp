/*
 * Checks the dossier's overview tab: the photo strip, the two-track layout, the publish switches,
 * tags, parents and the row list. Apart from the layout test, which builds a dossier::TwoTrack
 * alone, a test opens a DossierWindow on a cat record, settles it, acts on widgets found by name
 * and reads back requests, toasts and reload counters. detailVersion() follows the record,
 * auxStored() and auxFinished() the side lists, which shows what a change reads again. Edits run
 * as tasks: started, worked through their dialog or sheet, then awaited. The placement tests
 * measure a picture of the drawn window.
 */
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/cats/dossier/dossier_sections.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/pieces/monogram_seal.h"
#include "tests/desktop/features/cats/dossier_fixture.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/on_screen.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/support/test_registry.h"

#include <QLabel>
#include <QLayout>

using namespace dossier_test;

namespace {
// Makes n distinct addresses, p0.jpg up to p(n-1).jpg. Zero gives an empty array, so the record
// still has its "photos" key.
QJsonArray photos(int n)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i)
        out.append(QStringLiteral("https://cdn.example/p%1.jpg").arg(i));
    return out;
}

QString sectionNote(QWidget *tab, const QString &title)
{
    for (QWidget *s : tab->findChildren<QWidget *>(QStringLiteral("dossier-section")))
        if (s->accessibleName() == title) {
            QStringList texts;
            for (QLabel *l : s->findChildren<QLabel *>())
                texts << l->text();
            return texts.join(u'|');
        }
    return QStringLiteral("<none>");
}
} // namespace

class TestCatDossierOverview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The turning point is six: up to five photos get a tile each, and from six on five tiles stay
    // and one more square tells how many are left out, 6 - 5 = 1 and 12 - 5 = 7.
    void photoStrip_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("tiles");
        QTest::addColumn<QString>("more");
        QTest::newRow("none") << 0 << 0 << "";
        QTest::newRow("five") << 5 << 5 << "";
        QTest::newRow("six") << 6 << 5 << "+1";
        QTest::newRow("twelve") << 12 << 5 << "+7";
    }
    void photoStrip()
    {
        QFETCH(int, count);
        QFETCH(int, tiles);
        QFETCH(QString, more);
        DossierWindow win("12", QJsonObject{{"id", 12}, {"photos", photos(count)}});
        win.settle();
        QWidget *tab = win.panel->tabBody();
        QVERIFY(tab && tab->objectName() == u"dossier-tab-overview");
        QCOMPARE(tab->findChildren<QWidget *>(QStringLiteral("dossier-photo-tile")).size(), tiles);
        // The heading gives the number of photos, not of tiles: twelve photos read 12 张 over five
        // tiles.
        QVERIFY(sectionNote(tab, QStringLiteral("相册")).contains(QString::number(count) + QStringLiteral(" 张")));
        QCOMPARE(sectionNote(tab, QStringLiteral("相册")).contains(QStringLiteral("查看全部")), count > 0);
        QWidget *plus = tab->findChild<QWidget *>(QStringLiteral("dossier-photo-more"));
        QCOMPARE(plus != nullptr, !more.isEmpty());
        // Equal square tiles across the strip, the "+" tile too.
        QList<QWidget *> squares = tab->findChildren<QWidget *>(QStringLiteral("dossier-photo-tile"));
        if (plus)
            squares << plus;
        // Sizes are waited for because the tiles get theirs once the layout has run. Without
        // photos the list is empty and both loops are skipped, so first() is not called on an
        // empty list.
        for (QWidget *t : std::as_const(squares)) {
            QTRY_VERIFY(t->isVisible());
            QTRY_VERIFY2(t->width() > 60 && t->height() == t->width() && t->width() == squares.first()->width(),
                         qPrintable(QStringLiteral("%1 × %2").arg(t->width()).arg(t->height())));
        }
        // Side by side, 6 apart, on one line.
        std::sort(squares.begin(), squares.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        for (qsizetype i = 1; i < squares.size(); ++i) {
            // QRect::right() is the last pixel inside the tile, so 1 more is taken off to get the
            // gap.
            QCOMPARE(squares[i]->x() - squares[i - 1]->geometry().right() - 1, 6);
            QCOMPARE(squares[i]->y(), squares.first()->y());
        }
        if (plus) {
            QCOMPARE(plus->findChild<QLabel *>()->text(), more);
            // The tap comes after the measuring because it leads to the album tab, while the tiles
            // belong to the overview's body.
            OverlayWindow::tap(plus);
            QTRY_COMPARE(win.panel->currentTab(), QStringLiteral("album"));
        }
        if (count == 0) {
            QVERIFY(tab->findChild<EmptyState *>());
            // No introduction, no section for it.
            QCOMPARE(sectionNote(tab, QStringLiteral("简介")), QStringLiteral("<none>"));
        }
    }

    void twoTracksFrom860_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QRect>("side");
        // From 860: the main track takes what the 320-wide side track and the 32 between leave;
        // narrower: one column, the side blocks 30 below the main ones; blocks 30 apart in a track.
        QTest::newRow("860") << 860 << QRect(0, 0, 508, 40) << QRect(540, 0, 320, 40);
        // 1200 - 320 - 32 = 848 for the main track, and the side track starts at 848 + 32 = 880.
        // At 860 the same sum gives 508 and 540.
        QTest::newRow("1200") << 1200 << QRect(0, 0, 848, 40) << QRect(880, 0, 320, 40);
        // One pixel short of the limit. The main blocks take 40 + 30 + 40 = 110, and the side
        // blocks start 30 below that, at 140.
        QTest::newRow("859") << 859 << QRect(0, 0, 859, 40) << QRect(0, 140, 859, 40);
    }
    void twoTracksFrom860()
    {
        QFETCH(int, width);
        QFETCH(QRect, main);
        QFETCH(QRect, side);
        const auto block = [] {
            auto *b = new QWidget;
            b->setFixedHeight(40);
            return b;
        };
        // The blocks are made without a parent and end up as children of the columns inside the
        // TwoTrack, so they are destroyed with it.
        QWidget *mainFirst = block(), *sideFirst = block();
        dossier::TwoTrack wide({mainFirst, block()}, {sideFirst, block()});
        // Starts on the other side of the limit and then moves to the width under test, so the
        // rows prove the change in both directions: 859 comes from two tracks, 860 and 1200 from
        // one column.
        wide.resize(width == 859 ? 860 : 859, 400);
        wide.show();
        wide.resize(width, 400);
        QTRY_COMPARE(wide.twoTracks(), width >= 860);
        // Spare height could be spread among the blocks and shift them. At the hinted height the
        // positions depend on the gaps alone.
        wide.resize(width, wide.sizeHint().height()); // as tall as its column lets it be
        // A block's own position is relative to its column, so it is mapped to the whole widget
        // before comparing.
        QTRY_COMPARE(QRect(mainFirst->mapTo(&wide, QPoint()), mainFirst->size()), main);
        QTRY_COMPARE(QRect(sideFirst->mapTo(&wide, QPoint()), sideFirst->size()), side);
        for (QWidget *first : {mainFirst, sideFirst}) {
            QWidget *column = first->parentWidget();
            QList<QWidget *> blocks;
            for (QWidget *w : column->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                blocks << w;
            QCOMPARE(blocks.size(), 2);
            QCOMPARE(blocks[1]->y() - blocks[0]->geometry().bottom() - 1, 30);
        }
    }

    // An unknown tab name is not an error: the body shown for it is the overview, with its
    // sections filled from the record as usual.
    void unknownTabsShowTheOverview()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}, {"introduce", "亲人"}});
        win.settle();
        win.panel->setCurrentTab(QStringLiteral("nowhere"));
        QCOMPARE(win.panel->tabBody()->objectName(), QStringLiteral("dossier-tab-overview"));
        QCOMPARE(sectionNote(win.panel->tabBody(), QStringLiteral("简介")), QStringLiteral("简介|亲人"));
    }

    // A switch is on for the value one, written as 1, 1.0 or the text "1". A test for non-zero
    // would wrongly turn on 2 and -1, and a test for truth would turn on JSON true.
    void switchesReadOnlyExactlyOne_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<bool>("on");
        QTest::newRow("1") << QJsonValue(1) << true;
        QTest::newRow("text 1") << QJsonValue("1") << true;
        QTest::newRow("1.0") << QJsonValue(1.0) << true;
        QTest::newRow("2") << QJsonValue(2) << false;
        QTest::newRow("-1") << QJsonValue(-1) << false;
        QTest::newRow("text") << QJsonValue("yes") << false;
        QTest::newRow("true") << QJsonValue(true) << false;
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << false;
    }
    void switchesReadOnlyExactlyOne()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(bool, on);
        QJsonObject cat{{"id", 12}};
        // Inserting an undefined value into a QJsonObject removes the key instead of storing
        // anything, so the "absent" row leaves the key out openly.
        if (!stored.isUndefined())
            cat.insert("is_show_price", stored);
        DossierWindow win("12", cat);
        win.settle();
        auto *mark = win.panel->tabBody()->findChild<SwitchMark *>(QStringLiteral("dossier-show-is_show_price"));
        QVERIFY(mark);
        QCOMPARE(mark->value(), on);
    }

    // The path says which switch is meant, so the body carries the plain key is_show instead of
    // is_show_price. Its value is the new state, 1 for a switch stored as 0.
    void flippingASwitchWritesItsOwnPath()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}, {"is_show_price", 0}});
        win.f.server.on("PUT", "/api/admin/cats/update/12/show/price", Answer::json(QJsonObject{}));
        win.settle();
        auto *mark = win.panel->tabBody()->findChild<SwitchMark *>(QStringLiteral("dossier-show-is_show_price"));
        OverlayWindow::tap(mark);
        QTRY_COMPARE(win.f.server.count("PUT", "/api/admin/cats/update/12/show/price"), 1);
        QCOMPARE(win.f.server.requestsTo("/api/admin/cats/update/12/show/price").first().jsonObject(),
                 (QJsonObject{{"is_show", 1}}));
        // The record reloads; the side lists do not.
        QTRY_COMPARE(win.panel->detailVersion(), 1);
        // Still the one read made on opening. It is checked after the record's reload has arrived,
        // since before that it would be 1 whatever the panel does.
        QCOMPARE(win.panel->auxFinished(), 1);
    }

    // The stored value is on, the tap moves the mark off, and the server refuses. The record is
    // read again after the failure as well, and that read brings the mark back to on.
    void aRefusedSwitchShowsTheStoredValueAgain()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}, {"is_show", 1}});
        win.f.server.on("PUT", "/api/admin/cats/update/12/show", Answer::status(500));
        win.settle();
        auto *mark = win.panel->tabBody()->findChild<SwitchMark *>(QStringLiteral("dossier-show-is_show"));
        QVERIFY(mark->value());
        OverlayWindow::tap(mark);
        QVERIFY(!mark->value()); // moves at once
        QTRY_VERIFY(win.toastTexts().contains(QStringLiteral("设置失败")));
        QTRY_COMPARE(win.panel->detailVersion(), 1);
        // The mark is looked up anew because the reload may have replaced the one tapped. The null
        // test comes first within the wait, so a moment without the switch means another try, not
        // a crash.
        QTRY_VERIFY(win.panel->tabBody()->findChild<SwitchMark *>(QStringLiteral("dossier-show-is_show"))
                    && win.panel->tabBody()->findChild<SwitchMark *>(QStringLiteral("dossier-show-is_show"))->value());
        // The last of the eight has no divider below it.
        QWidget *toggles = win.panel->tabBody()->findChild<QWidget *>(QStringLiteral("dossier-publish"));
        // Eight switches with a divider between neighbours: 8 + 7 = 15 layout items.
        QCOMPARE(toggles->layout()->count(), 15);
    }

    // The other side of a refused switch: when the record cannot be read again either, there is no
    // fresh value to return to. The mark then keeps the place it was flipped to, even when the tab
    // is redrawn, until the tab is left.
    void aFlippedSwitchKeepsItsPlaceOverARedraw()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}, {"is_show_age", 0}});
        win.settle();
        // The service is gone: the write and the record read after it both fail.
        win.f.server.on("PUT", "/api/admin/cats/update/12/show/age", Answer::status(500));
        // Both failures are set after settle(), so the first load has succeeded and there is a
        // record to keep. The two requests counted below are that load and the read after the
        // refused write.
        win.f.server.on("GET", "/api/admin/cats/detail/*", Answer::status(500));
        // Looks the switch up at each use, because a redraw or a change of tab can replace the
        // widget.
        auto shown = [&win] {
            return win.panel->tabBody()->findChild<SwitchMark *>(QStringLiteral("dossier-show-is_show_age"));
        };
        OverlayWindow::tap(shown());
        QTRY_VERIFY(win.toastTexts().contains(QStringLiteral("设置失败")));
        QTRY_COMPARE(win.f.server.count("GET", "/api/admin/cats/detail/12"), 2);
        QVERIFY(win.panel->hasRecord()); // the old content stays
        // A redraw of the tab (the empty rows shown) keeps the flipped place.
        OverlayWindow::tap(win.panel->tabBody()->findChild<QWidget *>(QStringLiteral("dossier-fill-link")));
        QTRY_VERIFY(win.panel->showEmptyRows());
        QVERIFY(shown()->value());
        // Another tab and back: the switches start again from the record.
        win.panel->setCurrentTab(QStringLiteral("health"));
        win.panel->setCurrentTab(QStringLiteral("overview"));
        // The record still holds 0 for is_show_age, as no write went through, so the switch is off
        // again.
        QVERIFY(!shown()->value());
    }

    // Tag 9 is on the cat but not in the dictionary, so the picker cannot offer it, yet it must
    // survive the edit. The cat starts with 3 and 9; 2 on and 3 off leave 9, 2; then 1 and 3 are
    // added at the end, giving 9, 2, 1, 3. A tag switched off and on again thus loses its old
    // place.
    void tagsKeepTheOldOnesFirstThenClicksInOrder()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}, {"tags", QJsonArray{QJsonObject{{"id", 3}, {"name", "亲人"}},
                                                                            QJsonObject{{"id", 9}, {"name", "旧"}}}}});
        // Tag 2 comes without a name and must still be there to click.
        win.f.server.on("GET", "/api/admin/cat/tags",
                        Answer::json(QJsonArray{QJsonObject{{"id", 1}, {"name", "活泼"}}, QJsonObject{{"id", 2}},
                                                QJsonObject{{"id", 3}, {"name", "亲人"}}}));
        win.f.server.on("PUT", "/api/admin/cat/12/tags", Answer::json(QJsonObject{}));
        win.settle();
        QCOMPARE(win.panel->tabBody()->findChildren<QWidget *>().size() > 0, true);
        auto editing = win.panel->runMenuEntry("tags");
        QTRY_VERIFY(win.route() && win.route()->findChild<QWidget *>(QStringLiteral("tag-2")));
        // 2 on, 3 off, 1 on, 3 on again: 9 stays (not in the dictionary), then the clicks in order.
        for (const char *tag : {"tag-2", "tag-3", "tag-1", "tag-3"}) {
            // The tag is found again for each click, and events are processed after it, because a
            // click may redraw the picker and replace its widgets.
            QTRY_VERIFY(win.route()->findChild<QWidget *>(QString::fromLatin1(tag)));
            OverlayWindow::tap(win.route()->findChild<QWidget *>(QString::fromLatin1(tag)));
            QCoreApplication::processEvents();
        }
        OverlayWindow::tap(win.route()->findChild<DialogShell *>()->primaryButton());
        await(std::move(editing));
        QCOMPARE(win.f.server.requestsTo("/api/admin/cat/12/tags").first().jsonObject(),
                 (QJsonObject{{"tag_ids", QJsonArray{9, 2, 1, 3}}}));
        QTRY_VERIFY(win.toastTexts().contains(QStringLiteral("标签已更新")));
        QTRY_COMPARE(win.panel->auxStored(), 2);
    }

    // Leaving the picker with Escape is a choice, not a failure: the task ends, no write goes out
    // and no 更新失败 toast appears. The cat has no tags here, so the overview's note for that case is
    // checked on the way.
    void escapeOnTheTagPickerSendsNothing()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}});
        win.f.server.on("GET", "/api/admin/cat/tags", Answer::json(QJsonArray{}));
        win.settle();
        QVERIFY(win.panel->tabBody()->findChild<QWidget *>(QStringLiteral("dossier-tags-empty")));
        auto editing = win.panel->editTags();
        QTRY_VERIFY(win.route() && win.route()->findChild<DialogShell *>());
        QTest::keyClick(win.route()->findChild<DialogShell *>(), Qt::Key_Escape);
        await(std::move(editing));
        QCOMPARE(win.writes(), QStringList{});
        QVERIFY(!win.toastTexts().contains(QStringLiteral("更新失败")));
    }

    // The update carries the record's plain values as they were stored: the price stays text and
    // the empty note stays null, while the nested father map and the tags array are left out. Both
    // parent ids go along although the mother alone was changed.
    void parentsSendTheFlatRecordWithBothIds()
    {
        const QJsonObject cat{{"id", 12}, {"name", "雪球"}, {"price", "3500"}, {"note", QJsonValue()},
                              {"father_id", 7}, {"mother_id", 0}, {"father", QJsonObject{{"name", "大黄"}}},
                              {"tags", QJsonArray{}}};
        DossierWindow win("12", cat);
        win.f.server.on("GET", "/api/admin/cats",
                        Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 7}, {"sex", 1}, {"name", "大黄"}},
                                                                     QJsonObject{{"id", 8}, {"sex", 2}},
                                                                     QJsonObject{{"id", 9}, {"sex", 0}}}}}));
        win.f.server.on("PUT", "/api/admin/cats/update/12", Answer::json(QJsonObject{}));
        win.settle();
        QWidget *kin = win.panel->tabBody()->findChild<QWidget *>(QStringLiteral("dossier-kin"));
        QCOMPARE(kin->findChild<QLabel *>(QStringLiteral("kin-name"))->text(), QStringLiteral("大黄"));
        // mother_id 0 stands for no mother, so her card offers to register one.
        QVERIFY(kin->findChild<QWidget *>(QStringLiteral("kin-register"))); // the mother is not registered
        // The registered parent's card ends in the icon font's caret, not a "›" of the text face.
        const QLabel *caret = kin->findChild<QLabel *>(QStringLiteral("kin-caret"));
        QVERIFY(caret && caret->text().size() == 1 && mewstead::test::drawsIcon(caret->text().at(0).unicode(), u"chevron_right"_qs));
        auto editing = win.panel->editParents();
        QTRY_VERIFY(win.sheet());
        // The parents to choose from are asked for with a page size of 300.
        QCOMPARE(win.f.server.requestsTo("/api/admin/cats").first().queryValue("page_size"), QStringLiteral("300"));
        win.sheet()->chooseOption("mother_id", "8");
        win.sheet()->submit();
        await(std::move(editing));
        QCOMPARE(win.f.server.requestsTo("/api/admin/cats/update/12").first().jsonObject(),
                 (QJsonObject{{"id", 12}, {"name", "雪球"}, {"price", "3500"}, {"note", QJsonValue()},
                              {"father_id", 7}, {"mother_id", 8}}));
        // Saved parents also make the panel read the side lists again, unlike a flipped switch.
        QTRY_COMPARE(win.panel->auxStored(), 2);
    }

    // 编辑父母 checks the parents as the cat form does: its own kitten as its mother, or a queen
    // as its father, is refused in the sheet and nothing is sent; a mother born after the cat is
    // said once and saved on the second press.
    void parentsAreCheckedAsTheFormChecksThem()
    {
        // encode() returns an optional, which is dereferenced without a test because the date is a
        // valid constant. The other birthdays are whole days counted from it.
        const qint64 born = *CalendarDate::encode(QDate(2023, 5, 1));
        const QJsonObject cat{{"id", 12}, {"name", "雪球"}, {"birthday", born}, {"father_id", 0}, {"mother_id", 0}};
        DossierWindow win("12", cat);
        // 小满 has mother_id 12, the cat being edited. The sheet can refuse her because the listed
        // cats carry their own parents' ids.
        const QJsonObject daughter{{"id", 20}, {"sex", 2}, {"name", "小满"}, {"birthday", born + 400 * CalendarDate::kDayMs},
                                   {"father_id", 0}, {"mother_id", 12}};
        // 云朵 is no relative but was born 30 days after the cat, which leads to a warning and not
        // to a refusal.
        const QJsonObject younger{{"id", 8}, {"sex", 2}, {"name", "云朵"}, {"birthday", born + 30 * CalendarDate::kDayMs},
                                  {"father_id", 0}, {"mother_id", 0}};
        win.f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"list", QJsonArray{daughter, younger}}}));
        win.f.server.on("PUT", "/api/admin/cats/update/12", Answer::json(QJsonObject{}));
        win.settle();
        auto editing = win.panel->editParents();
        QTRY_VERIFY(win.sheet());
        // Waits until the sheet is no longer busy, so that the error read next belongs to this
        // press.
        const auto pressSave = [&win] {
            win.sheet()->submit();
            QTRY_VERIFY(!win.sheet()->busy());
        };
        win.sheet()->chooseOption("mother_id", "20");
        pressSave();
        QCOMPARE(win.sheet()->error(), u"母(种母)「小满」是这只猫的孩子,不能当它的母(种母)"_qs);
        QCOMPARE(win.f.server.requestsTo("/api/admin/cats/update/12").size(), 0);
        win.sheet()->chooseOption("mother_id", "8");
        pressSave();
        QVERIFY2(win.sheet()->error().contains(u"母(种母)「云朵」生于"_qs), qPrintable(win.sheet()->error()));
        QCOMPARE(win.f.server.requestsTo("/api/admin/cats/update/12").size(), 0);
        // The second press with the same choice confirms the warning. pressSave is not used: this
        // save ends the edit and there may be no sheet left to ask, so the task is awaited
        // instead.
        win.sheet()->submit();
        await(std::move(editing));
        QCOMPARE(win.f.server.requestsTo("/api/admin/cats/update/12").size(), 1);
        QCOMPARE(win.f.server.requestsTo("/api/admin/cats/update/12").first().jsonObject().value("mother_id"), QJsonValue(8));
    }

    // A registered parent's card opens the list on that cat by its id (the map's, else the
    // record's); with no id anywhere, on its name.
    void aParentCardOpensTheListOnTheParent_data()
    {
        // A row fills either "selected" or "picked", since an id is preferred and the name is used
        // without one. An empty string means that the controller must hold nothing there. The text
        // "7" serves as an id as well as the number does, and 0 counts as none.
        QTest::addColumn<QJsonObject>("father");
        QTest::addColumn<QJsonValue>("fatherId");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("picked");
        QTest::newRow("id in the map") << QJsonObject{{"id", 7}, {"name", "大黄"}} << QJsonValue(7) << "7" << QString();
        QTest::newRow("id in the record") << QJsonObject{{"name", "大黄"}} << QJsonValue("7") << "7" << QString();
        QTest::newRow("no id") << QJsonObject{{"name", "大黄"}} << QJsonValue(0) << QString() << "大黄";
    }
    void aParentCardOpensTheListOnTheParent()
    {
        QFETCH(QJsonObject, father);
        QFETCH(QJsonValue, fatherId);
        QFETCH(QString, selected);
        QFETCH(QString, picked);
        // Declared before the window so that it is destroyed after it, and registered before the
        // cards are tapped, whose navigation is read back from it.
        WorkbenchController controller;
        controller.registerAsCurrent();
        const QJsonObject cat{{"id", 12}, {"father", father}, {"father_id", fatherId}, {"mother", QJsonValue()}};
        DossierWindow win("12", cat);
        win.settle();
        QWidget *kin = win.panel->tabBody()->findChild<QWidget *>(QStringLiteral("dossier-kin"));
        // The unregistered mother's card itself does not react; only its "登记" does.
        OverlayWindow::tap(kin->findChild<QWidget *>(QStringLiteral("kin-母")));
        // The mother's card is tapped first, while the controller is still blank. After the
        // father's tap a selection or pick would be there anyway and the check would say nothing.
        QVERIFY(!controller.pendingPick());
        QVERIFY(!controller.stageSelection());
        OverlayWindow::tap(kin->findChild<QWidget *>(QStringLiteral("kin-父")));
        QTRY_COMPARE(controller.intent().viewId, QStringLiteral("cats"));
        // value_or() turns an unset value into an empty string, so one comparison serves both the
        // rows with an id and the row without.
        QCOMPARE(controller.stageSelection().value_or(QString()), selected);
        QCOMPARE(controller.pendingPick().value_or(QString()), picked);
        if (!selected.isEmpty())
            QCOMPARE(controller.stageSelectionLabel(), std::optional<QString>(QStringLiteral("大黄")));
    }

    // Three of the thirteen rows have a value: 编号 from cat_no, 饲养员 through caretaker_id, and 档案分类,
    // which is filled even though the record says nothing about it. That leaves 13 - 3 = 10 to
    // fill in, and the link shows them as empty rows.
    void dossierListShowsFilledRowsUntilAsked()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}, {"cat_no", "A-7"}, {"caretaker_id", 3}});
        win.f.server.on("GET", "/api/admin/caretakers",
                        Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 3}, {"name", "小林"}}}}}));
        win.settle();
        // The record holds only the caretaker's id; the name comes with a request of its own and
        // is waited for before the rows are compared.
        QTRY_COMPARE(win.panel->caretakerNames().size(), 1);
        auto rows = [&win] {
            QStringList out;
            QWidget *list = win.panel->tabBody()->findChild<QWidget *>(QStringLiteral("dossier-list"));
            for (QWidget *r : list->findChildren<QWidget *>(QStringLiteral("dossier-row")))
                out << r->accessibleName();
            return out;
        };
        QTRY_COMPARE(rows(), (QStringList{"编号", "档案分类", "饲养员"}));
        QWidget *list = win.panel->tabBody()->findChild<QWidget *>(QStringLiteral("dossier-list"));
        QCOMPARE(list->findChild<QLabel *>(QStringLiteral("dossier-completeness"))->text(),
                 QStringLiteral("资料完整度 3/13"));
        QWidget *fill = list->findChild<QWidget *>(QStringLiteral("dossier-fill-link"));
        QCOMPARE(fill->findChild<QLabel *>()->text(), QStringLiteral("补全 10 项"));
        OverlayWindow::tap(fill);
        QTRY_VERIFY(win.panel->showEmptyRows());
        QTRY_COMPARE(rows().size(), 13);
        // The state survives a reload of the same cat.
        win.panel->bump();
        QTRY_COMPARE(win.panel->auxStored(), 2);
        QVERIFY(win.panel->showEmptyRows());
    }

    // The side track's pieces: the parents' 36-px faces, "编辑父母" 10 px under the cards and
    // aligned with them, a link's 12-px icon 4 px before its text; the tags 8 px apart both ways.
    void sideBlocksPlaces()
    {
        // Ten tags with longish names need more than one line in the side track, which the test
        // relies on to measure the gap between lines.
        QJsonArray tags;
        for (int i = 0; i < 10; ++i)
            tags.append(QJsonObject{{"id", i + 1}, {"name", QStringLiteral("性格标签%1").arg(i)}});
        DossierWindow win("12", QJsonObject{{"id", 12}, {"tags", tags},
                                            {"father", QJsonObject{{"id", 3}, {"name", "墨砚"}, {"thumb", "https://cdn.example/f.jpg"}}}},
                          {}, {}, 0, 1200);
        win.settle();
        // Made tall so that the whole tab has room in the picture. The layout then gets time to
        // settle before positions are taken from it.
        win.w.resize(1200, 2000);
        win.panel->setGeometry(0, 0, 1200, 2000);
        QVERIFY(settleFor(100));
        QWidget *tab = win.panel->tabBody();
        const Drawn shot(&win.w);
        QWidget *father = tab->findChild<QWidget *>(QStringLiteral("kin-父"));
        QWidget *mother = tab->findChild<QWidget *>(QStringLiteral("kin-母"));
        QWidget *edit = tab->findChild<QWidget *>(QStringLiteral("kin-edit"));
        QVERIFY(father && mother && edit);
        // The father has a thumb and shows a picture; the mother is not registered and shows a
        // seal instead. Both take the same 36 px square.
        QCOMPARE(father->findChild<NetImg *>()->size(), QSize(36, 36));
        QCOMPARE(mother->findChild<MonogramSeal *>()->size(), QSize(36, 36));
        const QRect m = shot.rectOf(mother), e = shot.rectOf(edit);
        QCOMPARE(e.top() - m.bottom() - 1, 10);
        QCOMPARE(e.left(), m.left());
        QList<QLabel *> parts = edit->findChildren<QLabel *>();
        // The link consists of two labels, and sorting them by x puts the icon before its text
        // whatever order they were made in.
        std::sort(parts.begin(), parts.end(), [](QLabel *a, QLabel *b) { return a->x() < b->x(); });
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0]->size(), QSize(12, 12));
        QCOMPARE(shot.rectOf(parts[1]).left() - shot.rectOf(parts[0]).right() - 1, 4);
        QWidget *box = tab->findChild<QWidget *>(QStringLiteral("dossier-tags"));
        QVERIFY(box);
        QList<QRect> chips;
        for (QWidget *c : box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            chips << shot.rectOf(c);
        QCOMPARE(chips.size(), 10);
        int rows = 1;
        // Walks the tags in child order. One with the same top as the tag before it must stand 8
        // px to its right; otherwise a new line has begun, which must start at the first tag's
        // left edge, 8 px below the line before.
        for (qsizetype i = 1; i < chips.size(); ++i) {
            if (chips[i].top() == chips[i - 1].top()) {
                QCOMPARE(chips[i].left() - chips[i - 1].right() - 1, 8);
            } else {
                ++rows;
                QCOMPARE(chips[i].left(), chips.first().left());
                QCOMPARE(chips[i].top() - chips[i - 1].bottom() - 1, 8);
            }
        }
        // With a single line the branch for the gap between lines would not have run at all.
        QVERIFY(rows >= 2);
    }

    // The microchip row: the number on the label's baseline, the implant line 3 px under it and
    // "复制" 10 px after that; the footer's 2-px bar 12 px under the rows, its line 6 px under the bar.
    void dossierListPlaces()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}, {"microchip_no", "900123456789012"}, {"microchip_at", "2025-03-01"}});
        win.settle();
        win.w.resize(760, 2000); // room for the whole tab
        win.panel->setGeometry(0, 0, 760, 2000);
        QVERIFY(settleFor(100));
        QWidget *list = win.panel->tabBody()->findChild<QWidget *>(QStringLiteral("dossier-list"));
        QVERIFY(list);
        const Drawn shot(&win.w);
        // The stored digits are drawn in groups of three, so the picture is searched for the text
        // with its spaces.
        const qreal label = shot.baselineOf(u"芯片号"), number = shot.baselineOf(u"900 123 456 789 012");
        QVERIFY2(qAbs(label - number) < 0.5, qPrintable(u"label on %1, number on %2: "_qs.arg(label).arg(number) + shot.wordsText()));
        const QRectF numberAt = shot.placeOf(u"900 123 456 789 012"), copy = shot.placeOf(u"复制");
        QVERIFY2(!copy.isNull(), qPrintable(shot.wordsText()));
        // The implant line is found by its year and by lying below the number, so the test does
        // not depend on its full wording or date format.
        QRectF sub;
        for (const ScreenText &t : shot.words())
            if (t.text.contains(u"2025") && t.rect.top() > numberAt.top())
                sub = t.rect;
        QVERIFY2(!sub.isNull(), qPrintable(shot.wordsText()));
        // The rows share the object name of their value boxes, so the microchip row is picked
        // first and the box is looked up inside it.
        const QWidget *value = nullptr;
        for (QWidget *r : list->findChildren<QWidget *>(QStringLiteral("dossier-row")))
            if (r->accessibleName() == u"芯片号")
                value = r->findChild<QWidget *>(QStringLiteral("dossier-row-value"));
        QVERIFY(value);
        const QRect valueBox = shot.rectOf(value);
        const QRect copyBox = shot.rectOf(list->findChild<QWidget *>(QStringLiteral("dossier-copy-chip")));
        QCOMPARE(copyBox.top() - valueBox.bottom() - 1, 3);
        // The right edge of a drawn text is a QRectF edge, so no pixel is taken off, and it may
        // fall between pixels, which is why a difference under 1 is accepted.
        QVERIFY2(qAbs(copyBox.left() - sub.right() - 10) < 1,
                 qPrintable(u"复制 %1 after the implant line"_qs.arg(copyBox.left() - sub.right())));
        QList<QWidget *> rows = list->findChildren<QWidget *>(QStringLiteral("dossier-row"));
        QWidget *bar = nullptr;
        // The bar is recognised among the list's direct children by its height of 2. Another child
        // of that height would be mistaken for it, the last one winning.
        for (QWidget *c : list->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (c->height() == 2)
                bar = c;
        QVERIFY(bar);
        int rowsBottom = 0;
        // Takes the lowest edge of all rows, so the distance to the bar does not depend on the
        // order in which they are found.
        for (QWidget *r : rows)
            rowsBottom = std::max(rowsBottom, shot.rectOf(r).bottom());
        QCOMPARE(shot.rectOf(bar).top() - rowsBottom - 1, 12);
        QCOMPARE(shot.rectOf(list->findChild<QWidget *>(QStringLiteral("dossier-completeness"))).top() - shot.rectOf(bar).bottom() - 1, 6);
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so its moc output has to be included below,
// after the class.
MEWSTEAD_TEST(TestCatDossierOverview)
#include "test_cat_dossier_overview.moc"
