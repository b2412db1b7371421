#pragma once
// The ink of an overlay element: the box of its visibly painted pixels, which
// is often much smaller than its layer's rectangle. Measured lazily by painting
// the element small into an image, one element at a time in the background with
// a pause between jobs, and cached for the process by render key (font
// generation, size and spec). Until a key is measured, an owner's last measured
// box, rescaled, stands in.
//
// Off under the test runner (`config::testMode()`), unless a test turns it on.

#include "shared/core/gv4/model/gv_layer.h"

#include <QObject>
#include <QRectF>
#include <optional>

class GvInkBounds : public QObject {
    Q_OBJECT

public:
    static constexpr int kMaxEntries = 512;
    static constexpr int kMinAlpha = 24;

    static GvInkBounds &instance();

    // The layer's ink in its own coordinates (from its rectangle's top-left corner); nothing
    // while measuring is off, before the first measurement (a job is queued) or when it draws nothing.
    static std::optional<QRectF> localOf(const GvLayer &layer);
    // The box of the pixels whose alpha is at least 24, in canvas pixels, limited to the layer.
    static std::optional<QRectF> boundsOfRgba(const uchar *rgba, int width, int height, double ratio,
                                              double layerHeight, double layerWidth);

    static bool enabled();
    static void setEnabledForTesting(bool on);
    // Increased by one after every finished measurement.
    static qint64 version();
    static int cachedCount();
    static int queuedCount();
    static void resetForTesting();

Q_SIGNALS:
    void versionChanged(qint64 version);

private:
    GvInkBounds() = default;
};
