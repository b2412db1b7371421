/*
 * Builds the labelled controls of the kit's forms (switch, toggle tile, select, text and date
 * fields) together with the number filter and the calendar dialog they need. The switch, the tile
 * and the select keep their value when the user acts: they report the wish to a callback and
 * change only through `setValue`. A text field instead passes each edit to its controller and then
 * to its callback, and takes outside changes back from the controller, with `m_syncing` stopping
 * the echo between the two. The date field awaits `showDatePicker`, whose result travels through a
 * dialog route, and shows the picked day before it reports it.
 */
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/date_range_picker.h"
#include "desktop/kit/text/elided_text.h"

#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/menu_entry.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/tween.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/utils/calendar_date.h"

#include <QAbstractScrollArea>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

void styleEditor(QWidget *editor, bool mono)
{
    // Base is made transparent and the background fill turned off below, so the box around the
    // editor supplies the visible ground.
    QFont f = mono ? AT::monoStyle(AT::text, 13, 400).font : kit::uiFont(13);
    editor->setFont(f);
    QPalette pal = editor->palette();
    pal.setColor(QPalette::Text, AT::text);
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::PlaceholderText, AT::textFaint);
    editor->setPalette(pal);
    editor->setAutoFillBackground(false);
}

// Sets a multi-line field's text. A long paragraph keeps its shaped glyphs: `QTextLayout::draw`
// otherwise frees them, and each paint shaped the whole paragraph again to draw the few lines in
// sight (some 3 ms a paint for 85,000 characters). They take memory in step with the text.
void setFieldText(QPlainTextEdit *edit, const QString &text)
{
    // Setting the text makes new blocks, so the cache flag has to be put on their layouts
    // afterwards, each time a text is set.
    edit->setPlainText(text);
    constexpr int kLongBlock = 4096;
    if (text.size() < kLongBlock)
        return;
    // The limit counts for each paragraph: 10,000 characters in ten equal paragraphs pass the size
    // test above, yet no block gets the cache.
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next())
        if (b.length() >= kLongBlock && b.layout())
            b.layout()->setCacheEnabled(true);
}

// The column every labelled control stands in: its caption, then the box.
QVBoxLayout *labelledColumn(QWidget *owner, const QString &label)
{
    // Installs the layout on `owner`, so it can be called once for a widget; the caller adds its
    // box to the returned column.
    auto *col = new QVBoxLayout(owner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(fieldLabel(label));
    return col;
}

} // namespace

QString calendarDayText(qint64 value)
{
    // Zero, a negative value and one that does not decode all give an empty text, which
    // `LabeledDate::refresh` takes as "no date". Month and day are padded to two figures, so the
    // 7th of March 2024 reads 2024-03-07.
    if (value <= 0)
        return {};
    const std::optional<QDate> d = CalendarDate::decode(value);
    if (!d)
        return {};
    return QString::number(d->year()) + QLatin1Char('-') + QStringLiteral("%1").arg(d->month(), 2, 10, QLatin1Char('0')) +
           QLatin1Char('-') + QStringLiteral("%1").arg(d->day(), 2, 10, QLatin1Char('0'));
}

// ---- switch ----

SwitchMark::SwitchMark(bool value, QColor active, qreal scale, std::function<void(bool)> onToggle, QWidget *parent)
    : QWidget(parent), m_value(value), m_active(active), m_scale(scale), m_onToggle(std::move(onToggle))
{
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

QSize SwitchMark::sizeHint() const
{
    // Rounded up to whole pixels so the track is not cut off: at scale 0.7 it measures 28 by 16.8
    // and the widget gets 28 by 17.
    return QSize(qCeil(40 * m_scale), qCeil(24 * m_scale));
}

void SwitchMark::setValue(bool value)
{
    // Repaints without calling `m_onToggle`, so an owner can answer the callback with `setValue`
    // and start no loop.
    m_value = value;
    update();
}

void kit::paintSwitch(QPainter &p, QPointF origin, qreal scale, qreal on, const QColor &active)
{
    // `on` is the knob's place between off (0) and on (1), fractions included, so a caller can
    // animate it; a value that overshoots is held at the nearer end.
    on = std::clamp(on, 0.0, 1.0);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(origin, QSizeF(40 * scale, 24 * scale));
    p.setPen(Qt::NoPen);
    // At either end the exact colour is taken; only a place in between needs mixing.
    p.setBrush(on >= 1 ? kit::withAlpha(active, 0.5) : on <= 0 ? AT::whiteA15 : mix(AT::whiteA15, kit::withAlpha(active, 0.5), on));
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal d = 18 * scale;
    // The knob keeps 3 units from both ends of the track. At scale 1 its travel is 40 - 6 - 18 =
    // 16, so its left edge goes from 3 to 19 and stands at 11 when `on` is 0.5.
    const qreal x = track.left() + 3 * scale + on * (track.width() - 6 * scale - d);
    p.setBrush(on >= 1 ? active : on <= 0 ? AT::zinc400 : mix(AT::zinc400, active, on));
    p.drawEllipse(QRectF(x, track.top() + (track.height() - d) / 2, d, d));
    p.restore();
}

void SwitchMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    kit::paintSwitch(p, QPointF(0, 0), m_scale, m_value ? 1 : 0, m_active);
}

