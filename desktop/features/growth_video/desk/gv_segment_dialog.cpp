/*
 * Opens and runs a modal editor for one segment: a coroutine shows the dialog, waits for it to
 * close and returns the collected patch, or none. The dialog edits a working copy beside an
 * untouched original. Each control changes that copy and then calls rebuild(), which replaces the
 * preview and the rows around the caption field, so widgets hold little state of their own. The
 * field itself stays in place across rebuilds, which keeps its cursor and focus. Text, tokens and
 * picked marks must change together before a rebuild, because the marks are indices into the token
 * list.
 */
#include "desktop/features/growth_video/desk/gv_segment_dialog.h"

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/desk/gv_desk_ui.h"
#include "desktop/features/growth_video/desk/gv_dialog_parts.h"
#include "desktop/features/growth_video/desk/gv_frame.h"
#include "desktop/features/media_wall/media_export_ui.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/text/text.h"
#include "shared/domain/growth/growth_editor.h"
#include "shared/domain/growth/gv_cap_formatter.h"
#include "shared/domain/growth/gv_desk_rules.h"
#include "shared/domain/growth/gv_desk_text.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <memory>


namespace {


// Fill and text colour of a marked token; the fill is the end point that TokenChip blends towards.
QColor markFill() { return QColor::fromRgba(0xFFE5C07B); }
QColor markText() { return QColor::fromRgba(0xFF2A2012); }

// Counts whole code points, where QString::size() counts UTF-16 units: a character outside the
// basic plane, such as most emoji, is 1 here but 2 there.
qsizetype codePoints(const QString &s)
{
    return s.toUcs4().size();
}

// Cuts at a code point boundary, so a surrogate pair is never split as left(n) could do. A string
// of n code points or fewer comes back unchanged.
QString firstCodePoints(const QString &s, qsizetype n)
{
    const QList<uint> cps = s.toUcs4();
    if (cps.size() <= n)
        return s;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(cps.constData()), n);
}

// One token of the emphasis row: gold with bold dark text when marked; a change of
// the mark eases over 120 ms.
class TokenChip : public GvPressable {
public:
    // Rebuilding replaces the chips, so a new chip cannot inherit a running animation. It starts
    // from the mark its predecessor showed (`wasMarked`) and moves to the present one; when both
    // agree no animation is made.
    TokenChip(QString text, bool marked, bool wasMarked, QWidget *parent)
        : GvPressable(parent), m_text(std::move(text)), m_marked(marked), m_level(wasMarked ? 1 : 0)
    {
        setFixedHeight(28);
        setCursor(Qt::PointingHandCursor);
        const qreal to = marked ? 1 : 0;
        if (m_level != to) {
            auto *anim = new QVariantAnimation(this);
            anim->setStartValue(m_level);
            anim->setEndValue(to);
            anim->setDuration(AT::d(120));
            connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
                m_level = v.toReal();
                update();
            });
            // The theme may give a duration of 0, and then the level jumps straight to its target
            // without starting the animation.
            if (anim->duration() > 0)
                anim->start(QAbstractAnimation::DeleteWhenStopped);
            else
                m_level = to;
        }
    }
    bool marked() const { return m_marked; }
    const QString &text() const { return m_text; }
    // Measured in bold even for an unmarked chip, so marking it does not change its width and the
    // row does not reflow. The extra 20 px leave 10 on each side of the text.
    QSize sizeHint() const override
    {
        QFont f = font(true);
        return {int(std::ceil(QFontMetricsF(f).horizontalAdvance(m_text))) + 20, 28};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor rest = AT::sunken;
        const QColor on = markFill();
        // Linear blend per channel, alpha included: level 0 gives the resting colour, 1 the gold,
        // 0.5 the midpoint of the two.
        auto mix = [this](const QColor &a, const QColor &b) {
            const qreal t = m_level;
            return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                                    a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
        };
        p.setPen(Qt::NoPen);
        p.setBrush(mix(rest, on));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
        // Weight and text colour follow the mark at once; the background alone eases with m_level.
        p.setFont(font(m_marked));
        p.setPen(m_marked ? markText() : AT::text);
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    static QFont font(bool bold)
    {
        QFont f = AT::baseFont();
        f.setPixelSize(13);
        f.setWeight(bold ? QFont::Bold : QFont::Normal);
        return f;
    }
    QString m_text;
    bool m_marked;
    qreal m_level;
};

