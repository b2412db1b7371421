/*
 * Decides which folder the containers live in, copies older files there, repairs damaged ones and
 * hands out one KvBox per name. prepare comes first: it copies from the documents folder and only
 * then sets the directory that later boxes are built with. open repairs a named container before
 * its box exists and then loads it, while box creates or finds the handle without any repair.
 * Everything shares one static state without a lock.
 */
#include "shared/core/storage/storage_paths.h"

#include "shared/core/async/async.h"
#include "shared/core/config/test_mode.h"
#include "shared/core/storage/kv_box.h"
#include "shared/core/storage/own_file.h"
#include "shared/core/storage/storage_notice.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QJsonDocument>
#include <QSet>
#include <map>
#include <memory>

namespace {
struct State {
    // Empty until prepareIn succeeds; until then effectiveDirectory answers with the documents
    // folder.
    std::optional<QString> directory;
    async::Shared<std::optional<QString>> preparing;
    // Names whose handle was asked for. open skips the repair for them, so files are not replaced
    // underneath a box already handed out.
    QSet<QString> touched;
    QStringList repaired;
    // Owns the boxes. Nothing but resetForTests erases an entry, so a pointer from box stays valid
    // until then.
    std::map<QString, std::unique_ptr<KvBox>> boxes;
};

State &state()
{
    static State s;
    return s;
}

QString documentsDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Written as a fresh file of ours renamed into place: a link or anything else at the name is
// never written through.
bool writeFlushed(const QString &path, const QByteArray &bytes)
{
    return ownfile::replace(path, bytes, false).ok;
}

QCoro::Task<std::optional<QString>> runPrepare()
{
    // Leaves the directory unset under test, so no folder is created and no file is copied.
    if (config::testMode())
        co_return std::nullopt;
    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    auto preparing = StoragePaths::prepareIn(support, documentsDirectory());
    co_return co_await std::move(preparing);
}
} // namespace

QCoro::Task<std::optional<QString>> StoragePaths::prepare()
{
    State &s = state();
    // A second caller during the first preparation awaits the same one.
    if (!s.preparing.isValid())
        s.preparing = async::Shared<std::optional<QString>>(runPrepare());
    co_return co_await s.preparing.wait();
}

QCoro::Task<std::optional<QString>> StoragePaths::prepareIn(QString appSupport, QString documents)
{
    // Without a usable folder the directory stays unset and containers remain in the documents
    // folder.
    if (appSupport.isEmpty() || !QDir().mkpath(appSupport))
        co_return std::nullopt;
    try {
        auto copying = copyStorageFiles(documents, appSupport);
        co_await std::move(copying);
    } catch (...) {
        // A failed migration leaves what was copied and is otherwise silent.
    }
    // Set after the copying, even when that threw. A box created earlier was built with the
    // documents folder and keeps it, so prepare has to finish before the first use of a box.
    state().directory = appSupport;
    co_return appSupport;
}

QCoro::Task<QStringList> StoragePaths::migrateLegacy(QString newDirectory, QProcessEnvironment env)
{
    Q_UNUSED(env);
    try {
        auto copying = copyStorageFiles(documentsDirectory(), newDirectory);
        co_return co_await std::move(copying);
    } catch (...) {
        co_return QStringList{};
    }
}

QCoro::Task<QStringList> StoragePaths::copyStorageFiles(QString source, QString target)
{
    QStringList copied;
    if (source.isEmpty() || !QFileInfo(source).isDir())
        co_return copied;
    QDir().mkpath(target);
    // Lists the top level only; hidden files are included, subfolders are not entered.
    QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() || !info.isFile())
            continue;
        const QString name = info.fileName();
        if (!name.endsWith(QLatin1String(".gs")) && !name.endsWith(QLatin1String(".bak")))
            continue;
        const QString dest = target + u'/' + name;
        const QFileInfo there(dest);
        // A file already at the target wins, so running the copy again at a later start does not
        // put old data over newer. exists() is false for a link whose target is gone, hence the
        // separate link check.
        if (there.exists() || there.isSymLink())
            continue;
        const ownfile::ReadResult from = ownfile::read(info.filePath());
        if (from.state != ownfile::ReadResult::State::Read)
            continue;
        // A container limited to its owner (one holding the session token) stays so.
        const bool ownerOnly = !(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
        // Mode 0600 gives ownerOnly true, 0644 gives false. A file that could not be written is
        // left out of the result, and the loop goes on with the next.
        if (ownfile::replace(dest, from.bytes, ownerOnly).ok)
            copied << name;
    }
    co_return copied;
}