void SwitchMark::mouseReleaseEvent(QMouseEvent *e)
{
    // Acts on release, and only with the pointer still inside, so dragging off the switch cancels
    // the click. The callback gets the opposite of the current value; `m_value` itself waits for
    // `setValue`.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onToggle)
        m_onToggle(!m_value);
}

// ---- toggle tile ----

ToggleTile::ToggleTile(Glyph icon, const QString &label, bool value, std::function<void(bool)> onChanged,
                       QWidget *parent)
    : QWidget(parent), m_icon(icon), m_value(value), m_onChanged(std::move(onChanged))
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_glyph = Glyphs::label(icon, 14, AT::accent);
    row->addWidget(m_glyph);
    row->addSpacing(8);
    m_label = kit::text(label, 12, 400, AT::zinc100);
    row->addWidget(m_label, 1);
    // The switch only mirrors the tile. Its own idea of the next value is ignored and the click
    // goes through `tap`, so the tile's `m_value` alone decides what is reported.
    m_switch = new SwitchMark(value, AT::accent, 0.7, [this](bool) { tap(); });
    row->addWidget(m_switch);
    m_box = new kit::Box(content, {}, QMargins(12, 8, 12, 8));
    auto *click = new Clickable(m_box, [this] { tap(); });
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(click);
    refresh();
}

void ToggleTile::tap()
{
    // Asks for the opposite value without taking it. Until the owner calls `setValue`, the tile
    // looks the same and a second tap reports the same value again.
    if (m_onChanged)
        m_onChanged(!m_value);
}

void ToggleTile::setValue(bool value)
{
    // Changes the look of the box, the glyph, the label and the switch together through `refresh`;
    // `m_onChanged` is not called.
    m_value = value;
    refresh();
}

void ToggleTile::refresh()
{
    m_box->setLook(m_value ? kit::BoxLook{kit::withAlpha(AT::accent, 0.08), kit::withAlpha(AT::accent, 0.3), 10, 1}
                           : kit::BoxLook{AT::whiteA03, AT::whiteA05, 10, 1});
    kit::setColor(m_glyph, m_value ? AT::accent : AT::zinc600);
    kit::setColor(m_label, m_value ? AT::zinc100 : AT::zinc500);
    m_switch->setValue(m_value);
}

// ---- select ----

LabeledSelect::LabeledSelect(const QString &label, const std::optional<QString> &value, const QStringList &options,
                             const QString &placeholder, std::function<void(const QString &)> onChanged,
                             QWidget *parent)
    : QWidget(parent), m_value(value), m_options(options), m_placeholder(placeholder),
      m_onChanged(std::move(onChanged))
{
    auto *col = labelledColumn(this, label);
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 10, 0, 10);
    row->setSpacing(8);
    m_text = new ElidedText(QString(), 13, 400, AT::text);
    row->addWidget(m_text, 1);
    row->addWidget(Glyphs::label(Glyph::caretDown, 14, AT::zinc500));
    m_box = new kit::Box(content, inputBoxLook(), QMargins(12, 0, 12, 0));
    // The menu is built anew at each opening, so it marks the value held at that moment.
    auto *click = new Clickable(m_box, [this] { openMenu(); });
    click->setObjectName(QStringLiteral("selectBox"));
    col->addWidget(click);
    refresh();
}

void LabeledSelect::setValue(const std::optional<QString> &value)
{
    m_value = value;
    refresh();
}

