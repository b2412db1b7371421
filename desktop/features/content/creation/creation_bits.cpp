/*
 * Reads JSON replies leniently, turns their values into short Chinese display texts and colours,
 * and builds the small widgets that show them. The readers give a fallback or an empty value
 * instead of failing, so the formatters and scriptCopyText can work on incomplete data. The look
 * helpers build on each other: chip draws on Box, iconChip extends chip, link wraps its look
 * through tap. GrowEdit and boundInput keep an editor and a TextController equal in both
 * directions, each with its own guard against echoes. ListPane rebuilds its rows through a
 * callback and keeps the scroll position.
 */
#include "desktop/features/content/creation/creation_bits.h"
#include "shared/domain/content/today/content_display.h"

#include "desktop/app/backend/backend.h"
#include "desktop/kit/base/interactive.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/api_client.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "shared/core/utils/calendar_date.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextDocument>
#include <cmath>

namespace creation {

// Gives the object under "data" when there is one, else the whole reply object. A body that can't
// be parsed, or isn't an object, gives an empty map, so callers can't tell it from an empty reply.
QCoro::Task<ojson::Map> getRawMap(QString path)
{
    ApiRequest r;
    r.path = std::move(path);
    auto sending = Backend::client()->send(std::move(r));
    const ApiResponse resp = co_await std::move(sending);
    const std::optional<ojson::Value> v = ojson::read(resp.raw);
    if (!v || !v->isMap())
        co_return ojson::Map();
    const ojson::Value data = v->toMap().value(QStringLiteral("data"));
    co_return data.isMap() ? data.toMap() : v->toMap();
}

// A null value and an empty string both give the fallback. Numbers, lists and other non-strings
// come back in their JSON text form.
QString ostr(const ojson::Map &m, const QString &key, const QString &fallback)
{
    const ojson::Value v = m.value(key);
    if (v.isNull())
        return fallback;
    const QString t = v.isString() ? v.toString() : ojson::textForm(v);
    return t.isEmpty() ? fallback : t;
}

// Accepts the number in whichever form the JSON carries it; booleans, lists, maps and null give
// the fallback.
qint64 oint(const ojson::Value &v, qint64 fallback)
{
    if (v.isInt())
        return v.toInt();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Truncates toward zero, so 3.9 gives 3 and -3.9 gives -3. NaN and infinity have no
        // integer value and take the fallback.
        return std::isfinite(d) ? qint64(std::trunc(d)) : fallback;
    }
    if (v.isString()) {
        bool ok = false;
        // The whole trimmed string must be a decimal integer: " 42 " gives 42, while "4.5" or
        // "42x" gives the fallback.
        const qint64 n = v.toString().trimmed().toLongLong(&ok, 10);
        return ok ? n : fallback;
    }
    return fallback;
}

qint64 oint(const ojson::Map &m, const QString &key, qint64 fallback)
{
    return oint(m.value(key), fallback);
}

// Each element yields exactly one entry, so positions match those of the source list; non-strings
// are written as JSON text.
QStringList otexts(const ojson::Value &v)
{
    QStringList out;
    for (const ojson::Value &e : v.toList())
        out << (e.isString() ? e.toString() : ojson::textForm(e));
    return out;
}

QString sourceName(const QString &source)
{
    return contentday::platformLabel(source);
}

namespace {
// One decimal in units of ten thousand: 12345 gives "1.2w". Callers switch to it from 10000
// upward, so the result doesn't start below "1.0w".
QString tenThousands(qint64 v)
{
    return QString::number(double(v) / 10000.0, 'f', 1) + u'w';
}
} // namespace

// Only "douyin" counts likes; every other source, an empty one included, is labelled as plays.
// With 12345 and "douyin" the result is "1.2w 赞".
QString heatLabel(qint64 value, const QString &source)
{
    const QString unit = source == u"douyin" ? QStringLiteral("赞") : QStringLiteral("播放");
    return (value >= 10000 ? tenThousands(value) : QString::number(value)) + u' ' + unit;
}

