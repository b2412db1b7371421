// SHA-256 through libcrypto: the standard vectors, a digest taken over uneven
// pieces equals the digest of the whole, and the library is there once a digest
// has been taken.

#include "shared/core/crypto/sha256.h"
#include "tests/support/test_registry.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtTest>

// The first two slots compare digests with known or separately computed values; the last looks at
// which library the process has loaded.
class TestSha256 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void vectors_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("hex");
        QTest::newRow("empty") << QByteArray()
                               << QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::newRow("abc") << QByteArray("abc")
                             << QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        // The input is 56 bytes. SHA-256 adds one marker byte and an 8-byte length, 65 in all,
        // which no longer fits a 64-byte block and forces a second one.
        QTest::newRow("two blocks")
            << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
            << QStringLiteral("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    }
    void vectors()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, hex);
        Sha256 h;
        // The same input goes through the incremental object and the one-call form, so the two
        // cannot drift apart.
        h.add(input);
        QCOMPARE(h.hex(), hex);
        QCOMPARE(Sha256::of(input).toHex(), hex.toLatin1());
    }

    void piecesMakeTheWhole()
    {
        // The bytes may start uninitialized because the loop below writes each of them. The extra
        // 17 keep the size from being a multiple of 64.
        QByteArray data(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        for (qsizetype i = 0; i < data.size(); ++i)
            data[i] = char((i * 131 + i / 7) & 0xff);
        Sha256 h;
        qsizetype at = 0;
        // The pieces grow as 1, 4, 13, 40, 121 and so on, so their ends fall at changing places
        // within the 64-byte blocks.
        for (qsizetype piece = 1; at < data.size(); piece = piece * 3 + 1) {
            // Shortens the last piece to what is left, so `at` ends exactly at the size and
            // `sliced` stays within the data.
            const qsizetype n = std::min(piece, data.size() - at);
            h.add(QByteArrayView(data).sliced(at, n));
            at += n;
        }
        QCOMPARE(h.result(), QCryptographicHash::hash(data, QCryptographicHash::Sha256));
        // After a result the hash starts over.
        h.add(QByteArray("abc"));
        QCOMPARE(h.hex(), QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    }

    void digestsGoThroughLibcrypto()
    {
#if !defined(Q_OS_LINUX)
        QSKIP("reads /proc/self/maps");
#else
        // The digest has to come before the file is read, since a library loaded on first use
        // would not be listed earlier.
        QCOMPARE(Sha256::of("abc").toHex(), QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        // The file lists what is mapped into this process; matching up to ".so" accepts any
        // version suffix after it.
        QVERIFY(maps.readAll().contains("/libcrypto.so"));
#endif
    }
};

MEWSTEAD_TEST(TestSha256)
#include "test_sha256.moc"
