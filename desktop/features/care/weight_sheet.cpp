/*
 * Runs the form that records one weighing. The coroutine prepares three fields from the preferred
 * unit and the current time, passes them to the form sheet with a submit function, and returns the
 * bool the sheet yields. The submit function turns the typed text into grams, stores the chosen
 * unit and then sends the weighing. Inside the form the unit is a short string key, which two
 * helpers map to and from the enum.
 */
#include "desktop/features/care/weight_sheet.h"

#include "desktop/app/care/care_records.h"
#include "desktop/app/prefs/weight_unit_pref.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "shared/core/net/errors.h"
#include "shared/core/time/clock.h"
#include "shared/domain/care/weighing.h"

#include <QJsonObject>

namespace {

QString unitKey(WeightUnit u)
{
    switch (u) {
    case WeightUnit::jin:
        return QStringLiteral("jin");
    case WeightUnit::kilogram:
        return QStringLiteral("kg");
    // Leaves the switch, so grams and any value outside the three cases share the return below.
    case WeightUnit::grams:
        break;
    }
    return QStringLiteral("g");
}

WeightUnit unitOf(const QString &key)
{
    if (key == u"kg")
        return WeightUnit::kilogram;
    if (key == u"jin")
        return WeightUnit::jin;
    // Any other key, an empty one included, counts as grams, the same fallback as in unitKey().
    return WeightUnit::grams;
}

} // namespace

QCoro::Task<bool> recordWeightSheet(QWidget *context, qint64 catId, QString catName)
{
    const WeightUnit preferred = WeightUnitPref::unit();
    // Read once: the date field starts at this moment, and the submit function falls back to it.
    const qint64 openedAt = Clock::instance().now().toMSecsSinceEpoch();
    // The hints show one weight in three units: 4.2 kg, 8.4 jin of 500 g, 4200 g.
    const QString hint = preferred == WeightUnit::kilogram ? QStringLiteral("如 4.2")
                         : preferred == WeightUnit::jin    ? QStringLiteral("如 8.4")
                                                           : QStringLiteral("如 4200");
    QList<FieldSpec> fields{
        FieldSpec{.key = QStringLiteral("unit"),
                  .label = QStringLiteral("单位"),
                  .kind = FieldKind::select,
                  .initial = unitKey(preferred),
                  .options = {{QStringLiteral("g"), QStringLiteral("克 g")},
                              {QStringLiteral("jin"), QStringLiteral("斤")},
                              {QStringLiteral("kg"), QStringLiteral("公斤 kg")}}},
        FieldSpec{.key = QStringLiteral("weight"), .label = QStringLiteral("体重"), .kind = FieldKind::number,
                  .initial = QJsonValue(QJsonValue::Null), .hint = hint},
        FieldSpec{.key = QStringLiteral("created_at"), .label = QStringLiteral("称重日期"), .kind = FieldKind::date,
                  .initial = openedAt},
    };
    FormSubmit submit = [catId, openedAt](QJsonObject values) -> QCoro::Task<> {
        const QString key = values.value(QStringLiteral("unit")).toString();
        const QJsonValue typed = values.value(QStringLiteral("weight"));
        // The value may be a JSON string or number; 17 significant digits carry a double through
        // text unchanged. Anything else, such as the initial null, becomes an empty string.
        const QString text = typed.isString() ? typed.toString()
                             : typed.isDouble() ? QString::number(typed.toDouble(), 'g', 17)
                                                : QString();
        // Holds either the grams or the text of a refusal, which is thrown before the unit is
        // stored or anything is sent.
        const std::variant<double, QString> grams = weighing::gramsFromInput(key, text);
        if (const QString *refusal = std::get_if<QString>(&grams))
            throw ValidationException(*refusal);
        const WeightUnit chosen = unitOf(key);
        // Stored before the sending, so the choice stays even when the request then throws.
        if (chosen != WeightUnitPref::unit())
            WeightUnitPref::setUnit(chosen);
        const QJsonValue date = values.value(QStringLiteral("created_at"));
        // Only a positive number is taken as a date in milliseconds; null, text or 0 gives the
        // opening time.
        const qint64 at = date.isDouble() && date.toDouble() > 0 ? qint64(date.toDouble()) : openedAt;
        auto sending = care_api::recordWeighing(catId, std::get<double>(grams), at);
        co_await std::move(sending);
    };
    FormSheetOptions options;
    options.note = QStringLiteral("选什么单位,体重页就按什么单位显示。");
    auto showing = showFormSheet(context, fields, submit, QStringLiteral("记录「") + catName + QStringLiteral("」体重"),
                                 options);
    const bool saved = co_await std::move(showing);
    co_return saved;
}