// A small round step button with a hairline outline; its icon is faint while disabled.
class StepButton : public GvPressable {
public:
    // The tap is stored just for an enabled button, so a disabled one has no handler to run. The
    // `glyph` property exposes the code point, since the icon is painted and not held by a child
    // label.
    StepButton(char32_t glyph, bool enabled, std::function<void()> tap, QWidget *parent)
        : GvPressable(parent), m_sign(Glyphs::text(glyph)), m_enabled(enabled)
    {
        setFixedSize(26, 26);
        setProperty("glyph", uint(glyph));
        if (enabled) {
            setCursor(Qt::PointingHandCursor);
            onTap = std::move(tap);
        }
    }
    bool enabledStep() const { return m_enabled; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AT::hairline, 1));
        p.setBrush(hoverLevel() > 0 && m_enabled ? AT::whiteA05 : QColor(Qt::transparent));
        // The half pixel inset keeps the 1 px outline inside the widget, where the outer half of
        // the stroke would otherwise be clipped.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        p.setFont(Glyphs::font(16));
        p.setPen(m_enabled ? AT::text : AT::textFaint);
        p.drawText(rect(), Qt::AlignCenter, m_sign);
    }

private:
    QString m_sign;
    bool m_enabled;
};

// A parentless container whose children wrap onto new lines. The height-for-width policy lets the
// surrounding layout ask how tall it gets at a given width; without it wrapped lines could be cut
// off. The layout it is added to takes it over as a child.
QWidget *flow(int h, int v)
{
    auto *w = new QWidget;
    new FlowLayout(w, h, v);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    w->setSizePolicy(policy);
    return w;
}

// Word wrap is switched on here because these notes are full sentences that must fit a narrow
// form.
QLabel *dimNote(const QString &text, QWidget *parent = nullptr)
{
    QLabel *l = gvText(text, 11, 400, AT::textDim, parent);
    l->setWordWrap(true);
    return l;
}

// Any language other than `en` and `bilingual` gets the Chinese hint, an unknown value included.
QString hintOf(const QString &language)
{
    if (language == u"en")
        return QStringLiteral("这一段在说什么(每行 6 个词以内;回车换行)");
    if (language == u"bilingual")
        return QStringLiteral("第 1 行中文(14 字以内),回车换行写英文(6 个词以内)");
    return QStringLiteral("这一段在说什么(每行 14 字以内;回车换行)");
}

