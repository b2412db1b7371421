// The containers' files in a home where something other than a container of ours sits at their
// names: real links, folders, pipes and devices, a file this process cannot read, an empty main
// file beside a good backup, a folder that appears after the container was read.

#include "shared/core/storage/kv_box.h"
#include "shared/core/storage/storage_notice.h"
#include "shared/core/storage/storage_paths.h"
#include "shared/core/storage/storage_service.h"
#include "tests/support/await.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTest>

#include <optional>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace mewstead::test;

namespace {

const QByteArray kNotes = "the merchant's own notes\n";

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// This thread without root's power to read and write past a file's mode, so that a file of mode
// 000 is unreadable to it as to any other user; given back when it goes. Capabilities belong to
// a thread, and the containers are read on the thread that asks.
class WithoutModeOverride {
public:
    WithoutModeOverride()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutModeOverride()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    bool lowered() const { return m_lowered; }

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

bool readableHere(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly);
}

// Plants `kind` at `path`; `outside` is the merchant's own file a link points at.
// Returns false when this machine cannot make it (a device without the right to).
bool plant(const QString &kind, const QString &path, const QString &outside)
{
    const QByteArray p = QFile::encodeName(path);
    if (kind == "link")
        return QFile::link(outside, path);
    if (kind == "dangling link")
        return QFile::link(outside + ".gone", path);
    if (kind == "folder")
        return QDir().mkpath(path);
    if (kind == "pipe")
        return ::mkfifo(p.constData(), 0644) == 0;
    if (kind == "device")
        return ::mknod(p.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (kind == "unreadable") {
        writeBytes(path, R"({"theme":"from the unreadable file"})");
        return QFile::setPermissions(path, {});
    }
    return false;
}

// What is at `path` now, the name not followed.
QString entryKind(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("link to ") + QFileInfo(path).symLinkTarget();
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder of ") + QString::number(QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size());
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("pipe");
    if (S_ISCHR(st.st_mode))
        return QStringLiteral("device");
    return QStringLiteral("file of mode ") + QString::number(st.st_mode & 07777, 8);
}

// Names in the folder other than the ones given.
QStringList othersIn(const QString &dir, const QStringList &known)
{
    QStringList out;
    for (const QString &n : QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        if (!known.contains(n))
            out << n;
    return out;
}

} // namespace

class TestContainerFiles : public QObject {
    Q_OBJECT
    QStringList m_told;

    void settleNotices()
    {
        // A text goes out at the next turn of the event loop.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void init()
    {
        StoragePaths::resetForTests();
        StorageService::resetForTests();
        storagenotice::resetForTests();
        m_told.clear();
        storagenotice::setPresenter([this](const QString &text) { m_told << text; });
    }
    void cleanup()
    {
        StoragePaths::resetForTests();
        StorageService::resetForTests();
        storagenotice::resetForTests();
    }

    // Something other than a regular file at a container's main name: never followed, never
    // written or chmodded; the container runs on its backup, says once that it could not read
    // the saved data, and writes neither file this run.
    void plantedAtTheMainName_data()
    {
        QTest::addColumn<QString>("container");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("told");
        const QString settings = QStringLiteral("没能读取保存的设置,原文件没有动,这次的改动不会存进去");
        for (const char *kind : {"link", "dangling link", "folder", "pipe", "device", "unreadable"})
            QTest::addRow("settings, %s", kind) << StoragePaths::kDefaultName << QString(kind) << settings;
        QTest::newRow("usage events, link") << QStringLiteral("analytics_desk") << QStringLiteral("link")
                                            << QStringLiteral("没能读取保存的使用记录,原文件没有动,这次的改动不会存进去");
        QTest::newRow("export queue, link") << QStringLiteral("media_export_desk") << QStringLiteral("link")
                                            << QStringLiteral("没能读取保存的导出任务,原文件没有动,这次的改动不会存进去");
        QTest::newRow("export queue, unreadable") << QStringLiteral("media_export_desk") << QStringLiteral("unreadable")
                                                  << QStringLiteral("没能读取保存的导出任务,原文件没有动,这次的改动不会存进去");
    }
    void plantedAtTheMainName()
    {
        QFETCH(QString, container);
        QFETCH(QString, kind);
        QFETCH(QString, told);
        TempHome home;
        const QString dir = home.documents();
        const QString outside = home.path("notes/notes.txt");
        writeBytes(outside, kNotes);
        QFile::setPermissions(outside, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        const QString main = dir + u'/' + container + ".gs";
        const QString backup = dir + u'/' + container + ".bak";
        if (!plant(kind, main, outside))
            QSKIP("this machine cannot make that entry (a device needs the right to make one)");
        const QByteArray backupBytes = R"({"theme":"dark","note":"kept"})";
        writeBytes(backup, backupBytes);
        const QString before = entryKind(main);

        std::optional<WithoutModeOverride> asAnyone;
        if (kind == "unreadable") {
            asAnyone.emplace();
            if (readableHere(main))
                QSKIP("this process reads past file modes and cannot give that up here");
        }
        await(StoragePaths::open(container));
        KvBox *box = StoragePaths::box(container);
        // It runs on what could be read.
        QCOMPARE(box->value("theme").toString(), QStringLiteral("dark"));
        box->put(QStringLiteral("theme"), QStringLiteral("light"));
        box->put(StorageService::kToken, QStringLiteral("secret-token"));
        box->restrictToOwner();
        const bool saved = box->flush();
        QCoreApplication::processEvents();
        asAnyone.reset();

        QCOMPARE(entryKind(main), before);
        QCOMPARE(readBytes(outside), kNotes);
        QCOMPARE(entryKind(outside), QStringLiteral("file of mode 644"));
        QVERIFY(!QFileInfo::exists(outside + ".gone"));
        QCOMPARE(readBytes(backup), backupBytes);
        if (kind == "unreadable")
            QCOMPARE(entryKind(main), QStringLiteral("file of mode 0"));
        QCOMPARE(othersIn(dir, {container + ".gs", container + ".bak"}), QStringList{});
        // Nothing is claimed saved that was not.
        QVERIFY(!saved);
        QVERIFY(box->isHeld());
        settleNotices();
        QCOMPARE(m_told, QStringList{told});
        // Said once: later changes add nothing.
        box->put(QStringLiteral("theme"), QStringLiteral("dim"));
        QVERIFY(!box->flush());
        settleNotices();
        QCOMPARE(m_told.size(), 1);
    }

    // Something other than a regular file at the backup's name: the main file is written, the
    // backup's name is left as it is (a link there never receives the container, token and all).
    void plantedAtTheBackupName_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"link", "dangling link", "folder", "pipe", "device"})
            QTest::newRow(kind) << QString(kind);
    }
    void plantedAtTheBackupName()
    {
        QFETCH(QString, kind);
        TempHome home;
        const QString dir = home.documents();
        const QString outside = home.path("notes/notes.txt");
        writeBytes(outside, kNotes);
        QFile::setPermissions(outside, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        const QString name = StoragePaths::kDefaultName;
        const QString main = dir + u'/' + name + ".gs";
        const QString backup = dir + u'/' + name + ".bak";
        writeBytes(main, R"({"theme":"dark"})");
        if (!plant(kind, backup, outside))
            QSKIP("this machine cannot make that entry (a device needs the right to make one)");
        const QString before = entryKind(backup);

        await(StoragePaths::open());
        KvBox *box = StoragePaths::defaultBox();
        QVERIFY(!box->isHeld());
        QCOMPARE(box->value("theme").toString(), QStringLiteral("dark"));
        // As where no credential store answers: the token stays in the container, limited to the owner.
        box->restrictToOwner();
        box->put(StorageService::kToken, QStringLiteral("secret-token"));
        QVERIFY(box->flush());

        QCOMPARE(QJsonDocument::fromJson(readBytes(main)).object().value(StorageService::kToken).toString(),
                 QStringLiteral("secret-token"));
        QCOMPARE(entryKind(main), QStringLiteral("file of mode 600"));
        QCOMPARE(entryKind(backup), before);
        QCOMPARE(readBytes(outside), kNotes);
        QCOMPARE(entryKind(outside), QStringLiteral("file of mode 644"));
        QVERIFY(!QFileInfo::exists(outside + ".gone"));
        QCOMPARE(othersIn(dir, {name + ".gs", name + ".bak"}), QStringList{});
        settleNotices();
        QCOMPARE(m_told, QStringList{QStringLiteral("设置的备份没能写入")});
        box->put(QStringLiteral("theme"), QStringLiteral("light"));
        QVERIFY(box->flush());
        settleNotices();
        QCOMPARE(m_told.size(), 1);
    }

    // A crash between truncating and writing leaves an empty main file beside a good backup: the
    // backup is the newer truth. The empty file is kept aside and the backup is never overwritten
    // with an empty container.
    void emptyMainWithAGoodBackup_data()
    {
        QTest::addColumn<QString>("container");
        QTest::addColumn<QString>("told");
        QTest::newRow("settings") << StoragePaths::kDefaultName << QStringLiteral("保存的设置是空的,已从备份恢复");
        QTest::newRow("export queue") << QStringLiteral("media_export_desk")
                                      << QStringLiteral("保存的导出任务是空的,已从备份恢复");
    }
    void emptyMainWithAGoodBackup()
    {
        QFETCH(QString, container);
        QFETCH(QString, told);
        TempHome home;
        const QString dir = home.documents();
        const QString main = dir + u'/' + container + ".gs";
        const QString backup = dir + u'/' + container + ".bak";
        writeBytes(main, "");
        const QByteArray backupBytes = R"({"theme":"dark","notes":"feed at nine"})";
        writeBytes(backup, backupBytes);

        await(StoragePaths::open(container));
        KvBox *box = StoragePaths::box(container);
        QCOMPARE(box->value("notes").toString(), QStringLiteral("feed at nine"));
        QCOMPARE(QJsonDocument::fromJson(readBytes(main)).object(), QJsonDocument::fromJson(backupBytes).object());
        const QStringList aside = othersIn(dir, {container + ".gs", container + ".bak"});
        QCOMPARE(aside.size(), 1);
        QVERIFY2(aside.first().startsWith(container + ".gs.empty-"), qPrintable(aside.first()));
        QCOMPARE(readBytes(dir + u'/' + aside.first()), QByteArray());
        box->put(QStringLiteral("theme"), QStringLiteral("light"));
        QVERIFY(box->flush());
        QCOMPARE(QJsonDocument::fromJson(readBytes(backup)).object().value("notes").toString(),
                 QStringLiteral("feed at nine"));
        settleNotices();
        QCOMPARE(m_told, QStringList{told});
    }

    // A damaged main file is kept under a new name before anything is written over it, and the
    // merchant is told once.
    void damagedMainIsKeptAside_data()
    {
        QTest::addColumn<QString>("container");
        QTest::addColumn<QByteArray>("backup");
        QTest::addColumn<QString>("told");
        QTest::newRow("settings, good backup") << StoragePaths::kDefaultName << QByteArray(R"({"theme":"dark"})")
                                               << QStringLiteral("保存的设置坏了,已从备份恢复,坏的文件另存了一份");
        QTest::newRow("settings, no backup") << StoragePaths::kDefaultName << QByteArray()
                                             << QStringLiteral("保存的设置坏了,也没有能用的备份,坏的文件另存了一份,这里从空的开始");
        QTest::newRow("usage events, good backup") << QStringLiteral("analytics_desk") << QByteArray(R"({"theme":"dark"})")
                                                   << QStringLiteral("保存的使用记录坏了,已从备份恢复,坏的文件另存了一份");
    }
    void damagedMainIsKeptAside()
    {
        QFETCH(QString, container);
        QFETCH(QByteArray, backup);
        QFETCH(QString, told);
        TempHome home;
        const QString dir = home.documents();
        const QByteArray damaged = "theme=dark\nnotes: feed at nine\n";
        writeBytes(dir + u'/' + container + ".gs", damaged);
        if (!backup.isEmpty())
            writeBytes(dir + u'/' + container + ".bak", backup);
        await(StoragePaths::open(container));
        KvBox *box = StoragePaths::box(container);
        QCOMPARE(box->value("theme").toString(), backup.isEmpty() ? QString() : QStringLiteral("dark"));
        const QStringList aside = othersIn(dir, {container + ".gs", container + ".bak"});
        QCOMPARE(aside.size(), 1);
        QVERIFY2(aside.first().startsWith(container + ".gs.damaged-"), qPrintable(aside.first()));
        QCOMPARE(readBytes(dir + u'/' + aside.first()), damaged);
        settleNotices();
        QCOMPARE(m_told, QStringList{told});
    }

    // A folder appears at the name after the container was read: every write fails. The failure is
    // told once, nothing is claimed saved, the changes stay pending and land once the name is free.
    void aFailedSaveIsToldAndTriedAgain()
    {
        TempHome home;
        const QString dir = home.documents();
        KvBox box(QStringLiteral("mewstead_desk"), dir);
        box.put(QStringLiteral("theme"), QStringLiteral("dark"));
        QVERIFY(box.flush());
        QVERIFY(QFile::remove(box.mainPath()));
        QVERIFY(QDir().mkpath(box.mainPath()));

        box.put(QStringLiteral("notes"), QStringLiteral("feed at nine"));
        // The timed save runs and fails.
        QTRY_COMPARE(box.fileWrites(), 2);
        QVERIFY(box.hasPendingWrite());
        QVERIFY(!box.flush());
        box.put(QStringLiteral("notes"), QStringLiteral("feed at ten"));
        QVERIFY(!box.flush());
        settleNotices();
        QCOMPARE(m_told, QStringList{QStringLiteral("设置没能保存,稍后会再试")});
        QCOMPARE(entryKind(box.mainPath()), QStringLiteral("folder of 0"));

        // The name is free again: the retry lands the pending changes without another call.
        QVERIFY(QDir().rmdir(box.mainPath()));
        QTRY_VERIFY_WITH_TIMEOUT(!box.hasPendingWrite(), KvBox::kRetryMs + 10000);
        const QJsonObject onDisk = QJsonDocument::fromJson(readBytes(box.mainPath())).object();
        QCOMPARE(onDisk.value("notes").toString(), QStringLiteral("feed at ten"));
        QCOMPARE(onDisk.value("theme").toString(), QStringLiteral("dark"));
        QCOMPARE(readBytes(box.backupPath()), readBytes(box.mainPath()));
        settleNotices();
        QCOMPARE(m_told.size(), 1);
    }

    // A planted container leaves every other container's values alone.
    void otherContainersKeepTheirValues()
    {
        TempHome home;
        const QString dir = home.documents();
        const QString outside = home.path("notes/notes.txt");
        writeBytes(outside, kNotes);
        const QByteArray settings = R"({"theme":"dark","notes":"feed at nine"})";
        writeBytes(dir + "/mewstead_desk.gs", settings);
        writeBytes(dir + "/mewstead_desk.bak", settings);
        QVERIFY(QFile::link(outside, dir + "/analytics_desk.gs"));
        QVERIFY(QFile::link(outside, dir + "/media_export_desk.bak"));
        await(StoragePaths::open());
        await(StoragePaths::open(QStringLiteral("analytics_desk")));
        await(StoragePaths::open(QStringLiteral("media_export_desk")));
        StoragePaths::box(QStringLiteral("analytics_desk"))->put("q", 1);
        StoragePaths::box(QStringLiteral("media_export_desk"))->put("tasks_v1", 1);
        StoragePaths::resetForTests(); // flushes every container
        QCOMPARE(readBytes(dir + "/mewstead_desk.gs"), settings);
        QCOMPARE(readBytes(dir + "/mewstead_desk.bak"), settings);
        QCOMPARE(readBytes(outside), kNotes);
        QVERIFY(QFileInfo(dir + "/analytics_desk.gs").isSymLink());
        QVERIFY(QFileInfo(dir + "/media_export_desk.bak").isSymLink());
        QCOMPARE(QJsonDocument::fromJson(readBytes(dir + "/media_export_desk.gs")).object().value("tasks_v1").toInt(), 1);
    }
};

MEWSTEAD_TEST(TestContainerFiles)
#include "test_container_files.moc"
