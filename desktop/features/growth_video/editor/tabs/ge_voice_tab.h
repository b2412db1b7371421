#pragma once
// The voice tab: the voice-over switch, the voices with their samples, the
// speaking speed, how many lines are ready (and retrying those that failed),
// lengthening clips to fit their lines, and the clips' original sound. It shows
// the document's voice settings and the session's synthesis state and changes
// them only through the session's voice operations.

#include "desktop/features/growth_video/editor/tabs/ge_tab_view.h"
#include "shared/domain/growth/growth_voice_list.h"

#include <functional>

// What the tab reads of the session at one build.
struct GeVoiceState {
    bool on = false;
    QString voiceId;
    qint64 speed = 0;
    QList<GrowthVoiceOption> voices;
    std::pair<qint64, qint64> readiness{0, 0};
    bool synthesizing = false;
    std::pair<qint64, qint64> progress{0, 0};
    QStringList failed;
    std::optional<QString> auditioning;
    bool anySpoken = false; // a text marked to be spoken with a text that is not blank

    static GeVoiceState of(const DeskGrowthEditorController *c);
};

// The readiness row's title.
QString geVoiceStatus(const GeVoiceState &s);

// One voice: its sample button and its name; taps only while the voice-over is on.
class GeVoiceTile : public GvPressable {
    Q_OBJECT
public:
    // `width`: the tile's width in its column; the tile is 3.4 times wider than high.
    GeVoiceTile(const GrowthVoiceOption &voice, bool selected, bool sampling, bool on, int width,
                std::function<void()> pick, std::function<void()> sample, QWidget *parent = nullptr);
    bool selected() const { return m_selected; }
    qreal opacity() const { return m_on ? 1.0 : 0.45; }

protected:
    QString lookKey() const override { return m_name; }
    void paintEvent(QPaintEvent *) override;

private:
    QString m_name;
    bool m_selected, m_on;
};

class GeVoiceTab : public GeTabView {
    Q_OBJECT
public:
    // `source` reads the session (empty: `GeVoiceState::of`).
    explicit GeVoiceTab(DeskGrowthEditorController *controller, std::function<GeVoiceState()> source = {},
                        QWidget *parent = nullptr);
    bool showAll() const { return m_showAll; }

protected:
    void build(QVBoxLayout *column) override;
    bool event(QEvent *e) override;

private:
    std::function<GeVoiceState()> m_source;
    bool m_showAll = false;
};
