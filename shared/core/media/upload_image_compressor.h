#pragma once
// Shrinks large photos before they are uploaded: decoded, turned upright,
// capped at a 3200-pixel shorter side and re-encoded on a background worker,
// one photo at a time. The copy is used only when it is really smaller; every
// failure falls back to the source file.

#include <QFuture>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class UploadImageCompressor {
public:
    static constexpr qint64 kMinBytes = 1'572'864; // files of this size or less are left alone
    static constexpr int kMaxShortSide = 3200;

    // The path of a smaller copy (a temporary file the caller deletes after the
    // upload), or nothing: not eligible, not decodable, or not smaller. Never fails.
    static QCoro::Task<std::optional<QString>> compressIfNeeded(QString sourcePath);
    // "IMG_0001.HEIC" with a product ".../upcmp_1_2.jpg" gives "IMG_0001.jpg".
    static QString withProductExt(const QString &fileName, const QString &productPath);
    static QCoro::Task<std::optional<QString>> compressInWorker(QString sourcePath, QString productPath,
                                                                bool png);

private:
    static QCoro::Task<std::optional<QString>>
    _serialized(std::function<QCoro::Task<std::optional<QString>>()> action);
    static QCoro::Task<std::optional<QString>> _compress(QString sourcePath, qint64 sourceSize, bool png);
    static std::optional<QString> _imageJob(const QString &sourcePath, const QString &productPath, bool png);
    static QFuture<void> &_tail();
};
