#pragma once
// Constant data that turns a document's style into numbers: the safe areas of
// the publishing platforms, the default transition and font faces of each
// style pack, and the clip durations of each purpose template.

#include "shared/core/gv4/model/gv_timeline.h"

#include <QList>
#include <QString>
#include <QStringList>

// Bands along the top, right and bottom edges that a platform's own controls
// cover, in canvas pixels (the canvas is 1080 wide).
struct GvSafeArea {
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const GvSafeArea &, const GvSafeArea &) = default;
};

// A purpose template: its style pack and the default clip lengths of photos and videos.
struct GvTemplate {
    QString pack;
    qint64 photoMs = 0;
    qint64 videoMs = 0;
};

// One downloadable font face. `file` is the stem, ".", the first ten hex digits
// of `sha256`, "." and the extension; the content host serves it gzip-compressed
// under that name plus ".gz".
struct GvFontFace {
    QString family;
    int weight = 400;
    QString file;
    QString sha256; // of the uncompressed file, checked by the font loader
    qint64 size = 0;
    qint64 packedSize = 0;
    // The family the file names itself when it stands in for another face; empty
    // when it is `family`.
    QString fileFamily;

    QString key() const;
    // Whether the digest and sizes of the served file are known.
    bool verified() const { return sha256.size() == 64 && size > 0 && packedSize > 0; }
};

class GvConst {
public:
    static GvSafeArea safeOf(const QString &platform, int canvasHeight);
    static GvTransitionSpec packTransition(const QString &pack);
    static QStringList facesOfPack(const QString &pack);
    static QString faceKey(const QString &family, int weight);
    static GvTemplate templateOf(const QString &templateName);
    // The thirteen faces, in table order.
    static const QList<GvFontFace> &faces();
    static const GvFontFace *faceOf(const QString &key);
};
