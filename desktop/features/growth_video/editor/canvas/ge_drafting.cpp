/*
 * Paints an opaque cover with a centred column: a heading, four step rows and a button to leave.
 * The overlay stores no progress of its own; titles, subtitles and states are worked out from the
 * controller whenever they are needed. Four session signals lead to one rebuild, which discards
 * the whole widget tree and builds it again, so a row never has to be updated in place. Each row
 * combines its state, its failed flag and its texts into a spinner or a painted mark beside two
 * labels.
 */
#include "desktop/features/growth_video/editor/canvas/ge_drafting.h"

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/ge_glyphs.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The kit names no minus; the icon font's "remove".

} // namespace

GeDraftMark::GeDraftMark(bool done, bool failed, QWidget *parent) : QWidget(parent), m_done(done), m_failed(failed)
{
    setFixedSize(20, 20);
    setObjectName(done ? QStringLiteral("geDraftDone") : QStringLiteral("geDraftWaiting"));
}

void GeDraftMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1.5 px pen straddles the outline, so the ring is inset by half of it: 0.75 + 18.5 + 0.75
    // = 20 keeps the stroke inside the widget.
    const QRectF r(0.75, 0.75, 18.5, 18.5);
    // Waiting is tested before failure, so a failed flag on a step not yet done still paints the
    // plain ring.
    if (!m_done) {
        p.setPen(QPen(AT::hairline, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r);
        return;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(m_failed ? AT::textFaint : AT::primary);
    p.drawEllipse(QRectF(0, 0, 20, 20));
    p.setFont(Glyphs::font(13));
    p.setPen(AT::onPrimary);
    p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, m_failed ? Glyphs::text(geglyph::kMinus) : Glyphs::text(Glyph::check));
}

GeDraftingOverlay::GeDraftingOverlay(DeskGrowthEditorController *controller, QWidget *parent)
    : QWidget(parent), m_c(controller)
{
    setObjectName(QStringLiteral("geDrafting"));
    for (auto signal : {&GvEditSession::draftStepChanged, &GvEditSession::draftCaptionFailedChanged,
                        &GvEditSession::loadingChanged, &GvEditSession::voicesChanged})
        connect(controller, signal, this, &GeDraftingOverlay::rebuild);
    rebuild();
}

bool GeDraftingOverlay::loaded() const
{
    // The document is read only once both exist; rowSub falls back to fixed texts until then.
    return m_c->editor() && m_c->facts();
}

int GeDraftingOverlay::currentStep() const
{
    return m_c->draftStep() ? int(*m_c->draftStep()) : 0;
}

QString GeDraftingOverlay::title() const
{
    return QStringLiteral("正在给") + m_c->catName() + QStringLiteral("做初稿");
}

QString GeDraftingOverlay::rowTitle(int index) const
{
    static const QStringList titles{QStringLiteral("挑素材"), QStringLiteral("写字幕"), QStringLiteral("配音"),
                                    QStringLiteral("配音乐")};
    // An index outside 0 to 3 gives an empty string instead of failing.
    return titles.value(index);
}

bool GeDraftingOverlay::rowFailed(int index) const
{
    // Only the caption row can be marked failed; the other steps have no failure state here.
    return index == 1 && m_c->draftCaptionFailed();
}

