#pragma once
// Display addresses of images. Addresses on the content host or the object
// storage accept image-processing instructions in their query, so small boxes
// ask for a scaled WebP copy instead of the full file.

#include <QString>
#include <optional>

// The trimmed address with "?imageMogr2/..." appended when it is processable
// (http, on the content host or the object storage, no query yet); otherwise the
// address unchanged. An empty size leaves out the thumbnail step, a quality
// outside 1..100 the quality step.
QString cdnImage(const QString &url, const QString &size = {}, int quality = 82);
// Sized for a box in logical pixels: a thumbnail width of twice the larger side,
// rounded up and clamped to 1..2000; no size step when the box is empty.
QString cdnThumbForBox(const QString &url, std::optional<double> boxWidth, std::optional<double> boxHeight);
bool isCosImage(const QString &url);

class PetImage {
public:
    // The service's default pictures (generic pet icons, legacy default avatars,
    // any SVG) and blank addresses are no pet photos.
    static bool isPlaceholder(const std::optional<QString> &url);
};
