#pragma once
// The shoot board of one content project ("creationShoot"): the project's
// storyboard as one clip slot per shot, the ways to fill them (upload, drop,
// batch recovery, provisioning, AI fill), and the project's edit list kept in
// the editor that saves script and compose config back. The editor is shared
// with any other board of the same project (EditorRegistry).
//
// Every draw goes through the latest answer: the growth-video guard for a
// project made in the growth editor, else the editor brought up to date (a
// clean editor without history takes a changed service document one turn
// later; local edits are never overwritten), then the frame. Busy marks and
// the drag-over shot change the slots in place, so a drag in progress never
// loses its drop target. Every asynchronous step checks the board still lives.

#include "shared/data/services/content/content_host_service.h"
#include "shared/domain/content/editing/editor_registry.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class ClipSlot;
class ReviewDesk;
class QLabel;
class QGridLayout;
class QTimer;
class QScrollArea;
template <typename T> class AsyncBox;

class ShootBoard : public QWidget {
    Q_OBJECT
public:
    ShootBoard(QString id, QString title, QString mode, QWidget *parent = nullptr);
    ~ShootBoard() override;

    const QString &projectId() const { return m_id; }
    const QString &mode() const { return m_mode; }
    int reloadCounter() const { return m_reload; }
    // Reloads the project; while files are dragged over a slot the reload waits for the
    // drag to end (a new frame would take the drop target away under the drag).
    void bumpReload();
    EditorController *editor() const { return m_editor.get(); }
    const QList<QJsonObject> &clips() const { return m_clips; }
    std::optional<QJsonObject> clipOf(qint64 shotNo) const;
    QString clipSig() const;
    bool polling() const { return m_poll != nullptr; }
    bool isUploading(qint64 no) const { return m_uploading.contains(no); }
    bool isAiBusy(qint64 no) const { return m_aiBusy.contains(no); }
    std::optional<qint64> dragOverShot() const { return m_dragOver; }
    // True once the growth-video guard is all the board shows.
    bool guarded() const { return m_guarded; }
    // The failure that stopped the editor from being built (an unreadable config).
    const QString &editorError() const { return m_editorError; }
    QList<ClipSlot *> slots_() const;
    int slotColumns() const { return m_columns; }
    static int columnsFor(int width) { return width > 720 ? 3 : 2; }

    // The board's actions (the slots, the top bar and the dialogs call them).
    QCoro::Task<> uploadTo(qint64 no);
    QCoro::Task<> uploadFileTo(qint64 no, QString path, QString name);
    QCoro::Task<> clearClip(qint64 clipId);
    QCoro::Task<> openFocus(qint64 no, QString cover);
    QCoro::Task<> abandon();
    QCoro::Task<> compose();
    void startPoll();
    QCoro::Task<> aiFill(qint64 no, std::optional<QString> photo);
    QCoro::Task<> aiFillFromLocalImage(qint64 no, QString path, QString name);
    QCoro::Task<> aiScene(qint64 no, QString visual);
    QCoro::Task<std::optional<QString>> askMotionPrompt(qint64 no);
    void fireClipAnalyze(const QJsonObject &answer, const QString &snapshot);
    QCoro::Task<> openBatch();
    QCoro::Task<> openProvision();
    // The script's shot maps of the last answer, in order.
    const QList<QJsonObject> &shotMaps() const { return m_shotMaps; }

    // Files dropped on the slot of `no` at `localPos` in `target`'s coordinates.
    void dropOn(qint64 no, const QList<QUrl> &urls, const QWidget *target, QPointF localPos);
    void setDragOver(std::optional<qint64> no);

    // The review desk (review mode only).
    ReviewDesk *desk() const { return m_desk; }

    // The texts of the shoot body's main button and the count.
    QString mainLabel() const;
    QString countText() const;
    // Every shot of the script has a clip (and there is one at least).
    bool complete() const { return m_shotCount >= 1 && m_missingShots == 0; }

Q_SIGNALS:
    // After every draw of the board (tests wait for it).
    void drawn();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    friend class ReviewDesk;
    QCoro::Task<ContentProjectAnswer> load();
    QWidget *draw(const ContentProjectAnswer &answer);
    QWidget *guardView(const QJsonObject &project);
    QWidget *frame(const ContentProjectAnswer &answer);
    QWidget *shootBody(const ContentProjectAnswer &answer);
    bool syncEditor(const ContentProjectAnswer &answer);
    EdlDoc docOf(const ContentProjectAnswer &answer) const;
    QCoro::Task<> applyPersonaDefaults(EditorRegistry::Handle editor);
    void releaseEditorLater();
    void markUploading(qint64 no, bool on);
    void markAiBusy(qint64 no, bool on);
    void refreshSlots();
    // Follows edits made elsewhere (the project's other board): the slots' focus marks, once a turn.
    void followEditor();
    void layoutSlots();
    QCoro::Task<> pollTick();
    QCoro::Task<> runAiFill(qint64 no, QString photo, QString motion);
    QString pathOf(const QString &tail = {}) const;

    QString m_id;
    QString m_title;
    QString m_mode;
    int m_reload = 0;
    QSet<qint64> m_uploading;
    QSet<qint64> m_aiBusy;
    QTimer *m_poll = nullptr;
    EditorRegistry::Handle m_editor;
    QString m_editorProject;
    bool m_hadConfig = false;
    bool m_captionByHand = false;
    // The caption the merchant's persona gives a project without a compose config: shown, never
    // saved by itself (the first real edit's save carries it). Empty until the persona answered.
    QString m_personaCaption;
    bool m_personaAsked = false;
    QList<QJsonObject> m_clips;
    QList<QJsonObject> m_shotMaps;
    std::optional<qint64> m_dragOver;
    bool m_guarded = false;
    QString m_editorError;
    int m_shotCount = 0;
    int m_missingShots = 0;
    QString m_status;
    int m_columns = 2;
    AsyncBox<ContentProjectAnswer> *m_box = nullptr;
    QPointer<QWidget> m_slotArea;
    QPointer<QObject> m_viewport; // the slot scroll's viewport, whose width sets the columns
    QPointer<QGridLayout> m_grid;
    QList<QPointer<ClipSlot>> m_slots;
    QMetaObject::Connection m_uploadDone;
    QMetaObject::Connection m_editorChanged;
    bool m_refreshQueued = false;
    bool m_reloadAfterDrag = false;
    ReviewDesk *m_desk = nullptr;
};

// The view builders of "creationShoot" and "creationReview".
QWidget *creationShootView(QWidget *context, const QJsonObject &params);
QWidget *creationReviewView(QWidget *context, const QJsonObject &params);
