/*
 * Builds the captions side of the editor: a head with source, persona, language and AI controls,
 * and below it a list of rows keyed by clip id. Session signals reach refreshInPlace(), which
 * either asks for a full build() or only runs syncRows(), and that hands each row its clip through
 * present(). A tap travels from the row to the tab's beginRow(), which records the one editing
 * clip, so a field opens through present() and not from the row alone. Keystrokes go out as live
 * edits until commit() or cancel() ends them and reports to endRow().
 */
#include "desktop/features/growth_video/editor/tabs/ge_text_tab.h"

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/editor/ge_ask.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/ge_glyphs.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/gv4/edit/gv_defaults.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "shared/core/gv4/player/gv_player.h"
#include "shared/core/text/text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Pairs the value compared with the session's state and sent back to it with the label the user
// reads.
struct GeKeyLabel {
    QString key, label;
};

// The keys are matched against the document's captionSource and passed to setCaptionSource(). A
// key changed here would no longer light the chip of a document that holds the old one.
const QList<GeKeyLabel> &geSources()
{
    static const QList<GeKeyLabel> s{{QStringLiteral("ai"), QStringLiteral("AI 按口吻写")},
                                     {QStringLiteral("cat_pov"), QStringLiteral("猫的内心戏")},
                                     {QStringLiteral("record"), QStringLiteral("记录原话")},
                                     {QStringLiteral("auto"), QStringLiteral("按数据自动")}};
    return s;
}

// The first key is empty on purpose: header() turns a missing persona into an empty string, so
// this entry is the one lit when no persona was picked.
const QList<GeKeyLabel> &gePersonas()
{
    static const QList<GeKeyLabel> s{{QString(), QStringLiteral("跟我的人设")},
                                     {QStringLiteral("warm"), QStringLiteral("温柔知性")},
                                     {QStringLiteral("pro"), QStringLiteral("专业繁育人")},
                                     {QStringLiteral("meng"), QStringLiteral("萌系日常")},
                                     {QStringLiteral("premium"), QStringLiteral("高冷高端")}};
    return s;
}

// The keys are matched against style.language in the document, so they have to stay equal to the
// values stored there.
const QList<GeKeyLabel> &geLanguages()
{
    static const QList<GeKeyLabel> s{{QStringLiteral("zh"), QStringLiteral("简体")},
                                     {QStringLiteral("zh_hant"), QStringLiteral("繁體")},
                                     {QStringLiteral("en"), QStringLiteral("English")},
                                     {QStringLiteral("bilingual"), QStringLiteral("中英双语")}};
    return s;
}

} // namespace

// Steps through the grapheme boundaries after the start and counts them. For two Chinese
// characters the finder stops at 1 and 2 and then returns -1, giving 2. An emoji stored as two
// UTF-16 units counts once, where size() would say 2. Empty text gives 0.
int geGraphemes(const QString &text)
{
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (f.toNextBoundary() > 0)
        ++n;
    return n;
}

// --- row -----------------------------------------------------------------------

GeCaptionRow::GeCaptionRow(GeTextTab *tab, QWidget *parent) : GvPressable(parent), m_tab(tab), m_ctl(tab->c())
{
    setMinimumHeight(40);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(8, 4, 6, 4);
    h->setSpacing(0);
    // The row's own layout holds just this holder. buildView() and begin() swap what is inside it,
    // so changing between view and field leaves the row widget itself in place.
    m_body = kit::holder();
    h->addWidget(m_body);
}

GeCaptionRow::~GeCaptionRow()
{
    // The field is a child widget and is deleted by the base class after this body has run. Taking
    // the filter off and clearing m_watched keeps its last focus events from reaching commit() on
    // a row that is already half destroyed.
    if (m_field)
        m_field->removeEventFilter(this);
    m_watched = nullptr;
    // A row that goes while typing drops its preview.
    if (m_editing && m_field && !m_ended && m_ctl)
        m_ctl->cancelLive();
}

