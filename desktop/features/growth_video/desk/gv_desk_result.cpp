// The failure card of the desk's result area: what went wrong, the segment it
// went wrong on when that is still in the arrangement, and the ways out. A
// work of the growth editor (hand-off mode) swaps its segment in the editor,
// and "重新生成" or dropping the segment renders it again from its stored
// document (falling back to the plain generation when it has none).

#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/growth_video/desk/growth_video_desk.h"
#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/desk/gv_desk_ui.h"
#include "desktop/features/growth_video/desk/gv_seg_table.h"
#include "desktop/features/media_wall/media_wall_area.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/theme/at.h"
#include "shared/core/text/text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace gvresult {

// The failed segment's box: the rose colour at 5 % inside a border of it at 30 %.
class FailedBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = AT::rose;
        fill.setAlphaF(0.05f);
        QColor line = AT::rose;
        line.setAlphaF(0.3f);
        p.setPen(QPen(line, 1));
        p.setBrush(fill);
        // The 1 px pen is centred on the path, so the rectangle moves in by half a pixel. A box
        // 100 wide is outlined from 0.5 to 99.5, and the stroke fills the outermost pixels instead
        // of being cut off at the edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

} // namespace gvresult

// Passes on only the most specific source there is: the project, else the draft, else the segment
// keys. focusKey is used with a project only and is ignored otherwise.
void GrowthVideoDesk::_openEditor(std::optional<QString> focusKey)
{
    GrowthEditorOpen open;
    open.catId = m_params.catId;
    open.catName = m_catName;
    open.source = QStringLiteral("desk");
    if (m_projectId) {
        open.projectId = m_projectId;
        open.focusKey = focusKey;
    } else if (m_draftId) {
        // With fewer than 3 segments no keys are passed, and the editor is opened with just the
        // merchant and the source.
        open.draftId = m_draftId;
    } else if (m_editor.config.segments.size() >= 3) {
        for (const GrowthSegCfg &s : m_editor.config.segments)
            open.keys.append(s.key);
    }
    openGrowthEditor(open);
}

QWidget *GrowthVideoDesk::backButton(QWidget *parent)
{
    // The click handlers run long after this method returns, so they hold a guarded pointer
    // instead of a bare this.
    QPointer<GrowthVideoDesk> self(this);
    GvButton *back = nullptr;
    if (handoff()) {
        back = new GvButton(QStringLiteral("回去剪辑"), [self] {
            if (self)
                self->_openEditor();
        }, {}, parent);
    } else {
        back = new GvButton(QStringLiteral("回到编排"), [self] {
            if (!self)
                return;
            // Only the stage changes; the segments and the failed segment's focus are kept.
            self->m_stage = GvStage::compose;
            self->redraw();
            self->_saveSession();
        }, {}, parent);
    }
    back->setObjectName(QStringLiteral("gvFailedBack"));
    return back;
}

