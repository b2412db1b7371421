/*
 * Keeps the one poster opener and forwards to it; the coroutine ends when the dialog's task does,
 * or at once with no opener.
 */
#include "desktop/app/hooks/poster_hooks.h"

PosterDialogHook::Opener &PosterDialogHook::opener()
{
    static Opener open;
    return open;
}

QCoro::Task<> showPosterDialog(QWidget *context, qint64 catId, QString catName, QStringList photos)
{
    const PosterDialogHook::Opener &open = PosterDialogHook::opener();
    if (!open)
        co_return;
    auto opening = open(context, catId, std::move(catName), std::move(photos));
    co_await std::move(opening);
}
