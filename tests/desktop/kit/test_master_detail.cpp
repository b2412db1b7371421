#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/kit/lists/master_detail_list.h"
#include "desktop/kit/lists/master_detail_parts.h"
#include "desktop/kit/lists/paged_list.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/theme/at.h"
#include "tests/desktop/kit/page_gate.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/test_registry.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWidgetAction>

using namespace mewstead::test;

namespace {
const QStringList kTags{QStringLiteral("stud"), QStringLiteral("dam"), QStringLiteral("sale")};

QList<QJsonObject> tagged(int first, int count, const QString &tag = {})
{
    QList<QJsonObject> out = rowsFrom(first, count);
    for (int i = 0; i < out.size(); ++i)
        out[i].insert(QStringLiteral("tag"), tag.isEmpty() ? kTags.at((first + i) % 3) : tag);
    return out;
}

QList<QJsonObject> named(const QStringList &names)
{
    QList<QJsonObject> out;
    for (int i = 0; i < names.size(); ++i)
        out.append(QJsonObject{{QStringLiteral("id"), i}, {QStringLiteral("name"), names.at(i)}});
    return out;
}

QString idText(const QJsonObject &row)
{
    return QString::number(row.value(QStringLiteral("id")).toInt());
}

QString nameOf(const QJsonObject &row)
{
    return row.value(QStringLiteral("name")).toString();
}

// A cats-like list over a gate, on the "cats" view of its own controller.
struct ListFixture {
    WorkbenchController controller;
    PageGate gate;
    std::unique_ptr<MasterDetail> md;
    int detailsBuilt = 0;

    explicit ListFixture(const std::function<void(MasterDetailSettings &)> &tweak = {})
    {
        controller.dispatch(ViewIntent{QStringLiteral("cats"), {}, ViewSource::rail});
        MasterDetailSettings s;
        s.controller = &controller;
        s.fetch = [this](int page, int size, QJsonObject query) { return gate.call(page, size, query); };
        s.pageSize = 30;
        s.idOf = idText;
        s.titleOf = nameOf;
        s.rowBuilder = [](const QJsonObject &row, bool selected) {
            EntityRow r;
            r.title = nameOf(row);
            r.seal = r.title;
            r.subtitle = row.value(QStringLiteral("tag")).toString();
            r.value = QStringLiteral("¥1200");
            r.status = QStringLiteral("在舍");
            r.statusColor = AT::emerald;
            r.selected = selected;
            return r;
        };
        s.detailBuilder = [this](const QString &id) {
            ++detailsBuilt;
            auto *l = new QLabel;
            l->setObjectName(QStringLiteral("detail"));
            l->setText(QStringLiteral("档案 ") + id);
            return l;
        };
        s.searchHint = QStringLiteral("搜名字、编号、芯片号…");
        s.emptyDetailText = QStringLiteral("从左侧选择一只猫查看档案");
        if (tweak)
            tweak(s);
        md = std::make_unique<MasterDetail>(std::move(s));
        md->resize(900, 640);
        md->show();
        QVERIFY2(QTest::qWaitForWindowExposed(md.get()), "window");
    }

    void clickRow(int row, Qt::KeyboardModifiers mods = {})
    {
        MasterDetailListView *list = md->listView();
        const QRect r = list->rowRect(row);
        QVERIFY2(r.isValid(), "row on screen");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, r.center());
    }

    QString selection() const { return controller.stageSelection().value_or(QString()); }
};

void withChips(MasterDetailSettings &s)
{
    s.filters = {{QString(), QStringLiteral("全部")},
                 {QStringLiteral("stud"), QStringLiteral("种公")},
                 {QStringLiteral("dam"), QStringLiteral("种母")},
                 {QStringLiteral("sale"), QStringLiteral("待售")}};
    s.filterMatches = [](const QJsonObject &row, const QString &key) {
        return row.value(QStringLiteral("tag")).toString() == key;
    };
    s.serverFilter = [](const QString &key) {
        return key.isEmpty() ? QJsonObject{} : QJsonObject{{QStringLiteral("tag"), key}};
    };
}

// Types text as key presses (keyClicks takes ASCII only).
void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(w, &release);
    }
}

QList<int> visibleIds(const MasterDetail &md)
{
    QList<int> out;
    for (int r : md.visible())
        out.append(md.items().at(r).value(QStringLiteral("id")).toInt());
    return out;
}
} // namespace

