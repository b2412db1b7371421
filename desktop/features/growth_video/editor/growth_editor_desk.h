#pragma once
// The view "growthEditor": the full-screen editor of one growth video. It turns
// its parameters into the edit session's arguments, creates its one controller
// (never a QObject child: the controller outlives the view for its closing
// save), reuses it when the stage shows the view again (a new "at" with a
// "focusKey" focuses that material once), retires it when the controller
// leaves (deleted after the next repaint), and on being dropped saves in the
// background for at most 12 s before deleting it. Without a controller it
// shows one of two empty states.
//
// With a controller: the spinner while loading, the failed state, or the
// editor: top bar, read-only banner, tab rail, left panel (tab panel or, in
// the narrow layout, the inspector), the centre (canvas), the wide layout's
// inspector, the resize handle and the timeline area; the export overlay on
// top. Regions placed in resizeEvent. The timeline and inspector come
// with their own screens; until then their places stay empty.
//
// Keys: the desk is the focus root and takes the focus when shown; a press in
// the centre or the timeline area (whose parts take no focus themselves)
// takes it back from a field. It accepts ShortcutOverride for the keys it
// consumes, so workbench shortcuts never see them.

#include "shared/core/gv4/session/gv_session_types.h"

#include <QJsonObject>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <optional>

class DeskGrowthEditorController;
class GeDeskCanvas;
class GeDraftingOverlay;
class GeExportOverlay;
class QKeyEvent;
class QMetaObject;

enum class GeDeskTab { text, audio, voice, style, data, hookEnd, cover };

QString geDeskTabLabel(GeDeskTab tab);
QString geDeskTabName(GeDeskTab tab);
const QList<GeDeskTab> &geDeskTabs();

// The session arguments of the view parameters.
QVariantMap geSessionArgsOf(const QJsonObject &params);
// "catId" as a whole number (a text of digits too); 0 when missing or not a number.
qint64 geCatIdOf(const QJsonObject &params);

// Sizes of one layout pass over the editor area W × H.
struct GeDeskLayout {
    bool wide = false;
    int banner = 0;
    int maxTimeline = 170;
    int timeline = 170;
    int leftWidth = 300;

    static GeDeskLayout of(int w, int h, bool readOnly, std::optional<int> chosenTimeline);
};

// The scope through which any panel below it switches tabs (an ancestor lookup).
class GeTabScope : public QWidget {
    Q_OBJECT
public:
    GeTabScope(std::function<void(GeDeskTab)> goTab, QWidget *parent = nullptr);
    static GeTabScope *maybeOf(const QWidget *inside);
    void goTab(GeDeskTab tab) const;
    // An action opening the text tab.
    std::function<void()> goText() const;

private:
    std::function<void(GeDeskTab)> m_goTab;
};

class GrowthEditorDesk : public QWidget {
    Q_OBJECT
public:
    // How long a dropped view's background save may take before the controller is deleted.
    static inline int closeWaitMs = 12000;

    GrowthEditorDesk(const QJsonObject &params, QWidget *parent = nullptr);
    ~GrowthEditorDesk() override;

    Q_INVOKABLE void setParams(const QJsonObject &params);

    DeskGrowthEditorController *controller() const;
    const QJsonObject &params() const { return m_params; }
    bool active() const { return m_active; }
    GeDeskTab tab() const { return m_tab; }
    bool tabOpen() const { return m_tabOpen; }
    bool inspectorLeft() const { return m_inspectorLeft; }
    std::optional<int> chosenTimeline() const { return m_chosenTimeline; }
    GeDeskLayout layoutNow() const;
    // What shows: "noCat", "closed", "loading", "drafting" (loading under the drafting overlay),
    // "failed", "editor" or "none".
    QString screen() const { return m_screen; }

    void goTab(GeDeskTab tab);
    // A drag of the resize handle by `dy` (down positive).
    void dragTimeline(int dy);
    // The action a key would take ("" = passed on); performs it when `perform`.
    QString onKey(QKeyEvent *event, bool perform = true);
    void openDrafts();
    // Clears the selection and shows the full-screen preview (the key F); nothing without a player.
    void openFullscreen();
    GeDeskCanvas *canvas() const;
    GeDraftingOverlay *draftingOverlay() const;

Q_SIGNALS:
    void rebuilt();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void create();
    void retire();
    // Deletes the retired controllers one turn after the repaint that no longer shows them.
    void deleteRetired();
    void rebuild();
    void rebuildLeft();
    void rebuildRail();
    void placeRegions();
    void followActivity();
    bool typing() const;
    void deleteSelected();
    void grabFocus();
    // Every press inside `root` (and whatever it gains later) gives the keys back to the desk.
    void watchPresses(QWidget *root);
    QWidget *buildBody();
    void editText(const QString &textId);

    QJsonObject m_params;
    QPointer<DeskGrowthEditorController> m_controller;
    bool m_owns = false;
    QList<QMetaObject::Connection> m_watch;
    bool m_active = true;
    GeDeskTab m_tab = GeDeskTab::text;
    bool m_tabOpen = true;
    bool m_inspectorLeft = false;
    bool m_railMarked = false;
    std::optional<int> m_chosenTimeline;
    QString m_screen;
    QList<QPointer<DeskGrowthEditorController>> m_toDelete;

    QWidget *m_base = nullptr;
    GeExportOverlay *m_overlay = nullptr;
    QPointer<GeDraftingOverlay> m_drafting;
    QPointer<GeDeskCanvas> m_canvas;
    // Regions of the editor body (null outside the editor).
    QPointer<QWidget> m_body, m_topBar, m_banner, m_rail, m_left, m_centre, m_inspector, m_handle, m_timeline;
};

QWidget *growthEditorView(QWidget *context, const QJsonObject &params);
