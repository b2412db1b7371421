/*
 * Decides which files count as prescription photos and supplies the default ways to pick and
 * upload one. `upload` and `pick` are replaceable functions shared by the whole program, and
 * `reset` puts the defaults back. File names are judged by their extension alone; the content is
 * not opened here.
 */
#include "desktop/features/treatment/recipes/tx_recipe_photo.h"

#include "desktop/app/uploads/upload_center.h"
#include "desktop/kit/overlay/open_files_dialog.h"

#include <QFileInfo>

namespace {

QCoro::Task<QString> queueUpload(QString fileName, QString path)
{
    auto uploading = CosUploader::upload(std::move(fileName), std::move(path));
    const QString address = co_await std::move(uploading);
    co_return address;
}

QCoro::Task<std::optional<QString>> dialogPick(QWidget *context)
{
    QStringList patterns;
    // Both cases are listed because file patterns can be matched case-sensitively; `accepted`
    // ignores case altogether.
    for (const QString &ext : TxRecipePhoto::extensions())
        patterns << QStringLiteral("*.") + ext << QStringLiteral("*.") + ext.toUpper();
    const QString filter = QStringLiteral("图片 (") + patterns.join(u' ') + u')';
    auto asking = askForFilesToOpen(context, QStringLiteral("选一张处方照片"), filter, QFileDialog::ExistingFile);
    const std::optional<QStringList> chosen = co_await std::move(asking);
    // A dismissed dialog, an empty list and an empty path all come out as nothing, so callers test
    // one case.
    if (!chosen || chosen->isEmpty() || chosen->first().isEmpty())
        co_return std::nullopt;
    co_return chosen->first();
}

} // namespace

TxRecipePhoto::Upload TxRecipePhoto::upload = queueUpload;
TxRecipePhoto::Pick TxRecipePhoto::pick = dialogPick;

void TxRecipePhoto::reset()
{
    upload = queueUpload;
    pick = dialogPick;
}

const QStringList &TxRecipePhoto::extensions()
{
    static const QStringList list{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                                  QStringLiteral("webp"), QStringLiteral("heic"), QStringLiteral("heif")};
    return list;
}

QString TxRecipePhoto::nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

bool TxRecipePhoto::accepted(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // "rx.2.JPG" is judged by "jpg" and passes; "photo" has no dot and "photo." has nothing after
    // it, so both fail.
    return dot >= 0 && extensions().contains(fileName.mid(dot + 1).toLower());
}

std::optional<QString> TxRecipePhoto::firstAccepted(const QStringList &paths)
{
    for (const QString &p : paths) {
        if (!p.isEmpty() && accepted(nameOf(p)))
            return p;
    }
    return std::nullopt;
}

QStringList TxRecipePhoto::warningsOf(const TxPhotoDraft &draft)
{
    QStringList out = draft.warnings;
    // Just these two missing values add a question; other names in `missing` add nothing to the
    // list.
    if (draft.missing.contains(QStringLiteral("times_per_day")))
        out.append(QStringLiteral("图上没写每天几次,填一下"));
    if (draft.missing.contains(QStringLiteral("days_max")))
        out.append(QStringLiteral("图上没写喂几天,填一下"));
    return out;
}
