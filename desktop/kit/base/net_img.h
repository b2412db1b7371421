#pragma once
// Network pictures: every thumbnail and photo goes through `NetImg`. Addresses
// that are not web addresses show the placeholder without any request; others
// are asked for at twice the box size (cdnThumbForBox), shown as a skeleton
// block while bytes arrive, and fall back to the placeholder on failure.
// `NetImageLoader` is the one process-wide loader: it joins requests for the
// same address, keeps the fetched bytes in a disk cache (one file per address,
// written whole or not at all), decodes off the UI thread and keeps decoded
// images in memory. A picture seen in an earlier run comes from disk without
// a request.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QNetworkAccessManager;

class NetImageLoader : public QObject {
    Q_OBJECT
public:
    static NetImageLoader &instance();

    // Calls `done` once, on the UI thread, with the image or a null image on failure;
    // never after `context` is gone.
    void load(const QString &url, QObject *context, std::function<void(const QImage &)> done);
    // Requests sent to the network so far (tests and diagnostics).
    int requestCount() const { return m_requests; }
    void clearMemory();
    // The folder of the disk cache; the user's cache folder unless set.
    QString diskFolder() const;
    void setDiskFolder(const QString &folder);
    // The file an address is kept in.
    QString diskPath(const QString &url) const;

private:
    NetImageLoader();
    void fetch(const QString &url);
    void finish(const QString &url, const QImage &image);

    QNetworkAccessManager *m_nam;
    QHash<QString, QImage> m_memory;
    qint64 m_memoryBytes = 0;
    QHash<QString, QList<std::pair<QPointer<QObject>, std::function<void(const QImage &)>>>> m_waiting;
    int m_requests = 0;
    QString m_diskFolder;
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
    QString displayUrl() const { return m_displayUrl; }
    qreal placeholderIconSize() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void setState(State s);

    Settings m_s;
    State m_state = State::Placeholder;
    QString m_displayUrl;
    QImage m_image;
};