// Zero and negative counts give a null string, unlike heatLabel, which prints them.
QString stripHeat(qint64 value)
{
    if (value >= 10000)
        return tenThousands(value) + QStringLiteral(" 播放");
    if (value >= 1)
        return QString::number(value) + QStringLiteral(" 播放");
    return {};
}

QString risingText(qint64 value)
{
    return QStringLiteral("↑ ") + (value >= 10000 ? tenThousands(value) : QString::number(value)) + QStringLiteral("/24h");
}

// Gives an empty string when the value is neither string nor number, is blank, or doesn't parse as
// a time.
QString relTime(const QJsonValue &value, const QDateTime &now)
{
    QString text;
    if (value.isString())
        text = value.toString().trimmed();
    else if (value.isDouble())
        text = QString::number(value.toDouble());
    if (text.isEmpty())
        return {};
    const QDateTime then = CalendarDate::serviceTime(text);
    if (!then.isValid())
        return {};
    const qint64 secs = then.secsTo(now);
    // Under one minute, and also for a time later than now, the difference is raised to 1, so
    // neither "0" nor a negative number of minutes appears.
    if (secs < 3600)
        return QString::number(qMax<qint64>(1, secs / 60)) + QStringLiteral(" 分钟前");
    if (secs < 24 * 3600)
        return QString::number(secs / 3600) + QStringLiteral(" 小时前");
    const qint64 days = secs / 86400;
    if (days < 30)
        return QString::number(days) + QStringLiteral(" 天前");
    // Months are blocks of 30 days, and every step rounds down: 45 days reads as 1 month, 5400
    // seconds as 1 hour.
    return QString::number(days / 30) + QStringLiteral(" 个月前");
}

QColor uniqColor(qint64 score)
{
    // Bounds are inclusive: 80 is amber, 65 to 79 accent, anything lower grey. Amber marks the top
    // band here but the middle one in fitColor.
    if (score >= 80)
        return AT::amber;
    if (score >= 65)
        return AT::accent;
    return AT::zinc400;
}

QColor fitColor(qint64 score)
{
    // 75 and up is accent, 50 to 74 amber, lower scores rose.
    if (score >= 75)
        return AT::accent;
    if (score >= 50)
        return AT::amber;
    return AT::rose;
}

// Builds the clipboard text in a fixed order: hook, titles, shots, BGM, tags. The titles line is
// dropped when there are none; the other headings stay even with nothing after them.
QString scriptCopyText(const ojson::Map &script)
{
    QString out;
    out += QStringLiteral("【钩子】") + ostr(script, QStringLiteral("hook")) + u'\n';
    const QStringList titles = otexts(script.value(QStringLiteral("titles")));
    if (!titles.isEmpty())
        out += QStringLiteral("【标题】") + titles.join(QStringLiteral(" / ")) + u'\n';
    out += u'\n';
    const QString bar = QStringLiteral("  ｜ ");
    for (const ojson::Value &s : script.value(QStringLiteral("shots")).toList()) {
        // A shot that isn't an object is skipped, and the rest keep the number from their own "no"
        // field.
        if (!s.isMap())
            continue;
        const ojson::Map m = s.toMap();
        // Null becomes an empty text, so a shot lacking one part still has both separators and its
        // columns stay in place, as in "1. [3s] view  ｜   ｜ pan".
        const auto f = [&m](const char *k) {
            const ojson::Value v = m.value(QString::fromLatin1(k));
            return v.isNull() ? QString() : (v.isString() ? v.toString() : ojson::textForm(v));
        };
        out += f("no") + QStringLiteral(". [") + f("dur") + QStringLiteral("] ") + f("visual") + bar + f("say") + bar +
               f("move") + u'\n';
    }
    out += u'\n';
    out += QStringLiteral("BGM:") + ostr(script, QStringLiteral("bgm")) + u'\n';
    out += QStringLiteral("标签:") + otexts(script.value(QStringLiteral("tags"))).join(u' ') + u'\n';
    return out;
}