// Null once the controller is destroyed, which can happen before the row goes, so callers check
// the result.
DeskGrowthEditorController *GeCaptionRow::c() const
{
    return m_ctl.data();
}

// Runs on each sync, so it has to be cheap when nothing changed and must leave an open field
// alone. Going from not editing to editing opens the field, staying in editing only refreshes the
// counter, and otherwise the view is rebuilt when viewLook() differs from m_built. Because begin()
// empties m_built, the first call after an edit ends finds no match and puts the view back.
void GeCaptionRow::present(int index, const GvClip &clip, const std::optional<GvText> &text, bool editing)
{
    // Taken before the members are overwritten: the old editing flag tells a start from a
    // continuation, and the other two decide whether a repaint is needed.
    const bool was = m_editing, wasSelected = m_selected, wasCurrent = m_current;
    m_index = index;
    m_clip = clip;
    m_text = text;
    m_editing = editing;
    setObjectName(QStringLiteral("cap-") + clip.id);
    if (DeskGrowthEditorController *ctl = c()) {
        // A clip without a caption has no text id to compare, so its row can't show as selected.
        m_selected = text && ctl->sel() && *ctl->sel() == GeSel::text(text->id);
        m_current = ctl->model().clipIndexAt(ctl->playhead()) == index;
    }
    if (editing && !was)
        begin();
    else if (editing && m_field)
        updateCounter();
    else if (!m_built || *m_built != viewLook())
        buildView();
    // The wash is all the row paints itself.
    if (m_selected != wasSelected || m_current != wasCurrent)
        update();
}

// Has to cover what buildView() reads. A value used there but left out here would leave an
// outdated view on screen, since present() would see two equal looks.
GeCaptionRow::ViewLook GeCaptionRow::viewLook() const
{
    // Fonts and colours are read from AT while the view is built, so a new epoch must make the
    // look unequal even if the caption is the same.
    ViewLook look{.epoch = AT::epoch(), .index = m_index, .clipId = m_clip.id};
    DeskGrowthEditorController *ctl = c();
    if (!ctl)
        return look;
    const bool ro = ctl->readOnly();
    if (m_text) {
        look.textId = m_text->id;
        look.text = m_text->text;
        // A blank caption draws its placeholder in one weight whether or not the playhead is on
        // it, so it is left out here and the playhead passing over an empty clip causes no
        // rebuild.
        look.current = m_current && !text::trim(m_text->text).isEmpty(); // the caption's weight
        look.editedMark = m_text->edited && GvEditSession::isAiSource(ctl->doc().captionSource);
        look.reroll = ctl->aiSession().has_value();
        // Kept apart from reroll because the button stays visible while it can't be used; a change
        // here rebuilds the row with or without the button's action.
        look.rerollOn = look.reroll && !ctl->aiWriting() && !ro;
    }
    look.more = !ro && m_tab && m_tab->onEdit();
    return look;
}

