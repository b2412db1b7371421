// The web host's media answers for the review desk: the voices and the voice
// preview (the sample music stands in for the synthesized voice), waveforms
// (a steady, made-up envelope per address), filmstrips (a sprite of three
// painted frames per clip, served under "/standin-strips/"), the AI highlight
// (a best start and a reason) and AI music jobs that finish at their second
// status read with the sample music.

#include "tools/standin/standin_routes.h"
#include "tools/standin/media/standin_sound.h"

#include "tests/support/net/loopback_server.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QPainter>

#include <cmath>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

struct MediaJobs {
    QHash<QString, int> bgm; // task id → status reads so far
    qint64 next = 1;
};

standin::State *g_mediaState = nullptr;

MediaJobs &jobs()
{
    return standin::slot<MediaJobs>(*g_mediaState, QStringLiteral("contentMedia"));
}

QString sampleMusic(const standin::State &state)
{
    return standin::melodyUrl(state, QStringLiteral("morning"));
}

// FNV-1a: the same address gives the same picture and envelope on every run.
quint32 stableHash(const QString &s)
{
    quint32 h = 2166136261u;
    for (const char c : s.toUtf8()) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return h;
}

QByteArray spriteOf(const QString &key)
{
    const int fw = 160, fh = 90, count = 3;
    QImage sprite(fw * count, fh, QImage::Format_RGB32);
    sprite.fill(Qt::black);
    QPainter p(&sprite);
    for (int k = 0; k < count; ++k) {
        QImage frame;
        frame.loadFromData(standin::pictureOf(key, QString(), k, fw, fh));
        if (!frame.isNull())
            p.drawImage(QRect(k * fw, 0, fw, fh), frame);
    }
    p.end();
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    sprite.save(&buf, "PNG");
    return png;
}

void install(LoopbackServer &server, standin::State &state)
{
    g_mediaState = &state;
    server.on("GET", QStringLiteral("/api/tts/voices"), [](const RecordedRequest &) {
        const QJsonArray voices{QJsonObject{{"id", "101001"}, {"name", QStringLiteral("温柔女声")}},
                                QJsonObject{{"id", "101004"}, {"name", QStringLiteral("沉稳男声")}},
                                QJsonObject{{"id", "101016"}, {"name", QStringLiteral("甜美女童")}}};
        return Answer::json(QJsonObject{{"voices", voices}, {"label", QStringLiteral("本地配音")}, {"default", "101001"}});
    });
    server.on("POST", QStringLiteral("/api/tts/preview"), [&state](const RecordedRequest &) {
        return Answer::json(QJsonObject{{"url", sampleMusic(state)}, {"cached", false}});
    });
    server.on("GET", QStringLiteral("/api/waveform"), [](const RecordedRequest &r) {
        const quint32 h = stableHash(r.queryValue(QStringLiteral("url")));
        const int n = std::clamp(r.queryValue(QStringLiteral("points")).toInt(), 1, 2000);
        QJsonArray points;
        for (int i = 0; i < n; ++i) {
            const double v = 0.35 + 0.3 * std::sin(i * 0.21 + (h % 97)) + 0.2 * std::sin(i * 0.07 + (h % 13));
            points.append(std::round(std::clamp(v, 0.05, 1.0) * 1000) / 1000);
        }
        return Answer::json(QJsonObject{{"points", points}});
    });
    server.on("GET", QStringLiteral("/api/filmstrip"), [&state](const RecordedRequest &r) {
        const QString clip = r.queryValue(QStringLiteral("url"));
        if (!clip.startsWith(u"http"))
            return Answer::json(QJsonObject{{"error", QStringLiteral("没有这段素材")}}, 400);
        const QString key = QString::number(stableHash(clip), 16);
        return Answer::json(QJsonObject{{"url", QString(state.base + QStringLiteral("/standin-strips/") + key + QStringLiteral(".png"))},
                                        {"count", 3},
                                        {"frame_w", 160},
                                        {"frame_h", 90},
                                        {"interval", 1.0}});
    });
    server.on("GET", QStringLiteral("/standin-strips/*"), [](const RecordedRequest &r) {
        QString key = r.rest;
        key.chop(4);
        return Answer::bytes(spriteOf(key), "image/png");
    });
    server.on("POST", QStringLiteral("/api/agent/content/highlight"), [](const RecordedRequest &r) {
        const double dur = r.jsonObject().value(QStringLiteral("paper_dur")).toDouble(3.0);
        return Answer::json(QJsonObject{{"best_start", std::round(std::min(0.8, dur / 4) * 10) / 10},
                                        {"reason", QStringLiteral("它抬头看镜头的那一下最抓人")}});
    });
    server.on("POST", QStringLiteral("/api/bgm/generate"), [](const RecordedRequest &r) {
        if (r.jsonObject().value(QStringLiteral("prompt")).toString().trimmed().isEmpty())
            return Answer::json(QJsonObject{{"error", QStringLiteral("描述不能为空")}});
        const QString id = QStringLiteral("bgm-%1").arg(jobs().next++);
        jobs().bgm.insert(id, 0);
        return Answer::json(QJsonObject{{"task_id", id}});
    });
    server.on("GET", QStringLiteral("/api/bgm/status/*"), [&state](const RecordedRequest &r) {
        if (!jobs().bgm.contains(r.rest))
            return Answer::json(QJsonObject{{"status", "failed"}, {"error", QStringLiteral("没有这个任务")}});
        if (++jobs().bgm[r.rest] < 2)
            return Answer::json(QJsonObject{{"status", "running"}});
        return Answer::json(QJsonObject{{"status", "done"}, {"url", sampleMusic(state)}});
    });
}

standin::Area area("contentMedia", install);

} // namespace
