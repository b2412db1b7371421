#pragma once
// Colour grading of the preview: 4 × 5 colour matrices (row-major, offsets on
// the 0..255 scale) that reproduce the rendering service's eq filter on 8-bit
// limited-range BT.709 YUV in its integer path, single-precision steps included.

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <optional>

class GvColorMath {
public:
    static QList<double> eqMatrix(double saturation, double brightness = 0.0, double contrast = 1.0);
    // The film pack's grade and the look of a contain placement's blurred copy.
    static const QList<double> &film();
    static const QList<double> &blurBackground();
    // A colour matrix over every pixel of a premultiplied or straight ARGB image (in place). A
    // matrix that keeps alpha (every one the preview uses) keeps the image's format, ARGB32,
    // its premultiplied form or RGB32, and is applied through tables; any other leaves ARGB32.
    static void apply(QImage &image, const QList<double> &matrix);
    // The same within `area` only (a matrix that does not keep alpha: the whole image, as `apply`).
    static void applyRect(QImage &image, const QList<double> &matrix, const QRect &area);
    // The card colour of a text: "#RRGGBB", "RRGGBB" or eight ARGB digits; else 0xFF15130F.
    static QColor parseColor(const std::optional<QString> &text);
    // The edge a photo is decoded at: the placement's longer side × scale, up to a
    // multiple of 256, within 256..4096.
    static int photoEdge(double longerSide, double scale);
};
