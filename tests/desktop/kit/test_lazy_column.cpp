#include "desktop/kit/lists/lazy_column.h"
#include "tests/support/test_registry.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// An entry of a fixed height that counts how often it was built.
struct Entries {
    QList<int> builds;
    QList<int> heights;
    int costMs = 0; // how long a build takes, past any budget

    explicit Entries(int count)
    {
        for (int i = 0; i < count; ++i) {
            builds.append(0);
            heights.append(30 + (i % 3) * 10); // 30, 40, 50: the estimate (40) is off both ways
        }
    }

    void fill(LazyColumn &column)
    {
        for (int i = 0; i < builds.size(); ++i)
            column.append(
                [this, i] {
                    ++builds[i];
                    if (costMs > 0)
                        QThread::msleep(costMs);
                    auto *l = new QLabel(QString::number(i));
                    l->setObjectName(QStringLiteral("entry-%1").arg(i));
                    l->setFixedHeight(heights.at(i));
                    return l;
                },
                40);
    }
};

struct Scrolled {
    QScrollArea area;
    LazyColumn *column = new LazyColumn(4);

    explicit Scrolled(Entries &entries, int budgetMs = 0)
    {
        column->setBuildBudgetMs(budgetMs);
        area.resize(300, 200);
        auto *content = new QWidget;
        auto *v = new QVBoxLayout(content);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(column);
        area.setWidget(content);
        area.setWidgetResizable(true);
        entries.fill(*column);
        area.show();
    }

    // The entries that overlap the viewport.
    QList<int> inView() const
    {
        QList<int> out;
        const QRect view(column->mapFrom(area.viewport(), QPoint(0, 0)), area.viewport()->size());
        for (int i = 0; i < column->count(); ++i)
            if (column->entryRect(i).intersects(view))
                out.append(i);
        return out;
    }
};

} // namespace

class TestLazyColumn : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In a scroll area: what is in view is built at once, half a screen around it one
    // turn later, the rest never until scrolled to; once built, an entry sits where
    // the column says, one under the other.
    void buildsWhatComesIntoView()
    {
        Entries entries(200);
        Scrolled s(entries);
        QVERIFY(QTest::qWaitForWindowExposed(&s.area));
        const QList<int> first = s.inView();
        QVERIFY(!first.isEmpty());
        for (int i : first)
            QVERIFY2(s.column->built(i), qPrintable(QString::number(i)));
        QTRY_VERIFY(s.column->builtCount() > first.size());
        QVERIFY(s.column->builtCount() < 40);
        QVERIFY(!s.column->built(199));

        s.area.verticalScrollBar()->setValue(s.area.verticalScrollBar()->maximum());
        QTRY_COMPARE(s.area.verticalScrollBar()->value(), s.area.verticalScrollBar()->maximum());
        QTRY_VERIFY(s.column->built(199));
        for (int i : s.inView())
            QVERIFY2(s.column->built(i), qPrintable(QString::number(i)));
        // Measured heights replace the estimates: the column ends at the last entry.
        QTRY_COMPARE(s.column->height(), s.column->entryRect(199).bottom() + 1);
        int y = 0;
        for (int i = 0; i < s.column->count(); ++i) {
            const QRect r = s.column->entryRect(i);
            QCOMPARE(r.top(), y);
            if (QWidget *w = s.column->built(i)) {
                QCOMPARE(w->geometry(), r);
                QCOMPARE(r.height(), entries.heights.at(i));
                QVERIFY(w->isVisible());
            }
            y = r.bottom() + 1 + 4;
        }
        for (int b : entries.builds)
            QVERIFY(b <= 1);
    }

    // One entry built again leaves the others as they were.
    void rebuildsOneEntry()
    {
        Entries entries(20);
        Scrolled s(entries);
        QVERIFY(QTest::qWaitForWindowExposed(&s.area));
        QTRY_VERIFY(s.column->built(0) && s.column->built(1));
        QWidget *second = s.column->built(1);
        entries.heights[0] = 70;
        s.column->rebuild(0);
        QCOMPARE(entries.builds.at(0), 2);
        QCOMPARE(entries.builds.at(1), 1);
        QCOMPARE(s.column->built(1), second);
        QCOMPARE(s.column->findChildren<QLabel *>(QStringLiteral("entry-0")).size(), 1);
        QCOMPARE(s.column->built(0)->height(), 70);
        QCOMPARE(second->y(), 74);
    }

    // Entries one each and ranges of one builder keep the order they were appended in, at either
    // end and in the middle of a long range.
    void rangesAndSinglesKeepTheirOrder()
    {
        QScrollArea area;
        area.resize(300, 200);
        auto *column = new LazyColumn(2);
        const auto named = [](const QString &name) {
            auto *l = new QLabel(name);
            l->setObjectName(name);
            l->setFixedHeight(20);
            return l;
        };
        for (int i = 0; i < 3; ++i)
            column->append([named, i] { return named(QStringLiteral("single-%1").arg(i)); }, 20);
        column->appendRange(50'000, [named](int i) { return named(QStringLiteral("range-%1").arg(i)); }, 20);
        column->append([named] { return named(QStringLiteral("last")); }, 20);
        area.setWidget(column);
        area.setWidgetResizable(true);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QCOMPARE(column->count(), 50'004);
        QTRY_COMPARE(column->height(), 50'004 * 22 - 2);
        const auto nameAt = [column](int index) {
            QWidget *w = column->built(index);
            return w ? w->objectName() : QString();
        };
        QTRY_COMPARE(nameAt(0), QStringLiteral("single-0"));
        QCOMPARE(nameAt(3), QStringLiteral("range-0"));
        QScrollBar *bar = area.verticalScrollBar();
        bar->setValue(bar->maximum());
        QTRY_COMPARE(nameAt(50'003), QStringLiteral("last"));
        QCOMPARE(nameAt(50'002), QStringLiteral("range-49999"));
        QCOMPARE(column->built(50'002)->geometry(), column->entryRect(50'002));
        bar->setValue(column->entryRect(25'003).top());
        QTRY_COMPARE(nameAt(25'003), QStringLiteral("range-25000"));
        QVERIFY2(column->builtCount() < 100, qPrintable(QString::number(column->builtCount())));
    }

    // With a budget a turn, entries that cost more than it are built one a turn until all in
    // view are there, each once.
    void aBudgetBuildsTheViewOverTurns()
    {
        Entries entries(200);
        entries.costMs = 3;
        Scrolled s(entries, 1);
        QCOMPARE(s.column->builtCount(), 1);
        QVERIFY(s.inView().size() > 3);
        const auto viewBuilt = [&s] {
            const QList<int> view = s.inView();
            return std::all_of(view.begin(), view.end(), [&s](int i) { return s.column->built(i); });
        };
        QTRY_VERIFY(viewBuilt());
        for (int b : entries.builds)
            QVERIFY(b <= 1);
    }

    // With no scroll area above it nothing would bring an entry into view: all are built.
    void withoutScrollAreaBuildsAll()
    {
        Entries entries(50);
        QWidget window;
        window.resize(300, 200);
        auto *v = new QVBoxLayout(&window);
        auto *column = new LazyColumn(0);
        entries.fill(*column);
        v->addWidget(column);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(column->builtCount(), 50);
    }
};

MEWSTEAD_TEST(TestLazyColumn)
#include "test_lazy_column.moc"