void GeCaptionRow::buildView()
{
    DeskGrowthEditorController *ctl = c();
    if (!ctl)
        return;
    // The field leaves with the content replaced below. Its filter comes off first, so the focus
    // it loses on the way out can't arrive as a commit, and the two raw pointers are cleared
    // because they would no longer name a shown widget.
    if (m_field)
        m_field->removeEventFilter(this);
    m_field = nullptr;
    m_counter = nullptr;
    m_built = viewLook();
    QPointer<GeCaptionRow> self = this;
    // Set again on each build because begin() empties it for the time of the edit.
    onTap = [self] {
        if (self)
            self->tap();
    };
    setCursor(Qt::PointingHandCursor);
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    QLabel *num = geTabText(QString::number(m_index + 1), AT::monoStyle(AT::textDim, 11));
    num->setFixedWidth(24);
    h->addWidget(num);
    const bool has = m_text && !text::trim(m_text->text).isEmpty();
    // At most two lines, the second cut with an ellipsis (never half a third).
    const TextStyle style = has ? AT::body(AT::text, m_current ? 600 : 400) : AT::body(AT::textFaint);
    // The line break is shown as a slash, so a caption of two lines reads as "first / second" and
    // its break stays visible in the flowing row text.
    QLabel *t = new ClampedText(has ? QString(m_text->text).replace(u'\n', QStringLiteral(" / ")) : QStringLiteral("＋ 加一句字幕"),
                                style.font, style.color, 2);
    t->setObjectName(QStringLiteral("geCaptionText"));
    // Ignoring the width hint lets the label take what the number and buttons leave over, so a
    // long caption can't push the row wider.
    t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    h->addWidget(t, 1);
    if (m_text && m_text->edited && GvEditSession::isAiSource(ctl->doc().captionSource)) {
        QLabel *e = geTabText(QStringLiteral("已改"), AT::micro(AT::textDim));
        e->setObjectName(QStringLiteral("geEdited"));
        h->addWidget(e);
    }
    const bool ro = ctl->readOnly();
    QPointer<DeskGrowthEditorController> cp = ctl;
    if (ctl->aiSession() && m_text) {
        const QString id = m_text->id;
        // Stays empty while the AI is writing or the document is read-only, which leaves the
        // button in place without an action.
        std::function<void()> reroll;
        if (!ctl->aiWriting() && !ro)
            reroll = [cp, id] {
                if (cp)
                    async::detach(cp->reroll(id));
            };
        auto *b = new GeIconBtn(geglyph::kReroll, {.tooltip = QStringLiteral("换个说法"), .onTap = reroll, .box = 26, .icon = 14});
        b->setObjectName(QStringLiteral("geReroll"));
        h->addWidget(b);
    }
    std::function<void()> more;
    if (!ro && m_tab && m_tab->onEdit()) {
        const GeTextEditOpener open = m_tab->onEdit();
        // Exactly one of the two ids is set: the text id if the clip has a caption, the clip id if
        // the dialog is to add one. The callback holds copies, so it doesn't depend on the row
        // still showing the same clip.
        const std::optional<QString> textId = m_text ? std::optional<QString>(m_text->id) : std::nullopt;
        const std::optional<QString> clipId = m_text ? std::nullopt : std::optional<QString>(m_clip.id);
        more = [open, textId, clipId] { open(textId, clipId); };
    }
    auto *m = new GeIconBtn(geglyph::kMore, {.tooltip = QStringLiteral("改字、标重点"), .onTap = more, .box = 26, .icon = 15});
    m->setObjectName(QStringLiteral("geMore"));
    h->addWidget(m);
    kit::setContent(m_body, w);
}

// Pausing, seeking and selecting happen for read-only documents too; only what follows is editing.
// From there a caption with a line break goes to the dialog and any other opens the field through
// the tab.
void GeCaptionRow::tap()
{
    DeskGrowthEditorController *ctl = c();
    if (!ctl || m_editing)
        return;
    if (GvPlayer *p = ctl->player())
        p->pause();
    // Copied before the calls below, because a sync that runs during them would overwrite m_clip
    // and m_text through present().
    const QString clipId = m_clip.id;
    const std::optional<GvText> text = m_text;
    ctl->seekToClip(clipId);
    if (text)
        ctl->selectAndReveal(GeSel::text(text->id));
    if (ctl->readOnly() || !m_tab)
        return;
    // The inline field is a QLineEdit, which holds a single line, so a caption with a break can't
    // be edited there without losing it.
    if (text && text->text.contains(u'\n')) {
        if (m_tab->onEdit())
            m_tab->onEdit()(text->id, std::nullopt);
        return;
    }
    m_tab->beginRow(clipId);
}

