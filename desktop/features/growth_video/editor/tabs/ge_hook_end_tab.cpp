/*
 * Edits the two ends of the film: the opening hook, picked from suggestions or typed, and the
 * closing card with its title and subtitle. Typing passes keepWithin() for the length limit and
 * goes to the controller as a live edit, which fieldEvent() commits on Enter or when the focus
 * leaves, and the destructors at the latest. In the other direction revChanged leads through
 * m_soon to rebuild(), which replaces the rows but keeps the text fields; resyncSoon() then sets
 * fields without the focus to the document's text. applyFocus() answers the session's request to
 * focus a field.
 */
#include "desktop/features/growth_video/editor/tabs/ge_hook_end_tab.h"

#include "desktop/features/growth_video/editor/ge_ask.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/ge_glyphs.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "desktop/platform/shortcut_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/text/text.h"

#include <QBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace {

// takeRequest() compares these with the session's focusField(), so they must be spelled exactly as
// the code that sets the request spells them.
const QString kHookRequest = QStringLiteral("hook");
const QString kEndTitleRequest = QStringLiteral("endTitle");

int charCount(const QString &s)
{
    // Counts graphemes rather than UTF-16 units, so an emoji built from several units uses up one
    // place of the limit.
    return int(graphemes(s).size());
}

// Refuses growth past `limit` user-perceived characters: the field goes back to `last` (a longer text
// from the document may still shrink). True when the typed text stands.
bool keepWithin(QLineEdit *field, const QString &typed, QString &last, int limit)
{
    // Both tests are needed. With a limit of 14 and an accepted text of 16 from the document,
    // deleting down to 15 stands because it is shorter than before, while typing a 17th is
    // refused.
    const int n = charCount(typed);
    if (n > limit && n > charCount(last)) {
        // Moves the cursor back by what was inserted, in UTF-16 units: with 14 units accepted and
        // 15 typed, a cursor at 5 returns to 4. setText() would otherwise leave it at the end. It
        // does not emit textEdited, so the handler is not entered again.
        const int at = field->cursorPosition() - int(typed.size() - last.size());
        field->setText(last);
        field->setCursorPosition(std::clamp(at, 0, int(last.size())));
        return false;
    }
    last = typed;
    return true;
}

// Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter.
bool isEnter(const QKeyEvent *k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

// A field's keys and focus: Enter (consumed, so the desk never sees it) and leaving both commit the
// running live edit. True when the event was handled.
bool fieldEvent(DeskGrowthEditorController *c, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (c)
            c->commitLive();
        // Not consumed: the line edit must still see the focus leave to update its own cursor and
        // selection.
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (!isEnter(k))
            return false;
        // Accepting the ShortcutOverride makes Qt deliver Enter as an ordinary key press instead
        // of triggering a shortcut. Both events of one keystroke pass through here, so only the
        // KeyPress commits.
        event->accept();
        if (event->type() == QEvent::KeyPress && c)
            c->commitLive();
        return true;
    }
    return false;
}

// Takes the session's focus request `name` for an editor on screen: false (the request left as it is)
// when the editor is not shown, another field is asked for, or the account is read-only.
bool takeRequest(DeskGrowthEditorController *c, const QWidget *editor, const QString &name)
{
    if (!c || !c->editor() || !editor->isVisible() || c->focusField() != name || c->readOnly())
        return false;
    // Cleared before the caller moves the focus, so a second editor asked later finds no matching
    // name and leaves the focus where it is.
    c->setFocusField(std::nullopt);
    return true;
}

} // namespace

QString geHookTag(const GrowthHook &hook, bool ai)
{
    static const QHash<QString, QString> tags{{QStringLiteral("data"), QStringLiteral("数据型")},
                                              {QStringLiteral("story"), QStringLiteral("故事型")},
                                              {QStringLiteral("suspense"), QStringLiteral("悬念型")},
                                              {QStringLiteral("custom"), QStringLiteral("自己写的")}};
    const QString tag = tags.value(hook.type, hook.type);
    return ai ? QStringLiteral("AI · ") + tag : tag;
}

// --- radio row -------------------------------------------------------------------

