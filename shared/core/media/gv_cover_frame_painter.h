#pragma once
// The cover's frame image cropped by the cover's framing: the part of the image
// around the focus point that fills the canvas at the framing's zoom, over a
// dark fill. Fit and motion play no part on a cover.

#include "shared/core/gv4/model/gv_doc.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

class QPainter;

class GvCoverFramePainter {
public:
    GvCoverFramePainter(QImage image, GvFrame frame) : m_image(std::move(image)), m_frame(std::move(frame)) {}

    void paint(QPainter &p, QSizeF size) const;
    // Another image, or another x, y or zoom, repaints.
    bool shouldRepaint(const GvCoverFramePainter &old) const;
    static QRectF sourceRect(QSizeF image, QSizeF canvas, const GvFrame &frame);

private:
    QImage m_image;
    GvFrame m_frame;
};
