/*
 * Builds a modal form from a list of field specs, lets the user fill it in, and hands the
 * collected values to a submit coroutine. One JSON object, m_values, holds a value per field key:
 * select, date and toggle fields write to it as soon as the user chooses, while typed text lives
 * in a TextController and is copied over when a submit starts. rebuild() repaints the choice
 * fields, the error line and the submit button from m_values, m_error and m_busy, so code that
 * changes those has to call it afterwards. A failed submit leaves the sheet open with its values
 * and shows the reason; success closes it with true, which showFormSheet passes to its caller.
 */
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/menu_entry.h"

#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/app/backend/failure_text.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/app/backend/backend.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/errors.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kMaxWidth = 440;
// Upper limit of the height the sheet asks for in sizeHint(); taller content scrolls inside the
// body.
constexpr int kMaxHeight = 640;

kit::BoxLook fieldBox()
{
    return {kit::withAlpha(AT::surface, 0.5), AT::hairline, 10, 1};
}

// The base colour is transparent so that the fill of the surrounding fieldBox() shows through the
// editor.
void styleEditor(QWidget *editor)
{
    editor->setFont(kit::uiFont(13));
    QPalette pal = editor->palette();
    pal.setColor(QPalette::Text, AT::text);
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::PlaceholderText, AT::textFaint);
    editor->setPalette(pal);
}

// The text a controller starts with: the initial value's text form, empty for none.
QString initialText(const QJsonValue &v)
{
    if (json::isAbsent(v))
        return {};
    return v.isString() ? v.toString() : json::textForm(v);
}

// Names the kinds whose text lives in a TextController. editorFor() dereferences the controller
// for these same kinds, so a new typed kind has to be added here too, or its editor would be built
// from a null pointer.
bool hasController(FieldKind k)
{
    return k == FieldKind::text || k == FieldKind::multiline || k == FieldKind::number;
}

} // namespace

// Resolves to true only after a submit went through; cancelling, dismissing and the read-only
// refusal all give false. With `writes` set, a read-only account gets a toast and no dialog is
// opened.
QCoro::Task<bool> showFormSheet(QWidget *context, QList<FieldSpec> fields, FormSubmit onSubmit, QString title,
                                FormSheetOptions options)
{
    if (options.writes && Backend::readOnly()) {
        toast(context, QStringLiteral("只读账号,无编辑权限"), {.error = true});
        co_return false;
    }
    // The builder holds its own copies of the fields, handler, title and options, so it does not
    // depend on this function's parameters when the route runs it.
    DialogBuilder builder = [fields, onSubmit, title, options](DialogRoute *route) -> QWidget * {
        auto *view = new FormSheetView(fields, onSubmit, title, options);
        QPointer<FormSheetView> guard(view);
        // Nothing dismisses the sheet while a submit runs.
        route->willPop = [guard] { return !guard || !guard->busy(); };
        return escDismissible(view);
    };
    auto shown = showDesktopDialog(context, std::move(builder));
    const QVariant r = co_await std::move(shown);
    // A route closed without a result gives an invalid QVariant, which counts as not saved, just
    // like the false from cancel().
    co_return r.isValid() && r.toBool();
}

