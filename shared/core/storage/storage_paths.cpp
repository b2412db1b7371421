#include "shared/core/storage/storage_paths.h"

#include "shared/core/async/async.h"
#include "shared/core/config/test_mode.h"
#include "shared/core/storage/kv_box.h"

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
    std::optional<QString> directory;
    async::Shared<std::optional<QString>> preparing;
    QSet<QString> touched;
    QStringList repaired;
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

bool writeFlushed(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool ok = f.write(bytes) == bytes.size() && f.flush();
    f.close();
    return ok;
}

QCoro::Task<std::optional<QString>> runPrepare()
{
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
    if (appSupport.isEmpty() || !QDir().mkpath(appSupport))
        co_return std::nullopt;
    try {
        auto copying = copyStorageFiles(documents, appSupport);
        co_await std::move(copying);
    } catch (...) {
        // A failed migration leaves what was copied and is otherwise silent.
    }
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
        if (QFileInfo::exists(dest))
            continue;
        if (QFile::copy(info.filePath(), dest))
            copied << name;
    }
    co_return copied;
}

bool StoragePaths::isJsonObject(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    return err.error == QJsonParseError::NoError && doc.isObject();
}

QCoro::Task<std::optional<QString>> StoragePaths::repairIfCorrupt(QString directory, QString name)
{
    const QString mainPath = directory + u'/' + name + QStringLiteral(".gs");
    const QString backupPath = directory + u'/' + name + QStringLiteral(".bak");
    QFile main(mainPath);
    if (!main.exists() || !main.open(QIODevice::ReadOnly))
        co_return std::nullopt;
    const QByteArray bytes = main.readAll();
    main.close();
    if (bytes.isEmpty() || isJsonObject(bytes))
        co_return std::nullopt;
    QByteArray backup;
    QFile b(backupPath);
    if (b.exists() && b.open(QIODevice::ReadOnly))
        backup = b.readAll();
    b.close();
    if (!backup.isEmpty() && isJsonObject(backup)) {
        if (!writeFlushed(mainPath, backup))
            co_return std::nullopt;
        co_return QStringLiteral("backup");
    }
    if (!writeFlushed(mainPath, QByteArrayLiteral("{}")))
        co_return std::nullopt;
    writeFlushed(backupPath, QByteArrayLiteral("{}"));
    co_return QStringLiteral("empty");
}

QCoro::Task<> StoragePaths::open(QString name)
{
    State &s = state();
    if (name.isEmpty())
        name = kDefaultName;
    if (name != kDefaultName && !s.touched.contains(name)) {
        try {
            auto repairing = repairIfCorrupt(effectiveDirectory(), name);
            const auto result = co_await std::move(repairing);
            if (result)
                s.repaired << name;
        } catch (...) {
        }
    }
    box(name)->load();
}

KvBox *StoragePaths::box(const QString &name)
{
    State &s = state();
    s.touched.insert(name);
    auto it = s.boxes.find(name);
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
    for (auto &[_, b] : s.boxes)
        b->flush();
    s.boxes.clear();
    s.touched.clear();
    s.repaired.clear();
    s.directory.reset();
    s.preparing = {};
}
