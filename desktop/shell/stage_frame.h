#pragma once
// The frame around the current view, in the middle of the workbench page. From
// top to bottom: the header (back button, breadcrumb, the mark of views the
// assistant opened), the read-only banner, the sub-tabs of the current rail
// module and the view itself, kept alive by the keep-alive stage and brought in
// by a short slide. Over it: the update nudge, the companion, the export dock
// and the peek drawer. Every part follows the controller's fields itself; the
// frame keeps nothing but the transition's animation.

#include "desktop/app/workbench/view_intent.h"

#include <QPixmap>
#include <QPointer>
#include <QPointF>
#include <functional>
#include <optional>
#include <QScrollArea>
#include <QWidget>

class WorkbenchController;
class KeepAliveStage;
class PeekDrawer;
class Breadcrumb;
class QHBoxLayout;
class QScrollArea;
class QTimer;
class QVariantAnimation;

// The view brought in: fades in while moving from `from` (fractions of the
// size) to rest, over AT::d(200). The entering view is drawn once into a
// picture that is animated on an opaque cover; the live view shows when it
// ends. The cover stays for the next entrance; its pictures go when one ends.
class StageTransition : public QWidget {
    Q_OBJECT
public:
    explicit StageTransition(QWidget *parent = nullptr);
    KeepAliveStage *stage() const { return m_stage; }

    // Where a switch from one view id to another starts, as fractions of the size.
    static QPointF fromOffset(const QString &oldViewId, const QString &newViewId);
    // Runs the entrance of what the stage shows now; a no-op without motion.
    void animateFrom(QPointF from);
    bool animating() const;
    QPointF lastFrom() const { return m_from; }
    int entrances() const { return m_entrances; }

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void placeStage();
    void dropCover();
    KeepAliveStage *m_stage;
    QPointer<QWidget> m_cover;
    qreal m_t = 1;
    QVariantAnimation *m_anim;
    QPointF m_from{0, 0.012};
    int m_entrances = 0;
};

class StageFrame : public QWidget {
    Q_OBJECT
public:
    explicit StageFrame(WorkbenchController &controller, QWidget *parent = nullptr);

    KeepAliveStage *stage() const;
    StageTransition *transition() const { return m_transition; }
    PeekDrawer *peekDrawer() const { return m_peek; }
    Breadcrumb *breadcrumb() const { return m_crumb; }
    QWidget *backButton() const { return m_back; }
    QWidget *agentPill() const { return m_agentPill; }
    QWidget *banner() const { return m_banner; }
    QScrollArea *subTabs() const { return m_subTabs; }
    QWidget *companion() const { return m_companion; }
    QString bannerText() const;
    // The key the stage shows for the controller's intent now.
    QString currentKey() const { return m_key; }
    // The merchant is being asked about unsaved work before the stage leaves its view.
    bool askingLeave() const { return m_askingLeave; }

    static QString readOnlyText(const std::optional<QString> &role);

    // Room kept free under the view for what floats over the page's bottom edge (the upload
    // chip): the view ends `px` above the stage's bottom.
    void setBodyBottomInset(int px);
    int bodyBottomInset() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void refreshHeader();
    void refreshBanner();
    void refreshSubTabs();
    void refreshBody();
    void refreshCompanion();
    void placeOverlays();
    // The controller's leave guard: a navigation away from a view with unsaved work waits for
    // the merchant's answer (one question at a time; a navigation asked meanwhile is dropped).
    bool holdLeaving(const ViewIntent &next, std::function<void()> leave);

    WorkbenchController &m_controller;
    QWidget *m_header;
    QHBoxLayout *m_headerRow;
    QWidget *m_back = nullptr;
    Breadcrumb *m_crumb;
    QWidget *m_agentPill;
    QWidget *m_banner;
    class QLabel *m_bannerText;
    QScrollArea *m_subTabs;
    QString m_subTabsModule; // the module whose sections the strip shows
    StageTransition *m_transition;
    QPointer<QWidget> m_nudge;
    QPointer<QWidget> m_companion;
    QPointer<QWidget> m_exportDock;
    PeekDrawer *m_peek;
    QString m_key;
    QString m_viewId;
    bool m_askingLeave = false;
};