FormSheetView::FormSheetView(QList<FieldSpec> fields, FormSubmit onSubmit, QString title, FormSheetOptions options,
                             QWidget *parent)
    : QWidget(parent), m_fields(std::move(fields)), m_onSubmit(std::move(onSubmit)), m_title(std::move(title)),
      m_o(std::move(options))
{
    setObjectName(QStringLiteral("FormSheet"));
    setMaximumWidth(kMaxWidth);
    // The sheet's own 640 px is its limit: in a low window it stands as tall as it asks up to
    // 24 px from the window's edges, not at the route's 86 %.
    setProperty(kDialogHeightCap, 1.0);
    // Seeds the value of every field, including those the user never touches, so a submit carries
    // their initial values too. Keys need to be unique: a second field with the same key would
    // replace the value, controller and editor of the first. Controllers are children of the sheet
    // and go with it.
    for (const FieldSpec &f : m_fields) {
        m_values.insert(f.key, f.initial);
        if (hasController(f.kind))
            m_controllers.insert(f.key, new TextController(initialText(f.initial), this));
    }

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(24, 24, 16, 16);
    header->addWidget(kit::text(m_title, 15, 600, AT::text), 1);
    // The close glyph only asks the route to pop, so the willPop check set in showFormSheet
    // applies to it; cancel() tests m_busy itself instead.
    m_close = new Clickable(Glyphs::label(Glyph::close, 16, AT::zinc500), [this] {
        if (DialogRoute *r = DialogRoute::of(this))
            r->maybePop();
    });
    m_close->setObjectName(QStringLiteral("close"));
    header->addWidget(m_close);
    col->addLayout(header);
    col->addWidget(kit::rule(AT::whiteA05));

    // Only the note and the fields go into this scrolling body. The header, the error row and the
    // footer are added to the outer column and stay in view.
    m_body = new QWidget;
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(24, 16, 24, 16);
    body->setSpacing(0);
    if (!m_o.note.isEmpty()) {
        auto *note = new FittedText(m_o.note, kit::uiFont(12, 400), AT::textDim, nullptr, 1.5, Qt::AlignLeft);
        body->addWidget(note);
        body->addSpacing(16);
    }
    for (const FieldSpec &f : m_fields) {
        auto *label = kit::text(f.label, 11, 400, AT::textDim);
        kit::setLetterSpacing(label, 0.5);
        body->addWidget(label);
        body->addSpacing(6);
        QWidget *editor = editorFor(f);
        m_editors.insert(f.key, editor);
        body->addWidget(editor);
        body->addSpacing(16);
    }
    m_errorRow = new QWidget;
    m_errorRow->setObjectName(QStringLiteral("errorRow"));
    auto *err = new QHBoxLayout(m_errorRow);
    // Under the scrolling fields, on the body's margins: seen whatever the scroll.
    err->setContentsMargins(24, 10, 24, 10);
    err->setSpacing(6);
    err->addWidget(Glyphs::label(Glyph::warning, 14, AT::rose), 0, Qt::AlignTop);
    m_errorText = kit::text(QString(), 12, 400, AT::rose);
    m_errorText->setObjectName(QStringLiteral("errorText"));
    m_errorText->setWordWrap(true);
    err->addWidget(m_errorText, 1);
    // Slack of a tall sheet stays below the last field (a multi-line box keeps its lines).
    body->addStretch(1);
    QScrollArea *scroll = kit::scrollArea(QString());
    scroll->setWidget(m_body);
    m_body->setAutoFillBackground(false); // setWidget fills it with the window colour; the panel shows through
    col->addWidget(scroll, 1);
    col->addWidget(m_errorRow);
    col->addWidget(kit::rule(AT::whiteA05));

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    footer->setSpacing(8);
    footer->addStretch(1);
    m_cancel = new Clickable(new kit::Box(kit::text(QStringLiteral("取消"), 13, 400, AT::textMut), {},
                                          QMargins(20, 12, 20, 12)),
                             [this] { cancel(); });
    m_cancel->setObjectName(QStringLiteral("cancel"));
    footer->addWidget(m_cancel);
    // The label and the spinner share the submit button; rebuild() shows exactly one of them,
    // depending on m_busy.
    auto *submitContent = new QWidget;
    auto *sc = new QHBoxLayout(submitContent);
    sc->setContentsMargins(0, 0, 0, 0);
    m_submitLabel = kit::text(m_o.submitLabel, 13, 500, AT::onPrimary);
    m_submitSpinner = new Spinner(16, 2, AT::onPrimary);
    sc->addWidget(m_submitLabel, 0, Qt::AlignCenter);
    sc->addWidget(m_submitSpinner, 0, Qt::AlignCenter);
    m_submit = new Clickable(new kit::Box(submitContent, {AT::primary, QColor(), 10, 1}, QMargins(20, 12, 20, 12)),
                             [this] { submit(); });
    m_submit->setObjectName(QStringLiteral("submit"));
    footer->addWidget(m_submit);
    col->addLayout(footer);
    // Has to come last: it writes to the editors, the error row, the submit label and the spinner,
    // which must all exist by now. It also gives the select, date and toggle fields their first
    // text, since editorFor() creates them blank.
    rebuild();
}