QLabel *label(const QString &text, qreal px, const QColor &color, int weight, bool wrap, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // Without this, QLabel guesses the format, and text holding tags would be rendered as markup.
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    // Pixel sizes are whole numbers above zero in Qt, so 10.5 becomes 11 and anything below 1
    // becomes 1.
    f.setPixelSize(qMax(1, qRound(px)));
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    l->setWordWrap(wrap);
    return l;
}

// Returns the label it was given, so the call can be wrapped around a label factory.
QLabel *centredLines(QLabel *label)
{
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

namespace {
// A label that keeps its full text and recomputes the visible, cut text from it at each resize.
// The full text is fixed at construction: a different text set later through QLabel gives way to
// it at the next resize.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString &full, int lines) : m_full(full), m_lines(lines)
    {
        setTextFormat(Qt::PlainText);
        // Ignored width lets the layout shrink the label below its text. With a width taken from
        // the text, a long text would hold the row open and never be cut.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setWordWrap(lines > 1);
        setToolTip({});
        QLabel::setText(full);
    }
    QString full() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QLabel::resizeEvent(e);
        refit();
    }

private:
    // Measures with the label's current font, so the factories set the font right after
    // construction, before a layout resizes it.
    void refit()
    {
        const QFontMetrics fm(font());
        const int w = qMax(1, width());
        QString shown;
        if (m_lines <= 1) {
            shown = fm.elidedText(m_full, Qt::ElideRight, w);
        } else {
            // Fill up to `m_lines` lines; the last one elided.
            QString rest = m_full;
            QStringList out;
            for (int i = 0; i < m_lines && !rest.isEmpty(); ++i) {
                if (i == m_lines - 1) {
                    out << fm.elidedText(rest, Qt::ElideRight, w);
                    break;
                }
                // Each line takes at least one character, so the loop advances even when the width
                // is smaller than a glyph. Lines break between characters, not words, and the last
                // allowed line gets all the remaining text, elided.
                int n = 1;
                while (n < rest.size() && fm.horizontalAdvance(rest.left(n + 1)) <= w)
                    ++n;
                out << rest.left(n);
                rest = rest.mid(n);
            }
            shown = out.join(u'\n');
        }
        // Setting the text triggers a new layout pass, so an unchanged result is not set again.
        if (shown != text())
            QLabel::setText(shown);
        // Caps the height at the allowed lines: two lines with a spacing of 16 give 34 pixels.
        setMaximumHeight(fm.lineSpacing() * m_lines + 2);
    }
    QString m_full;
    int m_lines;
};
} // namespace

QLabel *elided(const QString &text, qreal px, const QColor &color, int weight)
{
    auto *l = new ElidedLabel(text, 1);
    QFont f = l->font();
    f.setPixelSize(qMax(1, qRound(px)));
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    // text() may return the cut version, so the uncut one is published as a property.
    l->setProperty("fullText", text);
    return l;
}

QLabel *oneLine(const QString &text, qreal px, const QColor &color, int weight)
{
    // The font of `label`, so that a text keeps its look whether it may be cut or not.
    return labelLikeElidedText(text, px, weight, color);
}

QLabel *clamped(const QString &text, qreal px, const QColor &color, int lines)
{
    auto *l = new ElidedLabel(text, lines);
    QFont f = l->font();
    f.setPixelSize(qMax(1, qRound(px)));
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    l->setProperty("fullText", text);
    return l;
}

QWidget *chip(const QString &text, const QColor &color, bool outline)
{
    QColor fill = color;
    // An outlined chip has a fully transparent fill; a filled one gets a 14% tint of its text
    // colour.
    fill.setAlphaF(outline ? 0.0 : 0.14);
    QColor border = color;
    border.setAlphaF(outline ? 0.32 : 0.32);
    auto *b = new Box(fill, border, 6);
    b->setObjectName(QStringLiteral("chip"));
    b->setProperty("text", text);
    auto *l = new QHBoxLayout(b);
    l->setContentsMargins(7, 2, 7, 2);
    // As wide as its text while the row has room, else cut with "…" at the row's width.
    l->addWidget(oneLine(text, 10.5, color, 600));
    b->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return b;
}

