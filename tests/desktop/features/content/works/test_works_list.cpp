// The works list over the loopback service: first load and refresh, the quiet
// poll while a work is being made, filters and empty states, cards and where a
// tap leads, the growth editor's drafts link, the grid's columns.
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/content/works/work_changes.h"
#include "desktop/features/content/works/works_list.h"
#include "desktop/features/media_wall/media_wall_area.h"
#include "shared/domain/growth/gv_export_records.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/text/clamped_text.h"
#include "tests/desktop/app/backend_fixture.h"
#include "shared/core/async/async.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::OverlayWindow;
using mewstead::test::WindowSetup;

namespace {

QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).object();
}

Answer list(const QJsonArray &rows)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"list", rows}}}});
}

QJsonObject row(const char *project, int filled = 0)
{
    return QJsonObject{{"project", obj(project)}, {"filled", filled}};
}

const char *kComposing = "{'id': 1, 'status': 'composing', 'script': {'title': '早安'}}";
const char *kDone = "{'id': 1, 'status': 'done', 'output_url': 'https://c/v.mp4', 'script': {'title': '早安'}}";

QStringList labelTexts(QWidget *root)
{
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->isVisibleTo(root))
            out << l->text();
    return out;
}

struct Shelf {
    BackendFixture f;
    WorkbenchController controller;
    OverlayWindow win{WindowSetup{.size = QSize(1000, 800)}};
    WorksList *view = nullptr;
    QList<std::pair<qint64, qint64>> growthOpened;
    const QString path = QStringLiteral("/api/admin/content/projects");

    Shelf()
    {
        WorksSeams &s = WorksSeams::instance();
        s = WorksSeams{};
        s.pollMs = 20;
        s.routable = [](const QString &) { return true; };
        s.openGrowthVideo = [this](qint64 cat, qint64 work) { growthOpened.append({cat, work}); };
        controller.registerAsCurrent();
    }
    ~Shelf()
    {
        delete view;
        WorksSeams::instance() = WorksSeams{};
    }
    void open()
    {
        view = new WorksList(&win.w);
        view->resize(1000, 800);
        view->show();
    }
    QList<QWidget *> cards() const
    {
        QList<QWidget *> out;
        for (QWidget *c : view->findChildren<QWidget *>(QStringLiteral("workCard")))
            if (c->isVisibleTo(view))
                out << c;
        return out;
    }
    // The titles of the cards shown, in reading order (by line, then by column).
    QStringList titles() const
    {
        QList<QWidget *> shown = cards();
        std::sort(shown.begin(), shown.end(), [](QWidget *a, QWidget *b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        QStringList out;
        for (QWidget *c : shown)
            out << c->findChild<QLabel *>(QStringLiteral("workTitle"))->text();
        return out;
    }
    QScrollArea *scroll() const { return view->findChild<QScrollArea *>(QStringLiteral("worksScroll")); }
};

} // namespace

class TestWorksList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstLoadShowsTheSkeletonRefreshKeepsTheCards()
    {
        Shelf s;
        s.f.server.on("GET", s.path, list({row("{'id': 3}"), row("{'id': 4}", 2), QJsonObject{{"project", 5}}, 7}));
        s.open();
        QVERIFY(s.view->loading());
        QTRY_COMPARE(s.view->rowCount(), 2); // rows without a project map are dropped
        QVERIFY(!s.view->loading());
        QTRY_COMPARE(s.cards().size(), 2);
        s.f.server.on("GET", s.path, list({row("{'id': 3}")}).held());
        QWidget *refresh = s.view->findChild<QWidget *>(QStringLiteral("worksRefresh"));
        QVERIFY(refresh);
        mewstead::test::tap(refresh);
        QTRY_COMPARE(s.f.server.count(s.path), 2);
        QVERIFY(!s.view->loading());
        QCOMPARE(s.cards().size(), 2);
        s.f.server.releaseHeld();
        QTRY_COMPARE(s.view->rowCount(), 1);
        QVERIFY(!s.view->polling());
    }

