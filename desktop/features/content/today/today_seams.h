#pragma once
// What the today view waits for and hands work to, replaced by tests: the
// dialogs it opens, the clipboard, whether a view can be opened, and the period
// of its reload timer. An empty member means the program's own.

#include "shared/domain/content/works/content_library.h"

#include <QString>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;
struct ConfirmOptions;

struct TodaySeams {
    std::function<bool(const QString &viewId)> routable;
    std::function<QCoro::Task<std::optional<ContentLibraryItem>>(QWidget *context, QString title)> pick;
    std::function<QCoro::Task<bool>(QWidget *context, ContentRefresh start, ContentLibraryItem item, qint64 slotId)>
        refresh;
    std::function<QCoro::Task<bool>(QWidget *context, ContentCadence cadence)> cadence;
    std::function<QCoro::Task<bool>(QWidget *context, QString title, QString message, QString confirmLabel)> confirm;
    std::function<void(const QString &text)> copy;
    int reloadMs = 60000;

    static TodaySeams &instance();
};

namespace todayseams {
// The seams or, where a member is empty, the program's own.
bool routable(const QString &viewId);
QCoro::Task<bool> cadence(QWidget *context, ContentCadence cadence);
} // namespace todayseams
