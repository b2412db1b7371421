#pragma once
// The audio tab: the cat's music library by mood, previews, the film's track or
// none, a track written by AI, the chosen track's settings, beat sync, and the
// clips' original sound. Its one own state is the mood filter, set when the tab
// is made (the current track's mood, else the purpose template's) and changed
// only by the mood chips. The list is built again on every change of the
// session it shows, but the chosen track's settings (`GeMusicParams`) stay the
// same widget across builds and keep themselves current, so a slider being
// dragged is never taken down; they show while the film has music.

#include "desktop/features/growth_video/editor/tabs/ge_tab_view.h"
#include "shared/domain/growth/growth_music.h"

#include <functional>
#include <optional>

// What the tab reads of the session at one build.
struct GeAudioState {
    QList<GrowthMusic> library;
    std::optional<GrowthMusic> current; // the library entry of the film's track
    std::optional<qint64> musicId;      // the film's track, none without music
    bool keepOriginal = true;
    QString templateMood = QStringLiteral("warm");
    std::optional<qint64> previewing;
    std::optional<GrowthMusicJob> job;
    std::function<bool(qint64)> beatsOf;

    static GeAudioState of(const DeskGrowthEditorController *c);
};

// The mood filter a tab starts with.
QString geInitialMood(const GeAudioState &s);
// The entries listed under a mood, in the library's order.
QList<GrowthMusic> geTracksOf(const QList<GrowthMusic> &library, const QString &mood);
// Duration (m:ss, whole seconds), "可卡点", "我的", joined by " · ".
QString geTrackMeta(const GrowthMusic &entry, bool beats);
// "保留小猫原声" with its switch: inert and on without music.
QWidget *geKeepOriginalRow(DeskGrowthEditorController *c);

class GeMusicParams;

class GeAudioTab : public GeTabView {
    Q_OBJECT
public:
    // `source` reads the session (empty: `GeAudioState::of`).
    explicit GeAudioTab(DeskGrowthEditorController *controller, std::function<GeAudioState()> source = {},
                        QWidget *parent = nullptr);
    const QString &mood() const { return m_mood; }
    void setMood(const QString &mood);
    // The chosen track's settings, kept across builds (hidden without music).
    GeMusicParams *params() const { return m_params; }

protected:
    void build(QVBoxLayout *column) override;

private:
    GeAudioState read() const;
    QWidget *track(const GrowthMusic &entry, const GeAudioState &s);
    QWidget *aiRow(const GeAudioState &s);
    std::function<GeAudioState()> m_source;
    QString m_mood;
    QWidget *m_paramsBox = nullptr; // the divider over the settings, and the settings
    GeMusicParams *m_params = nullptr;
    QWidget *m_tail = nullptr; // beat sync, the original sound and the closing note, built with the list
};
