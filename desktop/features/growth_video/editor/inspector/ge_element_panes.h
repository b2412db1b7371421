#pragma once
// The inspector's panes of the film's overlay and sound elements: a text
// (wording, emphasis, actions, its time), the music (actions, the mix sliders),
// a data sticker, the opening hook, one spoken line of the voice-over and the
// end card (the hook and end-card panes embed the editors of the hook and
// end-card tab). Also the emphasis row of a text (`GeEmphasisInline`) and the
// music sliders (`GeMusicParams`, kept current by itself wherever it is
// embedded).

#include "desktop/features/growth_video/editor/inspector/ge_inspector.h"
#include "shared/core/gv4/model/gv_doc.h"

class GeTextPane : public GeInspectorPane {
    Q_OBJECT
public:
    GeTextPane(DeskGrowthEditorController *controller, QString textId, GeEditText editText, QWidget *parent = nullptr);
    void refresh() override;

private:
    QWidget *buildWording();
    QWidget *buildActions();
    QWidget *buildTime();
    // Every value the time section is made from.
    QVariantList timeLook(const GvText &text) const;

    QString m_textId;
    GeEditText m_editText;
    QWidget *m_wording, *m_emphasis, *m_actions, *m_time;
};

// The tokens of a text's wording with its emphasis marked; a tap marks or unmarks one (at most two places).
QWidget *geEmphasisInline(DeskGrowthEditorController *controller, const QString &textId);

class GeMusicParams : public QWidget {
    Q_OBJECT
public:
    explicit GeMusicParams(DeskGrowthEditorController *controller, QWidget *parent = nullptr);
    // The upper end of the offset slider: the track's length less a second (0: no slider).
    static qint64 offsetRoom(qint64 durationMs);

private:
    void rebuild();
    QPointer<DeskGrowthEditorController> m_c;
    QWidget *m_holder;
};

class GeMusicPane : public GeInspectorPane {
    Q_OBJECT
public:
    GeMusicPane(DeskGrowthEditorController *controller, std::function<void(GeDeskTab)> goTab, QWidget *parent = nullptr);
    void refresh() override;

private:
    std::function<void(GeDeskTab)> m_goTab;
    QWidget *m_actions, *m_params, *m_notes, *m_keep;
};

class GeStickerPane : public GeInspectorPane {
    Q_OBJECT
public:
    GeStickerPane(DeskGrowthEditorController *controller, QString kind, QWidget *parent = nullptr);
    void refresh() override;

private:
    QString m_kind;
    QWidget *m_body;
};

class GeVoicePane : public GeInspectorPane {
    Q_OBJECT
public:
    GeVoicePane(DeskGrowthEditorController *controller, QString textId, std::function<void(GeDeskTab)> goTab,
                QWidget *parent = nullptr);
    void refresh() override;
    QString status() const;

private:
    QString m_textId;
    std::function<void(GeDeskTab)> m_goTab;
    QWidget *m_body;
};

// The opening hook: its place and removal, and the hook editor (kept across refreshes).
class GeHookPane : public GeInspectorPane {
    Q_OBJECT
public:
    explicit GeHookPane(DeskGrowthEditorController *controller, QWidget *parent = nullptr);
    void refresh() override;

private:
    QWidget *m_actions;
};

// The end card: the end-card editor (kept across refreshes) and its removal.
class GeEndCardPane : public GeInspectorPane {
    Q_OBJECT
public:
    explicit GeEndCardPane(DeskGrowthEditorController *controller, QWidget *parent = nullptr);
    void refresh() override;

private:
    QWidget *m_remove;
};