GeRadioRow::GeRadioRow(const QString &label, const QString &tag, bool checked, std::function<void()> tap, QWidget *parent)
    : GvPressable(parent), m_checked(checked)
{
    setObjectName(QStringLiteral("geRadioRow"));
    setAccessibleName(label);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 7, 0, 7);
    h->setSpacing(10);
    auto *mark = new QLabel(Glyphs::text(checked ? geglyph::kRadioOn : geglyph::kRadioOff));
    mark->setObjectName(QStringLiteral("geRadioMark"));
    mark->setFont(Glyphs::font(17));
    kit::setColor(mark, checked ? AT::text : AT::textFaint);
    h->addWidget(mark, 0, Qt::AlignVCenter);
    QLabel *text = geTabText(label, AT::body(AT::text));
    text->setWordWrap(true);
    h->addWidget(text, 1);
    if (!tag.isEmpty()) {
        QLabel *pill = geTabText(tag, AT::micro(AT::textMut));
        pill->setObjectName(QStringLiteral("geRadioTag"));
        auto *box = new kit::Box(pill, {AT::sunken, QColor(), 999}, QMargins(8, 2, 8, 2));
        h->addWidget(box, 0, Qt::AlignVCenter);
    }
    onTap = std::move(tap);
    // Tests the member because `tap` has just been moved from. A row without an action, as in a
    // read-only account, keeps the arrow cursor and gets no hover wash.
    setCursor(onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void GeRadioRow::paintEvent(QPaintEvent *)
{
    if (!onTap || hoverLevel() <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The wash fades with the pointer: at a hover level of 0.5 it is painted with half the alpha
    // of AT::whiteA05.
    p.setBrush(kit::withAlpha(AT::whiteA05, AT::whiteA05.alphaF() * hoverLevel()));
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}

// --- hook editor -----------------------------------------------------------------

QString GeHookEditor::ownLineOf(const DeskGrowthEditorController *c)
{
    if (!c || !c->editor())
        return {};
    const std::optional<GvHook> &hook = c->doc().hook;
    // A picked suggestion gives an empty string, not its text, so the field is blank unless the
    // hook is the user's own.
    return hook && hook->type == u"custom" ? hook->lines.join(u' ') : QString();
}

GeHookEditor::GeHookEditor(DeskGrowthEditorController *controller, QWidget *parent)
    : QWidget(parent), m_c(controller), m_soon(this, [this] { rebuild(); })
{
    setObjectName(QStringLiteral("geHookEditor"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(geSection(QStringLiteral("开头 3 秒说什么")));
    m_rows = kit::holder();
    v->addWidget(m_rows);
    v->addSpacing(4);

    m_last = ownLineOf(controller);
    m_field = new QLineEdit(m_last);
    m_field->setObjectName(QStringLiteral("geHookField"));
    geInputDecoration(m_field, QStringLiteral("自己写一句…(14 字以内)"));
    // Keeps typed text clear of the counter, which lies over the right end of the field.
    m_field->setTextMargins(0, 0, 40, 0);
    m_field->setEnabled(!controller->readOnly());
    m_counter = geTabText(QString(), AT::monoStyle(AT::textDim, 11), m_field);
    m_counter->setObjectName(QStringLiteral("geHookCount"));
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The counter is a child of the field, so without this a click on it would not reach the field
    // and place the cursor.
    m_counter->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_field->installEventFilter(this);
    m_watched = m_field;
    // textEdited fires for the user's typing but not for setText(). Filling the field from the
    // document or clearing it therefore never writes a hook back.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &typed) {
        if (!keepWithin(m_field, typed, m_last, kLimit))
            return;
        updateCounter();
        if (m_c)
            m_c->typeCustomHook(typed);
    });
    v->addWidget(m_field);
    v->addSpacing(2);
    updateCounter();

    m_none = kit::holder();
    v->addWidget(m_none);
    v->addSpacing(4);
    v->addWidget(geNote(QStringLiteral("开头大字选好后,可以在画面上拖动,%1 + 滚轮缩放").arg(shortcutModifierText())));

    for (auto signal : {&GvEditSession::revChanged, &GvEditSession::hookIdeasChanged})
        connect(controller, signal, this, [this] { m_soon.request(); });
    connect(controller, &GvEditSession::focusFieldChanged, this, [this] { applyFocus(); });
    rebuild();
}

GeHookEditor::~GeHookEditor()
{
    // Disconnected before commitLive() below, so that signals sent during the commit cannot call
    // into an editor being destroyed.
    if (m_c)
        disconnect(m_c.data(), nullptr, this, nullptr);
    // The field is deleted later, by the QWidget destructor, when this class's members are already
    // gone; its last events must not be filtered here.
    m_field->removeEventFilter(this);
    m_watched = nullptr;
    // A line still being typed becomes its undo step.
    if (m_c)
        m_c->commitLive();
}

void GeHookEditor::rebuild()
{
    DeskGrowthEditorController *c = m_c;
    if (!c || !c->editor())
        return;
    ++m_builds;
    const GvDoc &doc = c->doc();
    const bool ro = c->readOnly();
    QPointer<DeskGrowthEditorController> g = c;
    QPointer<GeHookEditor> self = this;
    // Clears the field and m_last together, so the length check does not compare the next typing
    // with the old line. The guarded pointer covers an editor that is gone by the time a row is
    // tapped.
    const auto emptyField = [self] {
        if (!self)
            return;
        self->m_field->setText(QString());
        self->m_last.clear();
        self->updateCounter();
    };

    const QList<GrowthHook> candidates = c->hookCandidates();
    auto *rows = new QWidget;
    auto *rv = new QVBoxLayout(rows);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->setSpacing(0);
    if (candidates.isEmpty())
        rv->addWidget(geNote(QStringLiteral("数据不够,出不了候选句;自己写一句")));
    for (int i = 0; i < candidates.size(); ++i) {
        const GrowthHook &h = candidates.at(i);
        // The type test keeps a suggestion unticked when the user's own line happens to read the
        // same.
        const bool checked = doc.hook && doc.hook->type != u"custom" && doc.hook->lines == h.lines;
        std::function<void()> tap;
        if (!ro)
            tap = [g, h, emptyField] {
                emptyField();
                if (g)
                    g->pickHook(h);
            };
        auto *row = new GeRadioRow(h.lines.join(u','), geHookTag(h, c->hookIdeas().contains(h)), checked, tap);
        row->setObjectName(QStringLiteral("geHookIdea-") + QString::number(i));
        rv->addWidget(row);
    }
    kit::setContent(m_rows, rows);

    std::function<void()> none;
    if (!ro)
        none = [g, emptyField] {
            emptyField();
            if (g)
                g->removeHook();
        };
    auto *noneRow = new GeRadioRow(QStringLiteral("不加开头"), QString(), !doc.hook.has_value(), none);
    noneRow->setObjectName(QStringLiteral("geHookNone"));
    kit::setContent(m_none, noneRow);

    // A field with the focus may be ahead of the document while the user types, so it is left out
    // of the comparison.
    if (!m_field->hasFocus() && m_field->text() != ownLineOf(c))
        resyncSoon();
}

void GeHookEditor::resyncSoon()
{
    // The conditions are tested again inside the timer, because the user may have entered the
    // field or the document may have changed since the request. With `this` as context the call is
    // dropped if the editor is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() || m_field->hasFocus())
            return;
        const QString own = ownLineOf(m_c);
        if (m_field->text() == own)
            return;
        m_field->setText(own);
        // m_last follows each text set by code; keepWithin() would otherwise go back to a line
        // that is no longer shown.
        m_last = own;
        updateCounter();
    });
}