std::optional<QString> LabeledSelect::shownValue() const
{
    // A value missing from the options counts as nothing chosen: with "B" held and only "A" and
    // "C" offered, the box shows the placeholder and the menu marks no entry. `m_value` itself is
    // kept.
    if (m_value && m_options.contains(*m_value))
        return m_value;
    return std::nullopt;
}

QString LabeledSelect::shownText() const
{
    return m_text->text();
}

void LabeledSelect::refresh()
{
    const auto shown = shownValue();
    m_text->setText(shown ? *shown : m_placeholder);
    kit::setColor(m_text, shown ? AT::text : AT::textFaint);
}

void LabeledSelect::choose(const QString &option)
{
    // Reports the choice and leaves `m_value` alone; the box shows the new option once the owner
    // calls `setValue`. Choosing the option already shown is reported too.
    if (!m_options.contains(option))
        return;
    if (m_onChanged)
        m_onChanged(option);
}

void LabeledSelect::openMenu()
{
    // `popup` below returns at once, so the menu must outlive this call: it lives on the heap and
    // deletes itself when it closes, with the select as its parent in case that goes first.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setPalette(AT::palette());
    menu->setStyle(kit::panelMenuStyle());
    menu->setMaximumHeight(360);
    menu->setMinimumWidth(m_box->width());
    // The chosen one in bold, with the menu opened on it: checkable entries would each draw a
    // check box, the chosen one ticked among a column of empty ones.
    QAction *current = nullptr;
    // An empty optional equals no option, so without a shown value no entry turns bold and
    // `current` stays null. Were an option listed twice, both would be bold and the menu would
    // open on the later one.
    for (const QString &o : m_options) {
        QAction *a = menu->addAction(o);
        if (shownValue() == o) {
            QFont bold = menu->font();
            bold.setBold(true);
            a->setFont(bold);
            current = a;
        }
        connect(a, &QAction::triggered, this, [this, o] { choose(o); });
    }
    menu->popup(m_box->mapToGlobal(QPoint(0, m_box->height())));
    if (current)
        menu->setActiveAction(current);
}

// ---- text ----

namespace {

// The full-width figures, point and minus of a Chinese keyboard as the plain ones.
QChar plainNumberChar(QChar c)
{
    // Gives one character for one, so positions in the typed text still hold afterwards, which the
    // validator's cursor count relies on. U+FF15 gives '0' + 5, a plain 5; the Chinese full stop
    // U+3002 counts as a point.
    if (c >= u'\uFF10' && c <= u'\uFF19')
        return QChar(u'0' + (c.unicode() - 0xFF10));
    if (c == u'\uFF0E' || c == u'\u3002')
        return u'.';
    if (c == u'\uFF0D' || c == u'\u2212')
        return u'-';
    return c;
}

} // namespace

QString numberText(const QString &typed, NumberRule rule)
{
    // Filters a whole text and never refuses it, unlike the validator: a second point is dropped,
    // so "1.2.3" becomes "1.23" where points are allowed and "123" in a whole number. A minus is
    // kept only where the rule allows one and nothing has been kept before it, so "¥-5" still
    // gives "-5".
    QString out;
    out.reserve(typed.size());
    bool point = false;
    for (QChar c : typed) {
        c = plainNumberChar(c);
        if (c >= u'0' && c <= u'9') {
            out.append(c);
        } else if (c == u'.' && !rule.whole && !point) {
            point = true;
            out.append(c);
        } else if (c == u'-' && rule.negative && out.isEmpty()) {
            out.append(c);
        }
    }
    return out;
}