QWidget *iconChip(Glyph icon, const QString &text, const QColor &color)
{
    QWidget *b = chip(text, color);
    // The cast relies on chip() installing a QHBoxLayout; changing the layout type there breaks
    // this.
    auto *l = static_cast<QHBoxLayout *>(b->layout());
    l->setSpacing(3);
    l->insertWidget(0, Glyphs::label(icon, 11, color));
    return b;
}

QWidget *tap(const QString &name, QWidget *look, std::function<void()> onTap)
{
    auto *c = new Clickable(look, std::move(onTap));
    c->setObjectName(name);
    return c;
}

QWidget *link(const QString &name, const QString &text, const QColor &color, std::function<void()> onTap,
              std::optional<GlyphMark> icon)
{
    QWidget *look = label(text, 12, color, 500);
    if (icon) {
        // The text label must be saved before look is replaced by the row that will hold both icon
        // and words.
        QWidget *words = look;
        look = new QWidget;
        auto *row = new QHBoxLayout(look);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addWidget(Glyphs::label(icon->text(), 13, color));
        row->addWidget(words);
    }
    QWidget *w = tap(name, look, std::move(onTap));
    w->setProperty("text", text);
    return w;
}

Box::Box(QColor fill, QColor border, qreal radius, QWidget *parent)
    : QWidget(parent), m_fill(std::move(fill)), m_border(std::move(border)), m_radius(radius)
{
}

void Box::setColors(QColor fill, QColor border)
{
    m_fill = std::move(fill);
    m_border = std::move(border);
    update();
}

// A border that is invalid or fully transparent draws no pen, and an invalid fill draws nothing.
// The half-pixel inset puts the 1-pixel line on pixel centres, so it stays sharp and inside the
// widget.
void Box::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(m_border.isValid() && m_border.alpha() > 0 ? QPen(m_border, 1) : Qt::NoPen);
    p.setBrush(m_fill.isValid() ? m_fill : Qt::transparent);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

// A null controller is allowed: the editor then works alone. The first text is set before the
// signals are connected, so it neither passes the filter nor echoes to the controller.
GrowEdit::GrowEdit(TextController *controller, const QString &hint, QWidget *parent)
    : QPlainTextEdit(parent), m_controller(controller)
{
    setFrameShape(QFrame::NoFrame);
    setPlaceholderText(hint);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(2);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    if (controller)
        setPlainText(controller->text());
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Only edits made here are filtered. Text arriving from the controller comes in with
        // m_syncing set and is shown as it is.
        if (m_keep && !m_syncing) {
            const QString typed = toPlainText();
            const QString kept = m_keep(typed);
            if (kept != typed) {
                // Filtering the part before the cursor tells where the cursor belongs afterwards.
                // If the filter drops digits and "a1bc" has the cursor after "b", "a1b" becomes
                // "ab" and the cursor goes to 2.
                const int cursor = int(m_keep(typed.left(textCursor().position())).size());
                // setPlainText would otherwise emit textChanged and enter this handler again. It
                // also resets the cursor, which is why the position is put back below.
                QSignalBlocker quiet(this);
                setPlainText(kept);
                QTextCursor c = textCursor();
                c.setPosition(std::min(cursor, int(kept.size())));
                setTextCursor(c);
            }
        }
        fit();
        if (m_syncing || !m_controller)
            return;
        // The controller's own textChanged comes back to the slot below while this is set, and is
        // ignored there.
        m_syncing = true;
        m_controller->setText(toPlainText());
        m_syncing = false;
    });
    if (controller)
        connect(controller, &TextController::textChanged, this, [this](const QString &t) {
            if (m_syncing || t == toPlainText())
                return;
            m_syncing = true;
            setPlainText(t);
            m_syncing = false;
        });
    fit();
}

