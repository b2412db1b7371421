#pragma once
// What the care area uses of other areas' dialogs without including them: the
// cats area's multi-cat picker. The lender's register function fills it; tests
// replace it.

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
    static CareServices &instance();
};
