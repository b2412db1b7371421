// The web host's media answers for the review desk: the voices and the voice
// preview (the sample music stands in for the synthesized voice), waveforms
// (a steady, made-up envelope per address), filmstrips (a sprite of the
// clip's own frames, one a second, served under "/standin-strips/"), the AI highlight
// (a best start and a reason) and AI music jobs that finish at their second
// status read with the sample music.

#include "tools/standin/standin_routes.h"
#include "tools/standin/media/standin_sound.h"
#include "tools/standin/media/standin_video.h"

#include "tests/support/net/loopback_server.h"

#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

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

// A video the stand-in serves itself, by its file name under /standin-media/; none for any other
// address (an upload's file, another host's).
std::optional<QString> ownVideo(const standin::State &state, const QString &url)
{
    const QString own = state.base + QStringLiteral("/standin-media/");
    static const QRegularExpression named(QStringLiteral("^[A-Za-z0-9_-]+\\.(avi|mp4)$"));
    const QString file = url.startsWith(own) ? url.mid(own.size()).section(u'?', 0, 0) : QString();
    if (!named.match(file).hasMatch())
        return std::nullopt;
    return file;
}

// The clip's own frames, one a second from its start (`height` px high, its width by the clip's
// aspect), side by side: what the timeline's blocks show of it.
struct Strip {
    QByteArray png;
    int count = 0;
    QSize frame;
};

Strip stripOf(standin::State &state, const QString &file, int height)
{
    const QByteArray &video = standin::clipBytes(state, file);
    const standin::AviInfo info = standin::readAvi(video);
    const QList<QByteArray> frames = standin::aviFrames(video);
    if (!info.valid || frames.isEmpty() || info.fps <= 0 || info.frame.isEmpty())
        return {};
    const int fh = std::clamp(height, 16, 360);
    const int fw = std::max(1, int(std::lround(double(fh) * info.frame.width() / info.frame.height())));
    // A frame for every whole second the clip has begun (a 2 s clip: at 0 and 1 s).
    const int count = std::max(1, int(std::ceil(double(frames.size()) / info.fps)));
    QImage sprite(fw * count, fh, QImage::Format_RGB32);
    sprite.fill(Qt::black);
    QPainter p(&sprite);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int k = 0; k < count; ++k) {
        QImage frame;
        if (frame.loadFromData(frames.at(std::min<qsizetype>(qsizetype(k) * info.fps, frames.size() - 1)), "JPG"))
            p.drawImage(QRect(k * fw, 0, fw, fh), frame);
    }
    p.end();
    return {standin::imageBytes(sprite, "PNG"), count, QSize(fw, fh)};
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
    // The voice preview (POST /api/tts/preview) is the growth area's: one route for the review
    // player and the growth desk, whose requests have the same shape.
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
    // The filmstrip of one of the stand-in's own clips: its frames, one a second. An address the
    // stand-in cannot read gets no filmstrip, so the block keeps its snapshot.
    server.on("GET", QStringLiteral("/api/filmstrip"), [&state](const RecordedRequest &r) {
        const QString clip = r.queryValue(QStringLiteral("url"));
        const std::optional<QString> file = ownVideo(state, clip);
        const int height = r.queryValue(QStringLiteral("h")).toInt();
        const Strip strip = file ? stripOf(state, *file, height > 0 ? height : 90) : Strip();
        if (strip.count == 0)
            return Answer::json(QJsonObject{{"error", QStringLiteral("没有这段素材的画面")}}, 404);
        return Answer::json(QJsonObject{{"url", QString(state.base + QStringLiteral("/standin-strips/") + file->section(u'.', 0, 0) +
                                                        QStringLiteral("_h") + QString::number(strip.frame.height()) + QStringLiteral(".png"))},
                                        {"count", strip.count},
                                        {"frame_w", strip.frame.width()},
                                        {"frame_h", strip.frame.height()},
                                        {"interval", 1.0}});
    });
    server.on("GET", QStringLiteral("/standin-strips/*"), [&state](const RecordedRequest &r) {
        // "<clip>_h<height>.png"
        static const QRegularExpression named(QStringLiteral("^([A-Za-z0-9_-]+)_h(\\d+)\\.png$"));
        const QRegularExpressionMatch m = named.match(r.rest);
        const Strip strip = m.hasMatch() ? stripOf(state, m.captured(1) + QStringLiteral(".avi"), m.captured(2).toInt()) : Strip();
        if (strip.count == 0)
            return Answer::json(QJsonObject{{"error", QStringLiteral("没有这张图")}}, 404);
        return Answer::bytes(strip.png, "image/png");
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
