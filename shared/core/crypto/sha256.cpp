/*
 * Takes SHA-256 digests through libcrypto functions resolved at run time, or through
 * QCryptographicHash when they cannot be had. The constructor settles which of the two an object
 * uses, and `add` and `result` follow that choice by testing `portable`. The function table is
 * shared by all objects, while the digest state belongs to each one.
 */
#include "shared/core/crypto/sha256.h"

#include "shared/core/platform/late_library.h"

#include <QCryptographicHash>

#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <new>
#include <optional>

namespace {
// libcrypto is loaded at the first digest, not with the program: a library of 4.5 MB whose
// loading cost every start some 4 ms, for digests that most runs never take. Where it cannot be
// loaded, Qt's own code takes the digest.
struct Crypto {
    decltype(&EVP_MD_CTX_new) ctxNew = nullptr;
    decltype(&EVP_MD_CTX_free) ctxFree = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&EVP_DigestInit_ex) init = nullptr;
    decltype(&EVP_DigestUpdate) update = nullptr;
    decltype(&EVP_DigestFinal_ex) final = nullptr;

    // All or nothing: with a single symbol missing, the portable code takes over.
    bool loaded() const { return ctxNew && ctxFree && sha256 && init && update && final; }

    static const Crypto &instance()
    {
        // Resolved once, under the language's thread-safe static initialisation; a failed load is
        // remembered too and not tried again.
        static const Crypto crypto = [] {
            Crypto c;
#if defined(Q_OS_WIN)
            // On Windows the major version is part of the file name (3 gives libcrypto-3-x64);
            // elsewhere it is passed separately.
            const QString name = QStringLiteral("libcrypto-%1-x64").arg(OPENSSL_VERSION_MAJOR);
            const int version = -1;
#else
            const QString name = QStringLiteral("crypto");
            const int version = OPENSSL_VERSION_MAJOR;
#endif
            resolveLate(name, version, lateSymbol(c.ctxNew, "EVP_MD_CTX_new"), lateSymbol(c.ctxFree, "EVP_MD_CTX_free"),
                        lateSymbol(c.sha256, "EVP_sha256"), lateSymbol(c.init, "EVP_DigestInit_ex"),
                        lateSymbol(c.update, "EVP_DigestUpdate"), lateSymbol(c.final, "EVP_DigestFinal_ex"));
            return c;
        }();
        return crypto;
    }
};
} // namespace

struct Sha256::Context {
    // Must stay declared before `ctx`, whose initialiser reads it.
    const Crypto &crypto = Crypto::instance();
    EVP_MD_CTX *ctx = crypto.loaded() ? crypto.ctxNew() : nullptr;
    std::optional<QCryptographicHash> portable;
    ~Context()
    {
        if (ctx)
            crypto.ctxFree(ctx);
    }
};

Sha256::Sha256() : m_ctx(std::make_unique<Context>())
{
    if (!m_ctx->crypto.loaded()) {
        m_ctx->portable.emplace(QCryptographicHash::Sha256);
        return;
    }
    // If this throws, `m_ctx` is already built, so its destructor still frees the context.
    if (!m_ctx->ctx || m_ctx->crypto.init(m_ctx->ctx, m_ctx->crypto.sha256(), nullptr) != 1)
        throw std::bad_alloc();
}

// Defined here because `Context` must be complete where the unique_ptr deletes it.
Sha256::~Sha256() = default;

void Sha256::add(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    if (m_ctx->portable)
        m_ctx->portable->addData(bytes);
    else
        m_ctx->crypto.update(m_ctx->ctx, bytes.data(), size_t(bytes.size()));
}

QByteArray Sha256::result()
{
    if (m_ctx->portable) {
        const QByteArray digest = m_ctx->portable->result();
        m_ctx->portable->reset();
        return digest;
    }
    // Sized for the largest digest OpenSSL makes, then cut to the length reported, 32 bytes for
    // SHA-256.
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int size = 0;
    m_ctx->crypto.final(m_ctx->ctx, reinterpret_cast<unsigned char *>(digest.data()), &size);
    digest.resize(int(size));
    // A finalised context takes no more data until initialised again; this matches the `reset` of
    // the portable branch.
    m_ctx->crypto.init(m_ctx->ctx, m_ctx->crypto.sha256(), nullptr);
    return digest;
}

QByteArray Sha256::of(QByteArrayView bytes)
{
    Sha256 h;
    h.add(bytes);
    return h.result();
}
