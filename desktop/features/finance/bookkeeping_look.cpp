/*
 * Turns a category's stored colour and icon code into something drawable, with a fallback for
 * each, and draws the tinted square from them. CatIconBlock resolves both once, when constructed,
 * and its paint event calls the same paintCatIconBlock that painted rows can use, so both forms
 * look alike.
 */
#include "desktop/features/finance/bookkeeping_look.h"

#include "desktop/theme/at.h"
#include "shared/core/json/json_value.h"
#include "shared/domain/finance/bookkeeping.h"

#include <QFont>
#include <QLabel>
#include <QPainter>

namespace finance {

QColor catColor(const QJsonValue &value)
{
    const std::optional<QRgb> argb = catColorArgb(value);
    // fromRgba keeps the stored alpha; building a QColor straight from the QRgb would drop it.
    return argb ? QColor::fromRgba(*argb) : AT::zinc500;
}

CategoryGlyph catIcon(const QJsonValue &value)
{
    if (json::isAbsent(value))
        return CategoryIcons::resolve(std::nullopt);
    return CategoryIcons::resolve(json::textForm(value));
}

QWidget *catGlyphLabel(const CategoryGlyph &glyph, qreal px, const QColor &color)
{
    auto *l = new QLabel(glyph.text());
    // Plain text keeps QLabel from guessing at rich text in the glyph.
    l->setTextFormat(Qt::PlainText);
    QFont f(glyph.fontFamily);
    // A pixel size must be above 0, so a tiny px is raised to 1.
    f.setPixelSize(qMax(1, qRound(px)));
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

CatIconBlock::CatIconBlock(const QJsonObject &category, qreal edge, QWidget *parent)
    : QWidget(parent), m_color(catColor(category.value(QStringLiteral("color")))),
      m_glyph(catIcon(category.value(QStringLiteral("icon_code")))), m_edge(edge)
{
    // Rounded up so that a fractional edge is not cut: 22.5 gives a 23 px widget with a 22.5 px
    // square in it.
    setFixedSize(qCeil(edge), qCeil(edge));
}

QSize CatIconBlock::sizeHint() const
{
    return QSize(qCeil(m_edge), qCeil(m_edge));
}

void paintCatIconBlock(QPainter &p, const QRectF &box, const QColor &color, const CategoryGlyph &glyph)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal edge = box.width();
    QColor fill = color;
    // Scales the colour's own alpha instead of replacing it: a colour at 0.5 is filled at 0.07.
    fill.setAlphaF(color.alphaF() * 0.14);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, edge * 0.3, edge * 0.3);
    QFont f(glyph.fontFamily);
    // An edge of 24 gives corners of 7.2 and a glyph of 13.2, rounded to 13 px.
    f.setPixelSize(qMax(1, qRound(edge * 0.55)));
    p.setFont(f);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, glyph.text());
    p.restore();
}

void CatIconBlock::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintCatIconBlock(p, QRectF(0, 0, m_edge, m_edge), m_color, m_glyph);
}

QWidget *catIconBlock(const QJsonObject &category, qreal edge)
{
    return new CatIconBlock(category, edge);
}

} // namespace finance