// Accepts the main Return key and the keypad Enter, with Ctrl or Meta held. Other modifiers may be
// down as well, since the test looks for either bit and not for an exact match.
bool isConfirmKey(const QKeyEvent *k)
{
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
           (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

} // namespace

// Checks the index before anything is shown, because the dialog reads its segment with at(), which
// needs a valid index.
QCoro::Task<std::optional<GvSegPatch>> showGrowthSegmentDialog(QWidget *context, const GrowthEditor &editor,
                                                               int index, GvReroll reroll)
{
    if (index < 0 || index >= editor.config.segments.size())
        co_return std::nullopt;
    // The result lives on the heap, shared by this coroutine and the dialog's callback, so neither
    // depends on how long the other lasts. The editor is copied before the first suspension, as a
    // reference parameter of a coroutine may dangle after one.
    auto result = std::make_shared<std::optional<GvSegPatch>>();
    auto ed = std::make_shared<const GrowthEditor>(editor);
    auto showing = showDesktopDialog(context, [ed, index, reroll, result](DialogRoute *route) -> QWidget * {
        QPointer<DialogRoute> r(route);
        // The patch is stored before the route is popped, so it is in place when the waiting
        // coroutine resumes. The valid QVariant passed to pop() is what marks this close as
        // confirmed.
        auto *dialog = new GvSegmentDialog(route, *ed, index, reroll, [r, result](GvSegPatch patch) {
            *result = std::move(patch);
            if (r)
                r->pop(QVariant(true));
        });
        // Only the body scrolls: the header and the footer with "完成" stay in sight.
        return new ExportDialogFrame(dialog, 780, ExportDialogFrame::ContentScrolls);
    });
    const QVariant closed = co_await std::move(showing);
    // An invalid value means the dialog closed without passing through the done callback, so there
    // is no patch to return.
    if (!closed.isValid())
        co_return std::nullopt;
    std::optional<GvSegPatch> out = *result;
    co_return out;
}

// The order matters: m_info has to be set before isVideo() and chapter() are asked, the tokens
// before the marks, and the holders and the field before the first rebuild(), which fills the one
// and reads the other.
GvSegmentDialog::GvSegmentDialog(DialogRoute *route, const GrowthEditor &editor, int index, GvReroll reroll,
                                 std::function<void(GvSegPatch)> done, QWidget *parent)
    : QWidget(parent), m_route(route), m_editor(editor), m_index(index), m_reroll(std::move(reroll)),
      m_done(std::move(done))
{
    setObjectName(QStringLiteral("gvSegmentDialog"));
    // A click on a control that takes no focus leaves the focus with the dialog (not with the
    // frame's scroll area), so Ctrl or Meta + Enter still reach it.
    setFocusPolicy(Qt::ClickFocus);
    // m_orig stays as it was read, as the reference the patch is made against; every control
    // writes to m_seg.
    m_orig = gvCopySeg(editor.config.segments.at(index));
    m_seg = gvCopySeg(m_orig);
    m_info = editor.infoOf(m_seg.key);
    const std::optional<GrowthTemplate> t = editor.templateEntry();
    // The template's duration for this kind of material, or 3.5 s for a video and 2.5 s for a
    // photo when there is no template.
    const double defaultDur = isVideo() ? (t ? t->videoDur : 3.5) : (t ? t->photoDur : 2.5);
    GvSegEdit::fill(m_seg, isVideo(), m_info ? m_info->duration : std::nullopt, defaultDur);
    // Taken after the fill, so the baseline is the timing the dialog opens with, defaults
    // included, and not the possibly incomplete stored one.
    m_base = {m_seg.dur, m_seg.speed, m_seg.trimStart};

    const QString text = m_seg.caption.text.value_or(QString());
    // Stored marks win over the default ones. A stored list that is empty still counts as stored,
    // so a caption saved with no marks opens with none; the defaults apply where there is no list
    // at all.
    m_tokens = gvdesk::GvEmphasis::tokenize(text);
    const QStringList words =
        m_seg.caption.emphasis ? *m_seg.caption.emphasis : gvdesk::GvEmphasis::defaults(text, chapter());
    m_picked = gvdesk::GvEmphasis::pickedOf(text, m_tokens, words);
    // Equal sets at the start let the first chips appear in their final colours without easing.
    m_shownPicked = m_picked;
    m_lastText = text;

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Header.
    QStringList sub;
    if (isVideo()) {
        const std::optional<double> clip = m_info ? m_info->duration : std::nullopt;
        // The length is shown when it is known and above zero; otherwise the kind stands alone.
        sub << (clip && *clip > 0 ? QStringLiteral("视频 ") + gvdesk::GvText::mmss(*clip) : QStringLiteral("视频"));
    } else {
        sub << QStringLiteral("照片");
    }
    if (m_info && m_info->date)
        sub << gvdesk::GvText::date(m_info->date);
    if (m_info && m_info->record && !m_info->record->type.value_or(QString()).isEmpty())
        sub << *m_info->record->type;
    col->addWidget(gvDialogHead(route, QStringLiteral("第 ") + QString::number(index + 1) + QStringLiteral(" 段"),
                                sub.join(QStringLiteral(" · ")), this));
    col->addWidget(kit::pieces::hairlineRule());

    // Body: the preview beside (or above) the form.
    m_body = new QWidget(this);
    auto *body = new QBoxLayout(QBoxLayout::LeftToRight, m_body);
    body->setContentsMargins(20, 16, 20, 16);
    body->setSpacing(24);
    // The three holders are fixed slots in the layout. rebuild() swaps what is in them while the
    // caption field between the upper and the lower one is never recreated, so typing goes on
    // undisturbed.
    m_previewHolder = kit::holder();
    body->addWidget(m_previewHolder, 0, Qt::AlignTop | Qt::AlignHCenter);
    m_form = new QWidget(m_body);
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(14);
    m_upperHolder = kit::holder();
    form->addWidget(m_upperHolder);
    auto *captionBlock = new QVBoxLayout;
    captionBlock->setSpacing(6);
    captionBlock->addWidget(gvLabel(QStringLiteral("字幕"), m_form));
    m_field = new QPlainTextEdit(m_form);
    m_field->setObjectName(QStringLiteral("segDlgCaption"));
    QFont f = AT::baseFont();
    f.setPixelSize(14);
    m_field->setFont(f);
    m_field->setFixedHeight(60);
    m_field->setTabChangesFocus(true);
    // Filled before textChanged is connected, so putting in the stored caption does not count as
    // typing.
    m_field->setPlainText(text);
    gvInputDecoration(m_field, hintOf(editor.config.language));
    // Lets eventFilter() see the field's key presses before the field handles them.
    m_field->installEventFilter(this);
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] { textEdited(); });
    captionBlock->addWidget(m_field);
    form->addLayout(captionBlock);
    m_lowerHolder = kit::holder();
    form->addWidget(m_lowerHolder);
    form->addStretch(1);
    body->addWidget(m_form, 1);
    m_scroll = gvDialogBody(m_body, this);
    col->addWidget(m_scroll, 1);

    // Footer.
    col->addWidget(kit::pieces::hairlineRule());
    auto *foot = new QWidget(this);
    auto *row = new QHBoxLayout(foot);
    row->setContentsMargins(20, 12, 20, 14);
    row->setSpacing(8);
    QLabel *note = gvui::label(QStringLiteral("字幕只写这一段在说什么;节点、日龄、体重由风格排在画面上"), 11, 400, AT::textDim,
                               foot, 2);
    row->addWidget(note, 1);
    // The route may be gone by the time of a click, so the handler checks a guarded pointer.
    // Cancelling goes through maybePop() with no value, which leaves the result empty.
    QPointer<DialogRoute> r(route);
    auto *cancel = new GvButton(QStringLiteral("取消"), [r] {
        if (r)
            r->maybePop();
    }, {.height = 36}, foot);
    cancel->setObjectName(QStringLiteral("segDlgCancel"));
    row->addWidget(cancel);
    // Capturing `this` is enough here, since the button is a descendant of the dialog and goes
    // with it.
    auto *ok = new GvButton(QStringLiteral("完成"), [this] { commit(); }, {.height = 36, .primary = true}, foot);
    ok->setObjectName(QStringLiteral("segDlgDone"));
    row->addWidget(ok);
    col->addWidget(foot);

    rebuild();
    // Runs on the next turn of the event loop, when the constructor has returned and the frame is
    // built around the dialog. The cursor goes to the end so that typing continues the caption.
    QTimer::singleShot(0, m_field, [field = QPointer<QPlainTextEdit>(m_field)] {
        if (field) {
            field->setFocus(Qt::OtherFocusReason);
            field->moveCursor(QTextCursor::End);
        }
    });
}