    void pollsWhileAWorkIsBeingMade()
    {
        // Loads are not serialised, so the service answers by the stage the test has reached.
        int stage = 0;
        Shelf s;
        s.f.server.on("GET", s.path, [&stage](const mewstead::test::RecordedRequest &) {
            if (stage == 1)
                return Answer::json(QJsonObject{{"error", "服务忙"}}, 500);
            return list({row(stage == 0 ? kComposing : kDone)});
        });
        s.open();
        QTRY_VERIFY(s.view->polling());
        const int first = s.f.server.count(s.path);
        QTRY_VERIFY(s.f.server.count(s.path) > first); // quiet reloads, no skeleton
        QVERIFY(!s.view->loading());
        // A failed quiet reload shows the error and leaves the timer running.
        stage = 1;
        QTRY_COMPARE(s.view->error(), std::optional<QString>(QStringLiteral("服务忙")));
        QVERIFY(s.view->findChild<QWidget *>(QStringLiteral("worksError")));
        QVERIFY(s.view->polling());
        // The next good tick brings the grid back; once nothing is working the poll stops.
        stage = 2;
        QTRY_VERIFY(!s.view->polling());
        QTRY_COMPARE(s.cards().size(), 1);
        QVERIFY(!s.view->error());
        QCOMPARE(s.cards().first()->property("workState").toString(), QStringLiteral("WorkState.done"));
    }

    void aPosterWithoutItsPictureKeepsPolling()
    {
        bool painted = false;
        Shelf s;
        s.f.server.on("GET", s.path, [&painted](const mewstead::test::RecordedRequest &) {
            return list({row(painted ? "{'id': 9, 'kind': 'poster', 'script': {'poster_url': 'https://p/9.jpg'}}"
                                     : "{'id': 9, 'kind': 'poster', 'script': {}}")});
        });
        s.open();
        QTRY_VERIFY(s.f.server.count(s.path) >= 3);
        QVERIFY(s.view->polling());
        painted = true;
        QTRY_VERIFY(!s.view->polling());
    }

    // The answer is read on a worker: a list closed meanwhile is left alone, and a later answer is
    // still taken by a list that lives.
    void aListClosedWhileItsAnswerIsReadIsLeftAlone()
    {
        Shelf s;
        QJsonArray rows;
        for (int i = 1; i <= 3000; ++i)
            rows.append(row("{'id': 1, 'script': {'title': '早安'}}"));
        s.f.server.on("GET", s.path, list(rows));
        s.open();
        auto reading = s.view->load(true);
        QTRY_COMPARE(s.f.server.count(s.path), 2);
        delete s.view;
        s.view = nullptr;
        mewstead::test::await(std::move(reading));
        s.open();
        QTRY_COMPARE(s.view->rowCount(), 3000);
    }

    void failedFirstLoad()
    {
        Shelf s;
        s.f.server.on("GET", s.path, Answer::status(502));
        s.open();
        QTRY_VERIFY(s.view->error());
        QCOMPARE(s.view->error()->left(5), QStringLiteral("加载失败:"));
        QVERIFY(!s.view->loading());
    }

    void filtersAndEmptyStates()
    {
        Shelf s;
        s.f.server.on("GET", s.path, list({row("{'id': 3}"), row(kDone)}));
        s.open();
        QTRY_COMPARE(s.cards().size(), 2);
        mewstead::test::tapInnermost(s.view->findChild<QWidget *>(QStringLiteral("worksChip:已出片")));
        QTRY_COMPARE(s.cards().size(), 1);
        QCOMPARE(s.f.server.count(s.path), 1); // a filter loads nothing
        s.view->setFilter(WorkState::failed);
        QTRY_VERIFY(s.view->findChild<QWidget *>(QStringLiteral("worksEmpty")));
        auto *empty = s.view->findChild<QWidget *>(QStringLiteral("worksEmpty"));
        QVERIFY(labelTexts(empty).contains(QStringLiteral("这个状态下没有作品")));
        QVERIFY(s.cards().isEmpty());

        // No works at all: the first-work message under every filter.
        s.f.server.on("GET", s.path, list({}));
        async::detach(s.view->load());
        QTRY_COMPARE(s.view->rowCount(), 0);
        QTRY_VERIFY(s.view->findChild<QWidget *>(QStringLiteral("worksEmpty")));
        QVERIFY(labelTexts(s.view->findChild<QWidget *>(QStringLiteral("worksEmpty")))
                    .join(QString())
                    .contains(QStringLiteral("还没有作品")));
    }

