#pragma once
// The review desk of a shoot board ("creationReview"): the review player beside
// (or above) the timeline and the compose settings, the compose area under
// them, the desk's keys, the AI highlight, the save chip and the undo pair of
// the top bar, and the whole-film preview. It is the review-mode part of the
// board's state: it lives as long as the board, keeps the player controller
// (made anew only when the clips really change), the selected shot, the voice
// list and its busy flags, and carries the timeline and the player pane from one
// draw of the board to the next so their own state survives a reload.

#include "desktop/features/content/review/shot_selection.h"
#include "shared/data/services/content/content_host_service.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>
#include <qcoro/qcorotask.h>
#include <utility>

class CreationTimeline;
class EditorController;
class QKeyEvent;
class QWidget;
class ReviewPlayerController;
class ReviewPlayerPane;
class ShootBoard;

class ReviewDesk : public QObject {
    Q_OBJECT
public:
    explicit ReviewDesk(ShootBoard *board);
    ~ReviewDesk() override;

    // The rows under the board's header.
    QWidget *body(const ContentProjectAnswer &answer);
    // The undo/redo pair and the save chip of the top bar.
    QWidget *topControls();
    // Keeps the player controller in step with the board's clips.
    void syncClock();
    // Lets the player controller go (disposed a turn later) and forgets its clip signature:
    // the board's editor it follows was dropped.
    void dropPlayer();

    ReviewPlayerController *player() const;
    int playerEpoch() const { return m_epoch; }
    ShotSelection *selection() { return &m_selection; }
    CreationTimeline *timeline() const;
    ReviewPlayerPane *pane() const;
    std::pair<int, int> counts() const;
    // The key handler of the desk; true when it took the key.
    bool onKey(QKeyEvent *e);
    static bool typingSomewhere();
    void stepShot(int delta);

    // The compose settings' state.
    const QList<std::pair<QString, QString>> &voices() const { return m_voices; }
    const QString &voiceLabel() const { return m_voiceLabel; }
    const QString &defaultVoice() const { return m_defaultVoice; }
    // The voices offered under "音色": the list, and the work's stored voice when the list lacks it.
    QList<std::pair<QString, QString>> voicesShown(const QString &stored) const;
    bool audioUploading() const { return m_audioUploading; }
    bool musicGenerating() const { return m_musicGenerating; }
    QCoro::Task<> loadVoices();
    void reconcileVoice();
    QCoro::Task<std::optional<QString>> pickAudioAndUpload(QString kind);
    QCoro::Task<> generateBgm();
    QCoro::Task<> highlightShot(qint64 no);
    QCoro::Task<> openPreview();

    static QList<std::pair<QString, QString>> builtInVoices();

Q_SIGNALS:
    // The settings' flags or the voices changed: the panel rebuilds.
    void settingsChanged();

private:
    EditorController *editor() const;
    QWidget *playerArea();
    QWidget *settingsPanel();
    QWidget *composeArea(const QJsonObject &project, const QString &status, const QString &output);
    void rebuildSettings();
    void rebuildCompose();

    ShootBoard *m_board;
    QPointer<ReviewPlayerController> m_player;
    QString m_playerSig;
    int m_epoch = 0;
    ShotSelection m_selection;
    QList<std::pair<QString, QString>> m_voices;
    QString m_voiceLabel;
    QString m_defaultVoice;
    bool m_audioUploading = false;
    bool m_musicGenerating = false;
    QPointer<CreationTimeline> m_timeline;
    QPointer<ReviewPlayerPane> m_pane;
    int m_paneEpoch = -1;
    QPointer<QWidget> m_settingsHost;
    QPointer<QWidget> m_composeHost;
    QJsonObject m_project;
    QString m_status, m_output;
};