namespace {

// Leaves out of what was typed every character that is no part of the field's number (a pasted
// "¥1,200" keeps 1200; a point in a whole number, a minus where none may be); a second point, or
// a minus away from the front, refuses the keystroke instead, so that the number already there
// never changes its value under the user's hands.
class NumberValidator : public QValidator {
public:
    NumberValidator(NumberRule rule, QObject *parent) : QValidator(parent), m_rule(rule) {}
    State validate(QString &input, int &pos) const override
    {
        // Rebuilds the text from the characters kept and counts those that stood before the
        // cursor. Pasting "¥1,200" with the cursor at its end (6) leaves "1200" and the cursor at
        // 4.
        QString kept;
        kept.reserve(input.size());
        int cursor = 0;
        bool point = false;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = plainNumberChar(input.at(i));
            const bool figure = c >= u'0' && c <= u'9';
            // Tested before the skipping below, or the extra point or minus would be dropped
            // silently and the keystroke would seem accepted. In a whole number a point is skipped
            // before `point` is ever set, so there several points are dropped and none is refused.
            if ((c == u'.' && point) || (c == u'-' && m_rule.negative && !kept.isEmpty()))
                return Invalid;
            if (!figure && !(c == u'.' && !m_rule.whole) && !(c == u'-' && m_rule.negative))
                continue;
            point = point || c == u'.';
            kept.append(c);
            if (i < pos)
                ++cursor;
        }
        input = kept;
        pos = cursor;
        // An empty text, a lone minus and a lone point are acceptable as well, since a number is
        // typed one key at a time; code that parses the text must expect them.
        return Acceptable;
    }

private:
    NumberRule m_rule;
};

} // namespace

void acceptNumbersOnly(QLineEdit *line, NumberRule rule)
{
    // `setValidator` does not take ownership, so the line is made the validator's parent. The
    // input method hints only suggest a keyboard; the validator enforces the rule.
    line->setValidator(new NumberValidator(rule, line));
    line->setInputMethodHints(rule.whole ? Qt::ImhDigitsOnly : Qt::ImhFormattedNumbersOnly);
    // A text set before the validator is brought to a number too.
    const QString kept = numberText(line->text(), rule);
    // Set only when it differs, so a text that is a number already causes no change signal.
    if (kept != line->text())
        line->setText(kept);
}

namespace {
class BulletStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *ret) const override
    {
        // Only the password character is replaced, by U+2022, the bullet; every other hint goes on
        // to the base style.
        if (hint == QStyle::SH_LineEdit_PasswordCharacter)
            return 0x2022;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};
} // namespace

void kit::obscureWithBullets(QLineEdit *line)
{
    line->setEchoMode(QLineEdit::Password);
    auto *style = new BulletStyle;
    // A widget does not own the style it is given, so the line becomes its parent and the two go
    // together.
    style->setParent(line);
    line->setStyle(style);
}

QString LabeledText::numericFilter(const QString &text, bool digitsOnly)
{
    return numberText(text, NumberRule{.whole = digitsOnly});
}

