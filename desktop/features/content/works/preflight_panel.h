#pragma once
// The last check of a video work before the service composes it: the title,
// the shots that have a clip (reorderable, with their spoken lines and
// durations), the caption style, the voice and the music, an estimate of the
// finished length and the compose button. Edits go back to the work's script
// after a short delay, one save at a time (a newer script replaces a waiting
// one, and a save still waiting when the panel goes away is sent at once).
//
// The panel reads the work once, when it is made; the opener hands in the new
// clip list after a swap or a drop (`setClips`), and the panel keeps its own
// script, order, title and choices.

#include "shared/core/json/ordered_value.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QVBoxLayout;
class ScriptSaver;
class SaveTimer;
class TextController;
enum class MediaKind;
struct MediaPick;

// What tests replace: the save delays' timers, the music job's polls and the media picker.
struct PreflightSeams {
    std::function<std::unique_ptr<SaveTimer>()> saveTimers; // none: real timers
    int bgmPollMs = 4000;
    int bgmPolls = 45;
    std::function<QCoro::Task<std::optional<MediaPick>>(QWidget *context, MediaKind kind, QString title)> pickMedia;
    static PreflightSeams &instance();
};

class PreflightPanel : public QWidget {
    Q_OBJECT
public:
    PreflightPanel(qint64 id, const QJsonObject &project, const ojson::Map &script, QList<QJsonObject> clips,
                   std::function<void()> onComposed, std::function<void()> onChanged, QWidget *parent = nullptr);
    ~PreflightPanel() override;

    void setClips(QList<QJsonObject> clips);
    // A row dragged from list position `from` to `to` (counted before it was taken out).
    void moveRow(int from, int to);
    void setChoice(const QString &row, const QString &key); // "caption", "voice" or "music"
    QCoro::Task<> compose();
    QCoro::Task<> swapClip(qint64 shotNo);
    QCoro::Task<> dropClip(qint64 shotNo);
    // "去审片台细调": the review desk, showing the choices made here.
    QCoro::Task<> toReview();

    // The work's title as the last save wrote it (the first of the script's titles).
    QString savedTitle() const;
    QString caption() const { return m_caption; }
    QString voiceMode() const { return m_voiceMode; }
    QString bgmMode() const { return m_bgmMode; }
    bool composing() const { return m_composing; }
    bool saving() const { return m_saving > 0; }
    // Edits not yet taken by the service: waiting, in flight, or a failed last save.
    bool dirty() const;
    // The shot numbers in their current order.
    QList<qint64> order() const;
    QString lengthHintText() const;

Q_SIGNALS:
    void changed();

private:
    struct Row;
    std::optional<QJsonObject> clipOf(const ojson::Map &shot) const;
    TextController *sayCtl(qint64 no, const ojson::Map &shot);
    QByteArray saveBody();
    void scheduleSave(int delayMs);
    void setSaving(int delta);
    void rebuildRows();
    void refreshRow(qint64 no);
    void refreshHints();
    void refreshChoices();
    void refreshCompose();
    QWidget *buildRow(int position, const ojson::Map &shot, const QJsonObject &clip);
    QWidget *durCell(qint64 no, const ojson::Map &shot);
    QWidget *choiceRow(const QString &row);
    QCoro::Task<QString> generateBgm();
    // The AI music's address, or none once a toast has said the film goes without music.
    QCoro::Task<std::optional<QString>> aiMusicOrNone();

    qint64 m_id = 0;
    ojson::Map m_script;
    QList<ojson::Map> m_shots;
    QList<QJsonObject> m_clips;
    TextController *m_title = nullptr;
    QMap<qint64, TextController *> m_say;
    QString m_caption = QStringLiteral("karaoke");
    QString m_voiceMode = QStringLiteral("tts");
    QString m_bgmMode = QStringLiteral("ai");
    QString m_lastBgmUrl;
    QString m_lastBgmLabel;
    std::function<void()> m_onComposed;
    std::function<void()> m_onChanged;
    std::unique_ptr<ScriptSaver> m_saver;
    int m_saving = 0;
    bool m_composing = false;
    bool m_generatingBgm = false;
    std::optional<qint64> m_swapping;

    QVBoxLayout *m_rows = nullptr;
    QWidget *m_rowBox = nullptr;
    QMap<qint64, QPointer<QWidget>> m_durCells; // shot number → its cell's holder
    QPointer<QLabel> m_saveState;
    QPointer<QLabel> m_hint;
    QPointer<QLabel> m_missing;
    QPointer<QWidget> m_choices;
    QPointer<QWidget> m_composeHolder;
};
