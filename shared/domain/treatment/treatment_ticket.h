#pragma once
// A treatment ticket (小票): the printed instruction that goes with the medicine of one
// or more cats. A course may be a range (喂满 N 天，最多 M 天): the days up to N are
// must days, the others maybe days, given only when still needed.

#include "shared/domain/treatment/rx_item.h"
#include "shared/domain/treatment/treatment_cat_weight.h"

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct TreatmentTicketSlot {
    qint64 seq = 0;
    QDate dueOn;
    bool must = true; // false for a maybe day

    // Nothing without a dose number or a readable day.
    static std::optional<TreatmentTicketSlot> maybe(const QJsonObject &m);
    QJsonObject toJson() const;

    bool operator==(const TreatmentTicketSlot &) const = default;
};

struct TreatmentTicketCat {
    qint64 catId = 0;
    QString name;
    std::optional<qint64> sex; // 1 male, 2 female
    std::optional<QString> catNo;
    std::optional<QString> feature; // the identifying feature, such as the collar
    std::optional<QString> room;
    std::optional<TreatmentCatWeight> weight;
    QList<RxItem> rx;
    std::optional<QDate> reissuedOn;
    bool zero = false; // a dose could not be worked out; the ticket pages leave the cat out

    static TreatmentTicketCat fromJson(const QJsonObject &m);
    QJsonObject toJson() const;

    bool operator==(const TreatmentTicketCat &) const = default;
};

struct TreatmentTicket {
    // What one ticket can show: the doses a day the recipe editor allows, and a year of days.
    // The readers bound the service's numbers to these, so no answer makes a layout loop for
    // a million rows (the layout runs on the UI thread).
    static constexpr qint64 kMaxTimesPerDay = 12;
    static constexpr qint64 kMaxDays = 366;
    std::optional<qint64> planId;
    std::optional<qint64> recipeId;
    QList<TreatmentTicketSlot> slots; // by seq, ascending
    QString title;
    std::optional<QString> recipeName;
    std::optional<QString> reason;
    std::optional<QString> merchantName;
    std::optional<QString> ownerName;
    QDate issuedOn;
    QDate startOn;
    std::optional<QDate> endOn;
    qint64 days = 1;
    std::optional<qint64> daysMin;
    qint64 timesPerDay = 1;
    QStringList times; // the times of day as printed
    std::optional<QString> note;
    std::optional<QString> tail; // the closing sentence
    QList<TreatmentTicketCat> cats;

    static TreatmentTicket fromJson(const QJsonValue &answer);
    QJsonObject toJson() const;

    // The title line: the recipe name, else the title.
    QString heading() const;
    QStringList timeLabels() const;
    static QStringList defaultTimes(qint64 timesPerDay);
    QList<QDate> dates() const;
    QDate lastDay() const;
    qint64 mustDays() const;
    bool hasMaybeDays() const;

    bool operator==(const TreatmentTicket &) const = default;
};
