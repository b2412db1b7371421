#pragma once
// Pictures of the media on the timeline's lanes, computed by the web host: the
// waveform of an audio address (kept per timeline) and the filmstrip of a clip
// (one sprite row of frames; kept for the whole run in one program-wide table,
// with the addresses being loaded and those that failed, so that no clip is
// asked for twice).

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>
#include <qcoro/qcorotask.h>

class QPainter;
class QRectF;

struct Filmstrip {
    QImage image;
    double frameW = 0;
    double frameH = 0;
    int count = 0;
    qint64 intervalMs = 1000;
};

// Reads a filmstrip answer; nothing when it cannot make a strip (no http sprite,
// count 0, a frame size of 0). The image is left empty.
std::optional<Filmstrip> readFilmstripAnswer(const class QJsonValue &answer, QString *spriteUrl);
// Reads a waveform answer's "points"; nothing for an answer that is no map or a point
// that is no number.
std::optional<QList<double>> readWaveAnswer(const class QJsonValue &answer);

// The tiles of a block `width` wide for in-point `srcInMs` over `durMs`: [first, last).
std::pair<qint64, qint64> filmstripTiles(qint64 srcInMs, qint64 durMs, qint64 intervalMs);
void paintFilmstrip(QPainter &p, const QRectF &block, const Filmstrip &strip, qint64 srcInMs, qint64 durMs);
void paintWave(QPainter &p, const QRectF &area, const QList<double> &points, bool dimmed);

class FilmstripCache : public QObject {
    Q_OBJECT
public:
    static FilmstripCache &instance();
    const Filmstrip *strip(const QString &clipUrl) const;
    bool failed(const QString &clipUrl) const { return m_failed.contains(clipUrl); }
    bool pending(const QString &clipUrl) const { return m_pending.contains(clipUrl); }
    // Starts loading from `webBase`; at once when cached, loading or failed.
    void load(const QString &webBase, const QString &clipUrl);
    // How many filmstrip requests this run has sent (tests).
    int requests() const { return m_requests; }
    // Forgets everything (tests only).
    void resetForTests();

Q_SIGNALS:
    void stored(const QString &clipUrl);

private:
    QCoro::Task<> fetch(QString webBase, QString clipUrl, quint64 generation);
    QHash<QString, Filmstrip> m_cache;
    QSet<QString> m_pending, m_failed;
    int m_requests = 0;
    quint64 m_generation = 0;
};

// GET <webBase>/api/waveform?url=…&points=240; the points, or nothing on any failure.
QCoro::Task<std::optional<QList<double>>> fetchWave(QString webBase, QString audioUrl);
