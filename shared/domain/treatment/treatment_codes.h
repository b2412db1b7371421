#pragma once
// Code lists of treatment plans: categories, statuses, dose-grid cell states and
// reminder times.

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>

class TreatmentCategory {
public:
    TreatmentCategory() = delete;
    // "drug" (药品), "vaccine" (疫苗), "supplement" (保健品), "dewormer" (驱虫药).
    // Any other text, in any case, is a drug. A null text counts as empty.
    static QString normalize(const QString &category);
};

class TreatmentStatus {
public:
    TreatmentStatus() = delete;
    // "done" and "stopped" end a plan; "active" and "paused" do not.
    static bool ended(const QString &status);
};

// The state of one cell of the dose grid (cat × dose slot).
enum class TreatmentCell {
    blank, // nothing due: outside the cat's range, or a slot of an ended plan that needs nothing
    done,
    skipped,
    missed,
    future,
    todo,
    stopped, // the cat has left the plan
};
// "TreatmentCell." and the value's name.
QString textOf(TreatmentCell cell);

class TreatmentRemind {
public:
    TreatmentRemind() = delete;
    // "9:30" gives "09:30" and "09:30:00" gives "09:30"; anything else gives nothing.
    static std::optional<QString> normalize(const QJsonValue &value);
    // "09:00" shows as "9:00", "21:5" as "21:05"; texts without ":" stay as they are.
    static QString display(const QString &time);
    // Every full hour from 07:00 to 22:00.
    static QStringList options();
};
