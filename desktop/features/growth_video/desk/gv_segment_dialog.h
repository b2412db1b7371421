#pragma once
// The dialog that edits one segment of the desk's settings: its duration, the
// speed and used span of a video, whether a video keeps its own sound, the
// caption with at most two emphasised places, and where the caption sits,
// beside a live preview of the segment's frame. It works on a copy of the
// segment and hands back only what changed, as a `GvSegPatch`; the desk applies
// it after the dialog closed.

#include "shared/domain/growth/growth_config.h"
#include "shared/domain/growth/growth_draft.h"
#include "shared/domain/growth/growth_editor.h"
#include "shared/domain/growth/gv_emphasis.h"
#include "shared/domain/growth/gv_seg_patch.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;
class QPlainTextEdit;
class QScrollArea;

// Another wording of one caption: (segment key, caption text now) → the new text, or none.
using GvReroll = std::function<QCoro::Task<std::optional<QString>>(QString key, QString text)>;

// None at once for an index outside the segments; otherwise the dialog's patch,
// or none when it was closed without "完成" (Escape, the close button, "取消",
// a click outside).
QCoro::Task<std::optional<GvSegPatch>> showGrowthSegmentDialog(QWidget *context, const GrowthEditor &editor,
                                                               int index, GvReroll reroll = {});

class GvSegmentDialog : public QWidget {
    Q_OBJECT
public:
    // `index` must lie in `editor`'s segments; the dialog keeps its own copy of the editor, so
    // nothing of the desk changes (or needs to live) while it is open. `done` receives the
    // patch of "完成".
    GvSegmentDialog(DialogRoute *route, const GrowthEditor &editor, int index, GvReroll reroll,
                    std::function<void(GvSegPatch)> done, QWidget *parent = nullptr);

    const GrowthSegCfg &working() const { return m_seg; }
    const QList<GvToken> &tokens() const { return m_tokens; }
    const QSet<int> &picked() const { return m_picked; }
    QStringList runs() const;
    QPlainTextEdit *captionField() const { return m_field; }
    bool rerollBusy() const { return m_busy; }
    // The actions of the controls, also reached through them.
    void toggleToken(int index);
    void useText(const QString &text, bool ai = false);
    void commit();
    // The head and the foot at their heights and the whole body between them: the frame gives
    // as much of that as the window has room for, and the body scrolls the rest.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> reroll();
    void textEdited();
    void rebuild();
    void placeBody();
    QWidget *buildPreview();
    QWidget *buildUpper();
    QWidget *buildLower();
    bool isVideo() const;
    std::optional<QString> chapter() const;

    QPointer<DialogRoute> m_route;
    const GrowthEditor m_editor;
    int m_index;
    GvReroll m_reroll;
    std::function<void(GvSegPatch)> m_done;
    std::optional<GrowthSegInfo> m_info;
    GrowthSegCfg m_orig;
    GrowthSegCfg m_seg;
    GvSegTiming m_base;
    QList<GvToken> m_tokens;
    QSet<int> m_picked;
    QSet<int> m_shownPicked; // what the chips showed last, so a change eases
    std::optional<QString> m_aiText;
    bool m_busy = false;
    QString m_lastText;
    bool m_narrow = false;

    QPlainTextEdit *m_field = nullptr;
    QWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_previewHolder = nullptr;
    QWidget *m_upperHolder = nullptr;
    QWidget *m_lowerHolder = nullptr;
    QWidget *m_form = nullptr;
};
