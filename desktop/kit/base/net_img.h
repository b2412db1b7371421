#pragma once
// Network pictures: every thumbnail and photo goes through `NetImg`. Addresses
// that are not web addresses show the placeholder without any request; others
// are asked for at twice the box size (cdnThumbForBox), shown as a skeleton
// block while bytes arrive, and fall back to the placeholder on failure.
// `NetImageLoader` is the one process-wide loader: it joins requests for the
// same address, keeps the fetched bytes in a disk cache (one file per address,
// written whole or not at all, trimmed by size), decodes off the UI thread at the
// size asked for and keeps decoded images in memory within a byte budget. A
// picture seen in an earlier run comes from disk without a request.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QPainter;

class NetImageLoader : public QObject {
    Q_OBJECT
public:
    // A body past this is cut off: no thumbnail needs more, and a video's address given for a
    // picture is never read whole.
    static constexpr qint64 kThumbBodyCap = 8ll * 1024 * 1024;
    // The cap of a picture loaded at its own size (the image viewer).
    static constexpr qint64 kBodyCap = 40ll * 1024 * 1024;
    // A picture loaded at its own size is decoded to at most this on its longer side.
    static constexpr int kMaxSide = 4096;

    static NetImageLoader &instance();

    // Only http and https addresses with a host leave the program.
    static bool isWebAddress(const QString &url);

    // Calls `done` once, on the UI thread, with the image or a null image on failure;
    // never after `context` is gone. With a `fit` size the picture is decoded to just cover
    // it (never enlarged) and its body is capped at `kThumbBodyCap`; without, it is decoded
    // to at most `kMaxSide` and capped at `kBodyCap`. An address that is not a web address
    // fails without a request.
    void load(const QString &url, QObject *context, std::function<void(const QImage &)> done, QSize fit = {});
    // The decoded image kept in memory for `url` at `fit`, or a null image; a hit counts as a use.
    QImage cached(const QString &url, QSize fit = {});
    // Requests sent to the network so far (tests and diagnostics).
    int requestCount() const { return m_requests; }
    void clearMemory();
    // Decoded images are kept up to this many bytes, the least recently used dropped first.
    qint64 memoryBytes() const { return m_memoryBytes; }
    qint64 memoryBudget() const { return m_memoryBudget; }
    void setMemoryBudget(qint64 bytes);
    // The folder of the disk cache; the user's cache folder unless set.
    QString diskFolder() const;
    void setDiskFolder(const QString &folder);
    // The file an address is kept in.
    QString diskPath(const QString &url) const;
    // The disk cache is trimmed to this many bytes, the files used longest ago first.
    qint64 diskBudget() const { return m_diskBudget; }
    void setDiskBudget(qint64 bytes);
    // Deletes every kept file and the decoded images (a new login or merchant); pictures on
    // their way are delivered but not kept.
    void clearDisk();
    // Waits until the disk work handed to the worker threads so far is done (tests).
    void waitForDisk();

private:
    NetImageLoader();
    struct Entry {
        QImage image;
        quint64 used = 0;
    };
    static QString keyOf(const QString &url, QSize fit);
    void fetch(const QString &url, QSize fit);
    void finish(const QString &key, const QImage &image, quint64 generation);
    void keep(const QString &key, const QImage &image);
    void trimMemory(qint64 budget);
    void noteStored(qint64 bytes);

    QNetworkAccessManager *m_nam;
    static constexpr int kDecodesAtOnce = 2;
    void decodeLater(std::function<QImage()> work, std::function<void(const QImage &)> then);
    void startDecodes();
    QList<std::function<void()>> m_queue;
    int m_decoding = 0;
    QHash<QString, Entry> m_memory;
    qint64 m_memoryBytes = 0;
    qint64 m_memoryBudget = 64ll * 1024 * 1024;
    quint64 m_clock = 0;
    QHash<QString, QList<std::pair<QPointer<QObject>, std::function<void(const QImage &)>>>> m_waiting;
    int m_requests = 0;
    QString m_diskFolder;
    qint64 m_diskBudget = 256ll * 1024 * 1024;
    qint64 m_storedSinceTrim = -1; // -1: not trimmed yet in this run
    quint64 m_generation = 0;
};

// The thumbnails of a painted view (a grid, a list): `image` gives what the loader keeps
// in memory at the view's size and asks for what it lacks, once at a time; `arrived` is
// called when a picture has come. An address that failed is not asked again.
class NetThumbs : public QObject {
public:
    NetThumbs(QObject *parent, std::function<void(const QString &url)> arrived);
    // `box` is the painted box in logical pixels; the picture is decoded for it at the sharpest
    // screen's pixel ratio.
    QImage image(const QString &url, QSizeF box);
    // True when `url` gives no picture: empty, or its load failed (a non-web address fails too).
    bool failed(const QString &url) const { return url.isEmpty() || m_failed.contains(url); }
    static QSize fitFor(QSizeF box);

private:
    std::function<void(const QString &)> m_arrived;
    QSet<QString> m_pending;
    QSet<QString> m_failed;
};

struct NetImgStyle {
    qreal iconFactor = 0.45;
    qreal iconMin = 12;
    qreal iconMax = 28;
    qreal defaultHeight = 40;
};

class NetImg : public QWidget {
    Q_OBJECT
public:
    enum class Fit { Cover, Contain, FitWidth };
    enum class State { Placeholder, Loading, Shown };

    struct Settings {
        QString url;
        std::optional<qreal> width;
        std::optional<qreal> height;
        qreal radius = 0;
        QString icon; // glyph text in the icon font; empty draws the kit's image mark
        QWidget *placeholder = nullptr; // replaces the built-in placeholder
        Fit fit = Fit::Cover;
    };

    explicit NetImg(Settings settings, QWidget *parent = nullptr);

    State state() const { return m_state; }
    Fit fit() const { return m_s.fit; }
    qreal radius() const { return m_s.radius; }
    QString displayUrl() const { return m_displayUrl; }
    qreal placeholderIconSize() const;
    // Without a height given, the box is 40 px high while it loads or shows the placeholder,
    // and a shown picture asks for the height its proportions give the width; a parent that
    // sizes the box itself is free to.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int w) const override;

    // Paints what a NetImg of `box` in `state` shows (the skeleton block, the placeholder
    // icon or `image` fitted and clipped to the rounded box): for painted views that show
    // the same pictures without a widget each. The placeholder icon is `iconSize` (none: the
    // size a NetImg of the box's height gives it).
    static void paintBox(QPainter &p, const QRectF &box, qreal radius, State state, const QImage &image,
                         const QString &icon, Fit fit = Fit::Cover, std::optional<qreal> iconSize = std::nullopt);
    static qreal placeholderIconSizeFor(qreal height);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void setState(State s);

    Settings m_s;
    State m_state = State::Placeholder;
    QString m_displayUrl;
    QImage m_image;
};