bool StoragePaths::isJsonObject(const QByteArray &bytes)
{
    // Stateless makes a multi-byte sequence cut off at the end of the bytes an error, so a file
    // truncated inside a character is rejected here.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    // Valid JSON is not enough: "[1]" parses but is no container.
    return err.error == QJsonParseError::NoError && doc.isObject();
}

QCoro::Task<std::optional<QString>> StoragePaths::repairIfCorrupt(QString directory, QString name)
{
    using State = ownfile::ReadResult::State;
    const QString mainPath = directory + u'/' + name + QStringLiteral(".gs");
    const QString backupPath = directory + u'/' + name + QStringLiteral(".bak");
    // A main file that cannot be read is no damaged one: it is left to the container, which holds it.
    const ownfile::ReadResult main = ownfile::read(mainPath);
    // An empty main file is passed over here too; only content that is present and does not parse
    // as an object goes on to the repair.
    if (main.state != State::Read || main.bytes.isEmpty() || isJsonObject(main.bytes))
        co_return std::nullopt;
    // Read before anything is moved. The bytes checked below are the same ones written to the main
    // file, with no second read in between.
    const ownfile::ReadResult b = ownfile::read(backupPath);
    const bool backupRead = b.state == State::Read && !b.bytes.isEmpty();
    // The damaged file is kept under a new name before anything is written over it; when it
    // cannot be moved, both files stay as they are.
    const auto aside = ownfile::keepAside(mainPath, QStringLiteral("damaged"));
    if (!aside)
        co_return std::nullopt;
    if (backupRead && isJsonObject(b.bytes)) {
        if (!writeFlushed(mainPath, b.bytes))
            co_return std::nullopt;
        storagenotice::tell(name, storagenotice::Problem::DamagedRestored,
                            mainPath + QStringLiteral(" does not parse; kept as ") + *aside);
        co_return QStringLiteral("backup");
    }
    // A backup with content that does not parse is kept aside as well, since its name is about to
    // receive "{}".
    if (backupRead)
        ownfile::keepAside(backupPath, QStringLiteral("damaged"));
    // "{}" is an empty object and passes isJsonObject, so the next start finds nothing to repair.
    if (!writeFlushed(mainPath, QByteArrayLiteral("{}")))
        co_return std::nullopt;
    // The result is not looked at: the main file is already usable without a backup.
    writeFlushed(backupPath, QByteArrayLiteral("{}"));
    storagenotice::tell(name, storagenotice::Problem::DamagedReset,
                        mainPath + QStringLiteral(" does not parse; kept as ") + *aside);
    co_return QStringLiteral("empty");
}

QCoro::Task<> StoragePaths::open(QString name)
{
    State &s = state();
    if (name.isEmpty())
        name = kDefaultName;
    // The default container is not repaired here, nor is one whose box was already requested.
    if (name != kDefaultName && !s.touched.contains(name)) {
        try {
            auto repairing = repairIfCorrupt(effectiveDirectory(), name);
            const auto result = co_await std::move(repairing);
            if (result)
                s.repaired << name;
        } catch (...) {
        }
    }
    // Reached after a failed repair as well, as the exception is swallowed. box marks the name as
    // touched, so a second open goes straight to load.
    box(name)->load();
}

KvBox *StoragePaths::box(const QString &name)
{
    State &s = state();
    s.touched.insert(name);
    auto it = s.boxes.find(name);
    // The folder is fixed when the box is created; a later change of the directory does not move
    // it.
    if (it == s.boxes.end())
        it = s.boxes.emplace(name, std::make_unique<KvBox>(name, effectiveDirectory())).first;
    return it->second.get();
}

KvBox *StoragePaths::defaultBox()
{
    return box(kDefaultName);
}

QStringList StoragePaths::takeRepaired()
{
    // Hands over the list and leaves an empty one, so each repair is reported to one caller.
    return std::exchange(state().repaired, {});
}

std::optional<QString> StoragePaths::directory()
{
    return state().directory;
}

QString StoragePaths::effectiveDirectory()
{
    const auto &dir = state().directory;
    return dir ? *dir : documentsDirectory();
}

void StoragePaths::resetForTests()
{
    State &s = state();
    // Flushed while the boxes and their folder still exist; after the clear below, pointers from
    // box are dangling.
    for (auto &[_, b] : s.boxes)
        b->flush();
    s.boxes.clear();
    s.touched.clear();
    s.repaired.clear();
    s.directory.reset();
    s.preparing = {};
}