    void aCardFollowsItsRowAndTheOrderHoldsAcrossChips()
    {
        int stage = 0;
        Shelf s;
        s.f.server.on("GET", s.path, [&stage](const mewstead::test::RecordedRequest &) {
            QJsonArray rows{row("{'id': 1, 'status': 'done', 'output_url': 'https://c/1.mp4', 'script': {'title': '甲'}}"),
                            row(stage == 0 ? "{'id': 2, 'script': {'title': '乙'}}" : "{'id': 2, 'script': {'title': '乙改'}}"),
                            row("{'id': 3, 'status': 'done', 'output_url': 'https://c/3.mp4', 'script': {'title': '丙'}}")};
            if (stage < 2)
                rows.append(row("{'id': 4, 'script': {'title': '丁'}}"));
            return list(rows);
        });
        s.open();
        QTRY_COMPARE(s.titles(), (QStringList{"甲", "乙", "丙", "丁"}));
        mewstead::test::tapInnermost(s.view->findChild<QWidget *>(QStringLiteral("worksChip:已出片")));
        QTRY_COMPARE(s.titles(), (QStringList{"甲", "丙"}));
        mewstead::test::tapInnermost(s.view->findChild<QWidget *>(QStringLiteral("worksChip:全部")));
        QTRY_COMPARE(s.titles(), (QStringList{"甲", "乙", "丙", "丁"}));
        QCOMPARE(s.f.server.count(s.path), 1);

        // A work changed elsewhere: its card shows the change, the others stay as they were made.
        const QPointer<QWidget> first = s.cards().at(0);
        stage = 1;
        workchanges::tellWork(qint64(2), QJsonObject{{"id", 2}});
        QTRY_COMPARE(s.titles(), (QStringList{"甲", "乙改", "丙", "丁"}));
        QVERIFY(first);
        QVERIFY(s.cards().contains(first.data()));

        // A work deleted elsewhere (the growth-video desk deletes its videos): its card goes.
        stage = 2;
        RecordChanges::instance().tellRemoved(RecordChanges::work, QStringLiteral("4"));
        QTRY_COMPARE(s.titles(), (QStringList{"甲", "乙改", "丙"}));
    }

    // A quiet reload with one work changed repaints that card alone: the header, the chips and
    // the other cards stay the widgets they were and are not painted again.
    void aQuietReloadRepaintsOnlyTheChangedCard()
    {
        int stage = 0;
        Shelf s;
        QCursor::setPos(s.win.w.mapToGlobal(QPoint(-50, -50))); // no hover from an earlier tap
        s.f.server.on("GET", s.path, [&stage](const mewstead::test::RecordedRequest &) {
            return list({row("{'id': 1, 'script': {'title': '甲'}}"),
                         row(stage == 0 ? "{'id': 2, 'script': {'title': '乙'}}" : "{'id': 2, 'script': {'title': '乙改'}}")});
        });
        s.open();
        QTRY_COMPARE(s.titles(), (QStringList{"甲", "乙"}));
        const QPointer<QWidget> chip = s.view->findChild<QWidget *>(QStringLiteral("worksChip:全部"));
        const QPointer<QWidget> refresh = s.view->findChild<QWidget *>(QStringLiteral("worksRefresh"));
        const QPointer<QWidget> first = s.cards().at(0);
        QVERIFY(chip && refresh && first);
        QTest::qWait(50); // the first paint done

        struct Paints : QObject {
            QHash<QObject *, int> count;
            bool eventFilter(QObject *o, QEvent *e) override
            {
                if (e->type() == QEvent::Paint)
                    ++count[o];
                return false;
            }
        } paints;
        for (QWidget *w : {chip.data(), refresh.data(), first.data()})
            w->installEventFilter(&paints);
        stage = 1;
        workchanges::tellWork(qint64(2), QJsonObject{{"id", 2}});
        QTRY_COMPARE(s.titles(), (QStringList{"甲", "乙改"}));
        QWidget *changed = s.cards().at(1);
        changed->installEventFilter(&paints);
        changed->update();
        QTRY_VERIFY(paints.count.value(changed) > 0); // paints reach the filter
        QVERIFY(chip && refresh && first);
        QCOMPARE(paints.count.value(chip.data()), 0);
        QCOMPARE(paints.count.value(refresh.data()), 0);
        QCOMPARE(paints.count.value(first.data()), 0);
    }

