/*
 * Wraps a plain text into a limited number of lines, and both measures and paints the widget from
 * that one list, so the height asked for and the lines drawn agree. `heightForWidth`, `shownLines`
 * and `paintEvent` all go through `linesAt`, which lays the text out only when the width is not
 * among the few it keeps. That cache is filled from const methods: a changed text is noticed at
 * the next request, a changed font through `changeEvent`.
 */
#include "desktop/kit/text/clamped_text.h"

#include <QEvent>
#include <QFontInfo>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

// The width a clamped text asks for at most: a long text wraps rather than widening its column.
constexpr int kWidestHint = 600;

} // namespace

ClampedText::ClampedText(const QString &text, const QFont &font, const QColor &color, int maxLines, QWidget *parent)
    : QLabel(parent), m_maxLines(std::max(1, maxLines))
{
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
    setTextFormat(Qt::PlainText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setText(text);
}

void ClampedText::setLineHeight(qreal factor)
{
    // A negative factor counts as 0. The kept lines stay valid, since the factor spaces lines
    // without moving their breaks.
    m_lineHeight = std::max<qreal>(0, factor);
    updateGeometry();
    update();
}

int ClampedText::lineStep() const
{
    // A font set in points has a pixelSize() of -1, so its size is then resolved through
    // QFontInfo. At 14 px, a factor of 1.5 gives 21 px a line.
    const int px = font().pixelSize() > 0 ? font().pixelSize() : QFontInfo(font()).pixelSize();
    return m_lineHeight > 0 ? qRound(px * m_lineHeight) : fontMetrics().lineSpacing();
}

// QLabel::setText is not virtual, so a new text is found by comparing: call this before reading
// `m_kept` or `m_widest`.
void ClampedText::keepFor(const QString &text) const
{
    if (text == m_keptText)
        return;
    m_keptText = text;
    m_kept.clear();
    m_widest = -1;
}

void ClampedText::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        m_kept.clear();
        m_widest = -1;
    }
    QLabel::changeEvent(event);
}

QStringList ClampedText::linesAt(int width) const
{
    keepFor(text());
    for (const Kept &k : std::as_const(m_kept))
        if (k.width == width)
            return k.lines;
    QStringList lines = layOut(width);
    // A fifth width drops the one added first, however recently it was asked for.
    if (m_kept.size() >= 4)
        m_kept.removeFirst();
    m_kept.append({width, lines});
    return lines;
}

QStringList ClampedText::layOut(int width) const
{
    return kit::clampedLines(text(), font(), width, m_maxLines);
}

namespace kit {

QStringList clampedLines(const QString &text, const QFont &font, int width, int maxLines)
{
    QStringList out;
    QString all = text;
    if (all.isEmpty() || width <= 0)
        return out;
    maxLines = std::max(1, maxLines);
    // QTextLayout breaks at the line separator, not at '\n'. One character replaces one, so line
    // positions still index `all`.
    all.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(all, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (out.size() == maxLines - 1) {
            // The last line shown takes the rest of its paragraph, cut where it no longer fits,
            // and says so when further lines follow.
            const QString rest = all.mid(line.textStart());
            const qsizetype cut = rest.indexOf(QChar::LineSeparator);
            QString shown = cut < 0 ? rest : rest.left(cut);
            // Cut to one line, "a\nb" shows "a…", but "a\n " shows "a", as only blanks follow.
            if (cut >= 0 && !rest.mid(cut + 1).trimmed().isEmpty())
                shown += u'…';
            out.append(QFontMetrics(font).elidedText(shown, Qt::ElideRight, width));
            break;
        }
        out.append(all.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator));
    }
    layout.endLayout();
    return out;
}

} // namespace kit

QStringList ClampedText::shownLines() const
{
    return linesAt(contentsRect().width());
}

int ClampedText::heightForWidth(int width) const
{
    // A layout asks at the width it offers; a label held narrower by its maximum wraps there.
    width = std::min(width, maximumWidth());
    const QMargins m = contentsMargins();
    // An empty text has no lines but still takes the height of one.
    const int lines = std::max<int>(1, int(linesAt(width - m.left() - m.right()).size()));
    return lines * lineStep() + m.top() + m.bottom();
}

QSize ClampedText::sizeHint() const
{
    const QMargins m = contentsMargins();
    keepFor(text());
    if (m_widest < 0) {
        m_widest = 0;
        for (const QString &paragraph : text().split(u'\n'))
            m_widest = std::max(m_widest, fontMetrics().horizontalAdvance(paragraph));
    }
    const int widest = m_widest;
    // A paragraph 900 px wide, without margins, asks for 600 and for the height of its lines
    // there.
    const int w = std::min({widest + m.left() + m.right(), kWidestHint + m.left() + m.right(), maximumWidth()});
    return {w, heightForWidth(w)};
}

QSize ClampedText::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    return {0, lineStep() + m.top() + m.bottom()};
}

void ClampedText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const QRect box = contentsRect();
    const int step = lineStep();
    int y = box.top();
    for (const QString &line : linesAt(box.width())) {
        // Trimming drops the blank left at a wrap, which would shift a centred or right-aligned
        // line.
        p.drawText(QRect(box.left(), y, box.width(), step),
                   int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine, line.trimmed());
        y += step;
    }
}
