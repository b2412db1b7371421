#pragma once
// The inspector's pane of one clip: its actions (split, replace, duplicate,
// freeze, delete), framing, speed, original sound and the transition into the
// next clip or the end card. Sliders edit live while dragged and commit on
// release; taps commit one step each. The pane keeps its scroll position while
// the same clip stays selected, and scrolls to the transition section once
// each time the transition panel opens on this clip's junction. Only the split
// button follows the playhead.

#include "desktop/features/growth_video/editor/inspector/ge_inspector.h"

#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/model/gv_timeline.h"

#include <QPointer>

class QPropertyAnimation;

class GeClipPane : public GeInspectorPane {
    Q_OBJECT
public:
    GeClipPane(DeskGrowthEditorController *controller, QString clipId, QWidget *parent = nullptr);
    void refresh() override;
    const QString &clipId() const { return m_clipId; }
    bool revealed() const { return m_revealed; }
    // How often the pane scrolled to its transition section.
    int reveals() const { return m_reveals; }

    // The speed a slider position gives: 2^x, snapped to 0.5, 1, 1.5 or 2 within 0.07, two decimals.
    static double speedFromX(double x);
    // The upper end of a fade slider for a clip of `dur` ms: the length capped at 3000 (1 when 0).
    static qint64 fadeMax(qint64 dur);
    // The duration a tapped transition type starts with.
    static qint64 startDuration(const std::optional<GvTransition> &own, const GvTransitionSpec &spec, qint64 cap);

private:
    QWidget *buildActions(int index, const GvClip &clip);
    QWidget *buildFrame(const GvClip &clip);
    QWidget *buildSpeed(const GvClip &clip);
    QWidget *buildAudio(const GvClip &clip);
    QWidget *buildTransition(int index);
    // Every value the transition section is made from.
    QVariantList transitionLook(int index) const;
    QWidget *buildSplit();
    void followPlayhead();
    void maybeReveal(int index);

    QString m_clipId;
    QWidget *m_failed, *m_actions, *m_frame, *m_speed, *m_audio, *m_transition;
    QPointer<QWidget> m_splitHolder;
    bool m_splitOn = false;
    bool m_revealed = false;
    int m_reveals = 0;
    QPointer<QPropertyAnimation> m_scrollAnim;
};