// A segment without info counts as a photo, which hides the span, speed and sound controls.
bool GvSegmentDialog::isVideo() const
{
    return m_info && m_info->kind == u"video";
}

std::optional<QString> GvSegmentDialog::chapter() const
{
    return m_info ? m_info->slots.chapter : std::nullopt;
}

// Reads the live text of the field, falling back to the stored caption while the field does not
// exist yet. The picked indices refer to m_tokens, so both must belong to that same text.
QStringList GvSegmentDialog::runs() const
{
    return gvdesk::GvEmphasis::runs(m_field ? m_field->toPlainText() : m_seg.caption.text.value_or(QString()), m_tokens,
                            m_picked);
}

// Handles every change the user makes in the field: it first applies the cap, then drops the marks
// and rebuilds. Text set by useText() does not come through here, as signals are blocked there.
void GvSegmentDialog::textEdited()
{
    const QString now = m_field->toPlainText();
    // The cap of the caption input: an edit never grows the text past 40 code points.
    const QTextCursor c = m_field->textCursor();
    // The formatter compares two editing states. The earlier one is assumed to have its cursor at
    // the end, because only its text was remembered.
    GvEditValue before{m_lastText, m_lastText.size(), m_lastText.size()};
    GvEditValue after{now, c.anchor(), c.position()};
    const GvEditValue kept = GvCapFormatter::formatEditUpdate(before, after);
    if (kept.text != now) {
        // Without the blocker setPlainText() would emit textChanged and enter this method again.
        // It also resets the cursor to the start, hence the restored position, clamped to the
        // length of the shortened text.
        const QSignalBlocker block(m_field);
        m_field->setPlainText(kept.text);
        QTextCursor k = m_field->textCursor();
        k.setPosition(std::clamp<qsizetype>(kept.selectionExtent, 0, kept.text.size()));
        m_field->setTextCursor(k);
    }
    // Nothing is left to do when the cap undid the whole edit, or when the signal came without a
    // change of text; returning here keeps the marks.
    const QString text = m_field->toPlainText();
    if (text == m_lastText)
        return;
    m_lastText = text;
    // Typing clears every mark.
    m_seg.caption.emphasis.reset();
    // The old indices mean nothing for the new tokens. Unlike useText(), no default marks are
    // picked here.
    m_tokens = gvdesk::GvEmphasis::tokenize(text);
    m_picked.clear();
    rebuild();
}

// Replaces the caption as a whole. The AI wording is remembered for commit(), and a text from
// another source forgets it.
void GvSegmentDialog::useText(const QString &text, bool ai)
{
    m_aiText = ai ? std::optional<QString>(text) : std::nullopt;
    {
        // Blocking the signal keeps textEdited() out, which would clear the marks that are about
        // to be set from the defaults.
        const QSignalBlocker block(m_field);
        m_field->setPlainText(text);
        m_field->moveCursor(QTextCursor::End);
    }
    m_lastText = text;
    m_seg.caption.emphasis.reset();
    m_tokens = gvdesk::GvEmphasis::tokenize(text);
    m_picked = gvdesk::GvEmphasis::pickedOf(text, m_tokens, gvdesk::GvEmphasis::defaults(text, chapter()));
    rebuild();
}

