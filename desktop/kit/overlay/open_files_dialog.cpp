#include "desktop/kit/overlay/open_files_dialog.h"

#include "shared/core/async/signal_answer.h"
#include "shared/core/net/errors.h"

#include <QPointer>
#include <QWidget>

QCoro::Task<std::optional<QStringList>> runFileDialog(QFileDialog *dialog)
{
    QPointer<QFileDialog> guard(dialog);
    auto answer = signalAnswer<QStringList>(
        dialog, &QDialog::finished,
        [dialog] { return dialog->result() == QDialog::Accepted ? dialog->selectedFiles() : QStringList(); },
        [dialog] { dialog->open(); });
    const std::optional<QStringList> files = co_await std::move(answer);
    if (guard)
        guard->deleteLater();
    if (!files || files->isEmpty())
        co_return std::nullopt;
    const QStringList chosen = *files;
    co_return chosen;
}

QCoro::Task<std::optional<QStringList>> askForFilesToOpen(QWidget *context, QString title, QString nameFilter,
                                                          QFileDialog::FileMode mode)
{
    if (!context)
        throw PlainException(QStringLiteral("no window for the file picker"));
    auto *dlg = new QFileDialog(context->window(), title);
    dlg->setFileMode(mode);
    dlg->setNameFilter(nameFilter);
    auto running = runFileDialog(dlg);
    const std::optional<QStringList> files = co_await std::move(running);
    co_return files;
}
