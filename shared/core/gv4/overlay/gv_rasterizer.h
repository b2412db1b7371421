#pragma once
// Layers and covers as image files for a render: each layer's element painted
// alone at its size into a PNG named by the SHA-1 of its bytes, and the two
// cover formats as JPEGs (quality 88, encoded on a worker). Rasters are cached by
// font generation, size and spec for as long as the rasterizer lives.

#include "shared/core/gv4/overlay/gv_cover.h"

#include <QHash>
#include <QStringList>

#include <exception>
#include <functional>
#include <qcoro/qcorotask.h>

struct GvRaster {
    QByteArray bytes; // PNG
    QString sha1;
};

struct GvCoverRaster {
    QByteArray bytes; // JPEG
    QString ext = QStringLiteral("jpg");
    QString sha1;
};

// A drawing step that could not be done ("PNG 编码失败:" + kind, "封面取像素失败").
class GvRasterError : public std::exception {
public:
    explicit GvRasterError(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}
    QString text() const { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

class GvRasterizer {
public:
    using Progress = std::function<void(qint64 done, qint64 total)>;

    // Every exportable layer by id; throws GvFontsNotReady before drawing anything.
    QHash<QString, GvRaster> renderAll(const QList<GvLayer> &layers, const Progress &progress, const QStringList &faces);
    GvRaster renderElement(const GvElementSpec &spec, QSizeF size);
    static QString keyOf(const GvElementSpec &spec, int width, int height);
    QCoro::Task<GvCoverRaster> renderCover(GvDoc doc, const GvFacts &facts, QImage still, QStringList faces,
                                           GvCoverSize size);
    // The cover painted at its output size (straight RGBA is read from it).
    static QImage coverImage(const GvDoc &doc, const GvFacts &facts, const QImage &still, GvCoverSize size);

    qsizetype cacheSize() const { return m_cache.size(); }

private:
    QHash<QString, GvRaster> m_cache;
};