LabeledText::LabeledText(const QString &label, TextController *controller, LabeledTextSettings s, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_s(std::move(s))
{
    auto *col = labelledColumn(this, label);
    QWidget *editor = nullptr;
    const QString initial = controller ? controller->text() : QString();
    // An obscured field is a single line whatever `lines` says, because only `QLineEdit` has an
    // echo mode.
    if (m_s.obscure || m_s.lines <= 1) {
        m_line = new QLineEdit;
        m_line->setFrame(false);
        kit::fieldTextAtEdge(m_line, 12);
        m_line->setPlaceholderText(m_s.hint);
        if (m_s.obscure) {
            kit::obscureWithBullets(m_line);
            m_line->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
        } else if (m_s.numeric) {
            acceptNumbersOnly(m_line, numberRule());
        }
        m_line->setText(m_s.numeric ? numberText(initial, numberRule()) : initial);
        // Connected after the initial text is in, so building the field reports no change to the
        // controller or to `onChanged`. The box of several lines keeps the same order.
        connect(m_line, &QLineEdit::textChanged, this, [this](const QString &t) { fromEditor(t); });
        editor = m_line;
    } else {
        m_multi = new QPlainTextEdit;
        m_multi->setFrameShape(QFrame::NoFrame);
        kit::scrollLook(m_multi);
        m_multi->setPlaceholderText(m_s.hint);
        m_multi->setTabChangesFocus(true);
        // The face and the margin before the text: each change of either lays a long text out again.
        styleEditor(m_multi, m_s.mono);
        // The text stands 12 px in from the box on every side, as a one-line field's does: 8 px
        // of the box and 4 of the document (the scroll bar keeps inside the box's outline).
        m_multi->document()->setDocumentMargin(4);
        setFieldText(m_multi, m_s.numeric ? numberText(initial, numberRule()) : initial);
        if (m_s.mono) {
            // Only typed text is monospaced: the hint keeps the regular face. The face changes only
            // as the field turns empty or not, so a long text is not laid out again on each key.
            const auto face = [this] {
                const QFont f = m_multi->document()->isEmpty() ? kit::uiFont(13) : AT::monoStyle(AT::text, 13, 400).font;
                if (m_multi->font() != f)
                    m_multi->setFont(f);
            };
            face();
            connect(m_multi, &QPlainTextEdit::textChanged, this, face);
        }
        // Heights are counted in lines of the typed face, plus 8 px for the document's margin of 4
        // above and below. With a line of 17 px, `minLines` 2 and `lines` 5, the field grows from
        // 42 to 93 px, and a text of seven lines scrolls.
        const qreal line = QFontMetricsF(m_s.mono ? AT::monoStyle(AT::text, 13, 400).font : kit::uiFont(13)).lineSpacing();
        const int maxLines = std::max(1, m_s.lines);
        // Without `minLines` both limits are equal and the height is fixed; a `minLines` above
        // `lines` is brought down to it.
        const int minLines = std::clamp(m_s.minLines.value_or(maxLines), 1, maxLines);
        m_multi->setMinimumHeight(qCeil(line * minLines + 8));
        m_multi->setMaximumHeight(qCeil(line * maxLines + 8));
        if (minLines < maxLines) {
            // Grows with its text from the fewest lines to the most, then scrolls.
            m_multi->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            auto fit = [this, line, minLines, maxLines] {
                const int n = std::clamp(m_multi->document()->lineCount(), minLines, maxLines);
                m_multi->setFixedHeight(qCeil(line * n + 8));
            };
            // Follows the layout's size, not the text, so a line that wraps because the field
            // became narrower also counts.
            connect(m_multi->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, fit);
            fit();
        }
        connect(m_multi, &QPlainTextEdit::textChanged, this, [this] { fromEditor(m_multi->toPlainText()); });
        editor = m_multi;
    }
    if (m_line)
        styleEditor(editor, m_s.mono);
    if (m_s.mono && m_line) {
        // Only typed text is monospaced: the hint keeps the regular face.
        connect(m_line, &QLineEdit::textChanged, this, [this](const QString &t) {
            m_line->setFont(t.isEmpty() ? kit::uiFont(13) : AT::monoStyle(AT::text, 13, 400).font);
        });
        // The text went in before the connection above, so the first face has to be chosen by
        // hand.
        m_line->setFont(initial.isEmpty() ? kit::uiFont(13) : AT::monoStyle(AT::text, 13, 400).font);
    }
    QWidget *content = editor;
    if (m_line && !m_s.suffix.isEmpty()) {
        content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(editor, 1);
        QLabel *unit = kit::text(m_s.suffix, 12, 500, AT::textDim);
        unit->setObjectName(QStringLiteral("fieldSuffix"));
        row->addWidget(unit, 0, Qt::AlignVCenter);
    }
    m_box = new kit::Box(content, inputBoxLook(m_s.invalid), m_multi ? QMargins(8, 8, 8, 8) : QMargins(12, 0, 12, 0));
    col->addWidget(m_box);
    // Giving the focus to the labelled field puts it in the editor itself.
    setFocusProxy(editor);
    if (controller) {
        connect(controller, &TextController::textChanged, this, [this](const QString &t) {
            // True while `fromEditor` is writing to the controller: the editor holds this text
            // already, and setting it again would move the user's cursor.
            if (m_syncing)
                return;
            // While this is set, the editor's own change signal ends at the top of `fromEditor`,
            // so a text set through the controller does not call `onChanged`.
            m_syncing = true;
            if (m_line && m_line->text() != t)
                m_line->setText(t);
            if (m_multi && m_multi->toPlainText() != t)
                setFieldText(m_multi, t);
            m_syncing = false;
        });
    }
}

QWidget *LabeledText::editor() const
{
    // The constructor makes exactly one of the two editors, so this is not null.
    return m_line ? static_cast<QWidget *>(m_line) : m_multi;
}

void LabeledText::setInvalid(bool invalid)
{
    m_s.invalid = invalid;
    m_box->setLook(inputBoxLook(invalid));
}

void LabeledText::fromEditor(const QString &typed)
{
    // Runs for the user's edits. Changes made under `m_syncing`, from the controller or from the
    // filter below, stop here, or they would be reported twice.
    if (m_syncing)
        return;
    QString t = typed;
    // A line's validator has kept it a number already; a box of several lines is filtered here.
    if (m_s.numeric && m_multi) {
        const QString kept = numberText(typed, numberRule());
        if (kept != typed) {
            m_syncing = true;
            setFieldText(m_multi, kept);
            // Setting the text puts the cursor at the start, so typing would go on in front of the
            // number without this.
            m_multi->moveCursor(QTextCursor::End);
            m_syncing = false;
            t = kept;
        }
    }
    if (m_controller) {
        m_syncing = true;
        m_controller->setText(t);
        m_syncing = false;
    }
    // Called after the controller has the text, so a callback that reads the controller finds the
    // new value.
    if (m_s.onChanged)
        m_s.onChanged(t);
}

// ---- date picker ----

namespace {

QPalette pickerPalette(const QColor &primary)
{
    // A fixed dark look whatever the program's mode.
    QPalette pal;
    const QColor surface(0xFF121212);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Window, surface);
        pal.setColor(group, QPalette::Base, surface);
        pal.setColor(group, QPalette::AlternateBase, surface);
        pal.setColor(group, QPalette::Button, surface);
        pal.setColor(group, QPalette::WindowText, Qt::white);
        pal.setColor(group, QPalette::Text, Qt::white);
        pal.setColor(group, QPalette::ButtonText, Qt::white);
        pal.setColor(group, QPalette::Highlight, primary);
        pal.setColor(group, QPalette::HighlightedText, Qt::black);
        pal.setColor(group, QPalette::BrightText, QColor(0xFFCF6679));
        pal.setColor(group, QPalette::Link, QColor(0xFF03DAC6));
    }
    // Has to follow the loop, which gave the disabled group plain white text as well.
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(255, 255, 255, 90));
    return pal;
}

class PickerFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The same colour as the palette's surface, so the calendar shows no edge against the
        // frame; outside the rounded corners nothing is painted and the barrier shows through.
        p.setBrush(QColor(0xFF121212));
        p.drawRoundedRect(QRectF(rect()), 16, 16);
    }
};

} // namespace

QCoro::Task<std::optional<QDate>> showDatePicker(QWidget *context, DatePickerSettings s)
{
    const QColor primary = s.primary.value_or(AT::accent);
    // The builder takes copies of the settings and the colour, so it does not depend on this
    // coroutine's own variables.
    auto shown = showDesktopDialog(context, [s, primary](DialogRoute *route) -> QWidget * {
        auto *frame = new PickerFrame;
        frame->setObjectName(QStringLiteral("DatePicker"));
        frame->setPalette(pickerPalette(primary));
        frame->setMaximumWidth(360);
        auto *col = new QVBoxLayout(frame);
        col->setContentsMargins(16, 16, 16, 12);
        col->setSpacing(8);
        auto *cal = new QCalendarWidget;
        cal->setObjectName(QStringLiteral("calendar"));
        cal->setPalette(pickerPalette(primary));
        cal->setGridVisible(false);
        cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        for (QAbstractScrollArea *grid : cal->findChildren<QAbstractScrollArea *>())
            kit::scrollLook(grid);
        cal->setDateRange(s.first, s.last);
        // Without a valid initial date the calendar opens on today's date in Beijing, moved into
        // the allowed range: with a range that ended last month, its last day is selected.
        // `std::clamp` requires that `first` is not later than `last`.
        cal->setSelectedDate(std::clamp(s.initial.isValid() ? s.initial : CalendarDate::beijingToday(), s.first, s.last));
        // `QCalendarWidget` draws weekend days in red by default; this format makes them white
        // like the others.
        QTextCharFormat weekday;
        weekday.setForeground(Qt::white);
        cal->setWeekdayTextFormat(Qt::Saturday, weekday);
        cal->setWeekdayTextFormat(Qt::Sunday, weekday);
        kit::dressCalendar(cal, Qt::white);
        col->addWidget(cal);
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        auto *cancel = new Clickable(kit::text(QStringLiteral("取消"), 13, 500, primary), [route] { route->pop(); });
        cancel->setObjectName(QStringLiteral("cancel"));
        auto *ok = new Clickable(kit::text(QStringLiteral("确定"), 13, 500, primary),
                                 [route, cal] { route->pop(cal->selectedDate()); });
        ok->setObjectName(QStringLiteral("ok"));
        row->addWidget(cancel);
        row->addSpacing(16);
        row->addWidget(ok);
        col->addLayout(row);
        // A double click or Enter on a day answers at once; a single click only selects it and
        // waits for the confirm button.
        QObject::connect(cal, &QCalendarWidget::activated, route, [route](QDate d) { route->pop(d); });
        return escDismissible(frame);
    });
    const QVariant r = co_await std::move(shown);
    // Cancel and Escape close the route without a result, which arrives as an invalid variant and
    // becomes an empty optional.
    if (!r.isValid() || !r.toDate().isValid())
        co_return std::nullopt;
    co_return r.toDate();
}

