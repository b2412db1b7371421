#pragma once
// SHA-256 over a stream of pieces, through OpenSSL's libcrypto (several times
// faster than QCryptographicHash's portable code on every machine with SHA or
// AVX2 instructions), for digests of large files taken while they arrive. The
// library is loaded at the first digest; without it QCryptographicHash takes it.
//
//   Sha256 hash;
//   hash.add(chunk); ...
//   const QString hex = hash.hex(); // lower-case, 64 digits

#include <QByteArrayView>
#include <QString>

#include <memory>

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void add(QByteArrayView bytes);
    // The digest of everything added; the hash starts over afterwards.
    QByteArray result();
    QString hex() { return QString::fromLatin1(result().toHex()); }

    static QByteArray of(QByteArrayView bytes);

private:
    struct Context;
    std::unique_ptr<Context> m_ctx;
};
