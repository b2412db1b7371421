/*
 * Checks where the session token is kept: in the credential store when one answers, otherwise in
 * the default container file. Each token test installs an in-memory store, opens the containers
 * and then calls initToken, which settles the place. Changes made with setToken and clearToken are
 * visible at once but reach the store asynchronously, so tests wait on settleToken before looking
 * into it. A last data-driven test covers the typed reads of StorageService.
 */
#include "shared/core/platform/secret_store.h"
#include "shared/core/storage/kv_box.h"
#include "shared/core/storage/storage_paths.h"
#include "shared/core/storage/storage_service.h"
#include "tests/support/await.h"
#include "tests/support/temp_home.h"
#include "tests/support/test_registry.h"

#include <QFile>
#include <QMap>
#include <QTest>

using namespace mewstead::test;

namespace {
class MemorySecretStore final : public SecretStore {
public:
    bool available = true;
    // Affects write alone: reads and removals still work, unlike with available set to false,
    // where all three operations fail.
    bool refuseWrites = false;
    QMap<QString, QString> entries;
    int writes = 0;

    QCoro::Task<ReadResult> read(QString key) override
    {
        // Tested before the lookup, so a store that can't be reached never answers NotFound, which
        // would mean that there is no token.
        if (!available)
            co_return ReadResult{Status::Unavailable, {}};
        if (!entries.contains(key))
            co_return ReadResult{Status::NotFound, {}};
        co_return ReadResult{Status::Ok, entries.value(key)};
    }
    QCoro::Task<bool> write(QString key, QString value) override
    {
        ++writes;
        if (!available || refuseWrites)
            co_return false;
        entries.insert(key, value);
        co_return true;
    }
    QCoro::Task<bool> remove(QString key) override
    {
        if (!available)
            co_return false;
        // Removing an absent key succeeds too.
        entries.remove(key);
        co_return true;
    }
};

// A file that can't be opened reads as empty, so a contains check on it is false.
QByteArray fileOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestSessionToken : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        StoragePaths::resetForTests();
        StorageService::resetForTests();
    }
    void cleanup()
    {
        // The installed store is a local of the test function and no longer exists here, so the
        // pointer is dropped before the resets.
        SecretStore::install(nullptr);
        StoragePaths::resetForTests();
        StorageService::resetForTests();
    }

    void tokenInContainerMovesToCredentialStore()
    {
        TempHome home;
        MemorySecretStore store;
        SecretStore::install(&store);
        await(StoragePaths::open());
        KvBox *box = StoragePaths::defaultBox();
        box->put(StorageService::kToken, QStringLiteral("Bearer legacy"));
        box->put(QStringLiteral("user_info"), QJsonObject{{"name", "x"}});
        box->flush();
        // Confirms that the token really is in the backup first; otherwise its absence after the
        // move would prove nothing.
        QVERIFY(fileOf(box->backupPath()).contains("legacy"));

        await(StorageService::initToken());
        QVERIFY(StorageService::tokenInCredentialStore());
        QCOMPARE(StorageService::getToken().value_or(QString()), QStringLiteral("Bearer legacy"));
        QCOMPARE(store.entries.value(StorageService::kToken), QStringLiteral("Bearer legacy"));
        QVERIFY(!fileOf(box->mainPath()).contains("legacy"));
        // The backup has to lose the token as well, or the old copy would stay readable on disk.
        QVERIFY(!fileOf(box->backupPath()).contains("legacy"));
        // Only the token leaves the container; other entries stay.
        QVERIFY(fileOf(box->mainPath()).contains("user_info"));
    }

    // With a token in both places, the store's copy is used and the container's is deleted, not
    // written over the newer one.
    void storedTokenWinsOverStaleContainerCopy()
    {
        TempHome home;
        MemorySecretStore store;
        store.entries.insert(StorageService::kToken, QStringLiteral("Bearer current"));
        SecretStore::install(&store);
        await(StoragePaths::open());
        StoragePaths::defaultBox()->put(StorageService::kToken, QStringLiteral("Bearer stale"));
        await(StorageService::initToken());
        QCOMPARE(StorageService::getToken().value_or(QString()), QStringLiteral("Bearer current"));
        QVERIFY(!StoragePaths::defaultBox()->contains(StorageService::kToken));
    }

    void setAndClearReachTheStoreOnly()
    {
        TempHome home;
        MemorySecretStore store;
        SecretStore::install(&store);
        await(StoragePaths::open());
        await(StorageService::initToken());
        StorageService::setToken(QStringLiteral("Bearer a"));
        StorageService::setToken(QStringLiteral("Bearer b"));
        // No events have run since setToken, so this value can't depend on the store having
        // answered.
        QCOMPARE(StorageService::getToken().value_or(QString()), QStringLiteral("Bearer b")); // immediate
        // Waits for the pending store operations. After two quick changes the later one, "Bearer
        // b", must be what remains.
        await(StorageService::settleToken());
        QCOMPARE(store.entries.value(StorageService::kToken), QStringLiteral("Bearer b"));
        // Forces out pending changes, so the check below sees the box's current content and not an
        // older file.
        StoragePaths::defaultBox()->flush();
        QVERIFY(!fileOf(StoragePaths::defaultBox()->mainPath()).contains("Bearer"));
        StorageService::clearToken();
        QVERIFY(!StorageService::getToken());
        await(StorageService::settleToken());
        QVERIFY(!store.entries.contains(StorageService::kToken));
    }

    void withoutCredentialStoreTheContainerKeepsItOwnerOnly()
    {
        TempHome home;
        MemorySecretStore store;
        store.available = false;
        SecretStore::install(&store);
        await(StoragePaths::open());
        StoragePaths::defaultBox()->put(StorageService::kToken, QStringLiteral("Bearer local"));
        StoragePaths::defaultBox()->flush();
        // Must come before the call that logs. QTest also fails the test if the expected message
        // never appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no credential store answers"));
        await(StorageService::initToken());
        QVERIFY(!StorageService::tokenInCredentialStore());
        QCOMPARE(StorageService::getToken().value_or(QString()), QStringLiteral("Bearer local"));
        StorageService::setToken(QStringLiteral("Bearer next"));
        StoragePaths::defaultBox()->flush();
        const QString main = StoragePaths::defaultBox()->mainPath();
        QVERIFY(fileOf(main).contains("Bearer next"));
        // The mask keeps just the read bits for group and others, and both must be clear while the
        // file holds the token.
        QCOMPARE(QFile::permissions(main) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions{});
    }

    void refusedWriteFallsBackWithoutLosingTheSession()
    {
        TempHome home;
        MemorySecretStore store;
        SecretStore::install(&store);
        await(StoragePaths::open());
        await(StorageService::initToken());
        // Set after initToken, so the store has already been accepted and the refusal hits a later
        // write.
        store.refuseWrites = true;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused the session token"));
        StorageService::setToken(QStringLiteral("Bearer kept"));
        // The refusal is only known once the write has completed, so the fallback to the container
        // is checked after this wait.
        await(StorageService::settleToken());
        QCOMPARE(StorageService::getToken().value_or(QString()), QStringLiteral("Bearer kept"));
        QCOMPARE(StoragePaths::defaultBox()->value(StorageService::kToken).toString(), QStringLiteral("Bearer kept"));
    }

    // Typed reads do not convert: the text "12" is no integer, 1.5 is not cut down to 1, and null
    // is neither kind.
    void typedReadsRejectOtherKinds_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<bool>("isInt");
        QTest::addColumn<bool>("isString");
        QTest::newRow("integer") << QJsonValue(12) << true << false;
        QTest::newRow("text digits") << QJsonValue("12") << false << true;
        QTest::newRow("real") << QJsonValue(1.5) << false << false;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false << false;
    }
    void typedReadsRejectOtherKinds()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(bool, isInt);
        QFETCH(bool, isString);
        TempHome home;
        await(StoragePaths::open());
        StorageService::write(StorageService::kMerchantId, stored);
        QCOMPARE(StorageService::readInt(StorageService::kMerchantId).has_value(), isInt);
        QCOMPARE(StorageService::readString(StorageService::kMerchantId).has_value(), isString);
    }
};

MEWSTEAD_TEST(TestSessionToken)
#include "test_session_token.moc"
