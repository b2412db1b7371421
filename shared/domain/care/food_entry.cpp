/*
 * Checks typed gram amounts and decides what a typed food name becomes. A loose pattern accepts
 * text still being typed, while the parser yields a usable number or nothing. `addTyped` changes
 * no list; its outcome tells the caller what to tick, add, show or clear.
 */
#include "shared/domain/care/food_entry.h"

#include "shared/core/text/text.h"
#include "shared/domain/food/protein_catalog.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace food_entry {

bool gramsTextAccepted(const QString &text)
{
    // Unfinished input such as "", "." or "12." must match, or typing "12.5" would be blocked
    // halfway.
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{0,5}(\\.[0-9]?)?$"));
    return pattern.match(text).hasMatch();
}

std::optional<double> gramsFromText(const QString &text)
{
    QString t = text::trim(text);
    if (t.endsWith(u'.'))
        t.chop(1);
    bool ok = false;
    const double g = t.toDouble(&ok);
    // Written as `!(g > 0)` so that NaN is refused along with zero and negatives.
    if (!ok || !(g > 0) || g >= 100000)
        return std::nullopt;
    return g;
}

int graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (finder.toNextBoundary() != -1)
        ++n;
    return n;
}

AddOutcome addTyped(const QString &typed, const QStringList &offered, const QStringList &tickedProteins,
                    const QStringList &tickedCustom)
{
    AddOutcome out;
    const QString t = text::trim(typed);
    if (t.isEmpty())
        return out;
    const std::optional<QString> code = ProteinCatalog::matchName(t);
    // A known protein that is neither offered nor ticked falls through and is handled as a custom
    // name.
    if (code && (offered.contains(*code) || tickedProteins.contains(*code))) {
        out.kind = tickedProteins.contains(*code) ? AddOutcome::proteinTicked : AddOutcome::tickProtein;
        out.value = *code;
        out.clearInput = true;
        out.message = QStringLiteral("已勾上「") + ProteinCatalog::nameOf(*code) + QStringLiteral("」");
        return out;
    }
    if (graphemeCount(t) > kMaxCustomNameLength) {
        out.kind = AddOutcome::refused;
        out.message = QStringLiteral("名字最多 6 个字");
        return out;
    }
    // Tested before the count limit, so retyping a ticked name on a full list is not refused.
    if (tickedCustom.contains(t)) {
        out.kind = AddOutcome::customTicked;
        out.value = t;
        out.clearInput = true;
        return out;
    }
    if (tickedCustom.size() >= kMaxCustomFoods) {
        out.kind = AddOutcome::refused;
        out.message = QStringLiteral("一条最多记 8 个自定义");
        return out;
    }
    out.kind = AddOutcome::addCustom;
    out.value = t;
    out.clearInput = true;
    return out;
}

} // namespace food_entry
