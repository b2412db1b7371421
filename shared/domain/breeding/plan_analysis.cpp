/*
 * Builds the texts and figures for a chosen pair from the inbreeding result, the breed standards
 * and the simulation's answer. Standards can be found by id or by label, and the label search
 * builds each label anew with standardLabel, so both directions agree on the wording. A simulation
 * starts with simulateBody; ForecastAnswer::of then separates the forecast from the error, and
 * ForecastView::of cuts the forecast down to what is shown. No state is kept between calls.
 */
#include "shared/domain/breeding/plan_analysis.h"

#include "shared/core/utils/figure_text.h"
#include "shared/core/utils/loose_json.h"

#include <QJsonArray>
#include <QLocale>

#include <algorithm>
#include <cmath>

QString coiThresholdText(double value)
{
    // The finite test and the bound keep the cast to qint64 defined, and a double holds whole
    // numbers of this size exactly.
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The "≥" signs agree with DeskCoiLook::toneOf, where a figure equal to a threshold already has
// that threshold's tone.
QString coiSectionTip(qint64 generations, const SpeciesCoi &t)
{
    return QStringLiteral("按 ") + QString::number(generations) + QStringLiteral(" 代血统算;≥")
           + coiThresholdText(t.caution()) + QStringLiteral("% 需留意,≥") + coiThresholdText(t.high())
           + QStringLiteral("% 高风险");
}

QString coiResultNote(const CoiResult &r)
{
    const QString n = QString::number(r.commonAncestors.size());
    switch (r.pedigree) {
    case CoiPedigree::none:
        return QStringLiteral("种公、种母都没登记父母,算不出");
    case CoiPedigree::partial:
        return QStringLiteral("有祖先没登记,真实系数可能更高");
    case CoiPedigree::full:
        break;
    }
    // Without a known depth the text falls back to the result's generations. A known depth of 3
    // with two common ancestors gives "按已登记的 3 代算 · 共同祖先 2 位".
    if (r.knownDepth < 1)
        return QStringLiteral("按 ") + QString::number(r.generations) + QStringLiteral(" 代血统算 · 共同祖先 ") + n
               + QStringLiteral(" 位");
    return QStringLiteral("按已登记的 ") + QString::number(r.knownDepth) + QStringLiteral(" 代算 · 共同祖先 ") + n
           + QStringLiteral(" 位");
}

// With a confirm level of 25, a percent of 6.25 fills 0.25 of the bar, 0 still shows 0.02 and 40
// fills it. A confirm level of zero or less gives a full bar and avoids the division.
double coiBarFraction(double percent, double confirm)
{
    const double f = confirm > 0 ? percent / confirm : 1.0;
    // std::clamp would hand NaN back unchanged, so it is caught here and gets the smallest bar;
    // positive infinity gets the full one.
    if (!std::isfinite(f))
        return f > 0 ? 1.0 : 0.02;
    return std::clamp(f, 0.02, 1.0);
}

bool coiOffersDeeper(const CoiResult &r, qint64 generations, const SpeciesCoi &t)
{
    // The comparison is strict: with a maximum of 10, a check at 5 generations can offer more, one
    // at 10 cannot.
    return r.deeperExists && generations < t.generationsMax();
}

QString coiDeeperText(qint64 generationsMax)
{
    return QStringLiteral("谱里还有更早的祖先 · 按 ") + QString::number(generationsMax) + QStringLiteral(" 代算 ›");
}

QString standardLabel(const QJsonObject &s)
{
    // Read loosely, as the service's other texts: a number gives its digits.
    QString label = mapStr(s, QStringLiteral("standard_name_zh"));
    if (label.isEmpty())
        label = mapStr(s, QStringLiteral("name"));
    // A standard without either name still gets a usable label, such as "品种 · RAG" when its code
    // is RAG.
    if (label.isEmpty())
        label = QStringLiteral("品种");
    const QString ems = mapStr(s, QStringLiteral("ems_code"));
    if (!ems.isEmpty())
        label += QStringLiteral(" · ") + ems;
    return label;
}

qint64 standardId(const QJsonObject &s)
{
    return mapInt(s, QStringLiteral("id"));
}

std::optional<QString> standardLabelOf(const QList<QJsonObject> &standards, std::optional<qint64> id)
{
    if (!id)
        return std::nullopt;
    for (const QJsonObject &s : standards)
        if (standardId(s) == *id)
            return standardLabel(s);
    return std::nullopt;
}

// Labels need not be unique; of two standards with the same label the first one's id is returned.
std::optional<qint64> standardIdOf(const QList<QJsonObject> &standards, const QString &label)
{
    for (const QJsonObject &s : standards)
        if (standardLabel(s) == label)
            return standardId(s);
    return std::nullopt;
}

std::optional<qint64> preselectedStandard(const QJsonObject &merchant, const QList<QJsonObject> &standards)
{
    const QJsonArray breeds = merchant.value(QStringLiteral("main_breeds")).toArray();
    // Only the first breed is considered, and a number sent as text is not converted.
    if (breeds.isEmpty() || !breeds.first().isDouble())
        return std::nullopt;
    const double v = breeds.first().toDouble();
    if (!std::isfinite(v))
        return std::nullopt;
    // A fraction is cut off, so 12.7 looks for id 12. The id is returned only if a standard
    // carries it.
    const qint64 id = qint64(v);
    for (const QJsonObject &s : standards)
        if (standardId(s) == id)
            return id;
    return std::nullopt;
}

QJsonObject simulateBody(qint64 fatherId, qint64 motherId, std::optional<qint64> standardId)
{
    QJsonObject body{{QStringLiteral("father_id"), fatherId}, {QStringLiteral("mother_id"), motherId}};
    // Without a chosen standard the key is left out altogether, not sent as null.
    if (standardId)
        body.insert(QStringLiteral("standard_id"), *standardId);
    return body;
}

// Sets either forecast or error: the error stays empty beside a forecast and has a text otherwise.
// An empty "data" object still counts as a forecast, and ForecastView::of then yields no rows.
ForecastAnswer ForecastAnswer::of(const QJsonObject &answer)
{
    ForecastAnswer a;
    const QJsonValue data = answer.value(QStringLiteral("data"));
    if (data.isObject()) {
        a.forecast = data.toObject();
        return a;
    }
    const QJsonValue message = answer.value(QStringLiteral("message"));
    a.error = message.isString() ? message.toString() : QString();
    if (a.error.isEmpty())
        a.error = QStringLiteral("父母基因档案不完整,无法模拟");
    return a;
}

namespace {

// Strict about the type: a number sent as text gives the fallback.
double numberOr(const QJsonObject &m, const QString &key, double fallback)
{
    const QJsonValue v = m.value(key);
    return v.isDouble() ? v.toDouble() : fallback;
}

// Null, lists and objects give an empty text.
QString textOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

} // namespace

ForecastView ForecastView::of(const QJsonObject &f)
{
    ForecastView view;
    for (const QJsonValue &v : f.value(QStringLiteral("summary")).toArray()) {
        if (!v.isObject())
            continue;
        // Tested after the object check, so skipped entries do not use up one of the five places.
        if (view.rows.size() == 5)
            break;
        const QJsonObject e = v.toObject();
        ForecastRow row;
        row.phenotype = e.value(QStringLiteral("phenotype")).toString();
        if (row.phenotype.isEmpty())
            row.phenotype = QStringLiteral("—");
        const double p = numberOr(e, QStringLiteral("probability"), 0);
        // A missing confidence counts as 1, so a row is marked inferred only when the service sent
        // a number below 0.999.
        row.inferred = numberOr(e, QStringLiteral("confidence"), 1) < 0.999;
        // Only the bar is clamped. A probability of 1.2 fills the bar, while the text is made from
        // 120; one that is not finite counts as 0 in both.
        row.fraction = std::clamp(std::isfinite(p) ? p : 0.0, 0.0, 1.0);
        row.percent = figure::percent(std::isfinite(p) ? p * 100 : 0);
        view.rows << row;
    }
    if (view.rows.isEmpty())
        return view;
    const QJsonValue blood = f.value(QStringLiteral("blood_compatibility"));
    if (blood.isObject()) {
        const QJsonObject b = blood.toObject();
        const QString level = b.value(QStringLiteral("risk_level")).toString();
        // The level decides whether there is a line at all: a description without a level is not
        // shown, and with both the description replaces the level.
        if (!level.isEmpty()) {
            const QString description = b.value(QStringLiteral("description")).toString();
            view.blood = description.isEmpty() ? QStringLiteral("血型兼容性:") + level : description;
        }
    }
    for (const QJsonValue &v : f.value(QStringLiteral("health_risks")).toArray()) {
        if (!v.isObject())
            continue;
        if (view.risks.size() == 3)
            break;
        const QJsonObject r = v.toObject();
        QString name = r.value(QStringLiteral("disease_name")).toString();
        if (name.isEmpty())
            name = r.value(QStringLiteral("marker_name")).toString();
        view.risks << name + QStringLiteral(" · ") + r.value(QStringLiteral("risk_level")).toString();
    }
    // Warnings may be plain values as well as text, so entries are converted by textOf and not
    // filtered by kind.
    for (const QJsonValue &v : f.value(QStringLiteral("warnings")).toArray()) {
        if (view.warnings.size() == 3)
            break;
        view.warnings << QStringLiteral("· ") + textOf(v);
    }
    return view;
}