// Builds the card from the state at this moment, so a change of the busy flags or the focus shows
// only after a redraw. Without a focused segment the main action is a new render; with one, the
// card shows its box and offers to swap or drop it. The back button closes the row in both cases.
QWidget *GrowthVideoDesk::buildFailedCard(QWidget *parent)
{
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    QLabel *mark = gvui::icon(gvui::kError, 20, AT::rose, content);
    mark->setObjectName(QStringLiteral("gvFailedMark"));
    head->addWidget(mark);
    // There may be no task at all, which reads as a failure. Cancelling changes only the title,
    // not the actions.
    const bool cancelled = m_task && m_task->isCancelled();
    QLabel *title = gvText(cancelled ? QStringLiteral("这次已取消") : QStringLiteral("这次没生成出来"), 18, 600,
                           AT::text, content);
    title->setObjectName(QStringLiteral("gvResultTitle"));
    head->addWidget(title, 1);
    col->addLayout(head);
    col->addSpacing(8);
    // Trimmed first, so an error of nothing but spaces also gets the general sentence.
    const QString error = m_task ? text::trim(m_task->error.value_or(QString())) : QString();
    QLabel *why = gvLines(error.isEmpty() ? QStringLiteral("出片服务这次没做出来") : error, 13, 400, AT::textMut, 1.6, content);
    why->setObjectName(QStringLiteral("gvResultLine"));
    col->addWidget(why);
    col->addSpacing(16);

    QPointer<GrowthVideoDesk> self(this);
    // Disables only the buttons that start a render; swapping and going back stay available on a
    // read-only account.
    const bool readOnly = accountReadOnly();
    const std::optional<qsizetype> at = m_editor.focusIndex();
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    if (!at) {
        auto *again = new GvButton(QStringLiteral("重新生成"), [self] {
            if (self)
                async::detach(self->_regenerate());
        }, {.busy = m_busy || m_rerendering, .enabled = !readOnly, .primary = true}, content);
        again->setObjectName(QStringLiteral("gvRegenerate"));
        buttons->addWidget(again);
    } else {
        const GrowthSegCfg &seg = m_editor.config.segments[*at];
        // Details can be missing for a key; the thumbnail then gets an empty URL.
        const std::optional<GrowthSegInfo> info = m_editor.infoOf(seg.key);
        auto *box = new gvresult::FailedBox(content);
        box->setObjectName(QStringLiteral("gvFailedSegment"));
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(12);
        // The segment table's own thumbnail, so a picture that cannot be read shows its placeholder here too.
        row->addWidget(GvSegTable::thumb(info ? info->thumbUrl : QString(), m_editor.isVideo(seg.key), box));
        auto *lines = new QVBoxLayout;
        lines->setSpacing(2);
        // Positions are shown from one: index 2 with source "A" reads "3 · A", and just "3" when
        // the source is empty.
        QString where = QString::number(*at + 1);
        const QString source = m_editor.sourceText(*at);
        if (!source.isEmpty())
            where += QStringLiteral(" · ") + source;
        QLabel *name = gvText(where, 13, 600, AT::text, box);
        name->setObjectName(QStringLiteral("gvFailedWhere"));
        // A long source (a milestone's label, a record's title) wraps inside the box instead of
        // stretching the card past the page.
        name->setWordWrap(true);
        lines->addWidget(name);
        lines->addWidget(gvText(m_editor.isVideo(seg.key) ? QStringLiteral("视频文件读不到或处理失败")
                                                           : QStringLiteral("照片读不到或处理失败"),
                                12, 400, AT::textDim, box));
        row->addLayout(lines, 1);
        col->addWidget(box);
        col->addSpacing(16);
        // The handlers need their own copy, because seg refers into the segment list, which can
        // change before the click.
        const QString key = seg.key;
        if (handoff()) {
            auto *swap = new GvButton(QStringLiteral("进剪辑器换这一段"), [self, key] {
                if (self)
                    self->_openEditor(key);
            }, {.primary = true}, content);
            swap->setObjectName(QStringLiteral("gvSwapInEditor"));
            buttons->addWidget(swap);
        } else {
            auto *swap = new GvButton(QStringLiteral("换一段再生成"), [self, key] {
                if (self)
                    self->swapSegment(key);
            }, {.primary = true}, content);
            swap->setObjectName(QStringLiteral("gvSwapSegment"));
            buttons->addWidget(swap);
        }
        // Busy during either kind of run, a plain generation or a re-render, so the two cannot be
        // started over each other from here.
        auto *drop = new GvButton(QStringLiteral("去掉这一段,直接重新生成"), [self, key] {
            if (self)
                async::detach(self->_dropFailedAndRegenerate(key));
        }, {.busy = m_busy || m_rerendering, .enabled = !readOnly}, content);
        drop->setObjectName(QStringLiteral("gvDropFailed"));
        buttons->addWidget(drop);
    }
    buttons->addWidget(backButton(content));
    buttons->addStretch(1);
    col->addLayout(buttons);

    auto *card = new Bento(content, 24, 16, parent);
    card->setObjectName(QStringLiteral("gvFailedCard"));
    return card;
}

// Tries the re-render without the segment first, which leaves the desk's own arrangement alone.
// Only when that is not handled is the segment removed here and the plain generation started.
QCoro::Task<> GrowthVideoDesk::_dropFailedAndRegenerate(QString key)
{
    if (accountReadOnly()) {
        toast(this, kGvReadOnly, {.error = true});
        co_return;
    }
    QPointer<GrowthVideoDesk> self(this);
    const bool handled = co_await _rerenderV2(key);
    if (handled || !self)
        co_return;
    // Looked up after the wait, since the arrangement may have changed during it.
    const qsizetype at = m_editor.indexOfKey(key);
    // Nothing is left to remove, so the stale focus is cleared and the user returns to the
    // arrangement; no generation starts by itself.
    if (at < 0) {
        m_editor.focusKey.reset();
        m_stage = GvStage::compose;
        redraw();
        toast(this, QStringLiteral("失败的那一段素材已经不在了,已从编排里去掉"));
        co_return;
    }
    (void)m_editor.removeAt(at);
    // Removal can leave the previewed index past the end: with 4 segments and index 3 previewed,
    // only 0 to 2 remain.
    _clampPreview();
    if (m_editor.enoughSegments()) {
        redraw();
        co_await generate();
        co_return;
    }
    // The removal is kept and saved even though too few segments remain, so the user adds material
    // to the shortened arrangement.
    m_stage = GvStage::compose;
    redraw();
    _saveSession();
    toast(this, QStringLiteral("去掉之后不够 ") + QString::number(m_editor.minSegments()) +
                    QStringLiteral(" 段了,先换素材加几段"),
          {.error = true});
}