// Resets the state of one edit, then replaces the view with the field. The original text and
// emphasis are kept for the whole edit: commit() compares against the text, and emphasisFor()
// gives the marks back when the wording returns to it.
void GeCaptionRow::begin()
{
    DeskGrowthEditorController *ctl = c();
    if (!ctl)
        return;
    m_cancelled = false;
    m_ended = false;
    // Either m_textId or m_newId is set, never both: the first names a caption to update, the
    // second one to add. The new id is drawn once per edit, so successive keystrokes preview the
    // same text and don't each add another.
    m_textId = m_text ? std::optional<QString>(m_text->id) : std::nullopt;
    m_origText = m_text ? m_text->text : QString();
    m_origEmphasis = m_text ? m_text->emphasis : QStringList();
    m_newId = m_text ? std::nullopt : std::optional<QString>(ctl->doc().newTextId());
    m_lastText = m_origText;
    // No view is shown during the edit, and the empty look makes present() build one as soon as
    // the edit is over.
    m_built.reset();
    onTap = {};
    setCursor(Qt::ArrowCursor);
    if (m_field)
        m_field->removeEventFilter(this);
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    QLabel *num = geTabText(QString::number(m_index + 1), AT::monoStyle(AT::textDim, 11));
    num->setFixedWidth(24);
    h->addWidget(num);
    m_field = new QLineEdit(m_origText);
    m_field->setObjectName(QStringLiteral("geCaptionField"));
    geInputDecoration(m_field, QStringLiteral("这一段在说什么(14 字以内)"), 8);
    m_field->setFont(AT::body().font);
    m_field->setCursorPosition(int(m_origText.size()));
    m_field->installEventFilter(this);
    m_watched = m_field;
    QPointer<GeCaptionRow> self = this;
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &typed) {
        // The limit refuses growth past 14 characters; a longer caption may still shrink.
        const int n = geGraphemes(typed);
        if (n > kLimit && n > geGraphemes(m_lastText)) {
            // Puts the cursor back where it was before the refused input. With 14 characters and
            // the cursor at 5, typing one more gives length 15 and cursor 6, so at is 6 - (15 -
            // 14) = 5. The clamp covers edits that replaced a selection.
            const int at = m_field->cursorPosition() - int(typed.size() - m_lastText.size());
            // setText() doesn't emit textEdited, so restoring the text doesn't run this handler
            // again.
            m_field->setText(m_lastText);
            m_field->setCursorPosition(std::clamp(at, 0, int(m_lastText.size())));
            return;
        }
        m_lastText = typed;
        updateCounter();
        preview(typed);
    });
    h->addWidget(m_field, 1);
    m_counter = geTabText(QString(), AT::monoStyle(AT::textDim, 11));
    m_counter->setObjectName(QStringLiteral("geCaptionCount"));
    h->addWidget(m_counter);
    updateCounter();
    kit::setContent(m_body, w);
    QPointer<QLineEdit> field = m_field;
    // Focus waits for the next turn of the event loop, when the new content can be on screen. The
    // row as context drops the call if the row is destroyed, and the guarded pointer covers a
    // field replaced in between.
    QTimer::singleShot(0, this, [field] {
        if (field && field->isVisible())
            field->setFocus(Qt::OtherFocusReason);
    });
}

// Counts the same way as the limit does. A longer caption written elsewhere can read 16/14 until
// it is shortened.
void GeCaptionRow::updateCounter()
{
    if (m_counter && m_field)
        m_counter->setText(QStringLiteral("%1/%2").arg(geGraphemes(m_field->text())).arg(kLimit));
}

// Typing back to the original wording returns the emphasis stored with it, so marks set by hand
// survive an edit that was undone by typing. Any other wording gets the default emphasis for the
// text and the clip's chapter.
QStringList GeCaptionRow::emphasisFor(const QString &s) const
{
    if (m_textId && s == m_origText)
        return m_origEmphasis;
    DeskGrowthEditorController *ctl = c();
    return GvDefaults::defaultEmphasis(s, ctl ? ctl->chapterOf(m_clip.id) : std::nullopt);
}