// `index` points into m_tokens. The chips carry matching indices because each change of the tokens
// is followed by a rebuild.
void GvSegmentDialog::toggleToken(int index)
{
    const QString text = m_field->toPlainText();
    if (!gvdesk::GvEmphasis::toggle(text, m_tokens, m_picked, index))
        toast(this, QStringLiteral("每段最多标 2 处重点"), {.error = true});
    // From here on the marks are an explicit list, even if it is empty, and no longer the absent
    // one that stands for the defaults.
    m_seg.caption.emphasis = gvdesk::GvEmphasis::runs(text, m_tokens, m_picked);
    rebuild();
}

// Asks for another wording and waits for it. m_busy admits one request at a time, and the rebuild
// after setting it shows the pill as busy and disabled.
QCoro::Task<> GvSegmentDialog::reroll()
{
    if (!m_reroll || m_busy)
        co_return;
    // The dialog can be closed and destroyed during the wait, so after the co_await no member may
    // be touched before this pointer has been checked.
    QPointer<GvSegmentDialog> self(this);
    m_busy = true;
    rebuild();
    // Copies kept in the coroutine's frame: the callable and its captures stay alive for the whole
    // call even if the dialog, and m_reroll with it, is destroyed meanwhile.
    const GvReroll call = m_reroll;
    const QString key = m_seg.key;
    const QString now = text::trim(m_field->toPlainText());
    std::optional<QString> next;
    try {
        auto asking = call(key, now);
        next = co_await std::move(asking);
    } catch (...) {
        // A failed request must release the busy state too, or the pill would stay disabled. The
        // exception then goes on to whoever runs the task.
        if (self) {
            self->m_busy = false;
            self->rebuild();
        }
        throw;
    }
    if (!self)
        co_return;
    m_busy = false;
    // A missing or blank answer leaves the caption as it is, and the rebuild merely enables the
    // pill again. useText() does its own rebuild.
    if (next && !text::trim(*next).isEmpty())
        useText(text::trim(*next), true);
    else
        rebuild();
}

// Builds the caption from the original one, the remembered AI text and the field as it stands now,
// then the patch from the original, the working copy and the opening timing. m_done comes last
// because it leads to the route being popped.
void GvSegmentDialog::commit()
{
    const QString text = m_field->toPlainText();
    const std::optional<GrowthCaption> caption =
        gvCaptionAfterEdit(m_orig.caption, m_aiText, chapter(), gvdesk::GvEmphasis::runs(text, m_tokens, m_picked), text);
    GvSegPatch patch = GvSegPatch::of(m_orig, m_seg, m_base, caption);
    if (m_done)
        m_done(std::move(patch));
}

// Returning true swallows the key, so the confirming press adds no line break. A plain Enter is
// passed on and does add one.
bool GvSegmentDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The text field takes Enter for a new line, so the confirming keys are caught before it.
    if (watched == m_field && event->type() == QEvent::KeyPress && isConfirmKey(static_cast<QKeyEvent *>(event))) {
        commit();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Catches the confirming keys when the focus is on the dialog or on a child that ignored them.
// Other keys go to the base class, which lets them travel on to the parents.
void GvSegmentDialog::keyPressEvent(QKeyEvent *event)
{
    if (isConfirmKey(event)) {
        commit();
        return;
    }
    QWidget::keyPressEvent(event);
}

int GvSegmentDialog::heightForWidth(int width) const
{
    return gvDialogHeight(this, m_scroll, width);
}

// The base call comes first; placeBody() then reads the new width.
void GvSegmentDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBody();
}