FormSheetView::~FormSheetView() = default;

// Adds a fixed 142 px for header, rules and footer to the content height. Content of 300 px asks
// for 442 px; content of 600 px would need 742 and is held at 640, so the body scrolls. The error
// row is tested with isHidden() rather than isVisible(), because the latter is false for every
// child until the sheet itself is on screen.
QSize FormSheetView::sizeHint() const
{
    QSize s = QWidget::sizeHint();
    // The body scrolls: the sheet asks for its content's height, at most 640.
    const int content = (m_body ? m_body->sizeHint().height() : 0) +
                        (m_errorRow && !m_errorRow->isHidden() ? m_errorRow->sizeHint().height() : 0);
    const int chrome = 24 + 16 + 24 + 2 + 16 + 16 + 44;
    s.setHeight(std::min(kMaxHeight, content + chrome));
    s.setWidth(kMaxWidth);
    return s;
}

// Null for an unknown key and for select, date and toggle fields, which have no controller.
TextController *FormSheetView::controller(const QString &key) const
{
    return m_controllers.value(key);
}

// Gives the outer widget that editorFor() returned, such as the box around a line edit, not the
// inner editor; null for an unknown key.
QWidget *FormSheetView::fieldEditor(const QString &key) const
{
    return m_editors.value(key);
}

