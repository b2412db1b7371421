#pragma once
// The thumbnails of the editor's main track: each address is loaded once,
// decoded 80 px wide and kept within a memory budget, the least recently asked
// for going first. Arrivals within one turn of the event loop give one
// `changed` notification; eviction runs only then, so between two notifications
// the cache may hold more than the budget. A failed address stays blank for the
// life of the cache. One cache belongs to one timeline view.
//
// A caller may draw the image it gets during the current paint but must not
// keep it past the next notification.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <list>
#include <qcoro/qcorotask.h>

class GvTimelineImages : public QObject {
    Q_OBJECT

public:
    // Gives the encoded image at an address; throws when it cannot.
    using Loader = std::function<QCoro::Task<QByteArray>(QString url)>;

    static constexpr qint64 kBudgetBytes = 48 * 1024 * 1024;
    static constexpr int kWidth = 80;

    explicit GvTimelineImages(Loader loader, QObject *parent = nullptr);
    ~GvTimelineImages() override;

    // The decoded image, or a null image while it loads (or when it failed).
    QImage image(const QString &url);
    // Stops all loads and releases all images; later calls give nothing.
    void dispose();

    qint64 bytes() const { return m_bytes; }
    qsizetype count() const { return qsizetype(m_lru.size()); }
    bool contains(const QString &url) const { return m_index.contains(url); }
    bool isPending(const QString &url) const { return m_pending.contains(url); }
    bool hasFailed(const QString &url) const { return m_failed.contains(url); }
    qsizetype retiredCount() const { return m_retired.size(); }

    // Stores a decoded image as a load does (benchmarks and tests).
    void store(const QString &url, const QImage &image);

Q_SIGNALS:
    // After each batch of newly stored images.
    void changed();

private:
    using Entry = std::pair<QString, QImage>;
    static QCoro::Task<> load(QPointer<GvTimelineImages> self, Loader loader, QString url);
    void scheduleNotify();
    void evict();

    Loader m_loader;
    std::list<Entry> m_lru; // least recently used first
    QHash<QString, std::list<Entry>::iterator> m_index;
    QSet<QString> m_pending;
    QSet<QString> m_failed;
    QList<QImage> m_retired;
    qint64 m_bytes = 0;
    bool m_notifyScheduled = false;
    bool m_disposed = false;
};