class TestMasterDetail : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Prefs::resetForTests();
        AT::setReduceMotion(true);
    }
    void cleanup() { Prefs::resetForTests(); }

    void failedThirdPageRetriesThirdPage()
    {
        ListFixture f([](MasterDetailSettings &s) { s.pageSize = 2; });
        f.gate.answer(0, tagged(0, 2));
        QTRY_COMPARE(f.gate.count(), 2); // the footer is in view: the next page is asked for
        QCOMPARE(f.gate.last().page, 1);
        f.gate.answer(1, tagged(2, 2));
        QTRY_COMPARE(f.gate.count(), 3);
        QCOMPARE(f.gate.last().page, 2);
        f.gate.fail(2);
        QTRY_VERIFY(f.md->footerFailed());
        QCOMPARE(f.md->items().size(), 4);
        QCOMPARE(f.md->bodyState(), QStringLiteral("rows"));
        QTest::qWait(30);
        QCOMPARE(f.gate.count(), 3);

        MasterDetailListView *list = f.md->listView();
        const QModelIndex footer = list->model()->index(list->model()->rowCount() - 1, 0);
        QCOMPARE(footer.data(MasterDetailListModel::LineKindRole).toInt(), int(MdLine::Footer));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(footer).center());
        QCOMPARE(f.gate.count(), 4);
        QCOMPARE(f.gate.last().page, 2);
        QVERIFY(!f.md->footerFailed());
    }

    void failedFirstPageShowsErrorThenSkeletonOnRetry()
    {
        ListFixture f;
        QCOMPARE(f.md->bodyState(), QStringLiteral("skeleton"));
        f.gate.fail(0);
        QTRY_COMPARE(f.md->bodyState(), QStringLiteral("error"));
        f.md->loadMore();
        QCOMPARE(f.md->bodyState(), QStringLiteral("skeleton"));
        f.gate.answer(1, {});
        QTRY_COMPARE(f.md->bodyState(), QStringLiteral("nomatch"));
        QVERIFY(!f.md->footerFailed());
    }

    void chipNarrowsAtOnceThenTakesTheServiceRows()
    {
        ListFixture f(withChips);
        QAbstractItemModelTester tester(f.md->listView()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        f.gate.answer(0, tagged(0, 6));
        QTRY_COMPARE(f.md->items().size(), 6);
        QVERIFY(f.gate.at(0).query.isEmpty());
        // The whole unfiltered list is there: every chip shows its count.
        QVERIFY(f.md->chipCounts());
        QCOMPARE(f.md->chipCounts()->value(QString()), 6);
        QCOMPARE(f.md->chipCounts()->value(QStringLiteral("dam")), 2);

        auto *dam = static_cast<MdChip *>(f.md->chips().at(2));
        QCOMPARE(dam->label(), QStringLiteral("种母"));
        QTest::mouseClick(dam, Qt::LeftButton);
        QCOMPARE(f.controller.stageFilter(), QStringLiteral("dam"));
        QVERIFY(dam->selected());
        QCOMPARE(visibleIds(*f.md), (QList<int>{1, 4})); // narrowed before the answer
        QCOMPARE(f.gate.count(), 2);
        QCOMPARE(f.gate.last().query, (QJsonObject{{QStringLiteral("tag"), QStringLiteral("dam")}}));
        QCOMPARE(f.gate.last().page, 0);

        f.gate.answer(1, tagged(100, 3, QStringLiteral("dam")));
        QTRY_COMPARE(f.md->items().size(), 3);
        QCOMPARE(visibleIds(*f.md), (QList<int>{100, 101, 102}));
        // Counts stay from the full list while another chip is active.
        QCOMPARE(f.md->chipCounts()->value(QString()), 6);
        QCOMPARE(dam->count(), std::optional<int>(2));
    }

    void chipCountsWaitForTheLastPage()
    {
        ListFixture f([](MasterDetailSettings &s) {
            withChips(s);
            s.pageSize = 3;
        });
        f.gate.answer(0, tagged(0, 3));
        QTRY_COMPARE(f.gate.count(), 2);
        QVERIFY(!f.md->chipCounts());
        QVERIFY(f.md->sortButton() == nullptr || !f.md->sortButton()->isVisible());
        f.gate.answer(1, tagged(3, 1));
        QTRY_VERIFY(f.md->chipCounts());
        QCOMPARE(f.md->chipCounts()->value(QString()), 4);
        QCOMPARE(f.md->chipCounts()->value(QStringLiteral("stud")), 2);
    }

    // The tool row keeps its room for what the last page brings: the chips for their counts, the
    // row for the sort button. When the last page comes, no chip moves or grows, the search field
    // keeps its width, and the list under them stays where it was.
    void chipsKeepTheirPlaceWhenTheCountsCome()
    {
        ListFixture f([](MasterDetailSettings &s) {
            withChips(s);
            s.pageSize = 6;
            s.sortOptions = {{QStringLiteral("name"), QStringLiteral("名字"),
                              [](const QJsonObject &a, const QJsonObject &b) { return nameOf(a) < nameOf(b); }}};
        });
        const auto places = [&f] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QList<QRect> out{QRect(f.md->searchField()->mapTo(f.md.get(), QPoint(0, 0)), f.md->searchField()->size())};
            for (QWidget *chip : f.md->chips())
                out << QRect(chip->mapTo(f.md.get(), QPoint(0, 0)), chip->size());
            out << QRect(f.md->listView()->mapTo(f.md.get(), QPoint(0, 0)), f.md->listView()->size());
            return out;
        };
        f.gate.answer(0, tagged(0, 6));
        QTRY_COMPARE(f.gate.count(), 2);
        QVERIFY(!f.md->chipCounts());
        const QList<QRect> before = places();
        QVERIFY(!f.md->sortButton()->isVisible());
        f.gate.answer(1, tagged(6, 5));
        QTRY_VERIFY(f.md->chipCounts());
        QTRY_VERIFY(f.md->sortButton()->isVisible());
        QCOMPARE(static_cast<MdChip *>(f.md->chips().first())->count(), std::optional<int>(11));
        QCOMPARE(places(), before);
    }

    // The chips count what the list shows: a search by title narrows their counts with the rows,
    // and the counts of a search are gone once it is cleared, until the whole list is back.
    void chipCountsFollowTheSearch()
    {
        ListFixture local(withChips);
        local.gate.answer(0, tagged(0, 12));
        QTRY_COMPARE(local.md->items().size(), 12);
        typeText(local.md->searchField(), QStringLiteral("猫1"));
        QCOMPARE(visibleIds(*local.md).size(), 3); // 猫1, 猫10, 猫11
        QCOMPARE(local.md->chipCounts()->value(QString()), 3);
        QCOMPARE(static_cast<MdChip *>(local.md->chips().at(0))->count(), std::optional<int>(3));
        QCOMPARE(local.md->chipCounts()->value(QStringLiteral("dam")), 2); // 猫1, 猫10
        QCOMPARE(local.md->chipCounts()->value(QStringLiteral("stud")), 0);

        ListFixture server([](MasterDetailSettings &s) {
            withChips(s);
            s.searchOnServer = true;
            s.searchParam = QStringLiteral("keyword");
            s.pageSize = 3;
        });
        server.gate.answer(0, tagged(0, 2));
        QTRY_COMPARE(server.md->items().size(), 2);
        server.controller.setStageSearch(QStringLiteral("猫1"));
        QVERIFY(!server.md->chipCounts()); // the search's rows are not there yet
        server.gate.answer(1, tagged(1, 1));
        QTRY_COMPARE(server.md->items().size(), 1);
        QCOMPARE(server.md->chipCounts()->value(QString()), 1);
        // Cleared: the whole list comes back a page at a time; the search's counts do not stay.
        server.controller.setStageSearch(QString());
        server.gate.answer(2, tagged(0, 3));
        QTRY_COMPARE(server.md->items().size(), 3);
        QVERIFY(!server.md->chipCounts());
    }

    void serverSearchReloadsOncePerPause()
    {
        ListFixture f([](MasterDetailSettings &s) {
            withChips(s);
            s.searchOnServer = true;
            s.searchParam = QStringLiteral("keyword");
        });
        f.gate.answer(0, tagged(0, 4));
        QTRY_COMPARE(f.md->items().size(), 4);
        typeText(f.md->searchField(), QStringLiteral("猫1x"));
        QCOMPARE(f.md->query(), QStringLiteral("猫1x"));
        QCOMPARE(f.gate.count(), 1);
        QTest::qWait(250);
        QCOMPARE(f.gate.count(), 1); // still within 400 ms of the last key
        QTRY_COMPARE_WITH_TIMEOUT(f.gate.count(), 2, 2000);
        QTest::qWait(450);
        QCOMPARE(f.gate.count(), 2);
        QCOMPARE(f.gate.last().query, (QJsonObject{{QStringLiteral("keyword"), QStringLiteral("猫1x")}}));
    }

    void localSearchNeverReloads()
    {
        ListFixture f;
        f.gate.answer(0, named({QStringLiteral("花花"), QStringLiteral("小豆子"), QStringLiteral("豆豆")}));
        QTRY_COMPARE(f.md->items().size(), 3);
        typeText(f.md->searchField(), QStringLiteral("豆"));
        QCOMPARE(visibleIds(*f.md), (QList<int>{1, 2}));
        typeText(f.md->searchField(), QStringLiteral("x"));
        QCOMPARE(f.md->bodyState(), QStringLiteral("nomatch"));
        QTest::qWait(500);
        QCOMPARE(f.gate.count(), 1);
        QCOMPARE(f.gate.at(0).query, QJsonObject());
    }

    void stageSearchReplacesTheBoxAndReloads()
    {
        ListFixture f;
        f.gate.answer(0, named({QStringLiteral("花花"), QStringLiteral("豆豆")}));
        QTRY_COMPARE(f.md->items().size(), 2);
        f.controller.setStageSearch(QStringLiteral("  豆豆 "));
        QCOMPARE(f.md->searchField()->text(), QStringLiteral("豆豆"));
        QCOMPARE(f.md->searchField()->cursorPosition(), 2);
        QCOMPARE(f.gate.count(), 2); // a local search reloads too
        f.controller.setStageSearch(QStringLiteral("豆豆"));
        QCOMPARE(f.gate.count(), 2); // the same text after trimming: nothing
    }

    void groupsUpToFiveHundredRows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("grouped");
        QTest::newRow("500 grouped") << 500 << true;
        QTest::newRow("501 flat") << 501 << false;
    }
    void groupsUpToFiveHundredRows()
    {
        QFETCH(int, rows);
        QFETCH(bool, grouped);
        ListFixture f([](MasterDetailSettings &s) {
            s.pageSize = 1000;
            s.groupKeyOf = [](const QJsonObject &r) { return r.value(QStringLiteral("tag")).toString(); };
            s.groupOrder = {QStringLiteral("sale"), QStringLiteral("dam")};
            s.groupLabelOf = [](const QString &k) {
                return k == QStringLiteral("sale") ? QStringLiteral("待售") : QString();
            };
        });
        f.gate.answer(0, tagged(0, rows));
        QTRY_COMPARE(f.md->items().size(), rows);
        QCOMPARE(f.md->visibleRows().grouped, grouped);
        QCOMPARE(f.md->visibleRows().notice, !grouped);
        const auto &lines = f.md->lines();
        const int headers = int(std::count_if(lines.begin(), lines.end(),
                                              [](const MdLine &l) { return l.kind == MdLine::Header; }));
        QCOMPARE(headers, grouped ? 3 : 0);
        // The notice rides in the footer line even though no more pages come.
        QCOMPARE(lines.last().kind == MdLine::Footer, !grouped);
        if (grouped) {
            QCOMPARE(lines.first().key, QStringLiteral("sale"));
            QCOMPARE(f.md->groupLabel(QStringLiteral("sale")), QStringLiteral("待售"));
            QCOMPARE(f.md->groupLabel(QStringLiteral("stud")), QStringLiteral("stud"));
            QCOMPARE(f.md->listView()->pinnedGroup(), QStringLiteral("sale"));
        }
        // Automatic selection takes the first row of the first group (over 500: the first row).
        QTRY_COMPARE(f.selection(), grouped ? QStringLiteral("2") : QStringLiteral("0"));
    }

    // More chips than the column's width holds wrap onto a further line: every chip is seen
    // whole and takes its click (a row past the width cut the last one mid-word, hid the rest).
    void chipsBeyondTheWidthWrap()
    {
        ListFixture f([](MasterDetailSettings &s) {
            withChips(s);
            for (const char *label : {"潜在客户", "储值客户", "买过用品", "会员"})
                s.filters.append({QString::fromUtf8(label), QString::fromUtf8(label)});
        });
        const QList<QWidget *> chips = f.md->chips();
        QCOMPARE(chips.size(), 8);
        QWidget *column = chips.first()->parentWidget()->parentWidget();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        int lines = 0, lastTop = -1;
        for (QWidget *chip : chips) {
            const QRect r(chip->mapTo(column, QPoint(0, 0)), chip->size());
            QVERIFY2(chip->isVisible() && column->rect().contains(r), qPrintable(chip->objectName()));
            if (r.top() != lastTop) {
                ++lines;
                lastTop = r.top();
            }
        }
        QVERIFY(lines >= 2);
        // The list starts below the last line of chips.
        const QRect last(chips.last()->mapTo(column, QPoint(0, 0)), chips.last()->size());
        QVERIFY(f.md->listView()->mapTo(column, QPoint(0, 0)).y() > last.bottom());
        QTest::mouseClick(chips.last(), Qt::LeftButton);
        QCOMPARE(f.controller.stageFilter(), QStringLiteral("会员"));
    }

    // A row brought to the top (a key press, a selection from elsewhere) lands below the pinned
    // header of its group, not under it.
    void aRowScrolledToTheTopShowsBelowThePinnedHeader()
    {
        ListFixture f([](MasterDetailSettings &s) {
            s.groupKeyOf = [](const QJsonObject &r) { return r.value(QStringLiteral("tag")).toString(); };
            s.groupOrder = {QStringLiteral("sale"), QStringLiteral("dam"), QStringLiteral("stud")};
        });
        MasterDetailListView *list = f.md->listView();
        f.gate.answer(0, tagged(0, 30)); // ids 2, 5 … 29 are sale's and come first
        QTRY_COMPARE(f.md->items().size(), 30);
        QTRY_VERIFY(list->isVisible() && list->verticalScrollBar()->maximum() > 0);
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        // Sale's fifth, above the rows shown, brought in as a key or a selection brings a row in.
        int line = 0;
        while (line < f.md->lines().size() && !(f.md->lines().at(line).kind == MdLine::Row && f.md->lines().at(line).row == 14))
            ++line;
        list->scrollTo(list->model()->index(line, 0));
        QCOMPARE(list->pinnedGroup(), QStringLiteral("sale"));
        const QRect row = list->rowRect(14);
        QVERIFY(row.isValid());
        QVERIFY2(row.top() >= 28, qPrintable(QString::number(row.top())));
        QVERIFY(row.bottom() < list->viewport()->height());
    }

    // The pinned header names the top group of the rows shown now: a search, a
    // tab or a further page replaces the lines while the list stays scrolled to
    // the top (already taller than the view), and the header must not keep the
    // previous group or count.
    void pinnedHeaderFollowsNewLines_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("count");
        QTest::newRow("search") << QStringLiteral("search") << QStringLiteral("sale") << 5;
        QTest::newRow("tab") << QStringLiteral("tab") << QStringLiteral("dam") << 10;
        QTest::newRow("page") << QStringLiteral("page") << QStringLiteral("sale") << 13;
    }
    void pinnedHeaderFollowsNewLines()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, key);
        QFETCH(int, count);
        ListFixture f([](MasterDetailSettings &s) {
            withChips(s);
            s.serverFilter = {}; // the tabs filter the loaded rows
            s.pageSize = 30;
            s.groupKeyOf = [](const QJsonObject &r) { return r.value(QStringLiteral("tag")).toString(); };
            s.groupOrder = {QStringLiteral("sale"), QStringLiteral("dam"), QStringLiteral("stud")};
        });
        MasterDetailListView *list = f.md->listView();
        // Ids 0..29 tagged stud, dam, sale in turn: the ten of sale come first.
        f.gate.answer(0, tagged(0, 30));
        QTRY_COMPARE(f.md->items().size(), 30);
        QTRY_VERIFY(list->isVisible() && list->verticalScrollBar()->maximum() > 0);
        QCOMPARE(list->pinnedGroup(), QStringLiteral("sale"));
        QCOMPARE(list->pinnedCount(), 10);
        QCOMPARE(list->verticalScrollBar()->value(), 0);

        if (trigger == u"search") {
            typeText(f.md->searchField(), QStringLiteral("猫2")); // 2 and 20..29: five of sale
        } else if (trigger == u"tab") {
            QTest::mouseClick(f.md->chips().at(2), Qt::LeftButton);
            QCOMPARE(f.controller.stageFilter(), QStringLiteral("dam"));
        } else {
            f.md->loadMore(); // as the footer comes near
            QTRY_COMPARE(f.gate.count(), 2);
            f.gate.answer(1, tagged(30, 3, QStringLiteral("sale")));
            QTRY_COMPARE(f.md->items().size(), 33);
        }
        const MdLine &top = f.md->lines().first();
        QCOMPARE(top.kind, MdLine::Header);
        QCOMPARE(top.key, key);
        QCOMPARE(top.count, count);
        QCOMPARE(list->verticalScrollBar()->value(), 0);
        QVERIFY(list->verticalScrollBar()->maximum() > 0); // still taller than the view
        QCOMPARE(list->pinnedGroup(), key);
        QCOMPARE(list->pinnedCount(), count);
    }

    void groupsKeepFirstAppearanceForUnknownKeys()
    {
        QList<QJsonObject> items;
        for (const char *k : {"x", "stud", "y", "sale", "x", "stud"})
            items.append(QJsonObject{{QStringLiteral("k"), QString::fromLatin1(k)}});
        const QList<int> all{0, 1, 2, 3, 4, 5};
        const auto groups = md_rows::grouped(
            items, all, [](const QJsonObject &r) { return r.value(QStringLiteral("k")).toString(); },
            {QStringLiteral("sale"), QStringLiteral("stud")});
        QStringList keys;
        for (const auto &g : groups)
            keys.append(g.key);
        QCOMPARE(keys, (QStringList{QStringLiteral("sale"), QStringLiteral("stud"), QStringLiteral("x"),
                                    QStringLiteral("y")}));
        QCOMPARE(groups.at(2).rows, (QList<int>{0, 4}));
        QCOMPARE(md_rows::galleryColumns(700), 3);
        QCOMPARE(md_rows::galleryColumns(170), 1);
    }

    // The kept index answers every pass as a fresh filter-and-sort would: typing on
    // (narrowing the last rows), backspacing, a chip or a sort changing, new rows.
    void rowIndexAnswersAsAFreshPass()
    {
        QList<QJsonObject> items;
        const QStringList names{QStringLiteral("奶糖"), QStringLiteral("奶茶"), QStringLiteral("团子"), QStringLiteral("糖豆"),
                                QStringLiteral("奶糖二"), QStringLiteral("豆豆"), QStringLiteral("奶昔")};
        for (int i = 0; i < 700; ++i)
            items.append(QJsonObject{{QStringLiteral("id"), i},
                                     {QStringLiteral("name"), QString(names.at(i % names.size()) + QString::number(i % 13))},
                                     {QStringLiteral("tag"), kTags.at(i % 3)},
                                     {QStringLiteral("price"), (i * 37) % 50}});
        RowRules rules;
        rules.titleOf = nameOf;
        rules.filterMatches = [](const QJsonObject &row, const QString &key) {
            return row.value(QStringLiteral("tag")).toString() == key;
        };
        rules.groupKeyOf = [](const QJsonObject &row) { return row.value(QStringLiteral("tag")).toString(); };
        rules.groupOrder = kTags;
        rules.sortOptions = {{QStringLiteral("price"), QStringLiteral("售价"), [](const QJsonObject &a, const QJsonObject &b) {
                                  return a.value(QStringLiteral("price")).toInt() > b.value(QStringLiteral("price")).toInt();
                              }}};
        struct Pass {
            QString filter, query, sort;
            int rows; // how many loaded rows the pass sees
        };
        const QString price = QStringLiteral("price");
        const QList<Pass> passes{
            {{}, {}, {}, 700},           {{}, QStringLiteral("奶"), {}, 700},     {{}, QStringLiteral("奶糖"), {}, 700},
            {{}, QStringLiteral("奶糖1"), {}, 700}, {{}, QStringLiteral("奶糖"), {}, 700}, {{}, QStringLiteral("糖"), {}, 700},
            {{}, QStringLiteral("糖"), price, 700}, {QStringLiteral("dam"), QStringLiteral("糖"), price, 700},
            {QStringLiteral("dam"), QStringLiteral("糖豆"), price, 700}, {QStringLiteral("sale"), QStringLiteral("糖豆"), price, 700},
            {QStringLiteral("sale"), QStringLiteral("糖豆"), price, 400}, {QStringLiteral("sale"), QStringLiteral("糖豆1"), price, 400},
            {{}, QStringLiteral("猫"), {}, 400},    {{}, {}, QStringLiteral("unknown"), 400}, {{}, QStringLiteral("2"), {}, 30},
            {{}, QStringLiteral("12"), price, 30}};
        RowIndex index;
        for (const Pass &p : passes) {
            const QList<QJsonObject> loaded = items.mid(0, p.rows);
            const VisibleRows want = md_rows::visible(loaded, rules, p.filter, p.query, p.sort);
            const VisibleRows got = index.visible(loaded, quint64(p.rows), rules, p.filter, p.query, p.sort);
            const QByteArray what = (p.filter + u'|' + p.query + u'|' + p.sort + u'|' + QString::number(p.rows)).toUtf8();
            QVERIFY2(got.rows == want.rows, what.constData());
            QVERIFY2(got.grouped == want.grouped && got.notice == want.notice, what.constData());
            QVERIFY2(got.groups.size() == want.groups.size(), what.constData());
            for (int g = 0; g < want.groups.size(); ++g)
                QVERIFY2(got.groups.at(g).key == want.groups.at(g).key && got.groups.at(g).rows == want.groups.at(g).rows,
                         what.constData());
        }
    }

    void densityIsStoredPerList()
    {
        {
            ListFixture cats([](MasterDetailSettings &s) { s.densityKey = QStringLiteral("cats"); });
            auto *seg = static_cast<MdDensitySwitch *>(cats.md->densitySwitch());
            QVERIFY(seg);
            QCOMPARE(seg->segments(),
                     (QList<ListDensity>{ListDensity::standard, ListDensity::compact, ListDensity::gallery}));
            cats.gate.answer(0, tagged(0, 5));
            QTRY_COMPARE(cats.md->items().size(), 5);
            seg->pick(ListDensity::gallery);
            QCOMPARE(cats.md->density(), ListDensity::gallery);
            QVERIFY(!cats.md->detailArea()->isVisible());
            QCOMPARE(ListDensityScope::of(cats.md->listView()), ListDensity::gallery);
        }
        QCOMPARE(Prefs::listDensity(QStringLiteral("cats")), ListDensity::gallery);
        QCOMPARE(Prefs::listDensity(QStringLiteral("customers")), ListDensity::standard);

        ListFixture again([](MasterDetailSettings &s) { s.densityKey = QStringLiteral("cats"); });
        QCOMPARE(again.md->density(), ListDensity::gallery);

        // A stored density the list does not offer falls back to standard.
        Prefs::setListDensity(QStringLiteral("customers"), ListDensity::gallery);
        ListFixture customers([](MasterDetailSettings &s) {
            s.densityKey = QStringLiteral("customers");
            s.densities = {ListDensity::compact, ListDensity::standard};
        });
        QCOMPARE(customers.md->density(), ListDensity::standard);
        QCOMPARE(static_cast<MdDensitySwitch *>(customers.md->densitySwitch())->segments().size(), 2);

        ListFixture plain([](MasterDetailSettings &s) { s.densities = {ListDensity::gallery}; });
        QCOMPARE(plain.md->density(), ListDensity::standard);
        QVERIFY(!plain.md->densitySwitch());
    }

    void plainCardClickReturnsToRows()
    {
        Prefs::setListDensity(QStringLiteral("cats"), ListDensity::gallery);
        ListFixture f([](MasterDetailSettings &s) { s.densityKey = QStringLiteral("cats"); });
        f.gate.answer(0, tagged(0, 7));
        QTRY_COMPARE(f.md->items().size(), 7);
        QTRY_COMPARE(f.selection(), QStringLiteral("0"));
        QVERIFY(f.md->galleryColumnsNow() >= 3);
        f.clickRow(4);
        QCOMPARE(f.selection(), QStringLiteral("4"));
        QCOMPARE(f.md->density(), ListDensity::standard);
        QCOMPARE(Prefs::listDensity(QStringLiteral("cats")), ListDensity::standard);
        QVERIFY(f.md->detailArea()->isVisible());
        QCOMPARE(qobject_cast<QLabel *>(f.md->detailView())->text(), QStringLiteral("档案 4"));
    }

    void cardClickOpensWhenTheListSaysSo()
    {
        Prefs::setListDensity(QStringLiteral("cats"), ListDensity::gallery);
        QStringList opened;
        ListFixture f([&opened](MasterDetailSettings &s) {
            s.densityKey = QStringLiteral("cats");
            s.onOpen = [&opened](const QJsonObject &row) { opened.append(nameOf(row)); };
        });
        f.gate.answer(0, tagged(0, 3));
        QTRY_COMPARE(f.md->items().size(), 3);
        f.clickRow(1);
        QCOMPARE(opened, QStringList{QStringLiteral("猫1")});
        QCOMPARE(f.md->density(), ListDensity::gallery);
    }

    // A record deleted elsewhere leaves the list, its selection and its detail.
    void aRemovedRecordLeavesTheList()
    {
        ListFixture f;
        f.gate.answer(0, tagged(0, 4));
        QTRY_COMPARE(f.selection(), QStringLiteral("0"));
        f.clickRow(2);
        QTRY_COMPARE(f.md->detailView()->objectName(), QStringLiteral("detail"));
        QCOMPARE(static_cast<QLabel *>(f.md->detailView())->text(), QStringLiteral("档案 2"));
        f.md->removeRow(QStringLiteral("9")); // none of its rows
        QCOMPARE(f.md->items().size(), 4);
        f.md->removeRow(QStringLiteral("2"));
        QCOMPARE(visibleIds(*f.md), (QList<int>{0, 1, 3}));
        QTRY_COMPARE(f.selection(), QStringLiteral("0")); // the first row again, as after a load
        QTRY_COMPARE(static_cast<QLabel *>(f.md->detailView())->text(), QStringLiteral("档案 0"));
        QCOMPARE(f.gate.count(), 1); // no reload
    }

    void arrowKeysWalkTheVisibleRows()
    {
        ListFixture f;
        f.gate.answer(0, tagged(0, 5));
        QTRY_COMPARE(f.selection(), QStringLiteral("0")); // nothing selected: the first row
        f.clickRow(2);
        QCOMPARE(f.selection(), QStringLiteral("2"));
        QCOMPARE(f.controller.stageSelectionLabel().value_or(QString()), QStringLiteral("猫2"));
        QVERIFY(f.md->listView()->hasFocus());
        QTest::keyClick(f.md->listView(), Qt::Key_Down);
        QCOMPARE(f.selection(), QStringLiteral("3"));
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(f.md->listView(), Qt::Key_Down);
        QCOMPARE(f.selection(), QStringLiteral("4")); // the last row stays
        QTest::keyClick(f.md->listView(), Qt::Key_Up);
        QCOMPARE(f.selection(), QStringLiteral("3"));
        QTRY_COMPARE(qobject_cast<QLabel *>(f.md->detailView())->text(), QStringLiteral("档案 3"));

        // Arrows typed into the search box leave the selection alone.
        f.md->searchField()->setFocus();
        QTest::keyClick(f.md->searchField(), Qt::Key_Down);
        QCOMPARE(f.selection(), QStringLiteral("3"));
    }

    void ctrlClicksFillTheBatchBar()
    {
        QList<QSet<QString>> acted;
        ListFixture f([&acted](MasterDetailSettings &s) {
            s.batchActions = [&acted](const QSet<QString> &ids) {
                return QList<RowAction>{{QStringLiteral("批量改状态"), [&acted, ids] { acted.append(ids); },
                                         QString(QChar(0xE3AE))}};
            };
        });
        f.gate.answer(0, tagged(0, 5));
        QTRY_COMPARE(f.selection(), QStringLiteral("0"));
        QWidget *detailBefore = f.md->detailView();
        f.clickRow(1, Qt::ControlModifier);
        f.clickRow(3, Qt::ControlModifier);
        QCOMPARE(f.md->selectedIds(), (QSet<QString>{QStringLiteral("1"), QStringLiteral("3")}));
        auto *bar = static_cast<MdBatchBar *>(f.md->batchBar());
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->countText(), QStringLiteral("已选 2"));
        QCOMPARE(f.selection(), QStringLiteral("0")); // the detail stays on the record it showed
        QCOMPARE(f.md->detailView(), detailBefore);
        QVERIFY(f.md->isSelected(1) && f.md->isSelected(3));

        static_cast<MdSmallButton *>(bar->actionButtons().first())->click();
        QCOMPARE(acted.size(), 1);
        QCOMPARE(acted.first().size(), 2);
        QCOMPARE(f.md->selectedIds().size(), 2); // actions leave the selection to Escape and "清除"

        f.clickRow(3, Qt::ControlModifier); // a second Ctrl-click takes it out again
        QCOMPARE(bar->countText(), QStringLiteral("已选 1"));
        QTest::keyClick(f.md->listView(), Qt::Key_Escape);
        QVERIFY(f.md->selectedIds().isEmpty());
        QVERIFY(!bar->isVisible());

        // Escape reaches the column from its other controls too.
        f.clickRow(2, Qt::ControlModifier);
        QTest::keyClick(f.md->searchField(), Qt::Key_Escape);
        QVERIFY(f.md->selectedIds().isEmpty());

        f.clickRow(2, Qt::ControlModifier);
        f.clickRow(4);
        QVERIFY(f.md->selectedIds().isEmpty());
        QCOMPARE(f.selection(), QStringLiteral("4"));
    }

    void ctrlClickWithoutBatchActionsIsAPlainClick()
    {
        ListFixture f;
        f.gate.answer(0, tagged(0, 3));
        QTRY_COMPARE(f.selection(), QStringLiteral("0"));
        f.clickRow(2, Qt::ControlModifier);
        QVERIFY(f.md->selectedIds().isEmpty());
        QCOMPARE(f.selection(), QStringLiteral("2"));
    }

    void pendingPickSelectsByTitle_data()
    {
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first containing") << QStringLiteral("豆") << QStringLiteral("1");
        QTest::newRow("no match: first row") << QStringLiteral("雪球") << QStringLiteral("0");
    }
    void pendingPickSelectsByTitle()
    {
        QFETCH(QString, pick);
        QFETCH(QString, expected);
        ListFixture f;
        f.controller.setPendingPick(pick);
        QTest::qWait(20);
        QVERIFY(f.controller.pendingPick()); // waits for the first rows
        f.gate.answer(0, named({QStringLiteral("花花"), QStringLiteral("小豆子"), QStringLiteral("豆豆")}));
        QTRY_COMPARE(f.selection(), expected);
        QVERIFY(!f.controller.pendingPick());
    }

    void leftoverSelectionGivesWayAfterReload()
    {
        ListFixture f;
        f.gate.answer(0, tagged(0, 3));
        QTRY_COMPARE(f.selection(), QStringLiteral("0"));
        f.controller.selectInStage(QStringLiteral("2"), QStringLiteral("猫2"));
        f.controller.reloadStage();
        QCOMPARE(f.gate.count(), 2);
        QCOMPARE(f.md->items().size(), 3); // old rows stay until the new page
        f.gate.answer(1, tagged(10, 2));
        QTRY_COMPARE(f.md->items().size(), 2);
        QTRY_COMPARE(f.selection(), QStringLiteral("10"));
        // An automatic selection is set directly, without a label: the last pick's names another record.
        QVERIFY(!f.controller.stageSelectionLabel());
        // A new first page with no rows leaves nothing selected.
        f.controller.reloadStage();
        QCOMPARE(f.gate.count(), 3);
        f.gate.answer(2, tagged(20, 0));
        QTRY_VERIFY(!f.controller.stageSelection());
    }

    // A record asked for from outside (a link, the assistant) that no loaded row holds: a
    // list whose detail loads by id shows it, keeps it over a reload's first page, and lets
    // it go when the stage's records changed (`reloadStage`, as after a delete).
    void aRecordAskedFromOutsideIsShown_data()
    {
        QTest::addColumn<bool>("byId");
        QTest::newRow("detail by id") << true;
        QTest::newRow("detail from the rows") << false;
    }
    void aRecordAskedFromOutsideIsShown()
    {
        QFETCH(bool, byId);
        ListFixture f([byId](MasterDetailSettings &s) {
            s.detailById = byId;
            s.searchOnServer = true;
            withChips(s);
        });
        f.gate.answer(0, tagged(0, 3));
        QTRY_COMPARE(f.selection(), QStringLiteral("0"));
        f.controller.selectInStage(QStringLiteral("77"), QStringLiteral("猫77"));
        QCOMPARE(f.md->askedId(), std::optional<QString>(QStringLiteral("77")));
        auto *detail = qobject_cast<QLabel *>(f.md->detailView());
        QCOMPARE(detail ? detail->text() : QString(), byId ? QStringLiteral("档案 77") : QString());
        // A chip reloads the rows: the asked record stays, or the selection gives way.
        f.controller.filterStage(QStringLiteral("dam"));
        QTRY_COMPARE(f.gate.count(), 2);
        f.gate.answer(1, tagged(10, 2, QStringLiteral("dam")));
        QTRY_COMPARE(f.md->items().size(), 2);
        QTRY_COMPARE(f.selection(), byId ? QStringLiteral("77") : QStringLiteral("10"));
        if (!byId)
            return;
        QCOMPARE(qobject_cast<QLabel *>(f.md->detailView())->text(), QStringLiteral("档案 77"));
        // The list's own click moves on from it as from any record.
        f.clickRow(1);
        QCOMPARE(f.selection(), QStringLiteral("11"));
        QVERIFY(!f.md->askedId());
        f.controller.selectInStage(QStringLiteral("77"));
        f.controller.reloadStage();
        QTRY_COMPARE(f.gate.count(), 3);
        f.gate.answer(2, tagged(10, 2, QStringLiteral("dam")));
        QTRY_COMPARE(f.selection(), QStringLiteral("10"));
    }

    // A record opened from outside while the list shows its gallery (which has no detail):
    // the list goes to rows beside the record's detail and keeps the gallery as its choice.
    void aRecordOpenedFromOutsideLeavesTheGallery_data()
    {
        QTest::addColumn<bool>("beforeTheList");
        QTest::newRow("list made for it") << true;
        QTest::newRow("list already shown") << false;
    }
    void aRecordOpenedFromOutsideLeavesTheGallery()
    {
        QFETCH(bool, beforeTheList);
        Prefs::setListDensity(QStringLiteral("cats"), ListDensity::gallery);
        ListFixture f([beforeTheList](MasterDetailSettings &s) {
            s.densityKey = QStringLiteral("cats");
            s.detailById = true;
            s.onOpen = [](const QJsonObject &) {};
            if (beforeTheList)
                s.controller->selectInStage(QStringLiteral("2"));
        });
        QCOMPARE(f.md->density(), beforeTheList ? ListDensity::standard : ListDensity::gallery);
        f.gate.answer(0, tagged(0, 3));
        QTRY_COMPARE(f.md->items().size(), 3);
        if (!beforeTheList) {
            QTRY_COMPARE(f.selection(), QStringLiteral("0")); // the list's own pick keeps the gallery
            QCOMPARE(f.md->density(), ListDensity::gallery);
            f.controller.selectInStage(QStringLiteral("2"), QStringLiteral("猫2"));
        }
        QCOMPARE(f.selection(), QStringLiteral("2"));
        QCOMPARE(f.md->density(), ListDensity::standard);
        QTRY_VERIFY(f.md->detailArea()->isVisible());
        QCOMPARE(qobject_cast<QLabel *>(f.md->detailView())->text(), QStringLiteral("档案 2"));
        QCOMPARE(Prefs::listDensity(QStringLiteral("cats")), ListDensity::gallery);
    }

    void listBehindAnotherViewIgnoresTheStage()
    {
        ListFixture f;
        f.gate.answer(0, tagged(0, 3));
        QTRY_COMPARE(f.selection(), QStringLiteral("0"));
        f.controller.dispatch(ViewIntent{QStringLiteral("goods"), {}, ViewSource::rail});
        QVERIFY(!f.md->foreground());
        f.controller.reloadStage();
        f.controller.setStageSearch(QStringLiteral("猫1"));
        f.controller.setPendingPick(QStringLiteral("猫2"));
        QTest::qWait(30);
        QCOMPARE(f.gate.count(), 1);
        QCOMPARE(f.md->query(), QString());
        QVERIFY(f.controller.pendingPick()); // left for the list in front
        QVERIFY(!f.controller.stageSelection());
        // Another view's selection and chip are not this list's: no detail is built for them.
        const int built = f.detailsBuilt;
        f.controller.selectInStage(QStringLiteral("1"), QStringLiteral("猫粮"));
        f.controller.filterStage(QStringLiteral("dam"));
        QTest::qWait(20);
        QCOMPARE(f.detailsBuilt, built);
        QCOMPARE(f.md->visible().size(), 3);

        // Back in front: the navigation cleared the stage, the list selects its first row again.
        f.controller.dispatch(ViewIntent{QStringLiteral("cats"), {}, ViewSource::rail});
        QTRY_COMPARE(f.selection(), QStringLiteral("0"));
        QCOMPARE(qobject_cast<QLabel *>(f.md->detailView())->text(), QStringLiteral("档案 0"));
    }

    void sortMenuMarksTheCurrentOrder()
    {
        ListFixture f([](MasterDetailSettings &s) {
            s.pageSize = 2;
            s.sortOptions = {
                {QStringLiteral("name"), QStringLiteral("名字"),
                 [](const QJsonObject &a, const QJsonObject &b) { return nameOf(a) > nameOf(b); }}};
        });
        f.gate.answer(0, tagged(0, 2));
        QTRY_COMPARE(f.gate.count(), 2);
        QVERIFY(!f.md->sortButton()->isVisible()); // more pages may come
        f.gate.answer(1, tagged(2, 1));
        QTRY_VERIFY(f.md->sortButton()->isVisible());
        std::unique_ptr<QMenu> menu(f.md->makeSortMenu());
        QCOMPARE(menu->actions().size(), 2);
        QVERIFY(menu->actions().at(0)->isChecked());
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("默认排序"));
        auto *entry = qobject_cast<QWidgetAction *>(menu->actions().at(1));
        QVERIFY(entry);
        QCOMPARE(entry->defaultWidget()->height(), 32);
        menu->actions().at(1)->trigger();
        QCOMPARE(visibleIds(*f.md), (QList<int>{2, 1, 0}));
        std::unique_ptr<QMenu> again(f.md->makeSortMenu());
        QVERIFY(again->actions().at(1)->isChecked());
        again->actions().at(0)->trigger();
        QCOMPARE(visibleIds(*f.md), (QList<int>{0, 1, 2}));
        // Reached by Tab, the button opens its menu from the keyboard too.
        QTest::keyClick(f.md->sortButton(), Qt::Key_Space);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        // Inside the menu the arrow keys walk the entries, lit as the pointer lights them,
        // Return picks one and Escape leaves the order as it was.
        auto *open = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(open);
        QWidget *second = qobject_cast<QWidgetAction *>(open->actions().at(1))->defaultWidget();
        const QImage unlit = second->grab().toImage();
        QTest::keyClick(open, Qt::Key_Down);
        QTest::keyClick(open, Qt::Key_Down);
        QCOMPARE(open->activeAction(), open->actions().at(1));
        QVERIFY(second->grab().toImage() != unlit);
        QTest::keyClick(open, Qt::Key_Up);
        QCOMPARE(second->grab().toImage(), unlit);
        QTest::keyClick(open, Qt::Key_Down);
        QTest::keyClick(open, Qt::Key_Return);
        QCOMPARE(f.md->sortKey(), QStringLiteral("name"));
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QTest::keyClick(f.md->sortButton(), Qt::Key_Space);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        open = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QTest::keyClick(open, Qt::Key_Down);
        QTest::keyClick(open, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(f.md->sortKey(), QStringLiteral("name"));
    }

    void detailAreaFollowsTheSelection()
    {
        ListFixture f;
        // Nothing selected and no rows yet: the dossier skeleton.
        QVERIFY(qobject_cast<SkeletonShape *>(f.md->detailView()));
        f.gate.answer(0, tagged(0, 3));
        QTRY_COMPARE(f.selection(), QStringLiteral("0"));
        QCOMPARE(qobject_cast<QLabel *>(f.md->detailView())->text(), QStringLiteral("档案 0"));
        const int built = f.detailsBuilt;
        f.controller.selectInStage(QStringLiteral("0"), QStringLiteral("猫0"));
        QCOMPARE(f.detailsBuilt, built); // the same record again changes nothing
        f.clickRow(1);
        QCOMPARE(f.detailsBuilt, built + 1);
        // A selected record hidden by the search keeps its detail.
        typeText(f.md->searchField(), QStringLiteral("猫2"));
        QCOMPARE(visibleIds(*f.md), QList<int>{2});
        QCOMPARE(qobject_cast<QLabel *>(f.md->detailView())->text(), QStringLiteral("档案 1"));
    }

    void emptyLoadShowsTheSearchMascot()
    {
        ListFixture f;
        f.gate.answer(0, {});
        QTRY_COMPARE(f.md->bodyState(), QStringLiteral("nomatch"));
        auto *empty = f.md->detailView()->findChild<EmptyState *>();
        QVERIFY(empty);
        QCOMPARE(empty->titleText(), QStringLiteral("从左侧选择一只猫查看档案"));
#ifdef Q_OS_MACOS
        QCOMPARE(empty->bodyText(), QStringLiteral("或按 ⌘K 直接搜名字。"));
#else
        QCOMPARE(empty->bodyText(), QStringLiteral("或按 Ctrl+K 直接搜名字。"));
#endif
        QVERIFY(empty->settings().rilo.endsWith(QStringLiteral("search.png")));
        // The body shows whole: the label is as tall as its lines at its width.
        QLabel *body = nullptr;
        for (QLabel *l : empty->findChildren<QLabel *>())
            if (l->text() == empty->bodyText())
                body = l;
        QVERIFY(body);
        QTRY_VERIFY(body->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(body->height() >= body->heightForWidth(body->width()));
    }

    void revalidationAndAddReloadOnlyWhenTheyShould()
    {
        QWidget slot;
        auto *scope = new RevalidateScope(&slot);
        int adds = 0;
        bool addResult = false;
        ListFixture f([&](MasterDetailSettings &s) {
            s.onAdd = [&](QWidget *) -> QCoro::Task<bool> {
                ++adds;
                const bool given = addResult; // co_return of a capture moves from it
                co_return given;
            };
            s.addLabel = QStringLiteral("新增猫咪");
        });
        f.md->setParent(&slot);
        f.md->show();
        f.gate.answer(0, tagged(0, 2));
        QTRY_COMPARE(f.md->items().size(), 2);
        scope->bump();
        QCOMPARE(f.gate.count(), 2);
        f.gate.answer(1, tagged(0, 2));
        QTRY_VERIFY(!f.md->rows()->loading());

        auto *add = f.md->findChild<QWidget *>(QStringLiteral("md-add"));
        QVERIFY(add);
        QCOMPARE(add->toolTip(), QStringLiteral("新增猫咪"));
        QTest::mouseClick(add, Qt::LeftButton);
        QTRY_COMPARE(adds, 1);
        QTest::qWait(20);
        QCOMPARE(f.gate.count(), 2); // the form was dismissed
        addResult = true;
        QTest::mouseClick(add, Qt::LeftButton);
        QTRY_COMPARE(f.gate.count(), 3);

        // Behind another view the stage's revalidation is ignored.
        f.controller.dispatch(ViewIntent{QStringLiteral("goods"), {}, ViewSource::rail});
        scope->bump();
        QCOMPARE(f.gate.count(), 3);
        f.md->setParent(nullptr);
    }

    void hoverButtonsSitOverTheHoveredRowOnly()
    {
        int copies = 0;
        ListFixture f([&copies](MasterDetailSettings &s) {
            auto base = s.rowBuilder;
            s.rowBuilder = [base, &copies](const QJsonObject &row, bool selected) {
                EntityRow r = base(row, selected);
                r.actions = {{QStringLiteral("复制手机号"), [&copies] { ++copies; }, QString(QChar(0xE14D))}};
                return r;
            };
        });
        f.gate.answer(0, tagged(0, 4));
        QTRY_COMPARE(f.md->items().size(), 4);
        MasterDetailListView *list = f.md->listView();
        QTest::mouseMove(list->viewport(), list->rowRect(2).center());
        QTRY_COMPARE(list->hoveredRow(), 2);
        QCOMPARE(list->hoverButtons().size(), 1);
        RowActionButton *b = list->hoverButtons().first();
        QVERIFY(list->rowRect(2).contains(b->geometry()));
        const QString before = f.selection();
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(copies, 1);
        QCOMPARE(f.selection(), before); // the button is not a click on the row
        QTest::mouseMove(list->viewport(), list->rowRect(0).center());
        QTRY_COMPARE(list->hoveredRow(), 0);
        QCOMPARE(list->hoverButtons().size(), 1);
        QVERIFY(list->rowRect(0).contains(list->hoverButtons().first()->geometry()));
        QCOMPARE(list->hoverAmount(0), 1.0); // reduce-motion: at once

        // A reload that brings fewer rows under the pointer leaves no stale hover behind.
        QTest::mouseMove(list->viewport(), list->rowRect(3).center());
        QTRY_COMPARE(list->hoveredRow(), 3);
        f.controller.reloadStage();
        f.gate.answer(1, tagged(0, 2));
        QTRY_COMPARE(f.md->items().size(), 2);
        QVERIFY(list->hoveredRow() < 2);
        f.controller.reloadStage();
        f.gate.answer(2, tagged(0, 4));
        QTRY_COMPARE(f.md->items().size(), 4);
        QTest::mouseMove(list->viewport(), list->rowRect(0).center());
        QTRY_COMPARE(list->hoveredRow(), 0);

        // With motion the new row's wash eases in while the old one's eases out.
        AT::setReduceMotion(false);
        QTest::mouseMove(list->viewport(), list->rowRect(1).center());
        QTRY_COMPARE(list->hoveredRow(), 1);
        QVERIFY(list->hoverAmount(1) < 1.0);
        QVERIFY(list->hoverAmount(0) > 0.0);
        QTRY_COMPARE(list->hoverAmount(1), 1.0);
        QCOMPARE(list->hoverAmount(0), 0.0);
        AT::setReduceMotion(true);
    }

    // Under reduce-motion a chip and a row take their selected look (and a chip its
    // press shrink) at once; with motion they start from the old look and reach
    // the new one after the fade.
    void selectedLooksEaseIn()
    {
        ListFixture f(withChips);
        f.gate.answer(0, tagged(0, 4));
        QTRY_COMPARE(f.selection(), QStringLiteral("0"));
        MasterDetailListView *list = f.md->listView();
        // The pointer below the rows: no row under it.
        QTest::mouseMove(list->viewport(),
                         QPoint(list->viewport()->width() / 2, list->viewport()->height() - 4));
        QTRY_COMPARE(list->hoveredRow(), -1);
        const auto washAt = [list](int row) {
            const QRect r = list->rowRect(row);
            return list->viewport()->grab().toImage().pixelColor(r.left() + 11, r.top() + 6);
        };
        const auto fillOf = [](QWidget *chip) {
            return chip->grab().toImage().pixelColor(chip->width() / 2, 3);
        };
        const QColor selectedWash = washAt(0), plainWash = washAt(2);
        QVERIFY(selectedWash != plainWash);
        QWidget *all = f.md->chips().at(0), *stud = f.md->chips().at(1);
        const QColor onFill = fillOf(all), offFill = fillOf(stud);
        QVERIFY(onFill != offFill);
        // A press shrinks the chip a little until the button comes up (outside: no tap).
        const QImage rest = stud->grab().toImage();
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(10, 13), stud->mapToGlobal(QPointF(10, 13)),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(stud, &down);
        QVERIFY(stud->grab().toImage() != rest);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(-5, -5), stud->mapToGlobal(QPointF(-5, -5)),
                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(stud, &up);
        QCOMPARE(stud->grab().toImage(), rest);
        QCOMPARE(f.controller.stageFilter(), QString());

        f.controller.selectInStage(QStringLiteral("1"));
        QCOMPARE(washAt(1), selectedWash);
        QCOMPARE(washAt(0), plainWash);
        f.controller.filterStage(QStringLiteral("stud"));
        QCOMPARE(fillOf(stud), onFill);
        f.gate.answer(1, tagged(0, 4));
        QTRY_COMPARE(f.md->rows()->loading(), false);

        AT::setReduceMotion(false);
        f.controller.filterStage(QString());
        f.controller.selectInStage(QStringLiteral("2"));
        QCOMPARE(fillOf(all), offFill);
        QCOMPARE(fillOf(stud), onFill);
        QCOMPARE(washAt(2), plainWash);
        QCOMPARE(washAt(1), selectedWash);
        QTRY_COMPARE(fillOf(all), onFill);
        QTRY_COMPARE(fillOf(stud), offFill);
        QTRY_COMPARE(washAt(2), selectedWash);
        QTRY_COMPARE(washAt(1), plainWash);
        AT::setReduceMotion(true);
    }

    void screenshots()
    {
        AT::applyMode(QStringLiteral("dark"));
        ListFixture f([](MasterDetailSettings &s) {
            withChips(s);
            s.densityKey = QStringLiteral("cats");
            s.onAdd = [](QWidget *) -> QCoro::Task<bool> { co_return false; };
            s.groupKeyOf = [](const QJsonObject &r) { return r.value(QStringLiteral("tag")).toString(); };
            s.groupLabelOf = [](const QString &k) {
                return k == QStringLiteral("stud")  ? QStringLiteral("种公")
                       : k == QStringLiteral("dam") ? QStringLiteral("种母")
                                                    : QStringLiteral("待售");
            };
            s.batchActions = [](const QSet<QString> &) {
                return QList<RowAction>{{QStringLiteral("导出"), [] {}, QString(QChar(0xE2A8))}};
            };
        });
        f.md->resize(1100, 720);
        f.gate.answer(0, tagged(0, 12));
        QTRY_COMPARE(f.selection(), QStringLiteral("0"));
        QTest::qWait(50);
        const QString dir = screenshotDir();
        QVERIFY(f.md->grab().save(dir + QStringLiteral("/master_detail_rows.png")));
        // What the rows picture shows: the search box 16 px in from the column's left and top, the
        // density switch (28 px high) 8 px after it; the chips, 26 px high, from 16 px in, 6 px
        // apart, 8 px under the search row; standard rows 64 px apart.
        auto at = [&f](const QWidget *w) { return QRect(w->mapTo(f.md.get(), QPoint(0, 0)), w->size()); };
        const QRect search = at(f.md->searchField()->parentWidget());
        QCOMPARE(search.topLeft(), QPoint(16, 16));
        // In it: 8 px, the 14-px magnifier, 8 px, then the hint's first stroke (its bearing aside).
        const mewstead::test::Drawn rowsShot(f.md.get());
        const QRectF hint = rowsShot.placeOf(u"搜名字"); // cut with "…" at the box's width
        QVERIFY2(!hint.isNull() && qAbs(hint.left() - search.left() - 30) <= 1,
                 qPrintable(QString::number(hint.left() - search.left())));
        const QRect density = at(f.md->densitySwitch());
        QCOMPARE(density.left() - search.right() - 1, 8);
        QCOMPARE(density.height(), 28);
        const QList<QWidget *> chips = f.md->chips();
        QCOMPARE(chips.size(), 4);
        QCOMPARE(at(chips.first()).left(), 16);
        QCOMPARE(at(chips.first()).top() - search.bottom() - 1, 8);
        for (int i = 0; i < chips.size(); ++i) {
            QCOMPARE(at(chips.at(i)).height(), 26);
            if (i > 0)
                QCOMPARE(at(chips.at(i)).left() - at(chips.at(i - 1)).right() - 1, 6);
        }
        const QRect first = f.md->listView()->rowRect(f.md->lines().at(1).row);
        const QRect second = f.md->listView()->rowRect(f.md->lines().at(2).row);
        QCOMPARE(second.top() - first.top(), 64);
        static_cast<MdDensitySwitch *>(f.md->densitySwitch())->pick(ListDensity::gallery);
        QTest::qWait(50);
        QVERIFY(f.md->grab().save(dir + QStringLiteral("/master_detail_gallery.png")));
        // The gallery: as many 188-px pitches as the width inside the grid's 14-px sides (and one
        // more gap) holds; cards 236 px high, 14 px in, 12 px apart in a line and between lines
        // (read narrower too, where a group's four cards take two lines).
        // (The columns follow the viewport's width a turn after it changes.)
        QTRY_COMPARE(f.md->galleryColumnsNow(), (f.md->listView()->viewport()->width() - 28 + 12) / 188);
        f.md->resize(600, 720);
        QTRY_COMPARE(f.md->galleryColumnsNow(), (f.md->listView()->viewport()->width() - 28 + 12) / 188);
        const int inside = f.md->listView()->viewport()->width() - 28;
        // (Two lines of one group: a group's header stands between groups.)
        const QList<MdLine> &lines = f.md->lines();
        qsizetype line = 0;
        while (line + 1 < lines.size() && !(lines.at(line).kind == MdLine::Cards && lines.at(line + 1).kind == MdLine::Cards))
            ++line;
        QVERIFY(line + 1 < lines.size() && lines.at(line).cards.size() >= 2);
        const QRect card = f.md->listView()->rowRect(lines.at(line).cards.at(0));
        const QRect beside = f.md->listView()->rowRect(lines.at(line).cards.at(1));
        const QRect below = f.md->listView()->rowRect(lines.at(line + 1).cards.at(0));
        QCOMPARE(card.left(), 14);
        QCOMPARE(card.height(), 236);
        QCOMPARE(beside.left() - card.right() - 1, 12);
        QCOMPARE(below.left(), card.left());
        QCOMPARE(below.top() - card.bottom() - 1, 12);
        f.md->resize(1100, 720);
        AT::applyMode(QStringLiteral("light"));
        static_cast<MdDensitySwitch *>(f.md->densitySwitch())->pick(ListDensity::compact);
        f.md->update();
        QTest::qWait(50);
        QVERIFY(f.md->grab().save(dir + QStringLiteral("/master_detail_compact_light.png")));
        AT::applyMode(QStringLiteral("dark"));
    }
};

MEWSTEAD_TEST(TestMasterDetail)
#include "test_master_detail.moc"
