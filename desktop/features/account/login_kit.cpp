/*
 * Builds the text and glyph labels of the sign-in screens from the theme's font and the kit's
 * colour and bullet helpers. The labels are handed back to the caller, whose layout or parent
 * takes them over.
 */
#include "desktop/features/account/login_kit.h"

#include "desktop/kit/overlay/form_fields.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"

#include <QLabel>
#include <QLineEdit>

namespace loginkit {

QString glyph(char32_t codePoint)
{
    return Glyphs::text(codePoint);
}

QLabel *glyphLabel(char32_t codePoint, qreal px, const QColor &color, QWidget *parent)
{
    auto *l = Glyphs::label(glyph(codePoint), px, color, parent);
    // Rounded up so that a fractional size is not cut off: 14.5 px gives a 15 px square.
    l->setFixedSize(qCeil(px), qCeil(px));
    return l;
}

QString paragraphHtml(const QString &t, qreal lineHeight, Qt::Alignment align)
{
    // QLabel has no line height of its own: each line becomes an escaped paragraph with it.
    const QString alignCss = (align & Qt::AlignHCenter) ? QStringLiteral("center") : QStringLiteral("left");
    QString html;
    // A factor of 1.4 becomes line-height:140%. An empty text still yields one empty paragraph.
    for (const QString &line : t.split(u'\n'))
        html += QStringLiteral("<p style=\"margin:0; line-height:%1%; text-align:%2\">%3</p>")
                    .arg(qRound(lineHeight * 100))
                    .arg(alignCss, line.toHtmlEscaped());
    return html;
}

QLabel *paragraph(const QString &t, qreal px, const QColor &color, qreal lineHeight, Qt::Alignment align)
{
    auto *l = new QLabel;
    QFont f = AT::baseFont();
    // QFont takes only pixel sizes above zero, so tiny values are raised to 1.
    f.setPixelSize(qMax(1, qRound(px)));
    l->setFont(f);
    setColor(l, color);
    l->setWordWrap(true);
    l->setAlignment(align);
    l->setTextFormat(Qt::RichText);
    l->setText(paragraphHtml(t, lineHeight, align));
    return l;
}

void obscureWithBullets(QLineEdit *edit)
{
    kit::obscureWithBullets(edit);
}

} // namespace loginkit