void GeHookEditor::updateCounter()
{
    const QString s = m_field->text();
    m_counter->setText(s.isEmpty() ? QString() : QString::number(charCount(s)) + QStringLiteral("/") + QString::number(kLimit));
    // No layout places the counter, so eventFilter() calls this on each resize of the field. In a
    // field 300 wide it spans 248 to 288.
    m_counter->setGeometry(m_field->width() - 52, 0, 40, m_field->height());
}

void GeHookEditor::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    // A focus request may have been made before this editor was on screen, when takeRequest()
    // turns it down. It is tried once more after the first show; later requests arrive through
    // focusFieldChanged.
    QTimer::singleShot(0, this, [this] { applyFocus(); });
}

void GeHookEditor::applyFocus()
{
    DeskGrowthEditorController *c = m_c;
    if (!takeRequest(c, this, kHookRequest))
        return;
    // With a suggestion in use the field is blank, so its text is offered as a start for the
    // user's own line, cut to the limit: 18 characters give the first 14. The document keeps the
    // suggestion until something is typed.
    if (m_field->text().isEmpty() && c->doc().hook) {
        m_field->setText(graphemes(c->doc().hook->lines.join(u' ')).mid(0, kLimit).join(QString()));
        m_last = m_field->text();
        updateCounter();
    }
    m_field->setCursorPosition(int(m_field->text().size()));
    m_field->setFocus(Qt::OtherFocusReason);
}

