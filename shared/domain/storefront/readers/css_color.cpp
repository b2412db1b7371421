/*
 * Turns CSS colour texts into QColor and builds the six-colour palette from them. pcParseCssColor
 * does the reading and answers none for a text it cannot read; the palette builders pass their
 * texts through parsedOr, which then puts a fixed colour in that place. A palette is therefore
 * filled whatever the settings hold.
 */
#include "shared/domain/storefront/readers/css_color.h"

#include "shared/core/text/text.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/page/page_style.h"

#include <QHashFunctions>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace storefront {

namespace csscolor_impl {

// The pattern must match the whole part, so "50%" and "12px" give none, while "5." and ".5" read.
// A number too large for a double, such as "1e999", passes the pattern and is turned away by the
// check after it.
std::optional<double> cssNumber(const QString &part)
{
    static const QRegularExpression number =
        text::jsRegex(QStringLiteral(R"(^[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?\z)"));
    if (!number.match(part).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = part.toDouble(&ok); // QString::toDouble reads the C locale
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// `fallback` has to be a text pcParseCssColor can read, because its result is dereferenced
// directly.
QColor parsedOr(const QString &text, const char16_t *fallback)
{
    if (const std::optional<QColor> c = pcParseCssColor(text))
        return *c;
    return *pcParseCssColor(QString::fromUtf16(fallback));
}

} // namespace csscolor_impl

std::optional<QColor> pcParseCssColor(const QString &textIn)
{
    using csscolor_impl::cssNumber;
    const QString s = text::trim(textIn);
    if (s.isEmpty())
        return std::nullopt;
    if (s.startsWith(u'#')) {
        QString digits = s.mid(1);
        if (digits.size() == 3)
            digits = QString(digits[0]) + digits[0] + digits[1] + digits[1] + digits[2] + digits[2];
        QString argb;
        // QRgb holds alpha first where CSS writes it last: "#11223380" becomes "80112233".
        if (digits.size() == 8)
            argb = digits.mid(6) + digits.left(6);
        else if (digits.size() == 6)
            argb = u"FF"_qs + digits;
        else
            return std::nullopt;
        // toUInt in base 16 also takes a "0x" prefix, so the digits are checked one by one first;
        // otherwise "#1122330x" would turn into "0x112233" and read.
        for (QChar c : argb) {
            if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
                return std::nullopt;
        }
        bool ok = false;
        const uint v = argb.toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        return QColor::fromRgba(QRgb(v));
    }
    static const QRegularExpression fn = text::jsRegex(QStringLiteral(R"(^rgba?\(([^)]*)\)\z)"), true);
    const QRegularExpressionMatch m = fn.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    QStringList parts = m.captured(1).split(u',');
    for (QString &p : parts)
        p = text::trim(p);
    if (parts.size() < 3)
        return std::nullopt;
    int ch[3];
    for (int i = 0; i < 3; ++i) {
        const std::optional<double> v = cssNumber(parts[i]);
        if (!v)
            return std::nullopt;
        // Clamped while still a double, so that a huge value cannot overflow the int: 300 gives
        // 255, -5 gives 0 and 127.9 gives 127.
        ch[i] = int(std::clamp(std::trunc(*v), 0.0, 255.0));
    }
    double alpha = 1;
    // An alpha that does not read leaves the colour opaque, whereas a bad channel above rejects
    // the whole text.
    if (parts.size() >= 4) {
        if (const std::optional<double> a = cssNumber(parts[3]))
            alpha = std::clamp(*a, 0.0, 1.0);
    }
    QColor c(ch[0], ch[1], ch[2]);
    c.setAlphaF(float(alpha));
    return c;
}

bool PcPalette::operator==(const PcPalette &o) const
{
    return ink == o.ink && muted == o.muted && accent == o.accent && surface == o.surface && line == o.line &&
           onMedia == o.onMedia;
}

// Hashes the same six fields operator== compares; a field added to one has to go into the other,
// or unequal palettes pass for equal.
size_t qHash(const PcPalette &p, size_t seed)
{
    return qHashMulti(seed, p.ink.rgba64(), p.muted.rgba64(), p.accent.rgba64(), p.surface.rgba64(), p.line.rgba64(),
                      p.onMedia.rgba64());
}

PcPalette PcPalette::from(const ModuleColors &c)
{
    using csscolor_impl::parsedOr;
    return PcPalette{parsedOr(c.ink, u"#1A1A1A"),     parsedOr(c.muted, u"#858585"), parsedOr(c.accent, u"#A8843A"),
                     parsedOr(c.surface, u"#FFFFFF"), parsedOr(c.line, u"#EAE9E4"),  parsedOr(c.onMedia, u"#FFFFFF")};
}

PcPalette PcPalette::fallback()
{
    return from(ModuleColors{});
}

PcPalette pcPagePalette(const PageStyle &style)
{
    return PcPalette::from(resolveModuleColors(ojson::Map(), style.toJson()));
}

} // namespace storefront
