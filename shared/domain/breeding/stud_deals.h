#pragma once
// Stud-service deals (the business's studs lent to other queens): the pair and
// status texts, the figures over the loaded deals, the actions a deal offers,
// the typed mating time and the bodies of the requests. Times in the bodies are
// epoch seconds. The create body keeps its number forms ("300.0"), so it is
// JSON text.

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

enum class StudTone { neutral, emerald, rose, zinc500, zinc400 };
struct StudStatus {
    QString label;
    StudTone tone = StudTone::neutral;
};
StudStatus studStatus(qint64 status);
// "种公 × 母猫", with "种公" and "待定" for missing names.
QString studPair(const QJsonObject &deal);
// Type · link or client · created day.
QString studSubtitle(const QJsonObject &deal);
// The fee in yuan (0 when it is not a decimal) and its text "¥100" / "¥99.50"; empty for 0.
double studPrice(const QJsonObject &deal);
QString studPriceText(const QJsonObject &deal);

struct StudFigures {
    int active = 0, waiting = 0, pregnant = 0;
    QString income; // "¥150"
    static StudFigures of(const QList<QJsonObject> &deals);
};

// The pills of a deal, in order; none for a read-only account.
QStringList studActions(const QJsonObject &deal, bool readOnly);

// Minutes since midnight of "20:30", "2030", "20.30", "20点30"; nothing otherwise.
std::optional<int> studParseHhmm(const QString &text);

// The mating request; nothing when the time does not read.
std::optional<QJsonObject> studMatingBody(qint64 day, const QString &time, const QString &duration,
                                          const QString &notes);
QJsonObject studPregnancyBody(qint64 day);
// The birth request; nothing when the count is not a whole number of at least 0.
std::optional<QJsonObject> studDeliveryBody(qint64 day, const QString &count);
// The fail or cancel request.
QJsonObject studStatusBody(qint64 status);

struct StudCreateForm {
    QString studCatId; // the chosen choice's key
    QString type;
    QString price, deposit, clientName, clientContact, damName, memo;
};
// The create request as JSON text; nothing when no stud is chosen.
std::optional<QByteArray> studCreateBody(const StudCreateForm &form);
// The stud choices: cats whose "sex" reads as 1 and that may be bred on `today`
// (`breeding_age::breedable`), (id text, name or "种公").
QList<std::pair<QString, QString>> studChoices(const QList<QJsonObject> &cats, const QDate &today);
// Why the typed fee or deposit cannot be kept ("借配费最多两位小数(到分)"), or none.
std::optional<QString> studFeeRefusal(const StudCreateForm &form);