    // A chip clicked paints the cards as a list opened at that chip with every box drawn afresh:
    // the kept pictures of the frame and the cards' boxes (plain and failed borders) give the same
    // pixels, the rows of the cards cut by the list's bottom edge, over its frame, are drawn afresh,
    // and so are those over a glow under the list's top; a chip makes again only the chips whose
    // selection changed, and a chip and back shows the very cards of the first screen again.
    void aChipPaintsTheCardsAFreshListWould()
    {
        QJsonArray rows;
        for (int i = 1; i <= 14; ++i)
            rows.append(row(QStringLiteral("{'id': %1, 'status': '%2', 'output_url': 'https://c/v.mp4', 'script': {'title': '作品%1'}}")
                                .arg(i)
                                .arg(i % 3 == 0 ? "failed" : (i % 3 == 1 ? "done" : "draft"))
                                .toUtf8()
                                .constData()));
        Shelf s;
        QCursor::setPos(s.win.w.mapToGlobal(QPoint(-50, -50))); // no hover from an earlier tap
        s.f.server.on("GET", s.path, list(rows));
        // A glow under the top of the list, as the dark stage has: the rows over it are drawn afresh.
        struct Glow : QWidget {
            void paintEvent(QPaintEvent *) override
            {
                QPainter p(this);
                QRadialGradient gradient(QPointF(width() / 2.0, 80), 300);
                gradient.setColorAt(0, QColor::fromRgba(0x4010B981));
                gradient.setColorAt(1, QColor::fromRgba(0x0010B981));
                p.fillRect(QRect(0, 0, width(), 380), gradient);
            }
        } glow;
        glow.setParent(&s.win.w);
        glow.setGeometry(0, 0, 1000, 800);
        glow.show();
        // The list's cards as the window shows them, once the chip's paint is done.
        const auto cardsOnScreen = [&s] {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::sendPostedEvents();
            QWidget *port = s.scroll()->viewport();
            const QPoint at = port->mapTo(&s.win.w, QPoint());
            return s.win.w.screen()->grabWindow(s.win.w.winId(), at.x(), at.y(), port->width(), port->height()).toImage();
        };
        const auto chipOf = [&s](const QString &label) {
            return s.view->findChild<QWidget *>(QStringLiteral("worksChip:") + label);
        };
        s.open();
        QTRY_COMPARE(s.cards().size(), 8); // two columns, the fourth line cut by the bottom edge
        const QImage before = cardsOnScreen();
        QList<QPointer<QWidget>> firstCards;
        for (QWidget *card : s.cards())
            firstCards << card;
        for (const QString &label : {QStringLiteral("已出片"), QStringLiteral("全部")}) {
            const int kept = WorksList::keptBoxesPainted();
            const QPointer<QWidget> other = chipOf(QStringLiteral("待素材")); // neither chosen nor let go
            mewstead::test::tapInnermost(chipOf(label));
            QTRY_VERIFY(s.cards().size() > 0 && s.cards().size() == (label == QStringLiteral("全部") ? 8 : 5));
            const QImage chipped = cardsOnScreen();
            QVERIFY(WorksList::keptBoxesPainted() > kept);
            QVERIFY(other && chipOf(QStringLiteral("待素材")) == other.data()); // the chip row is not made again
            if (label == QStringLiteral("全部")) { // the very cards of the first screen, back
                QSet<QWidget *> first;
                for (const QPointer<QWidget> &card : firstCards) {
                    QVERIFY(card); // not let go while hidden
                    first << card.data();
                }
                const QList<QWidget *> back = s.cards();
                QCOMPARE(QSet<QWidget *>(back.begin(), back.end()), first);
            }

            // A list of its own at that chip, every box drawn afresh.
            WorksList *const shown = s.view;
            shown->hide();
            WorksSeams::instance().keepBoxes = false;
            s.open();
            QTRY_COMPARE(s.view->rowCount(), 14);
            if (label != QStringLiteral("全部"))
                mewstead::test::tapInnermost(chipOf(label));
            QTRY_COMPARE(s.cards().size(), label == QStringLiteral("全部") ? 8 : 5);
            const int keptNow = WorksList::keptBoxesPainted();
            const QImage fresh = cardsOnScreen();
            QCOMPARE(WorksList::keptBoxesPainted(), keptNow);
            QCOMPARE(chipped.size(), fresh.size());
            QVERIFY(chipped == fresh);
            if (label == QStringLiteral("全部"))
                QVERIFY(chipped == before);
            delete s.view;
            s.view = shown;
            WorksSeams::instance().keepBoxes = true;
            shown->show();
        }
    }

