/*
 * Makes smaller copies of large picture files, one at a time, without blocking the calling thread.
 * compressIfNeeded filters by suffix and size and then queues the work through _serialized, which
 * chains each job to the one before it by way of the shared future in _tail. _compress owns the
 * output file: it creates it, has a pool thread fill it through _imageJob, and either hands its
 * path on or deletes it.
 */
#include "shared/core/media/upload_image_compressor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPromise>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>
#include <chrono>
#include <cmath>
#include <memory>
#include <qcoro/qcorofuture.h>

namespace {
// The comparison is exact, so the suffix must already be in lower case.
bool eligibleExtension(const QString &ext)
{
    static const QStringList list{QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                  QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("bmp")};
    return list.contains(ext);
}

// A fresh, exclusively created file in the temporary folder. The random part
// comes from QTemporaryFile, so nobody can guess the name and plant a file or
// link there first.
std::optional<QString> createProductFile(bool png)
{
    const QString pattern = QDir::tempPath() + QStringLiteral("/upcmp_") +
                            QString::number(std::chrono::duration_cast<std::chrono::microseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count()) +
                            QStringLiteral("_XXXXXX.") +
                            (png ? QStringLiteral("png") : QStringLiteral("jpg"));
    QTemporaryFile file(pattern);
    // The file has to outlive this local object, which would otherwise delete it on return. It
    // stays behind empty, for the image writer to overwrite.
    file.setAutoRemove(false);
    if (!file.open())
        return std::nullopt;
    const QString path = file.fileName();
    file.close();
    return path;
}

// The upright size after the cap on the shorter side.
QSize capped(QSize upright)
{
    // Both sides shrink by one factor: 6000 x 4500 gives 3200 / 4500 = 0.711, so 4267 x 3200.
    const int shorter = std::min(upright.width(), upright.height());
    if (shorter <= UploadImageCompressor::kMaxShortSide)
        return upright;
    const double f = double(UploadImageCompressor::kMaxShortSide) / shorter;
    return QSize(int(std::lround(upright.width() * f)), int(std::lround(upright.height() * f)));
}
} // namespace

// The future of the job queued last. It starts out finished, so the first job waits for nothing.
QFuture<void> &UploadImageCompressor::_tail()
{
    static QFuture<void> tail = [] {
        QPromise<void> done;
        done.start();
        done.finish();
        return done.future();
    }();
    return tail;
}

QString UploadImageCompressor::withProductExt(const QString &fileName, const QString &productPath)
{
    // Only the last dot counts: "a.b.heic" with a .jpg product gives "a.b.jpg". A name without a
    // dot keeps its whole text and gains the suffix.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString stem = dot < 0 ? fileName : fileName.left(dot);
    const qsizetype pdot = productPath.lastIndexOf(u'.');
    return stem + (pdot < 0 ? QString() : productPath.mid(pdot));
}

QCoro::Task<std::optional<QString>> UploadImageCompressor::compressIfNeeded(QString sourcePath)
{
    const QString ext = QFileInfo(sourcePath).suffix().toLower();
    if (!eligibleExtension(ext))
        co_return std::nullopt;
    // PNG stays PNG; every other eligible format is written as JPEG.
    const bool png = ext == QLatin1String("png");
    const QFileInfo info(sourcePath);
    if (!info.isFile())
        co_return std::nullopt;
    const qint64 size = info.size();
    if (size <= kMinBytes)
        co_return std::nullopt;
    // Temporaries inside a co_await expression are not safe with every compiler
    // we build with: name the action first.
    std::function<QCoro::Task<std::optional<QString>>()> action = [sourcePath, size, png] {
        return _compress(sourcePath, size, png);
    };
    auto queued = _serialized(std::move(action));
    co_return co_await std::move(queued);
}

QCoro::Task<std::optional<QString>>
UploadImageCompressor::_serialized(std::function<QCoro::Task<std::optional<QString>>()> action)
{
    // Reading the old tail and putting this job's future in its place must both happen before the
    // first co_await. If the coroutine were suspended between them, two jobs could wait on the
    // same predecessor and then run together.
    QFuture<void> previous = _tail();
    auto finished = std::make_shared<QPromise<void>>();
    finished->start();
    _tail() = finished->future();
    co_await previous;
    std::optional<QString> result;
    try {
        auto running = action();
        result = co_await std::move(running);
    } catch (...) {
        result.reset();
    }
    finished->finish();
    co_return result;
}

QCoro::Task<std::optional<QString>> UploadImageCompressor::_compress(QString sourcePath, qint64 sourceSize,
                                                                     bool png)
{
    const std::optional<QString> product = createProductFile(png);
    if (!product)
        co_return std::nullopt;
    // On success the file passes to the caller. A failed job, an empty file or one not strictly
    // smaller than the source all end in the removal below.
    auto job = compressInWorker(sourcePath, *product, png);
    const std::optional<QString> made = co_await std::move(job);
    if (made) {
        const qint64 size = QFileInfo(*made).size();
        if (size > 0 && size < sourceSize)
            co_return made;
    }
    QFile::remove(*product);
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> UploadImageCompressor::compressInWorker(QString sourcePath,
                                                                            QString productPath, bool png)
{
    // The job gets its own copies of the paths, and exceptions are turned into an empty result on
    // the pool thread itself.
    QFuture<std::optional<QString>> job = QtConcurrent::run([sourcePath, productPath, png] {
        try {
            return _imageJob(sourcePath, productPath, png);
        } catch (...) {
            return std::optional<QString>();
        }
    });
    co_return co_await job;
}

std::optional<QString> UploadImageCompressor::_imageJob(const QString &sourcePath, const QString &productPath,
                                                        bool png)
{
    QImageReader reader(sourcePath);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // Phone photos of 48 megapixels need more than Qt's default allowance when
    // they are decoded at full size.
    reader.setAllocationLimit(512);
    const QSize stored = reader.size();
    QSize target;
    if (stored.isValid()) {
        // size() gives the dimensions as stored, before any turn. A photo stored as 6000 x 4500
        // with a quarter turn is 4500 x 6000 upright and is capped to 3200 x 4267, but the reader
        // must be asked for 4267 x 3200.
        const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
        const QSize upright = turned ? stored.transposed() : stored;
        const QSize wanted = capped(upright);
        if (wanted != upright) {
            target = wanted;
            // Decoding straight at the smaller size keeps the full-size pixels
            // out of memory (the codec scales before it turns the image).
            reader.setScaledSize(turned ? wanted.transposed() : wanted);
        }
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // No target means that the size was unknown beforehand or already within the cap. The decoded
    // image is upright by now, so it can be measured directly.
    if (!target.isValid()) {
        const QSize wanted = capped(image.size());
        if (wanted != image.size())
            image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else if (image.size() != target) {
        // Covers a decoder that did not deliver exactly the size it was asked for.
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }

    QImageWriter writer(productPath, png ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg"));
    if (png)
        writer.setCompression(6);
    else
        writer.setQuality(88);
    if (!writer.write(image))
        return std::nullopt;
    return productPath;
}