// Builds the widget for one field and wires it to the sheet. Select, date and toggle widgets carry
// a label named "shown", which rebuild() fills and shownText() reads; renaming it breaks both. The
// constructor must have created the controllers first.
QWidget *FormSheetView::editorFor(const FieldSpec &f)
{
    switch (f.kind) {
    case FieldKind::text:
    case FieldKind::number: {
        auto *line = new QLineEdit(m_controllers.value(f.key)->text());
        line->setFrame(false);
        kit::fieldTextAtEdge(line, 12);
        line->setPlaceholderText(f.hint);
        if (f.kind == FieldKind::number)
            acceptNumbersOnly(line, f.number);
        styleEditor(line);
        TextController *c = m_controllers.value(f.key);
        // Text flows one way, from the line to the controller. textChanged covers every change, so
        // the controller cannot fall behind, while textEdited fires only for the user's own edits,
        // so text set by code does not clear an error.
        connect(line, &QLineEdit::textChanged, c, &TextController::setText);
        connect(line, &QLineEdit::textEdited, this, &FormSheetView::edited);
        auto *box = new kit::Box(line, fieldBox(), QMargins(12, 0, 12, 0));
        // Focus given to the box lands in the line edit, so callers can focus what fieldEditor()
        // returns.
        box->setFocusProxy(line);
        return box;
    }
    case FieldKind::multiline: {
        auto *edit = new QPlainTextEdit(m_controllers.value(f.key)->text());
        edit->setFrameShape(QFrame::NoFrame);
        kit::scrollLook(edit);
        edit->setPlaceholderText(f.hint);
        // Tab moves on to the next field instead of inserting a tab character.
        edit->setTabChangesFocus(true);
        styleEditor(edit);
        const qreal line = QFontMetricsF(kit::uiFont(13)).lineSpacing();
        edit->document()->setDocumentMargin(4);
        // Three lines, four once the text takes them, then it scrolls: its own text sizes it,
        // never the room the sheet has to spare.
        edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Clamps the line count to 3 to 4 and adds 32 px. With a line spacing of 17 px, an empty
        // box is 17 * 3 + 32 = 83 px high, and four lines or more give 100 px. The result is
        // rounded up so that a fractional line spacing does not cut the last line.
        auto fit = [edit, line] {
            const int n = std::clamp(edit->document()->lineCount(), 3, 4);
            edit->setFixedHeight(qCeil(line * n + 24 + 8));
        };
        connect(edit->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, edit, fit);
        // Sets the starting height directly, as the initial text was laid out before the signal
        // was connected.
        fit();
        TextController *c = m_controllers.value(f.key);
        connect(edit, &QPlainTextEdit::textChanged, c, [c, edit] { c->setText(edit->toPlainText()); });
        // Only the user changes the box's text once it is made.
        connect(edit, &QPlainTextEdit::textChanged, this, &FormSheetView::edited);
        auto *box = new kit::Box(edit, fieldBox(), QMargins(8, 8, 8, 8));
        return box;
    }
    case FieldKind::select: {
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 11, 0, 11);
        // A long choice (a cat's full name in 编辑父母) is cut with an ellipsis at the box's edge.
        QLabel *text = new ElidedText(QString(), 13, 400, AT::text);
        text->setObjectName(QStringLiteral("shown"));
        row->addWidget(text, 1);
        row->addWidget(Glyphs::label(Glyph::caretDown, 14, AT::zinc500));
        auto *box = new kit::Box(content, fieldBox(), QMargins(12, 0, 12, 0));
        const QString key = f.key;
        const auto options = f.options;
        const auto pick = f.pick;
        auto *click = new Clickable(box, [this, key, options, box, pick] {
            // A field with its own `pick` coroutine uses that in place of the drop-down menu.
            if (pick) {
                // The lambda captures nothing and takes everything as parameters, because
                // parameters are copied into the coroutine frame. Captures would belong to the
                // temporary lambda, which is gone by the time the coroutine resumes.
                async::detach([](QPointer<FormSheetView> self, QString key, QList<std::pair<QString, QString>> options,
                                 std::function<QCoro::Task<std::optional<QString>>(QWidget *)> pick) -> QCoro::Task<> {
                    auto picking = pick(self);
                    const std::optional<QString> value = co_await std::move(picking);
                    // The sheet may have been destroyed while the picker was open, hence the
                    // QPointer check after the wait. No value means the user backed out, and the
                    // field stays as it is.
                    if (!self || !value)
                        co_return;
                    // Only a value among the field's options is accepted; anything else the picker
                    // returns is dropped without a change.
                    for (const auto &option : options)
                        if (option.first == *value) {
                            self->chooseOption(key, *value);
                            break;
                        }
                }(QPointer<FormSheetView>(this), key, options, pick));
                return;
            }
            // A fresh menu is made for each click and deletes itself on closing. popup() returns
            // at once, so the choice arrives later through the action's triggered signal.
            auto *menu = new QMenu(this);
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->setPalette(AT::palette());
            menu->setStyle(kit::panelMenuStyle());
            menu->setMinimumWidth(box->width());
            for (const auto &[value, label] : options) {
                QAction *a = menu->addAction(label);
                const QString v = value;
                connect(a, &QAction::triggered, this, [this, key, v] { chooseOption(key, v); });
            }
            menu->popup(box->mapToGlobal(QPoint(0, box->height())));
        });
        return click;
    }
    case FieldKind::date: {
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(Glyphs::label(Glyph::calendar, 14, AT::zinc500));
        auto *text = kit::text(QString(), 13, 400, AT::zinc100);
        text->setObjectName(QStringLiteral("shown"));
        row->addWidget(text, 1);
        auto *box = new kit::Box(content, fieldBox(), QMargins(12, 12, 12, 12));
        const QString key = f.key;
        return new Clickable(box, [this, key] {
            QPointer<FormSheetView> self(this);
            async::detach([](QPointer<FormSheetView> self, QString key) -> QCoro::Task<> {
                DatePickerSettings s;
                const QJsonValue v = self->m_values.value(key);
                // Only a positive integer counts as a stored day. Otherwise, or when decoding
                // fails, the picker gets an invalid QDate as its initial date.
                if (json::isInteger(v) && v.toInteger() > 0)
                    s.initial = CalendarDate::decode(v.toInteger()).value_or(QDate());
                // Narrows the picker's default range of 2010 to 2040 for form sheets.
                s.first = QDate(2015, 1, 1);
                s.last = QDate(2035, 1, 1);
                s.primary = AT::primary;
                auto picking = showDatePicker(self, s);
                const std::optional<QDate> picked = co_await std::move(picking);
                if (self && picked)
                    self->pickDate(key, *picked);
            }(self, key));
        });
    }
    case FieldKind::toggle: {
        auto *w = new QWidget;
        auto *row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        const QString key = f.key;
        // Starts as off whatever the field holds; the rebuild() at the end of the constructor sets
        // the real state.
        auto *sw = new SwitchMark(false, AT::accent, 1.0, [this, key](bool on) { setToggle(key, on); });
        sw->setObjectName(QStringLiteral("switch"));
        row->addWidget(sw);
        auto *text = kit::text(QString(), 13, 400, AT::textMut);
        text->setObjectName(QStringLiteral("shown"));
        row->addWidget(text, 1);
        return w;
    }
    }
    // Reached only by a kind the switch does not handle; an empty widget keeps the constructor's
    // layout code free of null pointers.
    return new QWidget;
}