    void aLongListMakesOnlyTheCardsInView()
    {
        QJsonArray rows;
        for (int i = 1; i <= 300; ++i)
            rows.append(row(QStringLiteral("{'id': %1, 'status': '%2', 'output_url': 'https://c/v.mp4', 'script': {'title': '作品%1'}}")
                                .arg(i)
                                .arg(i % 3 ? "draft" : "done")
                                .toUtf8()
                                .constData()));
        Shelf s;
        s.f.server.on("GET", s.path, list(rows));
        s.open();
        QTRY_VERIFY(!s.cards().isEmpty());
        QCOMPARE(s.titles().first(), QStringLiteral("作品1"));
        const auto made = [&s] { return s.view->findChildren<QWidget *>(QStringLiteral("workCard")).size(); };
        QVERIFY2(made() < 40, qPrintable(QString::number(made())));

        // Scrolled to the end with the wheel: the last works come into view, the first are let go.
        QWidget *port = s.scroll()->viewport();
        for (int i = 0; i < 200 && s.scroll()->verticalScrollBar()->value() < s.scroll()->verticalScrollBar()->maximum(); ++i) {
            QWheelEvent wheel(QPointF(port->width() / 2, port->height() / 2), port->mapToGlobal(QPointF(port->width() / 2, port->height() / 2)),
                              QPoint(), QPoint(0, -1200), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(port, &wheel);
        }
        QTRY_VERIFY(s.titles().contains(QStringLiteral("作品300")));
        QVERIFY(!s.titles().contains(QStringLiteral("作品1")));
        QVERIFY2(made() < 40, qPrintable(QString::number(made())));

        // A chip: from the top of its own list, every card of its state, in order.
        mewstead::test::tapInnermost(s.view->findChild<QWidget *>(QStringLiteral("worksChip:已出片")));
        QTRY_COMPARE(s.titles().first(), QStringLiteral("作品3"));
        QCOMPARE(s.titles().mid(0, 3), (QStringList{"作品3", "作品6", "作品9"}));
        for (QWidget *c : s.cards())
            QCOMPARE(c->property("workState").toString(), QStringLiteral("WorkState.done"));
    }

    // A card's title shows at most two lines, the second ending in "…" at the card's width, and
    // the label is as tall as the lines it shows: never half of a third line.
    void aLongTitleShowsTwoLinesAndAnEllipsis()
    {
        Shelf s;
        s.f.server.on("GET", s.path,
                      list({row("{'id': 4, 'script': {'title': '周末带着三只英短去公园晒太阳,顺便拍一组换季的毛发对比,"
                                "再记下每只的体重和精神,回家后剪成一条给老客户看的成长小片'}}", 2)}));
        s.open();
        QTRY_COMPARE(s.cards().size(), 1);
        // ClampedText has no meta-object of its own: findChild would take any label for one.
        auto *title = dynamic_cast<ClampedText *>(s.cards().first()->findChild<QLabel *>(QStringLiteral("workTitle")));
        QVERIFY2(title, "the title is a label held to a height, which cuts a third line in half");
        QTRY_VERIFY(title->width() > 0);
        const QStringList lines = title->shownLines();
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.last().endsWith(u'…'));
        QCOMPARE(title->height(), title->heightForWidth(title->width()));
    }

    void cardsAndWhereTheyLead()
    {
        Shelf s;
        s.f.server.on("GET", s.path,
                      list({row("{'id': 4, 'script': {'title': '出门'}}", 2),
                            row("{'id': 7, 'cat_ids': [12], 'script': {'source': 'growth'}}", 1),
                            row("{'status': 'done', 'output_url': 'https://c/v.mp4', 'compose_result': {}}")}));
        s.open();
        QTRY_COMPARE(s.cards().size(), 3);
        QWidget *ready = s.cards().at(0);
        QVERIFY(labelTexts(ready).contains(QStringLiteral("已有 2 段素材,可补也可直接出")));
        QVERIFY(labelTexts(ready).contains(QStringLiteral("出片")));
        QVERIFY(labelTexts(ready).contains(QStringLiteral("可出片")));
        mewstead::test::tap(ready);
        QTRY_COMPARE(s.controller.intent().viewId, QStringLiteral("workDetail"));
        QCOMPARE(s.controller.intent().params, (QJsonObject{{"id", 4}, {"title", "出门"}}));

        mewstead::test::tap(s.cards().at(1));
        QTRY_COMPARE(s.growthOpened.size(), 1);
        QCOMPARE(s.growthOpened.first(), (std::pair<qint64, qint64>(12, 7)));

        mewstead::test::tap(s.cards().at(2));
        QTRY_COMPARE(s.controller.intent().viewId, QStringLiteral("publishChannels"));
        QCOMPARE(s.controller.intent().params, (QJsonObject{{"projectId", QJsonValue::Null}}));
    }

