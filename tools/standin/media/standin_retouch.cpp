// Stand-in photo retouch: the tests' fake retouch service with its jobs moving
// on by themselves (each read of a job takes it one step: queued, analysing,
// checking, done), so that a local run can retouch a photo or a batch. A job
// names the register's cat and carries out the tasks it was sent (else its
// plan's); its variants are pictures of that cat: on the backdrops when the
// backdrop is replaced (a batch's chosen one first), else in its own scene. A
// composed variant is the cat on the chosen backdrop. The backdrop catalogue is
// left empty, so the views offer their built-in backdrops, whose colours the
// pictures are painted on. An adoption writes the register and its undo takes it
// back; an export hands out the variant's own picture; the active jobs are the
// ones still queued or running.

#include "tools/standin/standin_routes.h"

#include "shared/domain/retouch/retouch.h"
#include "tests/support/fakes/fake_retouch_service.h"
#include "tests/support/net/loopback_server.h"

#include <QColor>

using mewstead::test::FakeRetouchService;
using mewstead::test::LoopbackServer;

namespace {

std::optional<RetouchBackdrop> builtInBackdrop(const QString &id)
{
    for (const RetouchBackdrop &b : RetouchBackdrop::builtIn())
        if (b.id == id)
            return b;
    return std::nullopt;
}

// The picture of a cat on a backdrop at an angle: "rt_<cat>_<job>_<kind>-<name>_<angle>".
QString backdropPictureUrl(const standin::State &state, qint64 catId, qint64 jobId, const QString &backdrop, const QString &angle)
{
    return standin::pictureUrl(state, QStringLiteral("rt_%1_%2_%3_%4").arg(catId).arg(jobId)
                                          .arg(QString(backdrop).replace(u':', u'-'), angle.isEmpty() ? QStringLiteral("eye") : angle));
}

QJsonObject backdropVariant(const standin::State &state, const QJsonObject &job, qint64 id, const RetouchBackdrop &b,
                            bool recommended, int sort)
{
    const bool stage = b.kind == RetouchBackdropKind::stage;
    return QJsonObject{{"id", id},
                       {"job_id", job.value("id")},
                       {"backdrop", b.id},
                       {"kind", stage ? "stage" : "studio"},
                       {"angle", "eye"},
                       {"name", b.name},
                       {"url", backdropPictureUrl(state, job.value("cat_id").toInteger(), job.value("id").toInteger(), b.id, QStringLiteral("eye"))},
                       {"aigc", stage},
                       {"recommended", recommended},
                       {"sort", sort},
                       {"adopted", QJsonArray{}}};
}

// A finished job's variants. The backdrop replaced (the task sent, or a plan that replaces it):
// three backdrops, a batch's chosen one first and recommended, else 纸白, 雾灰 (recommended) and
// the velvet table. Otherwise one picture of the cat in its own scene.
QJsonArray variantsOf(const standin::State &state, const QJsonObject &job, qint64 firstId)
{
    const qint64 catId = job.value("cat_id").toInteger();
    const QJsonArray applied = FakeRetouchService::appliedOf(job);
    if (!applied.contains(QJsonValue(QStringLiteral("bg_replace")))) {
        // The photo's own scene: the source itself when it is one of the stand-in's pictures.
        const QString source = job.value("source_url").toString();
        const QString own = source.startsWith(state.base + QStringLiteral("/standin-media/"))
                                ? source
                                : standin::pictureUrl(state, QStringLiteral("p_%1_%2").arg(catId).arg(job.value("id").toInteger() * 3));
        return QJsonArray{QJsonObject{{"id", firstId},
                                      {"job_id", job.value("id")},
                                      {"backdrop", "scene:own"},
                                      {"kind", "scene"},
                                      {"angle", "eye"},
                                      {"name", QStringLiteral("原景")},
                                      {"url", own},
                                      {"recommended", true},
                                      {"sort", 1},
                                      {"adopted", QJsonArray{}}}};
    }
    QStringList ids{QStringLiteral("studio:paper"), QStringLiteral("studio:mist"), QStringLiteral("stage:velvet")};
    QString recommended = QStringLiteral("studio:mist");
    const QString chosen = job.value("backdrop").toString();
    if (builtInBackdrop(chosen)) {
        ids.removeAll(chosen);
        ids.prepend(chosen);
        ids = ids.mid(0, 3);
        recommended = chosen;
    }
    QJsonArray out;
    for (int i = 0; i < ids.size(); ++i)
        out.append(backdropVariant(state, job, firstId + i, *builtInBackdrop(ids.at(i)), ids.at(i) == recommended, i + 1));
    return out;
}

QString photoUrl(const QJsonValue &v)
{
    return v.isString() ? v.toString() : v.toObject().value("url").toString();
}

// Takes an adoption back: an album picture leaves the album unless it was there before; a cover
// gives the cat its former cover back, and the picture its former place (or none). What changed
// since in the album stays.
QJsonObject undoAdoption(standin::State &state, qint64 catId, const QString &action, const QString &url,
                         const QJsonObject &before)
{
    if (!standin::catById(state, catId))
        return {};
    const QJsonArray was = before.value("photos").toArray();
    qsizetype wasAt = -1;
    for (qsizetype i = 0; i < was.size() && wasAt < 0; ++i)
        if (photoUrl(was.at(i)) == url)
            wasAt = i;
    QJsonArray photos = standin::catPhotos(state, catId);
    if (action == QLatin1String("cover") || wasAt < 0) {
        for (qsizetype i = 0; i < photos.size(); ++i)
            if (photoUrl(photos.at(i)) == url) {
                photos.removeAt(i);
                break;
            }
        if (action == QLatin1String("cover") && wasAt >= 0)
            photos.insert(std::min(wasAt, photos.size()), was.at(wasAt));
    }
    if (action == QLatin1String("cover") && standin::catById(state, catId)->value("thumb").toString() == url)
        standin::updateCat(state, catId, {{"thumb", before.value("thumb")}});
    standin::catMedia(state, catId).insert("photos", photos);
    return QJsonObject{{"thumb", standin::catById(state, catId)->value("thumb")}, {"photos", photos}};
}

void install(LoopbackServer &server, standin::State &state)
{
    static FakeRetouchService *service = nullptr;
    delete service;
    service = new FakeRetouchService(server, server.baseUrl() + QStringLiteral("/oss/mewstead-mini"));
    service->autoAdvance = true;
    const QString sample = server.baseUrl() + QStringLiteral("/oss/mewstead-mini/sample/");
    service->sampleUrls = {sample + QStringLiteral("yunduo_1.jpg"), sample + QStringLiteral("yunduo_2.jpg"),
                           sample + QStringLiteral("moyan_1.jpg")};
    service->catOf = [&state](qint64 catId) { return standin::catBrief(state, catId); };
    // An adopted picture joins the cat's album (or becomes its cover) in the register.
    service->onAdopt = [&state](qint64 catId, const QString &action, const QString &url) {
        return standin::adoptPicture(state, catId, action, url);
    };
    service->beforeAdopt = [&state](qint64 catId) {
        const auto cat = standin::catById(state, catId);
        return QJsonObject{{"thumb", cat ? cat->value("thumb") : QJsonValue()}, {"photos", standin::catPhotos(state, catId)}};
    };
    service->onUndo = [&state](qint64 catId, const QString &action, const QString &url, const QJsonObject &before) {
        return undoAdoption(state, catId, action, url, before);
    };
    // A variant's picture is the stand-in's own, served as it stands: the export hands it out.
    service->exportUrlOf = [](const QString &url) { return url; };
    // A job in progress is the merchant's until it ends: a new session picks it up again.
    service->activeFromJobs = true;
    service->variantsOf = [&state](const QJsonObject &job, qint64 firstId) {
        return standin::catById(state, job.value("cat_id").toInteger()) ? variantsOf(state, job, firstId) : QJsonArray();
    };
    service->composedOf = [&state](const QJsonObject &job, QJsonObject v) {
        const std::optional<RetouchBackdrop> b = builtInBackdrop(v.value("backdrop").toString());
        if (!b || !standin::catById(state, job.value("cat_id").toInteger()))
            return v;
        v.insert("name", b->name);
        v.insert("aigc", b->kind == RetouchBackdropKind::stage);
        v.insert("url", backdropPictureUrl(state, job.value("cat_id").toInteger(), job.value("id").toInteger(), b->id,
                                           v.value("angle").toString()));
        return v;
    };
}

const standin::Area registered("retouch", install);
} // namespace

QByteArray standin::backdropPicture(const QString &name)
{
    // "rt_<cat>_<job>_<kind>-<name>_<angle>": the cat painted on the backdrop's colours.
    const QStringList parts = name.split(u'_');
    if (parts.size() < 4 || parts.at(0) != u"rt")
        return {};
    const std::optional<RetouchBackdrop> b = builtInBackdrop(QString(parts.at(3)).replace(u'-', u':'));
    if (!b || b->swatch.size() < 2)
        return {};
    return standin::pictureOnGround(QStringLiteral("cat-") + parts.at(1), QColor(b->swatch.at(0)), QColor(b->swatch.at(1)));
}
