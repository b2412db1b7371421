#pragma once
// The mascot 小栗 over the workbench stage: it stands in a corner (12 px from
// the sides and the top, 76 px from the bottom), can be dragged anywhere and
// docked as a small tab at either edge, and remembers where it was. Every half
// hour, at start and whenever the offered update changes, it looks for the
// day's duties and says the most important one not yet said today in a bubble
// whose button goes where the duty is done. A click says the top duty, a
// double click opens the assistant panel, a right click opens its menu. It
// keeps quiet from 22:00 to 07:29 (Beijing time) and for an hour when asked.
//
// The stage lays this widget over its whole area; it takes no pointer events
// itself. What shows (the mascot, the bubble, the tab) are small widgets of
// its own beside it on the stage, just above it (under the export dock and the
// peek drawer), so the stage under them keeps its clicks. It never stands over
// a view's content (a control, a text, a line, a card's edge): with content
// under its place it steps aside to an edge as its tab, looking again as the
// content changes; dropped over content it stands at the nearest free place.

#include "desktop/features/companion/rilo_duty.h"
#include "desktop/features/companion/rilo_rig.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QPropertyAnimation;
class QTimer;
class QVariantAnimation;
class WorkbenchController;

class RiloCompanion : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kH = 96;
    static constexpr qreal kW = 96.0 * 240.0 / 280.0;
    static constexpr int kBubbleMs = 9000;
    static constexpr int kPatrolMs = 1'800'000;
    static constexpr int kHoverMs = 1200;

    RiloCompanion(WorkbenchController &controller, QWidget *stage);
    ~RiloCompanion() override;

    // Where the mascot stands for the stage's size and the state (left, top).
    QPointF place() const;
    // Where it is shown: always `place()`, whatever view the stage shows.
    QPointF shownPlace() const { return m_shown; }
    // Whether a control of the stage's content (not the companion's own parts) would take a
    // click at this stage point.
    bool controlAt(QPoint stagePoint) const;
    // Whether the stage's content shows something in this stage rectangle: a control, or an edge in
    // what the views under the companion draw (a text, a line, a card's border, a figure, a
    // picture); a plain fill between them (a card's empty inside, the room between cards) is free.
    bool contentIn(QRect stageRect) const;
    // True while content lies under the mascot's place: it steps aside to the edge as its tab
    // (its place is kept, and it stands there again once the place is free).
    bool aside() const { return m_aside; }
    // The tab's box on the stage: docked, where it was docked; stepped aside, where it covers no
    // content (narrower than 26 px only in a margin too narrow for it).
    QRectF tabRect() const;
    // Where the bubble stands for a bubble of `size`.
    QPointF bubblePlace(QSizeF size) const;

    bool docked() const { return m_docked; }
    bool dockLeft() const { return m_dockLeft; }
    bool bubbleOn() const { return m_bubbleOn; }
    const QString &bubbleText() const { return m_bubbleText; }
    const QString &bubbleAction() const { return m_bubbleAction; }
    const QList<DutyItem> &duties() const { return m_duties; }
    std::optional<double> posX() const { return m_posX; }
    std::optional<double> posY() const { return m_posY; }
    bool faded() const { return m_faded; }
    bool quietHours() const;
    bool muted() const;
    int warmUps() const { return m_warmUps; }

    RiloRig *rig() const { return m_rig; }
    QWidget *mascot() const { return m_mascot; }
    QWidget *bubble() const { return m_bubble; }
    QWidget *tab() const { return m_tab; }

    // What the rig, the tab and the menu do; public for the tests and the screenshots.
    void onTap();
    void say(const QString &text, const QString &action = {}, std::function<void()> go = {});
    void hideBubble();
    QCoro::Task<> patrol(bool announce = false);
    void warmUp();
    // One menu choice by its value ("todo", "talk", "quiet", "hide", "dock", "reset", "settings").
    void choose(const QString &value);
    // The drag, in stage pixels moved since the last step.
    void dragStart();
    void dragBy(QPointF delta);
    void dragEnd();
    // Opens the menu at a global position.
    void openMenu(QPoint globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    void layoutParts(bool animate);
    void refreshLook();
    void rebuildBubble(std::function<void()> go);
    void refreshTab();
    void runDuty(const DutyItem &item);
    bool covered() const;
    QSizeF stageSize() const;
    bool coversContent(QPointF topLeft) const;
    QList<const QWidget *> ownParts() const;
    QRectF dockedTabRect() const;
    QRectF findAsideTab() const;
    bool isBestTab(const QRectF &tab) const;
    std::optional<QPointF> freePlaceNear(QPointF at) const;
    void stackParts();

    QPointer<WorkbenchController> m_controller;
    QPointer<QWidget> m_stage;
    RiloController *m_ctl;
    // The parts stand on the stage beside this layer, so the stage may delete them first.
    QPointer<QWidget> m_mascot;
    QPointer<RiloRig> m_rig;
    QPointer<QObject> m_rigObject; // the same rig, for the event filter
    QPointer<QWidget> m_bubble;
    QPointer<QWidget> m_tab;
    QPropertyAnimation *m_move = nullptr;
    QVariantAnimation *m_scale = nullptr;
    QVariantAnimation *m_fade = nullptr;

    std::optional<double> m_posX, m_posY;
    bool m_dragging = false;
    bool m_docked = false;
    bool m_aside = false;
    bool m_laying = false;
    QRectF m_asideTab; // where the stepped-aside tab stands, found at the last layout
    bool m_dockLeft = false;
    bool m_inside = false;
    bool m_faded = false;
    bool m_bubbleOn = false;
    QString m_bubbleText;
    QString m_bubbleAction;
    QList<DutyItem> m_duties;
    quint64 m_scans = 0; // the latest scan's number: an older one's answer is dropped
    std::optional<QDateTime> m_mutedUntil;
    int m_warmUps = 0;
    QTimer *m_warmTimer;
    QTimer *m_patrolTimer;
    QTimer *m_hoverTimer;
    QTimer *m_bubbleTimer;
    QPointF m_shown;
    QTimer *m_clearTimer;
    QPointF m_pressAt;
    bool m_pressed = false;
    QPointer<QObject> m_dialogLayer;
};