QString FormSheetView::shownText(const QString &key) const
{
    QWidget *e = m_editors.value(key);
    if (!e)
        return {};
    // The "shown" label is looked for first, since select, date and toggle fields have one; typed
    // fields have none and fall through to their editor's text. An unknown key gives an empty
    // string.
    if (auto *l = e->findChild<QLabel *>(QStringLiteral("shown")))
        return l->text();
    if (auto *line = e->findChild<QLineEdit *>())
        return line->text();
    if (auto *edit = e->findChild<QPlainTextEdit *>())
        return edit->toPlainText();
    return {};
}

void FormSheetView::chooseOption(const QString &key, const QString &value)
{
    m_values.insert(key, value);
    edited();
    // Needed besides edited(), which returns early when there is no error to clear and would then
    // leave the old label on display.
    rebuild();
}

void FormSheetView::pickDate(const QString &key, QDate date)
{
    // A date that cannot be encoded leaves the previous value in place.
    if (const std::optional<qint64> v = CalendarDate::encode(date))
        m_values.insert(key, *v);
    edited();
    rebuild();
}

void FormSheetView::setToggle(const QString &key, bool on)
{
    m_values.insert(key, on);
    edited();
    rebuild();
}

// Drops the error of the last attempt once the user changes something. Without an error it does
// nothing, so ordinary typing does not trigger a rebuild() per keystroke.
void FormSheetView::edited()
{
    // A running submit's outcome is still to come: its line is not the user's to clear.
    if (m_busy || m_error.isEmpty())
        return;
    m_error.clear();
    m_errorIsRefusal = false;
    rebuild();
}

// Safe to repeat, as it derives what it shows from the current state. Text, multiline and number
// editors are left alone: they already show what was typed, and resetting them would disturb the
// cursor.
void FormSheetView::rebuild()
{
    for (const FieldSpec &f : m_fields) {
        QWidget *e = m_editors.value(f.key);
        auto *shown = e ? e->findChild<QLabel *>(QStringLiteral("shown")) : nullptr;
        const QJsonValue v = m_values.value(f.key);
        if (f.kind == FieldKind::select && shown) {
            // Option values are strings, so a stored value of another type is compared by its text
            // form. A missing value or one that matches no option shows the hint in the faint
            // colour; if two options share a value, the label of the first is shown.
            const std::optional<QString> current =
                json::isAbsent(v) ? std::nullopt : std::optional<QString>(v.isString() ? v.toString() : json::textForm(v));
            QString label;
            bool found = false;
            for (const auto &[value, text] : f.options)
                if (current && value == *current) {
                    label = text;
                    found = true;
                    break;
                }
            shown->setText(found ? label : (f.hint.isEmpty() ? QStringLiteral("请选择") : f.hint));
            kit::setColor(shown, found ? AT::text : AT::textFaint);
        } else if (f.kind == FieldKind::date && shown) {
            // Zero, a negative number or a non-integer counts as no date and shows the hint, or
            // the default prompt when the hint is empty.
            const bool set = json::isInteger(v) && v.toInteger() > 0;
            const QString text = set ? calendarDayText(v.toInteger()) : QString();
            shown->setText(!text.isEmpty() ? text : (f.hint.isEmpty() ? QStringLiteral("选择日期") : f.hint));
            kit::setColor(shown, !text.isEmpty() ? AT::zinc100 : AT::textFaint);
        } else if (f.kind == FieldKind::toggle && shown) {
            // Only a JSON true reads as on; a missing value, or a number such as 1, shows as off.
            const bool on = v.isBool() && v.toBool();
            shown->setText(on ? QStringLiteral("是") : QStringLiteral("否"));
            if (auto *sw = e->findChild<SwitchMark *>())
                sw->setValue(on);
        }
    }
    // True only when the error row is about to appear or vanish. The test compares the row's old
    // state with the new error, so it has to run before setVisible() below.
    if (m_errorRow->isHidden() != m_error.isEmpty())
        if (DialogRoute *route = DialogRoute::of(this))
            route->holdFoot(); // its buttons stay under the pointer as the line comes or goes
    m_errorRow->setVisible(!m_error.isEmpty());
    // A refusal of the form's own checks reads as it is; anything else failed the save.
    m_errorText->setText(m_errorIsRefusal ? m_error : QStringLiteral("保存失败:") + m_error);
    // The error text set above is never empty, even without an error, because the prefix remains;
    // the hidden row keeps it out of sight.
    m_submitLabel->setVisible(!m_busy);
    m_submitSpinner->setVisible(m_busy);
    Q_EMIT rebuilt();
}

