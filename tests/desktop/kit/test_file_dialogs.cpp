// Qt's file dialog as the program opens it: Chinese words for a file's size, kind and date,
// columns wide enough for them, and the folder it opens in.

#include "desktop/app/prefs/prefs.h"
#include "desktop/kit/overlay/open_files_dialog.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/await.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>

using namespace mewstead::test;

namespace {

// The members are built in this order and destroyed in reverse, so the window, and a dialog still
// parented to it, goes before the fixture whose home folder it shows. Both tests use the same
// tree: one folder holding a subfolder and a text file.
struct DialogDesk {
    BackendFixture f;
    QWidget window;
    QString folder;

    DialogDesk()
    {
        window.resize(1000, 700);
        window.show();
        folder = f.home.root() + QStringLiteral("/照片");
        QDir().mkpath(folder + QStringLiteral("/领养"));
        QFile file(folder + QStringLiteral("/团子.txt"));
        file.open(QIODevice::WriteOnly);
        // 5000 / 1024 = 4.88, which rounds to the 4.9 the size column is checked for; counted in
        // thousands it would read 5. The bytes reach the disk when `file` closes at the end of the
        // constructor.
        file.write(QByteArray(5000, 'x'));
    }

    // Builds the dialog without showing it; the tests hand it to runFileDialog(). The window owns
    // it. An empty `start` leaves the directory unset, the case in which the opening folder has to
    // be chosen for the caller.
    QFileDialog *dialog(const QString &start = QString())
    {
        auto *d = new QFileDialog(&window, QStringLiteral("另存为"));
        // The platform's own dialog has no Qt widgets inside, so there would be no tree view to
        // find and no columns to measure.
        d->setOption(QFileDialog::DontUseNativeDialog);
        d->setAcceptMode(QFileDialog::AcceptSave);
        d->setViewMode(QFileDialog::Detail);
        if (!start.isEmpty())
            d->setDirectory(start);
        return d;
    }
};

// The text of each column of the row named `name` in the dialog's list.
QStringList rowOf(QTreeView *tree, const QString &name)
{
    const QAbstractItemModel *m = tree->model();
    // The view's root is the folder on show, so rows are counted under it and not from the top of
    // the file system model.
    const QModelIndex root = tree->rootIndex();
    for (int r = 0; r < m->rowCount(root); ++r) {
        if (m->index(r, 0, root).data().toString() != name)
            continue;
        QStringList cols;
        for (int c = 0; c < m->columnCount(root); ++c)
            cols << m->index(r, c, root).data().toString();
        return cols;
    }
    // Qt's file system model fills in from a background thread, so a missing row may only be late.
    // Callers poll until the list is no longer empty.
    return {};
}

} // namespace

class TestFileDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sizesKindsAndDatesInChineseInColumnsThatHoldThem()
    {
        // The program's default locale (main.cpp): a file's kind comes from it, in Chinese.
        const QLocale before;
        // Runs on an early return from a failed check too. Declared before the desk, it restores
        // the locale only after the window and dialog are gone.
        const auto restoring = qScopeGuard([before] { QLocale::setDefault(before); });
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China));
        DialogDesk desk;
        // The pointer turns null if the dialog is deleted, which is why the waits test `d` before
        // calling it.
        QPointer<QFileDialog> d = desk.dialog(desk.folder);
        auto running = runFileDialog(d);
        QTRY_VERIFY(d && d->isVisible());
        QVERIFY2(d->width() >= 860 && d->height() >= 540, qPrintable(QStringLiteral("%1×%2").arg(d->width()).arg(d->height())));
        auto *tree = d->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(tree);
        QTRY_VERIFY(!rowOf(tree, QStringLiteral("团子.txt")).isEmpty() && !rowOf(tree, QStringLiteral("领养")).isEmpty());
        const QStringList file = rowOf(tree, QStringLiteral("团子.txt")), folder = rowOf(tree, QStringLiteral("领养"));
        // Columns run name, size, kind, date from 0. value() gives an empty string past the end,
        // so a short row fails the check and does not stop the program.
        QCOMPARE(folder.value(2), QStringLiteral("文件夹"));
        QVERIFY2(!file.value(1).contains(QStringLiteral("KiB")) && file.value(1).startsWith(QStringLiteral("4.9")),
                 qPrintable(file.value(1)));
        static const QRegularExpression chineseDate(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d$"));
        for (const QStringList &row : {file, folder})
            QVERIFY2(chineseDate.match(row.value(3)).hasMatch(), qPrintable(row.value(3)));
        // Each text fits its column, with room for the cell's margins.
        const QFontMetrics fm(tree->font());
        // Starts at 1 because the name column is not held to this rule.
        for (const QStringList &row : {file, folder})
            for (int c = 1; c < row.size(); ++c)
                QVERIFY2(fm.horizontalAdvance(row.at(c)) + 12 <= tree->header()->sectionSize(c),
                         qPrintable(QStringLiteral("%1 in %2 px").arg(row.at(c)).arg(tree->header()->sectionSize(c))));
        d->reject();
        // A dismissed dialog yields an empty optional, not an empty list.
        QVERIFY(!await(std::move(running)));
    }

    // A dialog given no folder opens where the last one chose, else in the pictures folder, never
    // in the process's working folder.
    void opensWhereTheLastChoiceWas()
    {
        DialogDesk desk;
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        QVERIFY(QDir().mkpath(pictures));
        QPointer<QFileDialog> first = desk.dialog();
        auto choosing = runFileDialog(first);
        QTRY_VERIFY(first && first->isVisible());
        QCOMPARE(QDir(first->directory()).absolutePath(), QDir(pictures).absolutePath());
        first->setDirectory(desk.folder + QStringLiteral("/领养"));
        // No such file exists in the folder, so accepting brings up no question about overwriting.
        first->selectFile(QStringLiteral("团子-满月.png"));
        // accept() is protected in QFileDialog but public in QDialog; it is virtual, so the file
        // dialog's own version still runs.
        static_cast<QDialog *>(first.data())->accept(); // as its 保存 button does
        const std::optional<QStringList> chosen = await(std::move(choosing));
        QVERIFY(chosen);
        QCOMPARE(chosen->value(0), desk.folder + QStringLiteral("/领养/团子-满月.png"));
        // The folder is kept, without the file's name; the next dialog has to start from it.
        QCOMPARE(Prefs::fileDialogDir(), desk.folder + QStringLiteral("/领养"));

        QPointer<QFileDialog> next = desk.dialog();
        auto asking = runFileDialog(next);
        QTRY_VERIFY(next && next->isVisible());
        QCOMPARE(QDir(next->directory()).absolutePath(), desk.folder + QStringLiteral("/领养"));
        next->reject();
        QVERIFY(!await(std::move(asking)));

        // A folder the caller names wins.
        QPointer<QFileDialog> named = desk.dialog(desk.folder);
        auto naming = runFileDialog(named);
        QTRY_VERIFY(named && named->isVisible());
        // The remembered folder is 领养 inside this one, so the two results cannot be confused.
        QCOMPARE(QDir(named->directory()).absolutePath(), desk.folder);
        named->reject();
        QVERIFY(!await(std::move(naming)));
    }
};

MEWSTEAD_TEST(TestFileDialogs)
#include "test_file_dialogs.moc"
