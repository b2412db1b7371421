#pragma once
// Recording a sale when a cat moves to "已有家长" (category 5): a form sheet asks
// for the day, the price and where the buyer lives, registers the sale at once
// (PUT ".../category/sale"), celebrates it and offers a five-second undo that
// puts the previous category back. `confirmLeaveSold` asks before a cat leaves
// the sold category, because leaving clears its sale records.

#include <QString>
#include <QWidget>

#include <functional>
#include <qcoro/qcorotask.h>

// True when the sale was registered; false when the sheet closed without it.
// `onUndone` runs after a successful undo from the toast.
QCoro::Task<bool> showSaleConfirmSheet(QWidget *context, QString catId, QString name, qint64 previousCategory,
                                       QString price, std::function<void()> onUndone);
QCoro::Task<bool> confirmLeaveSold(QWidget *context);
