#pragma once
// The home dashboard ("overview"), the view the workbench opens on: the KPI
// band, the hot-topics strip, the pregnancy card, four swappable card slots,
// the to-do and week cards and the dock, in one of four layouts picked by the
// width. The to-do list, the empty-shop answer and the hot-strip answer are
// asked once per instance and shared; a failed to-do request is not kept. A
// redraw every 30 s refreshes what depends on the clock without a request.

#include "shared/core/async/async.h"
#include "shared/domain/home/home_rules.h"

#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QHash>
#include <QWidget>

#include <functional>

class QTimer;
class QVBoxLayout;
class QVariantAnimation;
class HomeDashboard;

namespace home {

// Content rebuilt in place on each redraw of the dashboard (and when its slot
// turns compact or back), so loaded cards follow the clock without reloading.
class LiveContent : public QWidget {
    Q_OBJECT
public:
    // `build` is handed the content itself (to find its slot's compact flag).
    // With `changes`, the redraw rebuilds only when its answer differs from the one of the last
    // build (a card whose content moves only with the day, and whose seal must not stamp again).
    LiveContent(std::function<QWidget *(LiveContent *self)> build, QWidget *parent = nullptr,
                std::function<QString()> changes = {});
    void refresh();
    // The 30 s redraw: refresh() unless `changes` says nothing moved.
    void redraw();
    // The compact flag of the slot it sits in, else `fallback`.
    bool compactOr(bool fallback) const;

private:
    std::function<QWidget *(LiveContent *self)> m_build;
    std::function<QString()> m_changes;
    QString m_builtAt;
    QWidget *m_child = nullptr;
};

// One swappable slot: drop target of another slot's index, long-press drag
// source of its own card, and the cross-fade when its card key changes.
class SlotFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kMime = "application/x-mewstead-home-slot";
    SlotFrame(HomeDashboard *dashboard, int index, QWidget *parent = nullptr);
    int index() const { return m_index; }
    QString key() const { return m_key; }
    bool compact() const { return m_compact; }
    bool dragHovered() const { return m_hover; }
    // Puts the card of `key` in; a changed key cross-fades from the old card.
    void setKey(const QString &key);
    // Builds the card of the same key anew, in place (its data changed): no cross-fade.
    void rebuild();
    // The long press that picks the card up (500 ms).
    QTimer *pressTimer() const { return m_press; }
    void startDrag();

protected:
    void resizeEvent(QResizeEvent *) override;
    void paintEvent(QPaintEvent *) override;
    void dragEnterEvent(QDragEnterEvent *) override;
    void dragMoveEvent(QDragMoveEvent *) override;
    void dragLeaveEvent(QDragLeaveEvent *) override;
    void dropEvent(QDropEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void childEvent(QChildEvent *) override;

private:
    void setHover(bool on);
    void watch(QObject *o);
    void placeCard();
    QPointer<HomeDashboard> m_dash;
    int m_index;
    QString m_key;
    bool m_compact = false;
    bool m_hover = false;
    qreal m_hoverT = 0;
    QVariantAnimation *m_hoverAnim;
    QPointer<QWidget> m_card;
    QTimer *m_press;
    QPoint m_pressPos;
    bool m_dragging = false;
    QPixmap m_leftBehind;
};

// The entrance of a card: invisible during the delay, then over 600 ms it
// fades in while rising from 4.5 % of its height below. Painted from grabs of
// the card; plays once per instance.
class FadeUp : public QWidget {
    Q_OBJECT
public:
    FadeUp(QWidget *child, int delayMs, QWidget *parent = nullptr);
    bool running() const;
    QWidget *child() const { return m_child; }
    // Ends the entrance at once (screenshots, tests).
    void finish();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    void place();
    QWidget *m_child;
    QVariantAnimation *m_anim;
    qreal m_t = 0;
    qreal m_start;
};

// The pulsing marker of a pregnancy; it runs only while shown.
class BreathingDot : public QWidget {
    Q_OBJECT
public:
    explicit BreathingDot(const QColor &color, QWidget *parent = nullptr);
    bool animating() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    QColor m_color;
    QVariantAnimation *m_anim;
};

// The today ring: 48 track dots and the arc clockwise from the top.
class RingPainter : public QWidget {
    Q_OBJECT
public:
    RingPainter(qreal progress, qreal side, QWidget *parent = nullptr);
    qreal progress() const { return m_progress; }
    // The arc's start and span in 1/16 degree, as drawArc takes them.
    static std::pair<int, int> arcAngles(qreal progress);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    qreal m_progress;
};

} // namespace home

