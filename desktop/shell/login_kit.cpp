/*
 * Builds the small widgets of the login interface: plain labels, icon labels, wrapped paragraphs
 * and spacers. The label builders share one pattern, setting a pixel-sized font and then the
 * colour through the palette. Paragraphs and gaps are returned without a parent, so the caller
 * must give them one.
 */
#include "desktop/shell/login_kit.h"

#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"

#include <QLabel>
#include <QTextDocument>

namespace loginkit {

QString glyph(char32_t codePoint)
{
    // A code point above 0xFFFF becomes two QChars here, which a single QChar could not hold.
    return QString::fromUcs4(&codePoint, 1);
}

void setColor(QLabel *label, const QColor &color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

QLabel *text(const QString &t, qreal px, int weight, const QColor &color, QWidget *parent)
{
    auto *l = new QLabel(t, parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = AT::baseFont();
    // Rounding can give 0, as for 0.4, and a font needs a pixel size of at least 1.
    f.setPixelSize(qMax(1, qRound(px)));
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    setColor(l, color);
    return l;
}

QLabel *glyphLabel(char32_t codePoint, qreal px, const QColor &color, QWidget *parent)
{
    auto *l = new QLabel(glyph(codePoint), parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(Glyphs::font(px));
    setColor(l, color);
    l->setAlignment(Qt::AlignCenter);
    // Rounded up so that a fractional size is not cut: 15.2 gives a 16 px square.
    l->setFixedSize(qCeil(px), qCeil(px));
    return l;
}

QLabel *paragraph(const QString &t, qreal px, const QColor &color, qreal lineHeight, Qt::Alignment align)
{
    // QLabel has no line height of its own: the text goes through a document
    // with the spacing set, still as plain text (every line escaped).
    auto *l = new QLabel;
    QFont f = AT::baseFont();
    f.setPixelSize(qMax(1, qRound(px)));
    l->setFont(f);
    setColor(l, color);
    l->setWordWrap(true);
    l->setAlignment(align);
    QString html;
    const QString alignCss = (align & Qt::AlignHCenter) ? QStringLiteral("center") : QStringLiteral("left");
    const QStringList lines = t.split(u'\n');
    for (const QString &line : lines)
        html += QStringLiteral("<p style=\"margin:0; line-height:%1%; text-align:%2\">%3</p>")
                    .arg(qRound(lineHeight * 100))
                    .arg(alignCss, line.toHtmlEscaped());
    l->setTextFormat(Qt::RichText);
    l->setText(html);
    // text() now returns the markup, so the source string is kept as a property.
    l->setProperty("plainText", t);
    return l;
}

QWidget *gap(int px)
{
    auto *w = new QWidget;
    w->setFixedSize(px, px);
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return w;
}

} // namespace loginkit
