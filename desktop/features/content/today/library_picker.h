#pragma once
// A small dialog listing the postable items of the content library (the first
// 60, frozen ones left out) and closing with the one clicked. The today view uses
// it to fill today's slot and to swap today's item.

#include "shared/domain/content/works/content_library.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;

class LibraryPicker : public QWidget {
    Q_OBJECT
public:
    // `onPick` gets the clicked item just before the dialog closes.
    LibraryPicker(DialogRoute *route, const QString &title, std::function<void(const ContentLibraryItem &)> onPick);
    // The postable items of one library page, in the order received.
    static QList<ContentLibraryItem> postable(const QList<ContentLibraryItem> &items);
    QSize sizeHint() const override;

private:
    QPointer<DialogRoute> m_route;
    std::function<void(const ContentLibraryItem &)> m_onPick;
};

// The picked item, or nothing when the dialog was closed without a pick.
QCoro::Task<std::optional<ContentLibraryItem>> pickLibraryItem(QWidget *context, QString title);