bool GeHookEditor::eventFilter(QObject *watched, QEvent *event)
{
    // m_watched is null once the destructor has run its cleanup, so a late event falls through
    // unhandled.
    if (!m_watched || watched != m_watched.data())
        return false;
    if (event->type() == QEvent::Resize)
        updateCounter();
    return fieldEvent(m_c, event);
}

// --- end-card editor -------------------------------------------------------------

GeEndCardEditor::GeEndCardEditor(DeskGrowthEditorController *controller, QWidget *parent)
    : QWidget(parent), m_c(controller), m_soon(this, [this] { rebuild(); })
{
    setObjectName(QStringLiteral("geEndCardEditor"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_row = kit::holder();
    v->addWidget(m_row);
    m_fields = new QWidget;
    m_fields->setObjectName(QStringLiteral("geEndCardFields"));
    auto *fv = new QVBoxLayout(m_fields);
    fv->setContentsMargins(0, 0, 0, 0);
    fv->setSpacing(0);
    v->addWidget(m_fields);
    connect(controller, &GvEditSession::revChanged, this, [this] { m_soon.request(); });
    connect(controller, &GvEditSession::focusFieldChanged, this, [this] { applyFocus(); });
    rebuild();
}

GeEndCardEditor::~GeEndCardEditor()
{
    if (m_c)
        disconnect(m_c.data(), nullptr, this, nullptr);
    // The fields are null if the card was never on while this editor existed.
    for (QLineEdit *f : {m_title, m_sub})
        if (f)
            f->removeEventFilter(this);
    m_watchTitle = nullptr;
    m_watchSub = nullptr;
    if (m_c)
        m_c->commitLive();
}

// Uses m_c without a test: rebuild() has checked it before makeFields() gets here.
QLineEdit *GeEndCardEditor::newField(const QString &name, const QString &hint, const QString &text)
{
    auto *f = new QLineEdit(text);
    f->setObjectName(name);
    geInputDecoration(f, hint);
    f->setEnabled(!m_c->readOnly());
    f->installEventFilter(this);
    return f;
}

// Runs at most once per editor, since rebuild() takes a non-null m_title as the sign that the
// fields exist. Turning the card off later only hides them.
void GeEndCardEditor::makeFields()
{
    const GvEndCard &card = m_c->doc().endCard;
    m_lastTitle = card.title;
    m_lastSub = card.sub.value_or(QString());
    m_title = newField(QStringLiteral("geEndTitle"), QStringLiteral("片尾标题"), m_lastTitle);
    m_sub = newField(QStringLiteral("geEndSub"), QStringLiteral("副标题(可以不写)"), m_lastSub);
    m_watchTitle = m_title;
    m_watchSub = m_sub;
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString &typed) {
        if (keepWithin(m_title, typed, m_lastTitle, kLimit))
            type();
    });
    connect(m_sub, &QLineEdit::textEdited, this, [this](const QString &typed) {
        if (keepWithin(m_sub, typed, m_lastSub, kLimit))
            type();
    });
    auto *fv = static_cast<QVBoxLayout *>(m_fields->layout());
    fv->addWidget(m_title);
    fv->addSpacing(6);
    fv->addWidget(m_sub);
}