void GeCaptionRow::adoptCaption()
{
    DeskGrowthEditorController *ctl = c();
    if (!ctl || m_textId)
        return;
    // Opened for a clip without caption, the row may meet one written meanwhile (AI captions that
    // came back while it was open): what is typed goes into that caption, never into a second one
    // beside it that the row and the film would hide.
    const GvText *now = ctl->doc().captionOf(m_clip.id);
    // The caption found may be this row's own preview, which carries m_newId. That one is still to
    // be added by the commit and must not be taken for an existing text.
    if (!now || (m_newId && now->id == *m_newId))
        return;
    // Moving from one id to the other turns later previews and the save from adding into updating.
    // m_origText stays empty, so a field left blank writes nothing over the adopted caption.
    m_textId = now->id;
    m_newId.reset();
}

// Sends the typed text as it stands, untrimmed, as a live edit. An existing caption is updated
// even when the field is empty, while a new one is added only once it has visible text. Clearing a
// new caption drops the live edit, so no blank text is left in the preview.
void GeCaptionRow::preview(const QString &typed)
{
    DeskGrowthEditorController *ctl = c();
    if (!ctl || m_ended)
        return;
    adoptCaption();
    if (m_textId) {
        ctl->live(UpdateText(*m_textId, typed, emphasisFor(typed)));
    } else if (m_newId && !text::trim(typed).isEmpty()) {
        GvText t;
        t.id = *m_newId;
        t.text = typed;
        t.clip = m_clip.id;
        t.emphasis = emphasisFor(typed);
        t.role = QStringLiteral("caption");
        ctl->live(AddText(t));
    } else {
        ctl->cancelLive();
    }
}

// Reached by focus loss and by the tab when another row starts. The preview is withdrawn first,
// and the result is then stored through a single saveText() call.
void GeCaptionRow::commit()
{
    DeskGrowthEditorController *ctl = c();
    if (!m_field || !m_editing || m_ended || !ctl)
        return;
    // Set before anything else runs, because the calls below can take the focus from the field and
    // lead back here; the second entry then returns at the guard.
    m_ended = true;
    const QString s = text::trim(m_field->text());
    ctl->cancelLive(); // runs what waited for the edit to end: AI captions may add this clip's
    adoptCaption();
    // Both sides are trimmed, so adding a space at the end counts as no change and stores nothing.
    // The clip id is passed only when there is no text id to save into.
    if (!m_cancelled && s != text::trim(m_origText))
        ctl->saveText(m_textId ? std::nullopt : std::optional<QString>(m_clip.id),
                      s.isEmpty() ? QStringList() : emphasisFor(s), s, m_textId, false);
    // Reported even if nothing was saved, since the tab would otherwise go on treating this clip
    // as the one being edited.
    if (m_tab)
        m_tab->endRow(m_clip.id);
}

void GeCaptionRow::cancel()
{
    DeskGrowthEditorController *ctl = c();
    if (!m_editing || m_ended)
        return;
    m_cancelled = true;
    // Must be set before clearFocus() below: the focus loss runs commit(), which would save the
    // dropped text if the edit still counted as running.
    m_ended = true;
    if (ctl)
        ctl->cancelLive();
    if (m_tab)
        m_tab->endRow(m_clip.id);
    if (m_field)
        m_field->clearFocus();
}

// Watches the field for the ways an edit ends. Other events return false and reach the line edit
// as usual, the focus loss included, after it has been committed.
bool GeCaptionRow::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_watched || watched != m_watched.data())
        return false;
    // The reason for the loss isn't looked at, so switching to another window saves just as
    // clicking elsewhere does.
    if (event->type() == QEvent::FocusOut) {
        commit();
    } else if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (k->key() == Qt::Key_Escape || enter) {
            // Accepting the override claims the key for the field, so Qt delivers it as a key
            // press and doesn't trigger a shortcut bound to Escape or Enter. The edit is ended by
            // that key press, not here.
            if (event->type() == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            if (enter)
                m_field->clearFocus(); // leaving the field saves
            else
                cancel();
            return true;
        }
    }
    return false;
}

// Selection wins over the playhead when a row has both, and a row with neither paints nothing.
void GeCaptionRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (m_selected)
        p.setBrush(AT::selectWash);
    else if (m_current)
        p.setBrush(AT::whiteA03);
    else
        return;
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

// --- tab -----------------------------------------------------------------------

