#pragma once
// One prescription line: one drug for one cat, as computed by the dose calculator,
// edited by hand, carried by a plan cat and printed on tickets.

#include <QJsonObject>
#include <QString>
#include <optional>

struct RxItem {
    std::optional<qint64> drugId;
    QString name;
    std::optional<QString> spec; // strength as text, such as "50 mg/片"
    std::optional<QString> unit;
    QString dose;             // amount and unit as shown; empty when none was worked out
    std::optional<double> mg; // milligrams given
    QString calc;             // how the dose was worked out
    QString warn;
    bool zero = false; // no dose could be worked out: blocks starting a plan
    std::optional<QString> use;
    bool edited = false;

    static RxItem fromJson(const QJsonObject &m);
    QJsonObject toJson() const;
    // "name dose", or the name alone without a dose.
    QString phrase() const;

    bool operator==(const RxItem &) const = default;
};