    void aCardWhosePlaceIsNotBuiltIsInert()
    {
        Shelf s;
        WorksSeams::instance().routable = [](const QString &id) { return id != QLatin1String("workDetail"); };
        s.f.server.on("GET", s.path, list({row("{'id': 4}", 2), row("{'id': 5}")}));
        s.open();
        QTRY_COMPARE(s.cards().size(), 2);
        QVERIFY(!labelTexts(s.cards().at(0)).contains(QStringLiteral("出片"))); // no next step to press
        QVERIFY(labelTexts(s.cards().at(1)).contains(QStringLiteral("添加素材")));
        mewstead::test::tap(s.cards().at(0)); // the click is delivered at once
        QVERIFY(s.controller.intent().viewId != QLatin1String("workDetail"));
        mewstead::test::tap(s.cards().at(1));
        QTRY_COMPARE(s.controller.intent().viewId, QStringLiteral("creationShoot"));
    }

    void draftsLinkOpensTheChosenDraftInTheEditor()
    {
        int shown = 0;
        std::function<void(const GvDraftSummary &)> choose;
        QList<GrowthEditorOpen> opened;
        {
            Shelf s;
            WorksSeams::instance().showDrafts = [&](QWidget *, std::function<void(const GvDraftSummary &)> open) -> QCoro::Task<> {
                ++shown;
                choose = std::move(open);
                co_return;
            };
            WorksSeams::instance().openGrowthEditor = [&](const GrowthEditorOpen &o) { opened << o; };
            s.f.server.on("GET", s.path, list({row("{'id': 1}")}));
            s.open();
            QTRY_COMPARE(s.cards().size(), 1);
            QWidget *link = s.view->findChild<QWidget *>(QStringLiteral("worksDrafts"));
            QVERIFY(link);
            QCOMPARE(link->toolTip(), QStringLiteral("成长视频剪辑器自动存的草稿"));
            QVERIFY(labelTexts(link).contains(QStringLiteral("成长视频草稿")));
            mewstead::test::tapInnermost(link);
            QTRY_COMPARE(shown, 1);
            GvDraftSummary d;
            d.draftId = 31;
            d.catId = 1001;
            d.catName = QStringLiteral("墨砚");
            choose(d);
            QCOMPARE(opened.size(), 1);
            QCOMPARE(opened.first().catId, 1001);
            QCOMPARE(opened.first().catName, QStringLiteral("墨砚"));
            QCOMPARE(opened.first().source, QStringLiteral("works"));
            QCOMPARE(opened.first().draftId, std::optional<qint64>(31));
        }

        // Without the editor the link is not there.
        Shelf bare;
        WorksSeams::instance().routable = [](const QString &id) { return id != QLatin1String("growthEditor"); };
        bare.f.server.on("GET", bare.path, list({row("{'id': 1}")}));
        bare.open();
        QTRY_COMPARE(bare.cards().size(), 1);
        QVERIFY(!bare.view->findChild<QWidget *>(QStringLiteral("worksDrafts")));
    }

    void gridColumns()
    {
        QCOMPARE(WorksList::columnsFor(1080), 3);
        QCOMPARE(WorksList::columnsFor(1079), 2);
        QCOMPARE(WorksList::columnsFor(720), 2);
        QCOMPARE(WorksList::columnsFor(719), 1);
        Shelf s;
        s.f.server.on("GET", s.path, list({row("{'id': 1}"), row("{'id': 2}"), row("{'id': 3}")}));
        s.open();
        QTRY_COMPARE(s.cards().size(), 3);
        auto *scroll = s.view->findChild<QWidget *>(QStringLiteral("worksScroll"));
        QTRY_VERIFY(s.cards().at(0)->width() > 0);
        const int width = scroll->width();
        const int columns = WorksList::columnsFor(width);
        QCOMPARE(s.cards().at(0)->width(), (width - 40 - 12 * (columns - 1)) / columns);
        QCOMPARE(s.cards().at(1)->y() == s.cards().at(0)->y(), columns > 1);
    }
};
MEWSTEAD_TEST(TestWorksList)

#include "test_works_list.moc"