void GrowEdit::setMinLines(int lines)
{
    m_minLines = qMax(1, lines);
    fit();
}

// Zero or less means no upper limit.
void GrowEdit::setMaxLines(int lines)
{
    m_maxLines = qMax(0, lines);
    fit();
}

// Takes effect from the next edit; text already in the editor is not filtered here.
void GrowEdit::setKeep(std::function<QString(const QString &)> keep)
{
    m_keep = std::move(keep);
}

QSize GrowEdit::sizeHint() const
{
    // The height is the one fit() fixed last, so layouts follow the content.
    return {120, height()};
}

QSize GrowEdit::minimumSizeHint() const
{
    return {40, height()};
}

void GrowEdit::resizeEvent(QResizeEvent *e)
{
    QPlainTextEdit::resizeEvent(e);
    fit();
}

void GrowEdit::fit()
{
    // Lines as wrapped at the current width, plus the frame and margins.
    int lines = 0;
    // A block not laid out yet may report no lines, and still counts as one.
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        lines += qMax(1, b.layout() ? b.layout()->lineCount() : 1);
    if (m_maxLines > 0 && lines > m_maxLines) {
        lines = m_maxLines;
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // With 3 lines, a spacing of 18 and the margin of 2, the height is 54 + 4 + 4 = 62. The
    // minimum is applied after the maximum, so it wins when the two conflict.
    const int h = qMax(m_minLines, lines) * fontMetrics().lineSpacing() + int(document()->documentMargin() * 2) + 4;
    // Fixing the height causes a resize, which calls fit() again; the comparison ends that cycle.
    if (h != height())
        setFixedHeight(h);
}

ListPane::ListPane(Fill fill, QWidget *parent) : QWidget(parent), m_fill(std::move(fill))
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea;
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    kit::scrollLook(m_scroll);
    l->addWidget(m_scroll);
    refresh();
}

// Builds a whole new set of rows on every call. The callback must create fresh widgets each time,
// because the earlier ones leave with their container.
void ListPane::refresh()
{
    // Read before the swap, since replacing the content changes the scroll range.
    const int at = m_scroll->verticalScrollBar()->value();
    auto *inner = new QWidget;
    inner->setObjectName(QStringLiteral("paneRows"));
    auto *rows = new QVBoxLayout(inner);
    rows->setContentsMargins(12, 8, 12, 12);
    rows->setSpacing(8);
    if (m_fill)
        m_fill(rows);
    // Takes up the spare height, so a few rows stay at the top instead of spreading out.
    rows->addStretch();
    // setWidget deletes the widget it replaces. Taking the old one out first leaves its disposal
    // to kit::retire, which matters when the refresh is started by one of the old rows.
    QWidget *old = m_scroll->takeWidget();
    m_scroll->setWidget(inner);
    m_scroll->setAutoFillBackground(false);
    inner->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    kit::retire(old);
    m_scroll->verticalScrollBar()->setValue(at);
}

// The controller must not be null here, unlike in GrowEdit. An empty onEnter leaves the return key
// without an action.
QWidget *boundInput(TextController *c, const QString &hint, const QString &name, qreal radius,
                    std::function<void()> onEnter)
{
    auto *box = new Box(AT::cardHi(), AT::hairline, radius);
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(10, 4, 10, 4);
    auto *e = new QLineEdit(c->text());
    e->setObjectName(name);
    e->setFrame(false);
    e->setPlaceholderText(hint);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    // textEdited fires for user input but not for setText, so a change coming from the controller
    // isn't sent back to it.
    QObject::connect(e, &QLineEdit::textEdited, c, &TextController::setText);
    QObject::connect(c, &TextController::textChanged, e, [e](const QString &t) {
        // setText moves the cursor to the end, so skipping equal text keeps it in place while the
        // user types mid-line.
        if (e->text() != t)
            e->setText(t);
    });
    if (onEnter)
        QObject::connect(e, &QLineEdit::returnPressed, e, [onEnter] { onEnter(); });
    l->addWidget(e);
    return box;
}

} // namespace creation