// Chooses between two columns and one. The 40 px are the body's side margins, so the switch falls
// at a dialog width of 600: 600 leaves 560 and stays wide, 599 leaves 559 and stacks.
void GvSegmentDialog::placeBody()
{
    const bool narrow = width() - 40 < 560;
    // Most resizes do not cross the threshold, and returning here spares them a new preview.
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    auto *body = static_cast<QBoxLayout *>(m_body->layout());
    body->setDirection(narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    body->setSpacing(narrow ? 16 : 24);
    // The preview is the one part whose size depends on m_narrow, so the form's rows are left
    // alone.
    kit::setContent(m_previewHolder, buildPreview());
}

// Call it after every change of m_seg, m_tokens, m_picked or m_busy that should be seen.
// m_shownPicked is updated last, since buildLower() compares it with m_picked to decide which
// chips ease.
void GvSegmentDialog::rebuild()
{
    kit::setContent(m_previewHolder, buildPreview());
    kit::setContent(m_upperHolder, buildUpper());
    kit::setContent(m_lowerHolder, buildLower());
    m_shownPicked = m_picked;
}

QWidget *GvSegmentDialog::buildPreview()
{
    const double width = m_narrow ? 160 : 200;
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    // The input is taken from the dialog's copy of the editor, which still holds the segment as it
    // was on opening; the lines below lay the working values over it. When there is no input, the
    // note appears without a frame.
    std::optional<GvFrameInput> in = gvdesk::GvFrame::inputOf(m_editor, m_index, width, 12);
    if (in) {
        const QString text = m_field ? m_field->toPlainText() : QString();
        // An empty field is handed over as no caption at all, not as an empty string.
        in->caption = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
        in->emphasis = gvdesk::GvEmphasis::runs(text, m_tokens, m_picked);
        in->position = m_seg.caption.position;
        in->focal = gvdesk::gvFocal(m_seg);
        in->markCaption = true;
        in->ratio = m_editor.config.ratio;
        auto *frame = new gvdesk::GvFrame(*in, box);
        frame->setObjectName(QStringLiteral("segDlgPreview"));
        col->addWidget(frame, 0, Qt::AlignHCenter);
    }
    QLabel *note = gvText(QStringLiteral("虚线框是这一段的字幕"), 11, 400, AT::textDim, box);
    note->setAlignment(Qt::AlignCenter);
    col->addWidget(note);
    box->setFixedWidth(int(width));
    return box;
}

// Builds the timing rows from m_seg. The handlers hold a guarded pointer to the dialog and finish
// with a rebuild, so the labels and the enabled states are worked out anew and not patched; the
// slider alone delays that.
QWidget *GvSegmentDialog::buildUpper()
{
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    const std::optional<double> clip = m_info ? m_info->duration : std::nullopt;
    const bool video = isVideo();
    QPointer<GvSegmentDialog> self(this);

    if (video) {
        auto *span = new QVBoxLayout;
        span->setSpacing(6);
        // The used span of the clip is duration times speed: a start of 4 s with 3 s at double
        // speed takes 4 to 10 s of the clip and plays for 3 s.
        QLabel *label = gvText(QStringLiteral("选段 · 取 ") + gvdesk::GvText::mmss(m_seg.trimStart) + u'–' +
                                   gvdesk::GvText::mmss(m_seg.trimStart + m_seg.dur * m_seg.speed) +
                                   QStringLiteral(" · 这一段 ") + gvdesk::GvText::secs(m_seg.dur) + QStringLiteral(" 秒"),
                               12, 600, AT::textMut, box);
        label->setObjectName(QStringLiteral("segDlgSpanLabel"));
        span->addWidget(label);
        // With 0.05 s or less to move the start, a slider would be pointless, so a note takes its
        // place.
        const double maxStart = GvSegEdit::maxStart(m_seg, clip);
        if (maxStart > 0.05) {
            auto *slider = new QSlider(Qt::Horizontal, box);
            slider->setObjectName(QStringLiteral("segDlgSpan"));
            // The slider counts whole hundredths of a second. Rounding matters, because 2.3 * 100
            // is slightly below 230 in floating point and plain truncation would give 229.
            slider->setRange(0, int(std::lround(maxStart * 100)));
            // Set before the handler is connected, so building the row does not write to the
            // segment.
            slider->setValue(int(std::lround(std::clamp(m_seg.trimStart, 0.0, maxStart) * 100)));
            slider->setFocusPolicy(Qt::NoFocus);
            slider->setStyleSheet(
                QStringLiteral("QSlider::groove:horizontal{height:3px;background:%1;border-radius:1px;}"
                               "QSlider::sub-page:horizontal{background:%2;border-radius:1px;}"
                               "QSlider::handle:horizontal{background:%2;width:12px;height:12px;margin:-5px 0;"
                               "border-radius:6px;}")
                    .arg(AT::hairline.name(QColor::HexArgb), AT::primary.name(QColor::HexArgb)));
            // A rebuild here would replace the slider under the user's drag, so the handler
            // updates the label directly. The raw label pointer holds because label and slider sit
            // in the same box and are replaced together.
            connect(slider, &QSlider::valueChanged, this, [self, clip, label](int v) {
                if (!self)
                    return;
                GvSegEdit::setTrim(self->m_seg, clip, v / 100.0);
                // The label follows at once; the preview and the rows once the drag ends.
                label->setText(QStringLiteral("选段 · 取 ") + gvdesk::GvText::mmss(self->m_seg.trimStart) + u'–' +
                               gvdesk::GvText::mmss(self->m_seg.trimStart + self->m_seg.dur * self->m_seg.speed) +
                               QStringLiteral(" · 这一段 ") + gvdesk::GvText::secs(self->m_seg.dur) + QStringLiteral(" 秒"));
            });
            connect(slider, &QSlider::sliderReleased, this, [self] {
                if (self)
                    self->rebuild();
            });
            span->addWidget(slider);
        } else {
            QLabel *whole = gvText(QStringLiteral("素材不长,整段都用上"), 12, 400, AT::textDim, box);
            whole->setObjectName(QStringLiteral("segDlgWhole"));
            span->addWidget(whole);
        }
        col->addLayout(span);
    }

    QWidget *wrap = flow(24, 10);
    auto *wrapLayout = wrap->layout();
    auto *dur = new QWidget;
    auto *durRow = new QHBoxLayout(dur);
    durRow->setContentsMargins(0, 0, 0, 0);
    durRow->setSpacing(8);
    durRow->addWidget(gvText(QStringLiteral("这一段几秒"), 12, 400, AT::textMut, dur));
    // Half second steps, offered above 1 s: from 1.5 the button asks for 1.0, and at 1.0 it is
    // disabled. The clip length goes along so that setDur() can take the material into account.
    auto *minus = new StepButton(gvui::kMinus, m_seg.dur > 1, [self, clip] {
        if (!self)
            return;
        GvSegEdit::setDur(self->m_seg, clip, self->m_seg.dur - 0.5);
        self->rebuild();
    }, dur);
    minus->setObjectName(QStringLiteral("segDlgMinus"));
    durRow->addWidget(minus);
    QLabel *value = gvText(gvdesk::GvText::secs(m_seg.dur) + QStringLiteral(" 秒"), 13, 600, AT::text, dur);
    value->setObjectName(QStringLiteral("segDlgDur"));
    durRow->addWidget(value);
    // The counterpart upwards: from 9.5 it asks for 10, where the button is disabled.
    auto *plus = new StepButton(gvui::kPlus, m_seg.dur < 10, [self, clip] {
        if (!self)
            return;
        GvSegEdit::setDur(self->m_seg, clip, self->m_seg.dur + 0.5);
        self->rebuild();
    }, dur);
    plus->setObjectName(QStringLiteral("segDlgPlus"));
    durRow->addWidget(plus);
    wrapLayout->addWidget(dur);
    if (video) {
        auto *speed = new QWidget;
        auto *speedRow = new QHBoxLayout(speed);
        speedRow->setContentsMargins(0, 0, 0, 0);
        speedRow->setSpacing(8);
        speedRow->addWidget(gvText(QStringLiteral("速度"), 12, 400, AT::textMut, speed));
        auto *seg = new GvSeg({{0.5, QStringLiteral("慢放 0.5×")}, {1.0, QStringLiteral("原速")},
                               {2.0, QStringLiteral("快放 2×")}},
                              m_seg.speed, [self, clip](const QVariant &v) {
                                  if (!self)
                                      return;
                                  GvSegEdit::setSpeed(self->m_seg, clip, v.toDouble());
                                  self->rebuild();
                              }, true, speed);
        seg->setObjectName(QStringLiteral("segDlgSpeed"));
        speedRow->addWidget(seg);
        wrapLayout->addWidget(speed);
    }
    col->addWidget(wrap);

    if (video && m_editor.config.audio.mode == u"sync") {
        // An exact comparison works, since the offered speeds 0.5, 1 and 2 are all exact in
        // binary.
        const bool atOne = m_seg.speed == 1.0;
        // The tick needs both an unmuted segment and normal speed. At another speed the box shows
        // unticked with the reason beside it, and drawing it that way does not write to `mute`.
        auto *sound = new GvCheck(QStringLiteral("这一段保留原声"), !m_seg.mute && atOne, [self](bool on) {
            if (!self)
                return;
            self->m_seg.mute = !on;
            self->rebuild();
        }, atOne ? std::nullopt : std::optional<QString>(QStringLiteral("慢放 / 快放的段不留原声")), box);
        sound->setObjectName(QStringLiteral("segDlgSound"));
        col->addWidget(sound);
    }
    return box;
}

// Builds what follows from the caption's text, so the field must exist before this runs.
QWidget *GvSegmentDialog::buildLower()
{
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    const QString text = m_field->toPlainText();
    QPointer<GvSegmentDialog> self(this);

    // Under the field: the warning, else the truncation note.
    if (const std::optional<QString> warn = gvCaptionWarning(text, m_editor.config.language)) {
        auto *row = new QHBoxLayout;
        row->setSpacing(4);
        row->addWidget(Glyphs::label(Glyph::warning, 12, AT::amber, box));
        QLabel *w = gvText(*warn, 11, 400, AT::amber, box);
        w->setObjectName(QStringLiteral("segDlgWarning"));
        w->setWordWrap(true);
        row->addWidget(w, 1);
        col->addLayout(row);
    } else if (m_info && m_info->captionTruncated && !m_seg.caption.edited) {
        // Shown when there is no warning and the caption has not been edited, since the note is
        // about the text taken from the record.
        QLabel *n = dimNote(QStringLiteral("记录原话超过 14 字,已截断"), box);
        n->setObjectName(QStringLiteral("segDlgTruncated"));
        col->addWidget(n);
    }

    // Suggestions.
    const QString note = m_info && m_info->record ? text::trim(m_info->record->note.value_or(QString())) : QString();
    QStringList facts;
    if (m_info) {
        // Each fact joins the line just when it has text, so the separator never stands next to a
        // gap. With no facts the line is empty and its pill is left out.
        if (!m_info->milestoneLabel.value_or(QString()).isEmpty())
            facts << *m_info->milestoneLabel;
        if (!m_info->slots.dayText.isEmpty())
            facts << m_info->slots.dayText;
        if (!m_info->slots.weightText.value_or(QString()).isEmpty())
            facts << *m_info->slots.weightText;
    }
    const QString factsLine = facts.join(QStringLiteral(" · "));
    if (m_reroll || !note.isEmpty() || !factsLine.isEmpty()) {
        QWidget *pills = flow(6, 6);
        if (m_reroll) {
            // The label and the enabled state both come from m_busy, which is why reroll()
            // rebuilds when it starts and when it ends. The tap starts the coroutine detached, as
            // a plain callback cannot await it.
            auto *ai = new GvPill(m_busy ? QStringLiteral("AI 正在写…") : QStringLiteral("AI 换个说法"), false, !m_busy,
                                  [self] {
                                      if (self)
                                          async::detach(self->reroll());
                                  });
            ai->setObjectName(QStringLiteral("segDlgReroll"));
            pills->layout()->addWidget(ai);
        }
        if (!note.isEmpty()) {
            // The pill shows up to 14 code points and adds an ellipsis to a longer note: 20 become
            // 14 plus the sign. A tap inserts the same 14 without it.
            const QString shown = codePoints(note) > 14 ? firstCodePoints(note, 14) + u'…' : note;
            auto *rec = new GvPill(QStringLiteral("记录原话:") + shown, false, true, [self, note] {
                if (self)
                    self->useText(firstCodePoints(note, 14));
            }, 300.0);
            rec->setObjectName(QStringLiteral("segDlgRecord"));
            pills->layout()->addWidget(rec);
        }
        if (!factsLine.isEmpty()) {
            auto *fp = new GvPill(factsLine, false, true, [self, factsLine] {
                if (self)
                    self->useText(factsLine);
            });
            fp->setObjectName(QStringLiteral("segDlgFacts"));
            pills->layout()->addWidget(fp);
        }
        col->addWidget(pills);
    }

    // Position.
    auto *pos = new QVBoxLayout;
    pos->setSpacing(6);
    pos->addWidget(gvLabel(QStringLiteral("位置"), box));
    QWidget *posRow = flow(6, 6);
    const QList<std::pair<QString, QString>> places{{QStringLiteral("auto"), QStringLiteral("自动避开猫")},
                                                    {QStringLiteral("top"), QStringLiteral("上")},
                                                    {QStringLiteral("middle"), QStringLiteral("中")},
                                                    {QStringLiteral("bottom"), QStringLiteral("下")}};
    for (const auto &[key, label] : places) {
        // `key = key` makes a copy for the handler, which outlives the loop and the local list; a
        // structured binding also cannot be captured by plain name in C++17.
        auto *pill = new GvPill(label, m_seg.caption.position == key, true, [self, key = key] {
            if (!self)
                return;
            self->m_seg.caption.position = key;
            self->rebuild();
        });
        // The name carries the stored key and not the shown label, so each pill can be found by
        // its value.
        pill->setObjectName(QStringLiteral("segDlgPos-") + key);
        posRow->layout()->addWidget(pill);
    }
    pos->addWidget(posRow);
    pos->addWidget(dimNote(QStringLiteral("自动:按画面找到最抢眼的地方(多半是猫),字幕放另一侧。"), box));
    col->addLayout(pos);

    // Emphasis.
    if (!m_tokens.isEmpty()) {
        auto *em = new QVBoxLayout;
        em->setSpacing(6);
        em->addWidget(gvLabel(QStringLiteral("点字标重点(最多 2 处)"), box));
        QWidget *chips = flow(6, 6);
        // The loop index is the identity of a chip: it looks up both mark sets, is exposed as a
        // property and is what the tap passes to toggleToken().
        for (int i = 0; i < m_tokens.size(); ++i) {
            // The present and the last shown mark go in side by side, so a chip whose mark just
            // changed eases while the others are drawn at rest.
            auto *chip = new TokenChip(m_tokens.at(i).text, m_picked.contains(i), m_shownPicked.contains(i), chips);
            chip->setObjectName(QStringLiteral("segDlgToken"));
            chip->setProperty("index", i);
            chip->onTap = [self, i] {
                if (self)
                    self->toggleToken(i);
            };
            chips->layout()->addWidget(chip);
        }
        em->addWidget(chips);
        em->addWidget(dimNote(QStringLiteral("数字和节点词会自动高亮"), box));
        col->addLayout(em);
    }
    return box;
}
