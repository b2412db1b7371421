#pragma once
// The strips around the editor's timeline: the timeline bar above it (split,
// duplicate, freeze frame, delete, "加素材", the film's clip count and length,
// zoom out, zoom in, "适合"), the caption hint over the preview, and the
// timeline area (the bar over the timeline in its vertical scroll box), which
// is what the desk places in its timeline region.

#include <QPointer>
#include <QWidget>
#include <functional>

class DeskGrowthEditorController;
class GeDeskTimeline;
class QLabel;
class QScrollArea;

// Deletes what is selected, by its kind (the voice-over and nothing: nothing).
void geDeleteSelection(DeskGrowthEditorController *c);

class GeTimelineBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 38;
    GeTimelineBar(DeskGrowthEditorController *controller, QPointer<GeDeskTimeline> timeline, QWidget *parent = nullptr);
    // How many times the split button was built.
    int splitBuilds() const { return m_splitBuilds; }
    // How many times the row was built (a revision that changes none of its buttons only sets the summary).
    int rowBuilds() const { return m_rowBuilds; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void rebuild();
    void rebuildSplit();
    void watchPlayer();
    QPointer<DeskGrowthEditorController> m_c;
    QPointer<GeDeskTimeline> m_timeline;
    QPointer<QObject> m_player;
    QWidget *m_row = nullptr;
    QWidget *m_splitSlot = nullptr;
    QLabel *m_summary = nullptr;
    QString m_splitKey;
    // What the buttons other than split show: the row is built again only when it changes.
    QString m_rowKey;
    int m_splitBuilds = 0;
    int m_rowBuilds = 0;
};

// The line over the preview that says which clips still lack captions; hidden when nothing does.
// It sits in its parent, at most 520 px wide, centred, 10 px from the top and 12 px from the sides.
class GeCaptionHint : public QWidget {
    Q_OBJECT
public:
    GeCaptionHint(DeskGrowthEditorController *controller, std::function<void()> openText, QWidget *parent);
    QString message() const { return m_message; }
    QString action() const { return m_action; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void rebuild();
    void place();
    QPointer<DeskGrowthEditorController> m_c;
    std::function<void()> m_openText;
    QPointer<QObject> m_parentWatch;
    QWidget *m_bar = nullptr;
    QString m_message, m_action;
};

// The timeline bar over the timeline, which scrolls up and down in the kit's scroll area.
class GeTimelineArea : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(const QString &)> onEditText;
        std::function<void()> onCover;
        std::function<void(int)> onJunction;
        // Every press anywhere in the area (the desk takes the keyboard focus).
        std::function<void()> onPress;
    };
    GeTimelineArea(DeskGrowthEditorController *controller, Hooks hooks, QWidget *parent = nullptr);
    GeDeskTimeline *timeline() const { return m_timeline; }
    GeTimelineBar *bar() const { return m_bar; }
    QScrollArea *scroll() const { return m_scroll; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    std::function<void()> m_onPress;
    GeDeskTimeline *m_timeline = nullptr;
    GeTimelineBar *m_bar = nullptr;
    QScrollArea *m_scroll = nullptr;
};