GeTextTab::GeTextTab(DeskGrowthEditorController *controller, GeTextEditOpener onEdit, QWidget *parent)
    : GeTabView(controller, QMargins(16, 8, 16, 0), parent), m_onEdit(std::move(onEdit)),
      m_sync(this, [this] { syncRows(); })
{
    setObjectName(QStringLiteral("geTextTab"));
    m_rowsBox = new QWidget;
    m_rowsBox->setObjectName(QStringLiteral("geCaptionRows"));
    auto *v = new QVBoxLayout(m_rowsBox);
    v->setContentsMargins(8, 4, 8, 16);
    v->setSpacing(0);
    // The rows live in the body next to the column that build() fills, so a new head doesn't
    // recreate them or the field being typed in.
    body()->insertWidget(1, m_rowsBox);
    watch(&GvEditSession::revChanged);
    watch(&GvEditSession::aiWritingChanged);
    watch(&GvEditSession::refreshingChanged);
    watch(&GvEditSession::personaChanged);
    // Comes last because build() ends in syncRows(), which needs m_rowsBox and its layout.
    rebuildNow();
}

void GeTextTab::beginRow(const QString &clipId)
{
    if (m_editingClip && *m_editingClip != clipId)
        if (GeCaptionRow *running = rowOf(*m_editingClip))
            running->commit(); // as its focus-out would: nothing typed is lost
    // Assigned after the commit above, whose endRow() clears the member.
    m_editingClip = clipId;
    // Syncs at once instead of through m_sync, so the field opens within the tap.
    syncRows();
}

void GeTextTab::endRow(const QString &clipId)
{
    // A row that ends late must not close the edit another row has started since.
    if (m_editingClip != clipId)
        return;
    m_editingClip.reset();
    // This call usually comes from inside the field's own event handling. Syncing directly would
    // replace the field while its event is still being processed, so the sync is only requested.
    m_sync.request();
}

void GeTextTab::build(QVBoxLayout *column)
{
    // Recorded together with the head it describes, as refreshInPlace() compares against it to
    // decide whether the head can stay.
    m_headerBuilt = headerLook();
    column->addWidget(header());
    syncRows();
}

// Returning false leaves the work to a full build(), and true means the tab is up to date after
// syncing the rows alone.
bool GeTextTab::refreshInPlace()
{
    if (headerLook() != m_headerBuilt)
        return false;
    syncRows();
    return true;
}

// Persona, pending and writing are blanked for sources that aren't AI, because header() shows none
// of them then and a change there shouldn't rebuild the head. Stale isn't masked, since its note
// appears whatever the source is.
GeTextTab::HeaderLook GeTextTab::headerLook() const
{
    DeskGrowthEditorController *c = this->c();
    const GvDoc &d = c->doc();
    const bool ai = GvEditSession::isAiSource(d.captionSource);
    return {.epoch = AT::epoch(),
            .source = d.captionSource,
            .persona = ai ? c->persona().value_or(QString()) : QString(),
            .language = d.style.language,
            .refreshing = c->refreshing(),
            .stale = c->aiStale(),
            .pending = ai && c->aiPending(),
            .writing = ai && c->aiWriting()};
}

