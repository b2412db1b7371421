#include "desktop/kit/overlay/open_files_dialog.h"

#include "shared/core/net/errors.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorosignal.h>

QCoro::Task<std::optional<QStringList>> askForFilesToOpen(QWidget *context, QString title, QString nameFilter,
                                                          QFileDialog::FileMode mode)
{
    if (!context)
        throw PlainException(QStringLiteral("no window for the file picker"));
    QPointer<QFileDialog> dlg = new QFileDialog(context->window(), title);
    dlg->setFileMode(mode);
    dlg->setNameFilter(nameFilter);
    dlg->open();
    QFileDialog *raw = dlg.data();
    const int result = co_await qCoro(raw, &QDialog::finished);
    if (!dlg)
        co_return std::nullopt;
    const QStringList files = dlg->selectedFiles();
    dlg->deleteLater();
    if (result != QDialog::Accepted)
        co_return std::nullopt;
    co_return files;
}