void FormSheetView::cancel()
{
    // A running submit is not abandoned: its outcome decides the sheet's result.
    if (m_busy)
        return;
    if (DialogRoute *r = DialogRoute::of(this))
        r->pop(false);
}

// runSubmit() sets m_busy before it first waits, so a second click during a save ends here and the
// handler is not called twice.
void FormSheetView::submit()
{
    if (m_busy)
        return;
    async::detach(runSubmit());
}

namespace {

// A `ValidationException` the submit threw itself: a check of the values, not a failed save.
// (A refusal the service answered reaches the sheet wrapped as a request failure.)
bool isFormRefusal(const std::exception_ptr &failure)
{
    // The type behind an exception_ptr can only be learned by rethrowing it. The pointer must not
    // be null, which the caller ensures by testing `failure` first.
    try {
        std::rethrow_exception(failure);
    } catch (const ValidationException &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

// Runs one attempt: collect the values, lock the sheet, await the handler, then either show the
// failure or close. m_busy goes back to false only on failure, which lets the user correct the
// values and submit again.
QCoro::Task<> FormSheetView::runSubmit()
{
    // Typed fields reach m_values only here. Numbers are trimmed but stay strings, so " 12 " is
    // submitted as "12"; text and multiline fields keep their blanks.
    for (const FieldSpec &f : m_fields) {
        if (TextController *c = m_controllers.value(f.key))
            m_values.insert(f.key, f.kind == FieldKind::number ? text::trim(c->text()) : c->text());
    }
    m_busy = true;
    m_error.clear();
    rebuild();
    QPointer<FormSheetView> self(this);
    // A copy held by the coroutine: changes made to the fields while the save runs do not alter
    // what is being submitted.
    const QJsonObject values = m_values;
    std::exception_ptr failure;
    // Covers the call as well as the wait, so an exception thrown on either path becomes the error
    // line and does not leave the sheet busy.
    try {
        auto submitting = m_onSubmit(values);
        co_await std::move(submitting);
    } catch (...) {
        failure = std::current_exception();
    }
    // The sheet may be gone after the wait; no member may be touched before this check.
    if (!self)
        co_return;
    if (failure) {
        m_busy = false;
        m_error = plainFailureText(failure);
        m_errorIsRefusal = isFormRefusal(failure);
        rebuild();
        co_return;
    }
    if (!m_o.successToast.isEmpty())
        toast(this, m_o.successToast);
    // busy stays set while the sheet closes.
    if (DialogRoute *r = DialogRoute::of(this))
        r->pop(true);
}

// Paints the rounded panel itself. The half-pixel inset centres the 1 px outline on whole pixels:
// at 440 px wide it runs from 0.5 to 439.5, so no edge is clipped.
void FormSheetView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::panel);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}
