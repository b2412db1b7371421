#pragma once
// The bookkeeping record dialog, which the finance area owns, for the views
// that open it from elsewhere (the home dashboard's "记一笔"). The finance area
// installs the opener when it registers; until then opening answers false and
// shows nothing.

#include <QJsonObject>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

struct FinanceHooks {
    // A new record when `record` is none, else that record (a copy of it when
    // `copy`); true only when the dialog closed through a plain save.
    std::function<QCoro::Task<bool>(QWidget *context, std::optional<QJsonObject> record, bool copy)> recordDialog;
    static FinanceHooks &instance();
};

QCoro::Task<bool> showRecordDialog(QWidget *context, std::optional<QJsonObject> record = std::nullopt,
                                   bool copy = false);
