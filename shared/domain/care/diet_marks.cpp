/*
 * Picks the protein codes a diet view offers and those still unrecorded, and shortens kitten and
 * custom food names for small marks. Both name functions measure text with one grapheme splitter,
 * so a cut never lands inside an emoji or a combined character.
 */
#include "shared/domain/care/diet_marks.h"

#include "shared/domain/food/protein_catalog.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace diet_marks {

QStringList offeredCodes(const std::optional<QString> &merchantType, std::optional<qint64> targetSpecies)
{
    return ProteinCatalog::visibleCodes(targetSpecies == 5 ? std::nullopt : merchantType);
}

QStringList unrecordedCodes(const QStringList &offered, const QStringList &recorded)
{
    QStringList out;
    // The `out` test drops codes repeated in `offered`.
    for (const QString &c : ProteinCatalog::sortCodes(offered))
        if (!recorded.contains(c) && !out.contains(c))
            out << c;
    return out;
}

namespace {
QStringList graphemes(const QString &text)
{
    QStringList out;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    while (f.toNextBoundary() != -1) {
        out << text.mid(from, f.position() - from);
        from = f.position();
    }
    return out;
}
} // namespace

QString kittenShortName(const QString &name)
{
    const QString full = name.isEmpty() ? QStringLiteral("幼猫") : name;
    static const QRegularExpression lead(QStringLiteral("^[0-9]+[号#\\-\\s]*"));
    QString rest = full;
    rest.remove(lead);
    rest = rest.trimmed();
    // A name that is only a number, such as "12345#", is empty by now; the whole name is used
    // instead and still cut to "1234".
    if (rest.isEmpty())
        rest = full;
    const QStringList chars = graphemes(rest);
    return chars.size() > 4 ? chars.mid(0, 4).join(QString()) : rest;
}

CustomMarkText customFoodMark(const QString &name, qreal size)
{
    const QStringList chars = graphemes(name);
    const int n = int(chars.size());
    if (n == 0)
        return {QString(), 0};
    if (size < 32)
        return {chars.first(), 0.5};
    if (n <= 2)
        return {name, 0.28};
    if (n == 3)
        return {name, 0.22};
    // An odd count puts the extra character on the first line: five give (5 + 1) / 2 = 3, then 2.
    const int first = (n + 1) / 2;
    return {chars.mid(0, first).join(QString()) + u'\n' + chars.mid(first).join(QString()), 0.2};
}

} // namespace diet_marks
