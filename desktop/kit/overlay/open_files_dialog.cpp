#include "desktop/kit/overlay/open_files_dialog.h"

#include "desktop/app/prefs/prefs.h"
#include "shared/core/async/signal_answer.h"
#include "shared/core/net/errors.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>
#include <QTreeView>
#include <QWidget>

namespace {

// The columns of Qt's file model: name, size, kind, date modified.
enum Column { name = 0, size = 1, kind = 2, modified = 3 };

const QString kDateForm = QStringLiteral("yyyy/MM/dd HH:mm");

// Writes the file model's size, kind and date in Chinese; everything else passes through.
class FileDialogWords : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case size:
            if (files->isDir(source))
                return QString();
            return QLocale().formattedDataSize(files->size(source), 1, QLocale::DataSizeTraditionalFormat);
        case kind:
            if (files->isDir(source))
                return QStringLiteral("文件夹");
            break;
        case modified: {
            const QDateTime at = files->lastModified(source);
            return at.isValid() ? QLocale().toString(at, kDateForm) : QString();
        }
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

bool isFolder(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// The folder a new dialog opens in when its caller named none.
QString startingFolder()
{
    const QString remembered = Prefs::fileDialogDir();
    if (isFolder(remembered))
        return remembered;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return isFolder(pictures) ? pictures : QDir::homePath();
}

// A folder picked is remembered itself; a file, by the folder that holds it.
void rememberFolderOf(bool pickingFolders, const QStringList &chosen)
{
    if (chosen.isEmpty())
        return;
    const QFileInfo first(chosen.first());
    const QString folder = pickingFolders && first.isDir() ? first.absoluteFilePath() : first.absolutePath();
    if (isFolder(folder))
        Prefs::setFileDialogDir(folder);
}

} // namespace

void dressFileDialog(QFileDialog *dialog)
{
    // A dialog given no folder opens in the working folder (a new user's, wherever the program was
    // started from): open in the folder last chosen instead.
    if (QDir(dialog->directory()).absolutePath() == QDir::currentPath())
        dialog->setDirectory(startingFolder());
    dialog->setProxyModel(new FileDialogWords(dialog));
    dialog->resize(dialog->size().expandedTo(QSize(860, 540)));
    auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!tree)
        return;
    // The name takes what the others leave; they are as wide as their longest texts can be.
    const QFontMetrics fm(tree->font());
    const int pad = 28;
    QHeaderView *head = tree->header();
    head->setStretchLastSection(false);
    head->setSectionResizeMode(name, QHeaderView::Stretch);
    head->resizeSection(size, std::max(fm.horizontalAdvance(QStringLiteral("999.9 MB")),
                                       head->fontMetrics().horizontalAdvance(QStringLiteral("体积"))) + pad);
    head->resizeSection(kind, fm.horizontalAdvance(QStringLiteral("JPEG 图像文件")) + pad);
    head->resizeSection(modified, fm.horizontalAdvance(QStringLiteral("2026/12/30 23:59")) + pad);
}

QCoro::Task<std::optional<QStringList>> runFileDialog(QFileDialog *dialog)
{
    dressFileDialog(dialog);
    const bool pickingFolders = dialog->fileMode() == QFileDialog::Directory;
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
    rememberFolderOf(pickingFolders, chosen);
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
