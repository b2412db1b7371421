#pragma once
// A column of widgets built only when they come near the screen: for long lists of
// rich cards (each a tree of widgets with their own controls) that a painted
// delegate cannot stand in for. Each entry is a builder and an estimated height;
// the column takes the height of all of them, builds the entries that the nearest
// scroll area shows (and, one turn later, half a screen around), and measures each
// once built. Without a
// scroll area above it, everything is built at once (nothing would scroll it into
// view). An entry can be built again on its own (`rebuild`), so a change to one
// card leaves the others alone. Entries appended to a shown column are placed
// once per turn of the event loop (a column that grows by thousands in a turn
// goes over its entries once), or at once by the layout pass their height starts.
//
//   auto *column = new LazyColumn(10);
//   for (const Item &i : items)
//       column->append([i] { return cardOf(i); }, 140);
//
// A long list of records that one function draws is one range: a builder for all
// of them, not one each (a hundred thousand entries cost their heights alone).
//
//   column->appendRange(int(items.size()), [items](int i) { return cardOf(items.at(i)); }, 140);

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QAbstractScrollArea;
class QTimer;

class LazyColumn : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *()>;
    // Builds the entry `i` of a range, counted from the range's first entry.
    using RangeBuilder = std::function<QWidget *(int i)>;

    explicit LazyColumn(int spacing = 0, QWidget *parent = nullptr);

    void append(Builder build, int estimatedHeight);
    // `count` entries of one builder, after those the column has.
    void appendRange(int count, RangeBuilder build, int estimatedHeight);
    void reserve(int count);
    // Entries built and then left more than a screen away from the view are let go again (their
    // measured height kept), and no margin is built ahead, so a column that the view crosses holds
    // only what is near it. For entries that build all they show from their data (no state of
    // their own to lose).
    void setReleasesFar(bool on) { m_releasesFar = on; }
    // At most this long of building in one turn of the event loop (0: no bound): what is in view
    // and not built then waits for the next turn, so a view that moves on at every turn (a thread
    // following its end while rows pour in) costs a slice of each turn, not all the rows it crosses.
    void setBuildBudgetMs(int ms);
    int count() const { return int(m_heights.size()); }
    // The entry's widget, or null while it is not built.
    QWidget *built(int index) const;
    int builtCount() const;
    // Replaces the entry's widget by a new one now if it is built (else it is built
    // when it comes into view).
    void rebuild(int index);
    // Where an entry sits in the column (estimated while it is not built).
    QRect entryRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    // Where the builders of a stretch of entries come from: one for each entry (`append`), or
    // one for the whole stretch (`appendRange`).
    struct Source {
        int first = 0;
        RangeBuilder range;
        std::vector<Builder> each;
    };

    QWidget *make(int index) const;
    void setHeight(int index, int height, bool &changed);
    int measure(QWidget *w, int width) const;
    void follow();
    void queueSettle();
    // Builds what is in view, measures, and places every built entry.
    void settle();
    int totalHeight() const;

    int m_spacing;
    std::vector<int> m_heights; // measured once built, else the estimate
    qint64 m_heightSum = 0;
    std::vector<Source> m_sources; // in the order of their first entries
    std::map<int, QPointer<QWidget>> m_built;
    QPointer<QAbstractScrollArea> m_area;
    // The viewport watched for resizes, kept as a plain object: its scroll area may already be
    // half destroyed when the viewport's last events come (a window closing), so the filter
    // must not go through m_area.
    QPointer<QObject> m_viewport;
    bool m_settling = false;
    bool m_withMargin = false;
    bool m_marginQueued = false;
    bool m_settleQueued = false;
    bool m_releasesFar = false;
    int m_buildBudgetMs = 0;
    qint64 m_turnBuildNs = 0;      // spent building in this turn of the event loop
    bool m_buildsWaiting = false;  // entries in view wait for the next turn
    QTimer *m_turnEnd = nullptr;   // the turn's end, with a budget
    int m_measuredWidth = -1;
};