// Both texts go to the session together, so editing the title also sends the subtitle as its field
// shows it, and the other way round.
void GeEndCardEditor::type()
{
    if (m_c && m_title && m_sub)
        m_c->typeEndCard(m_title->text(), m_sub->text());
}

void GeEndCardEditor::rebuild()
{
    DeskGrowthEditorController *c = m_c;
    if (!c || !c->editor())
        return;
    const GvEndCard &card = c->doc().endCard;
    QString sub = QStringLiteral("3 秒,写宠舍名和一句话");
    if (card.visible()) {
        QStringList parts;
        // Blank parts are skipped, so a title "A" without a subtitle gives "A", and with a
        // subtitle "B" gives "A · B", never a loose separator.
        for (const QString &s : {card.title, card.sub.value_or(QString())})
            if (!text::trim(s).isEmpty())
                parts << s;
        sub = parts.join(QStringLiteral(" · "));
    }
    std::function<void(bool)> toggle;
    if (!c->readOnly()) {
        QPointer<DeskGrowthEditorController> g = c;
        toggle = [g](bool on) {
            if (g)
                g->setEndCardOn(on);
        };
    }
    auto *sw = new GeSwitch(card.on, toggle);
    sw->setObjectName(QStringLiteral("geEndCardSwitch"));
    kit::setContent(m_row, geRow(QStringLiteral("片尾"), sub, std::nullopt, sw, true));

    // The fields must exist before the comparison below, and a card that has never been on has
    // none, hence the early return.
    if (card.on && !m_title)
        makeFields();
    m_fields->setVisible(card.on);
    if (!m_title)
        return;
    const QString docSub = card.sub.value_or(QString());
    if ((!m_title->hasFocus() && m_title->text() != card.title) || (!m_sub->hasFocus() && m_sub->text() != docSub))
        resyncSoon();
}

void GeEndCardEditor::resyncSoon()
{
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() || !m_c || !m_c->editor() || !m_title)
            return;
        const GvEndCard &card = m_c->doc().endCard;
        // Each field is checked on its own: while the user types in the title, the subtitle can
        // still take a change from the document.
        if (!m_title->hasFocus() && m_title->text() != card.title) {
            m_title->setText(card.title);
            m_lastTitle = card.title;
        }
        const QString docSub = card.sub.value_or(QString());
        if (!m_sub->hasFocus() && m_sub->text() != docSub) {
            m_sub->setText(docSub);
            m_lastSub = docSub;
        }
    });
}

void GeEndCardEditor::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_shown)
        return;
    m_shown = true;
    QTimer::singleShot(0, this, [this] { applyFocus(); });
}

void GeEndCardEditor::applyFocus()
{
    if (!takeRequest(m_c, this, kEndTitleRequest))
        return;
    if (!m_title || !m_fields->isVisible())
        return;
    // The cursor goes to the end, so typing continues the present title instead of landing in
    // front of it.
    m_title->setCursorPosition(int(m_title->text().size()));
    m_title->setFocus(Qt::OtherFocusReason);
}

bool GeEndCardEditor::eventFilter(QObject *watched, QEvent *event)
{
    // The null test comes first because both guarded pointers are null before the fields are made,
    // and a null `watched` would otherwise match them.
    if (!watched || (watched != m_watchTitle.data() && watched != m_watchSub.data()))
        return false;
    return fieldEvent(m_c, event);
}

// --- tab -------------------------------------------------------------------------

GeHookEndTab::GeHookEndTab(DeskGrowthEditorController *controller, QWidget *parent)
    : GeTabView(controller, QMargins(16, 4, 16, 20), parent)
{
    setObjectName(QStringLiteral("geHookEndTab"));
    // Built once: each editor keeps itself current.
    rebuildNow();
}

void GeHookEndTab::build(QVBoxLayout *column)
{
    // The editors connect to the session themselves, so this tab sets up no watch() as GeDataTab
    // does. A rebuild on each revision would replace the field being typed in and lose its focus
    // and cursor.
    column->addWidget(new GeHookEditor(c()));
    column->addWidget(geDivider(14));
    column->addWidget(new GeEndCardEditor(c()));
}
