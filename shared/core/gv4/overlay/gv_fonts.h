#pragma once
// The growth-video faces: fetched on demand from the content host as gzip files,
// checked against their size and SHA-256, cached in AppDataLocation/gv4_fonts and
// registered under their family names. Every newly registered face raises the
// font generation; layer plans carry the generation they were laid out under.
// Process-wide state on the UI thread; only unpacking and hashing run on a worker.

#include "shared/core/gv4/model/gv_const.h"
#include "shared/core/gv4/model/gv_layer.h"

#include <QObject>
#include <QStringList>

#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

class GvDoc;

// Thrown by `requireReady`: "字体没备好:" and the missing keys joined with "、".
class GvFontsNotReady : public std::exception {
public:
    explicit GvFontsNotReady(QStringList missing);
    QStringList missing;
    QString text() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QByteArray m_what;
};

// A download that is not the font it should be: "字体文件校验不过", with the file name.
class GvFontFormatError : public std::exception {
public:
    GvFontFormatError(QString text, QString file);
    QString message, file;
    QString text() const { return message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QByteArray m_what;
};

class GvFonts : public QObject {
    Q_OBJECT
public:
    static GvFonts &instance();

    static qint64 generation();
    static QStringList requiredForPack(const QString &pack);
    static QStringList requiredFor(const GvDoc &doc);
    // True when every named face is registered afterwards; never throws.
    static QCoro::Task<bool> ensure(QStringList keys);
    static QCoro::Task<bool> ensureFor(const GvDoc &doc);
    static QCoro::Task<bool> ensureForPack(QString pack);
    static bool isReady(const QStringList &keys);
    // Throws GvFontsNotReady naming the keys not registered, distinct, in order.
    static void requireReady(const QStringList &keys);
    // The family a loaded face was registered under when its file stands in for the
    // face's own family (empty otherwise).
    static QString standInFamilyOf(const QString &family);
    static GvLayerPlan stamp(GvLayerPlan plan);
    static std::optional<qint64> stampOf(const GvLayerPlan &plan);

    // The face table in use: GvConst::faces(), or the one a test put in its place.
    static const QList<GvFontFace> &faces();
    static void useFacesForTesting(QList<GvFontFace> faces);
    // Forgets loaded faces, loads in progress and the opened cache folder (the
    // registered fonts stay with Qt).
    static void resetForTesting();
    // Raises the generation as a newly registered face would (benchmarks of the caches).
    static void bumpGenerationForTesting();

Q_SIGNALS:
    void generationChanged(qint64 generation);

private:
    GvFonts() = default;
    friend class GvFontsPrivate;
};

bool gvLooksLikeFont(QByteArrayView bytes);
// The font bytes of a download (gzip or plain); throws GvFontFormatError.
QByteArray gvFontDecode(const QByteArray &bytes, qint64 size, const QString &file, const QString &sha256);