QWidget *GeTextTab::header()
{
    QPointer<DeskGrowthEditorController> c = this->c();
    const GvDoc &d = c->doc();
    const bool refreshing = c->refreshing();
    const bool ai = GvEditSession::isAiSource(d.captionSource);
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);

    QList<QWidget *> sources;
    for (const GeKeyLabel &s : geSources()) {
        const QString key = s.key;
        // With no callback during a refresh, a second source can't be chosen until the first
        // change is through.
        std::function<void()> tap;
        if (!refreshing)
            tap = [c, key] {
                if (c)
                    async::detach(c->setCaptionSource(key));
            };
        auto *chip = new GvChip(s.label, d.captionSource == key, tap);
        chip->setObjectName(QStringLiteral("geSource-") + key);
        sources << chip;
    }
    v->addWidget(geWrap(sources));

    if (ai) {
        QList<QWidget *> pills;
        const QString persona = c->persona().value_or(QString());
        for (const GeKeyLabel &p : gePersonas()) {
            const QString key = p.key;
            auto *pill = new GvPill(p.label, persona == key, true, [c, key] {
                if (c)
                    c->setPersona(key);
            });
            // The empty key would leave the object name without an ending, so that pill is named
            // "none".
            pill->setObjectName(QStringLiteral("gePersona-") + (key.isEmpty() ? QStringLiteral("none") : key));
            pills << pill;
        }
        v->addWidget(geWrap(pills));
    }
    if (c->aiStale())
        v->addWidget(geNote(QStringLiteral("换了语言,AI 写的句子要重新生成"), AT::rose));

    QList<QWidget *> langs{Glyphs::label(Glyphs::text(geglyph::kLanguage), 15, AT::textMut)};
    for (const GeKeyLabel &l : geLanguages()) {
        const QString key = l.key;
        auto *pill = new GvPill(l.label, d.style.language == key, !refreshing, [c, key] {
            if (c)
                async::detach(c->setLanguage(key));
        });
        pill->setObjectName(QStringLiteral("geLanguage-") + key);
        langs << pill;
    }
    if (refreshing) {
        auto *spin = new Spinner(12, 1.6);
        spin->setObjectName(QStringLiteral("geLanguageSpinner"));
        langs << spin;
    }
    v->addWidget(geWrap(langs));

    if (ai) {
        // Pending captions make this the primary button with the "generate" label; otherwise it
        // offers to generate again in the plain look. While the AI writes it is busy and disabled.
        const bool pending = c->aiPending();
        auto *b = new GvButton(pending ? QStringLiteral("生成字幕") : QStringLiteral("重新生成"),
                               [c] {
                                   if (c)
                                       async::detach(c->generateAiCaptions());
                               },
                               {.busy = c->aiWriting(), .enabled = !c->aiWriting(), .expand = true, .height = 32,
                                .icon = Glyphs::text(Glyphs::codePoint(Glyph::sparkle)), .primary = pending});
        b->setObjectName(QStringLiteral("geAiCaptions"));
        v->addWidget(b);
    }
    v->addWidget(geNote(QStringLiteral("点一句直接改,回车存;手改过的不会被重写。两行的、要标重点的点右边「…」。")));
    v->addWidget(kit::rule(AT::hairline));
    return w;
}

// Matches the row widgets to the clip order, reusing them by clip id. Each pass leaves positions 0
// to i correct: going from A, B, C to C, A, B moves C to the front, after which A and B are
// already in place.
void GeTextTab::syncRows()
{
    DeskGrowthEditorController *ctl = c();
    if (!ctl)
        return;
    auto *layout = static_cast<QVBoxLayout *>(m_rowsBox->layout());
    const auto rows = ctl->captionRows();
    QSet<QString> seen;
    bool editingFound = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const GvClip &clip = rows.at(i).first;
        seen.insert(clip.id);
        GeCaptionRow *row = m_rows.value(clip.id);
        if (!row) {
            row = new GeCaptionRow(this);
            m_rows.insert(clip.id, row);
            layout->insertWidget(int(i), row);
        } else if (layout->indexOf(row) != i) {
            layout->removeWidget(row); // moved, never hidden: a field being typed in keeps its focus
            layout->insertWidget(int(i), row);
        }
        const bool editing = m_editingClip == clip.id;
        editingFound = editingFound || editing;
        row->present(int(i), clip, rows.at(i).second, editing);
        row->show();
    }
    // What is left belongs to clips that are gone. erase() returns the next iterator, so the loop
    // advances by hand only for rows that stay.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (seen.contains(it.key())) {
            ++it;
            continue;
        }
        kit::retire(it.value());
        it = m_rows.erase(it);
    }
    // The clip being edited has left the document. Forgetting it keeps its field from opening by
    // itself if the clip comes back, for instance through undo.
    if (!editingFound)
        m_editingClip.reset();
}