class HomeDashboard : public QWidget {
    Q_OBJECT
public:
    explicit HomeDashboard(QWidget *parent = nullptr);
    ~HomeDashboard() override;

    // The redraw period (30 s); tests shorten or drive it by hand.
    static void setRedrawPeriodForTests(int ms);

    const QStringList &slots() const { return m_slots; }
    home::Layout layoutKind() const { return m_layout; }
    bool showsIntro() const { return m_intro != nullptr; }
    int todoReloads() const { return m_todoReload; }
    int financeReloads() const { return m_finReload; }
    QTimer *redrawTimer() const { return m_timer; }
    home::SlotFrame *slotFrame(int index) const;
    // The block of cards (inside the scroll area for the scrolling layouts).
    QWidget *block() const { return m_block; }

    void applySlots(const QStringList &slots);
    void swapSlots(int a, int b);
    // The preset menu's entries: label, value and whether it is marked.
    struct PresetItem {
        QString label;
        QString value;
        bool marked = false;
    };
    QList<PresetItem> presetItems() const;
    void choosePreset(int index);

    // Shared answers, each asked once (a failed to-do request is forgotten).
    QCoro::Task<QList<TodoItem>> todos();
    void reloadTodos();
    void reloadFinance();
    // The herd's figures (the KPI band; with `plans` the pregnancy card too) read again in place.
    void reloadHerd(bool plans);
    int herdReloads() const { return m_herdReload; }
    QCoro::Task<bool> emptyShop();
    QCoro::Task<home::HotStrip> hotStrip();

    // A redraw as the 30 s timer does it.
    void tick();
    // The card of a key for a slot.
    QWidget *buildMod(const QString &key, bool compact);
    // Registers content that the redraw rebuilds.
    void follow(home::LiveContent *content);
    // The last text a figure of the KPI band showed, by its view id: a band built again (a reload,
    // the 30 s redraw) starts each figure there, so a changed value rolls instead of appearing.
    std::optional<QString> shownFigure(const QString &key) const { return m_shownFigures.value(key); }
    void setShownFigure(const QString &key, const QString &text) { m_shownFigures.insert(key, text); }

Q_SIGNALS:
    void redrawn();

protected:
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    QCoro::Task<> decide();
    void relayout(bool force = false);
    void rebuildTodoCards();
    void showIntro();
    QWidget *dock();
    void openPresetMenu(QWidget *anchor);

    QStringList m_slots;
    int m_finReload = 0;
    int m_todoReload = 0;
    QTimer *m_timer;
    async::Shared<QList<TodoItem>> m_todos;
    int m_todosGen = 0;
    async::Shared<bool> m_empty;
    async::Shared<home::HotStrip> m_hot;
    home::Layout m_layout = home::Layout::wide;
    bool m_laidOut = false;
    QVBoxLayout *m_root;
    QPointer<QWidget> m_page;
    QPointer<QWidget> m_block;
    QPointer<QWidget> m_intro;
    QList<QPointer<home::LiveContent>> m_live;
    // Parts kept across layouts.
    QPointer<QWidget> m_kpi, m_hotStrip, m_queen, m_week, m_todo, m_dock;
    int m_herdReload = 0;
    QHash<QString, std::optional<QString>> m_shownFigures;
    QList<QPointer<home::SlotFrame>> m_slotFrames;
};

QWidget *overviewView(QWidget *context, const QJsonObject &params);
