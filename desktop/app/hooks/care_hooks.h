#pragma once
// What the care area and other areas lend each other without including each
// other: the cats area's cat pickers (filled by `registerCatsArea`), and
// the daily record form for the views that open it (filled by
// `registerCareArea`). Tests replace them.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

struct CareServices {
    // The chosen cats in order, or nothing when the picker was closed otherwise.
    std::function<QCoro::Task<std::optional<QList<QJsonObject>>>(QWidget *context, QString title,
                                                                 QList<QJsonObject> preselected)>
        pickCats;
    // The cats area's one-cat picker: the chosen cat, or nothing.
    std::function<QCoro::Task<std::optional<QJsonObject>>(QWidget *context, QString title)> pickCat;
    // Opens the daily record form: an edit of `record` when given, else a new record for
    // `cats` of the type `eventId`; true when it saved.
    std::function<QCoro::Task<bool>(QWidget *context, std::optional<QJsonObject> record, QList<QJsonObject> cats,
                                    std::optional<qint64> eventId)>
        openRecordForm;
    // The diet section of a breeding plan's detail for its kittens (maps with
    // "id", "name", "thumb"); null until the care area registers.
    std::function<QWidget *(QString planeId, QList<QJsonObject> kittens)> litterDietSection;
    static CareServices &instance();
};