QString GeDraftingOverlay::rowSub(int index) const
{
    const bool ready = loaded();
    switch (index) {
    case 0:
        return ready ? QString::number(m_c->doc().clips.size()) + QStringLiteral(" 段") : QStringLiteral("按成长节点挑");
    case 1:
        // The order matters: `!ready` short-circuits, so the document is not touched before it is
        // loaded. A caption source that is not AI shows this text even if the failed flag is set.
        if (!ready || !GvEditSession::isAiSource(m_c->doc().captionSource))
            return QStringLiteral("用记录里的数据");
        return m_c->draftCaptionFailed() ? QStringLiteral("这次没写成字幕,先用记录里的数据") : QStringLiteral("按你选的口吻");
    case 2:
        if (ready && m_c->doc().voice.on)
            return m_c->voices().nameOf(m_c->doc().voice.voice);
        return QStringLiteral("不配音");
    case 3:
        if (ready) {
            // The title of the current music wins, then the title kept in the document; with
            // neither, or with empty titles, the row says that only the original sound stays.
            if (const std::optional<GrowthMusic> m = m_c->currentMusic(); m && !m->title.isEmpty())
                return m->title;
            if (m_c->doc().music && !m_c->doc().music->title.isEmpty())
                return m_c->doc().music->title;
        }
        return QStringLiteral("只留原声");
    default:
        return {};
    }
}

QString GeDraftingOverlay::rowState(int index) const
{
    const int c = currentStep();
    // With step 2 running, rows 0 and 1 are done, row 2 runs and row 3 waits.
    return index < c ? QStringLiteral("done") : index == c ? QStringLiteral("running") : QStringLiteral("waiting");
}

QWidget *GeDraftingOverlay::row(int index, const QString &title, const QString &sub, bool failed)
{
    // Created without a parent; the caller's layout takes it into the column, which then owns it.
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("geDraftRow%1").arg(index));
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 6, 0, 6);
    h->setSpacing(12);
    const QString state = rowState(index);
    // A running step shows the spinner whatever `failed` says, while the subtitle below turns rose
    // as soon as `failed` is set.
    QWidget *mark = state == u"running" ? static_cast<QWidget *>(new Spinner(20, 2, AT::text))
                                          : new GeDraftMark(state == u"done", failed);
    h->addWidget(mark, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(geDeskText(title, AT::body(state == u"waiting" ? AT::textFaint : AT::text, 600)));
    texts->addWidget(geDeskText(sub, AT::caption(failed ? AT::rose : AT::textDim)));
    h->addLayout(texts, 1);
    return w;
}

void GeDraftingOverlay::rebuild()
{
    // A widget holds one layout at a time, so the old one must go before the new one is installed.
    // Deleting a layout leaves its widgets alive, hence the loop over the direct children.
    delete layout();
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Deletion is deferred because a rebuild can be set off while one of these children, such
        // as the skip button, is still handling its click. Hiding first keeps the old column from
        // showing under the new one until then.
        w->hide();
        w->deleteLater();
    }
    auto *outer = new QVBoxLayout(this);
    outer->addStretch(1);
    auto *column = new QWidget(this);
    column->setMaximumWidth(380);
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    QLabel *head = geDeskText(title(), AT::heading());
    head->setAlignment(Qt::AlignCenter);
    head->setObjectName(QStringLiteral("geDraftTitle"));
    v->addWidget(head);
    v->addSpacing(4);
    QLabel *sub = geDeskText(QStringLiteral("大约 15 秒,好了直接能看、能改"), AT::body(AT::textMut));
    sub->setAlignment(Qt::AlignCenter);
    v->addWidget(sub);
    v->addSpacing(20);
    for (int i = 0; i < 4; ++i)
        v->addWidget(row(i, rowTitle(i), rowSub(i), rowFailed(i)));
    v->addSpacing(16);
    GvButtonOptions o;
    o.height = 32;
    o.enabled = !m_c->loading();
    // The callback captures the controller, not the overlay, so it touches no overlay member. The
    // button is disabled while the session is loading, and the rebuild on loadingChanged enables
    // it again.
    auto *skip = new GvButton(QStringLiteral("先进编辑"), [c = m_c] { c->skipDrafting(); }, o);
    skip->setObjectName(QStringLiteral("geDraftSkip"));
    v->addWidget(skip, 0, Qt::AlignHCenter);
    outer->addWidget(column, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    // A child added to a parent that is already visible starts hidden, so a later rebuild has to
    // show the column itself.
    column->show();
}

void GeDraftingOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AT::bg);
}
