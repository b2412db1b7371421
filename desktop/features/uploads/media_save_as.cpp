#include "desktop/features/uploads/media_save_as.h"

#include "desktop/app/media/media_files.h"

#include "desktop/kit/overlay/open_files_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "shared/core/text/text.h"
#include "shared/domain/outputs/format_error.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <memory>

namespace {
SavePathAsker &asker()
{
    static SavePathAsker a;
    return a;
}

// The platform save dialog, awaited rather than run in a nested loop.
QCoro::Task<QString> askWithDialog(QWidget *parent, QString title, QString suggested)
{
    auto *dialog = new QFileDialog(parent ? parent->window() : nullptr, title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->selectFile(suggested);
    auto running = runFileDialog(dialog);
    const std::optional<QStringList> files = co_await std::move(running);
    co_return files ? files->first() : QString();
}
} // namespace

void setSavePathAsker(SavePathAsker a)
{
    asker() = std::move(a);
}

QString saveNameFor(const QString &url, const QString &suggested)
{
    // The address's own name ("gv_803.jpg", "poster-1009.jpg") is the service's, not one the
    // merchant knows: only its kind of file is taken.
    static const QRegularExpression plainExt(QStringLiteral("^[a-z0-9]{1,5}$"));
    const QString last = QUrl(url).path().split(u'/').last();
    const qsizetype dot = last.lastIndexOf(u'.');
    const QString ext = dot > 0 ? last.mid(dot + 1).toLower() : QString();
    if (!plainExt.match(ext).hasMatch())
        return suggested;
    const qsizetype own = suggested.lastIndexOf(u'.');
    return (own > 0 ? suggested.left(own) : suggested) + u'.' + ext;
}

QCoro::Task<> saveRemoteImage(QWidget *context, QString url, QString suggestedName)
{
    url = text::trim(url);
    if (url.isEmpty())
        co_return;
    QPointer<QWidget> ctx(context);
    try {
        // The address comes from the service: only web addresses are fetched, never a
        // local file, a resource of the program or an inline "data:" address.
        const QUrl address(url);
        const QString scheme = address.scheme().toLower();
        if ((scheme != u"http" && scheme != u"https") || address.host().isEmpty())
            throw std::runtime_error("只能保存 http 或 https 地址的图片");
        const QString name = saveNameFor(url, suggestedName);
        const QString title = QStringLiteral("保存图片");
        QCoro::Task<QString> asking =
            asker() ? asker()(context, title, name) : askWithDialog(context, title, name);
        const QString path = co_await std::move(asking);
        if (path.isEmpty())
            co_return;
        // Streamed to the chosen file as it arrives, by a client of its own: the address is not
        // the API's, so no credentials go with it.
        auto saving = downloadToFile(url, path);
        co_await std::move(saving);
        if (ctx)
            toast(ctx, QStringLiteral("已保存到 ") + QDir::toNativeSeparators(path));
    } catch (const std::exception &e) {
        if (ctx)
            toast(ctx, QStringLiteral("保存失败:") + plainFailureText(e), {.error = true});
    }
}

QCoro::Task<QString> askSavePath(QWidget *parent, QString title, QString suggested)
{
    if (asker()) {
        auto asking = asker()(parent, title, suggested);
        co_return co_await std::move(asking);
    }
    auto asking = askWithDialog(parent, title, suggested);
    co_return co_await std::move(asking);
}