// ---- date field ----

LabeledDate::LabeledDate(const QString &label, qint64 value, std::function<void(qint64)> onChanged,
                         const QString &placeholder, std::function<void()> onClear, QWidget *parent)
    : QWidget(parent), m_value(value), m_onChanged(std::move(onChanged)), m_placeholder(placeholder),
      m_onClear(std::move(onClear))
{
    auto *col = labelledColumn(this, label);
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(Glyphs::label(Glyph::calendar, 14, AT::zinc500));
    row->addSpacing(8);
    m_text = kit::text(QString(), 13, 400, AT::zinc100);
    row->addWidget(m_text, 1);
    if (m_onClear) {
        // The glyph only tells the owner, and the date stays until the owner sets a value that
        // shows as empty. Without `onClear` no glyph is made and `m_clear` stays null.
        auto *clear = new Clickable(Glyphs::label(Glyph::close, 12, AT::zinc500), [this] {
            if (m_onClear)
                m_onClear();
        });
        clear->setToolTip(QStringLiteral("清除"));
        clear->setObjectName(QStringLiteral("clear"));
        m_clear = clear;
        row->addWidget(clear);
    }
    auto *box = new kit::Box(content, inputBoxLook(), QMargins(12, 12, 12, 12));
    auto *click = new Clickable(box, [this] { openPicker(); });
    click->setObjectName(QStringLiteral("dateBox"));
    col->addWidget(click);
    refresh();
}

void LabeledDate::setPickerSettings(QDate first, QDate last, std::optional<QColor> primary)
{
    // Kept for the next opening: neither the shown value nor a picker already open is affected.
    m_first = first;
    m_last = last;
    m_primary = primary;
}

void LabeledDate::setValue(qint64 value)
{
    m_value = value;
    refresh();
}

QString LabeledDate::shownText() const
{
    return m_text->text();
}

QColor LabeledDate::textColor() const
{
    return m_text->palette().color(QPalette::WindowText);
}

bool LabeledDate::hasClearGlyph() const
{
    // Asks whether the glyph was hidden on purpose; `isVisible` would also be false while the
    // window itself is not shown.
    return m_clear && !m_clear->isHidden();
}

void LabeledDate::refresh()
{
    const QString shown = calendarDayText(m_value);
    m_text->setText(shown.isEmpty() ? m_placeholder : shown);
    kit::setColor(m_text, shown.isEmpty() ? AT::textFaint : AT::zinc100);
    // An empty field has nothing to clear, so the glyph goes with the date.
    if (m_clear)
        m_clear->setVisible(!shown.isEmpty());
}

void LabeledDate::openPicker()
{
    // A click handler cannot await, so the coroutine is started here and left to finish by itself
    // when the dialog closes.
    async::detach(pick());
}

QCoro::Task<> LabeledDate::pick()
{
    // The field may be destroyed while the picker is open. The guard lives in the coroutine, not
    // in the field, so it can be asked after the await before any member is touched.
    QPointer<LabeledDate> self(this);
    DatePickerSettings s;
    // No value, or one that does not decode, leaves the initial date invalid, and the picker then
    // falls back on today.
    if (m_value > 0)
        s.initial = CalendarDate::decode(m_value).value_or(QDate());
    s.first = m_first;
    s.last = m_last;
    s.primary = m_primary;
    auto picking = showDatePicker(this, s);
    const std::optional<QDate> picked = co_await std::move(picking);
    // A cancelled picker leaves the value as it was and reports nothing; the same goes for a day
    // that cannot be encoded below.
    if (!self || !picked)
        co_return;
    const std::optional<qint64> encoded = CalendarDate::encode(*picked);
    if (!encoded)
        co_return;
    // The field shows the picked day itself: a caller that only keeps the value
    // (the cat form's birthday) never calls `setValue`. A caller that answers with
    // another value sets it after this.
    setValue(*encoded);
    // Called even when the picked day equals the one already held.
    if (m_onChanged)
        m_onChanged(*encoded);
}
