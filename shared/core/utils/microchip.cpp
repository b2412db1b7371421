/*
 * Cleans microchip numbers and remembers whether records carry the field for them.
 * Microchip::normalize folds full-width characters, drops a leading label and the separators, then
 * uppercases; isIso and isValid expect its result, while display calls it itself. MicrochipSupport
 * keeps one process-wide flag that observe raises and supported reads.
 */
#include "shared/core/utils/microchip.h"

#include "shared/core/text/text.h"

#include <QRegularExpression>

namespace {

// The white space of JavaScript patterns: PCRE's Unicode \s plus U+FEFF.
#define MEWSTEAD_WS "[\\s\\x{FEFF}]"

const QRegularExpression &labelPattern()
{
    // Longer words stand before their own beginnings: with "号" ahead of "号码", the match would stop
    // early and leave "码" in the number.
    static const QRegularExpression re = text::jsRegex(
        QStringLiteral("^" MEWSTEAD_WS "*(芯片(编号|号码|号|码)?|晶片(號碼|編號|號|碼)?"
                       "|microchip(" MEWSTEAD_WS "*(no\\.?|number|#))?|chip(" MEWSTEAD_WS "*(no\\.?|#))?|no\\.?)"
                       MEWSTEAD_WS "*[:：#]?" MEWSTEAD_WS "*"),
        true);
    return re;
}

const QRegularExpression &separatorPattern()
{
    static const QRegularExpression re = text::jsRegex(QStringLiteral("[\\s\\x{FEFF}\\-_.·*/]"));
    return re;
}

const QRegularExpression &isoPattern()
{
    // \z refuses a trailing line break, which "$" would let through.
    static const QRegularExpression re = text::jsRegex(QStringLiteral("^[0-9]{15}\\z"));
    return re;
}

const QRegularExpression &validPattern()
{
    // Capitals only, so text that has not been through normalize can fail on its case.
    static const QRegularExpression re = text::jsRegex(QStringLiteral("^[0-9A-Z]{9,20}\\z"));
    return re;
}

#undef MEWSTEAD_WS

bool g_supported = false;

} // namespace

QString Microchip::toHalfWidth(const QString &s)
{
    // Every folded code point lies in the BMP, so surrogate halves pass through untouched
    // and a pair is never split.
    QString out = s;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // The ideographic space lies outside the block below, where each character sits 0xFEE0
        // above its ASCII twin: U+FF11 becomes U+0031, "1".
        if (u == 0x3000)
            c = QChar(u' ');
        else if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
    }
    return out;
}

QString Microchip::normalize(const QString &typed)
{
    QString s = toHalfWidth(typed);
    // The label goes before the separators, since ":" and "#" are removed only as part of it:
    // "chip no. 900-123" becomes "900-123", then "900123".
    const QRegularExpressionMatch label = labelPattern().match(s);
    if (label.hasMatch())
        s.remove(label.capturedStart(), label.capturedLength());
    s.remove(separatorPattern());
    return s.toUpper();
}

QString Microchip::display(const QString &typed)
{
    const QString n = normalize(typed);
    if (!isIso(n))
        return n;
    return n.mid(0, 3) + u' ' + n.mid(3, 3) + u' ' + n.mid(6, 3) + u' ' + n.mid(9, 3) + u' ' + n.mid(12, 3);
}

bool Microchip::isIso(const QString &normalized)
{
    return isoPattern().match(normalized).hasMatch();
}

bool Microchip::isValid(const QString &normalized)
{
    return validPattern().match(normalized).hasMatch();
}

void MicrochipSupport::observe(const QJsonObject &map)
{
    // The key alone counts, even when it holds null.
    if (!g_supported && map.contains(QLatin1String("microchip_no")))
        g_supported = true;
}

bool MicrochipSupport::supported()
{
    return g_supported;
}

void MicrochipSupport::resetForTests()
{
    g_supported = false;
}
