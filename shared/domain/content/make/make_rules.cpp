/*
 * Turns library videos and uploaded pictures into one list of materials, and the picks from that
 * list into proposal texts and request bodies. `photoMaterials` and `videoMaterial` bring both
 * sources into the same form, `joinMaterials` merges them, and the filters, cat lists and texts
 * read the result. The functions near the end build what is sent for a video, a note or a growth
 * clip. Nothing is kept between calls: results depend on the arguments alone.
 */
#include "shared/domain/content/make/make_rules.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/figure_text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/content/works/content_library.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

bool isHttp(const QString &s)
{
    return s.startsWith(QLatin1String("http"));
}

QString cutAt(QString s, QChar c)
{
    // Keeps what stands before the first `c`, or the whole text when `c` does not occur.
    const qsizetype at = s.indexOf(c);
    return at < 0 ? s : s.left(at);
}

// A number above 0 given as a number or as a text holding one; 0 otherwise.
double positiveNumber(const QJsonValue &v)
{
    double d = 0;
    if (v.isDouble())
        d = v.toDouble();
    else if (v.isString()) {
        bool ok = false;
        d = text::trim(v.toString()).toDouble(&ok);
        if (!ok)
            d = 0;
    }
    return std::isfinite(d) && d > 0 ? d : 0;
}

// `order` remembers when each id was first seen, because a QHash iterates in no dependable order.
struct CatWalk {
    QList<qint64> order;
    QHash<qint64, MakeCat> cats;
};

CatWalk walkCats(const QList<MakeMaterial> &materials)
{
    CatWalk w;
    for (const MakeMaterial &m : materials) {
        // Starts afresh for each material, so an id listed twice in one material adds only 1 to
        // its count.
        QSet<qint64> counted;
        for (qsizetype i = 0; i < m.catIds.size(); ++i) {
            const qint64 id = m.catIds.at(i);
            // Names belong to ids by position; a name list shorter than the id list gives the rest
            // an empty name.
            const QString name = i < m.catNames.size() ? m.catNames.at(i) : QString();
            auto it = w.cats.find(id);
            if (it == w.cats.end()) {
                it = w.cats.insert(id, MakeCat{id, QString(), 0});
                w.order << id;
            }
            // The first name that is not empty stays; later materials can only fill a gap.
            if (it->name.isEmpty() && !name.isEmpty())
                it->name = name;
            if (!counted.contains(id)) {
                counted.insert(id);
                ++it->count;
            }
        }
    }
    // The placeholder waits until the walk is over. Set earlier, it would block a real name from a
    // later material.
    for (MakeCat &c : w.cats)
        if (c.name.isEmpty())
            c.name = QStringLiteral("未命名");
    return w;
}

} // namespace

QString MakeMaterial::lengthText() const
{
    // Written as "not above 0" so that NaN is refused along with zero and negative lengths.
    if (!seconds || !(*seconds > 0))
        return {};
    const double s = *seconds;
    // Comes before the integer conversions below, so a length that `figure::rounded` refuses never
    // reaches them.
    if (!figure::rounded(s))
        return figure::tooLarge();
    if (s >= 60) {
        // 125.4 s gives 2 whole minutes and a rest of 5.4, shown as 5 seconds.
        qint64 minutes = qint64(s / 60);
        qint64 rest = std::llround(s - double(minutes) * 60);
        if (rest == 60) { // 119.6 s is "2 分 0 秒", never "1 分 60 秒"
            ++minutes;
            rest = 0;
        }
        return QString::number(minutes) + QStringLiteral(" 分 ") + QString::number(rest) + QStringLiteral(" 秒");
    }
    return QString::number(std::llround(s)) + QStringLiteral(" 秒");
}

QString MakeMaterial::badgeText() const
{
    QStringList parts;
    if (isVideo) {
        const QString length = lengthText();
        parts << (length.isEmpty() ? QStringLiteral("视频") : length);
    } else {
        parts << QStringLiteral("照片");
    }
    // Album material is the plain case and carries no source on its badge.
    if (source != QStringLiteral("相册"))
        parts << source;
    // Dropping five characters removes the year and its dash, leaving month and day. A date too
    // short to hold a full day is not shown.
    if (date.size() >= 10)
        parts << date.mid(5);
    return parts.join(QStringLiteral(" · "));
}

QString MakeMaterial::catLine() const
{
    QStringList names;
    for (const QString &n : catNames)
        if (!n.isEmpty())
            names << n;
    return names.join(QStringLiteral("、"));
}

QString makeKindLabel(MakeKind kind)
{
    switch (kind) {
    case MakeKind::all:
        return QStringLiteral("全部");
    case MakeKind::video:
        return QStringLiteral("视频");
    case MakeKind::photo:
        return QStringLiteral("照片");
    case MakeKind::recent:
        return QStringLiteral("最近 7 天");
    }
    return {};
}

QList<MakeMaterial> photoMaterials(const QJsonObject &reply)
{
    QList<MakeMaterial> out;
    for (const QJsonObject &e : json::mapElements(reply.value(QLatin1String("list")))) {
        // Counts the materials accepted so far, so entries skipped for their address do not use up
        // the limit.
        if (out.size() >= kMakePhotosMax)
            break;
        const QString address = json::textOrEmpty(e.value(QLatin1String("file_url")));
        if (!isHttp(address))
            continue;
        MakeMaterial m;
        m.url = address;
        m.thumb = address;
        m.isVideo = false;
        m.fileName = json::textOrEmpty(e.value(QLatin1String("file_name")));
        const QString kind = json::textOrEmpty(e.value(QLatin1String("kind")));
        m.source = kind == QLatin1String("record_photos") ? QStringLiteral("记录")
                 : kind == QLatin1String("cat_photos")    ? QStringLiteral("相册")
                                                          : QStringLiteral("上传");
        m.date = mapDate(e, QStringLiteral("created_at"));
        const QJsonValue cat = e.value(QLatin1String("cat_id"));
        // Fractions are cut off before the test: 12.9 becomes 12, while 0.5 becomes 0 and is
        // dropped. The finite check has to precede the conversion to an integer.
        if (cat.isDouble() && std::isfinite(cat.toDouble()) && std::trunc(cat.toDouble()) >= 1)
            m.catIds << qint64(std::trunc(cat.toDouble()));
        QStringList names;
        const QJsonValue listed = e.value(QLatin1String("cat_names"));
        if (listed.isArray())
            for (const QJsonValue &n : listed.toArray()) {
                const QString t = text::trim(json::textOrEmpty(n));
                if (!t.isEmpty())
                    names << t;
            }
        // The single name is consulted only when the list is missing or yields nothing but blanks.
        if (names.isEmpty()) {
            const QString single = json::textOrEmpty(e.value(QLatin1String("cat_name")));
            if (!single.isEmpty())
                names << single;
        }
        m.catNames = names;
        out << m;
    }
    return out;
}

std::optional<MakeMaterial> videoMaterial(const ContentLibraryItem &item,
                                          const std::function<QString(const QString &)> &coverOf)
{
    const QString asset = item.assetUrl.value_or(QString());
    // The asset's address comes first; the item's own is used when that is missing or not a web
    // address. With neither, there is no material.
    const QString address = isHttp(asset) ? asset : item.url;
    if (!isHttp(address))
        return std::nullopt;
    MakeMaterial m;
    m.url = address;
    // `coverOf` is asked only when the item has no cover address of its own.
    m.thumb = isHttp(item.coverUrl) ? item.coverUrl : coverOf(address);
    m.isVideo = true;
    m.fileName = item.title;
    m.source = QStringLiteral("记录");
    // The creation time counts only when no publishing time is set. The two cuts handle both
    // "dayTtime" and "day time", leaving the bare day that `makeVisible` parses.
    if (const std::optional<QString> day = item.publishedAt ? item.publishedAt : item.createdAt)
        m.date = cutAt(cutAt(*day, u'T'), u' ');
    m.note = item.description;
    m.seconds = item.durationS;
    m.catIds = item.catIds;
    m.catNames = item.catNames;
    return m;
}

QList<MakeMaterial> joinMaterials(const QList<MakeMaterial> &videos, const QList<MakeMaterial> &photos)
{
    QList<MakeMaterial> out;
    QSet<QString> seen;
    // Videos go first, so an address found in both lists is kept as the video.
    for (const QList<MakeMaterial> *part : {&videos, &photos})
        for (const MakeMaterial &m : *part) {
            if (seen.contains(m.url))
                continue;
            seen.insert(m.url);
            out << m;
        }
    // Newest first, with undated materials at the end. Dates compare as texts, which matches day
    // order while they are written year first. Two undated or same-day materials count as equal,
    // and the stable sort leaves them in joining order.
    std::stable_sort(out.begin(), out.end(), [](const MakeMaterial &a, const MakeMaterial &b) {
        if (a.date.isEmpty() || b.date.isEmpty())
            return !a.date.isEmpty() && b.date.isEmpty();
        return a.date > b.date;
    });
    return out;
}

bool makeVisible(const MakeMaterial &m, MakeKind kind, std::optional<qint64> catFilter, const QDateTime &now)
{
    // The cat filter applies to every kind, including `all`.
    if (catFilter && !m.catIds.contains(*catFilter))
        return false;
    switch (kind) {
    case MakeKind::all:
        return true;
    case MakeKind::video:
        return m.isVideo;
    case MakeKind::photo:
        return !m.isVideo;
    // The limit is measured from the start of the day. At noon Beijing time a day six days back
    // began 6.5 days ago and passes, while one seven days back began 7.5 days ago and does not. A
    // missing or malformed date is never recent.
    case MakeKind::recent: {
        const QDate day = QDate::fromString(m.date, QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid())
            return false;
        // The day begins in Beijing, whatever the machine's zone.
        return CalendarDate::beijingMs(day) > now.toMSecsSinceEpoch() - 7 * CalendarDate::kDayMs;
    }
    }
    return false;
}

QList<MakeCat> catsInMaterials(const QList<MakeMaterial> &materials)
{
    const CatWalk w = walkCats(materials);
    QList<MakeCat> out;
    for (qint64 id : w.order)
        out << w.cats.value(id);
    // Cats with equal counts stay in the order they were first seen.
    std::stable_sort(out.begin(), out.end(), [](const MakeCat &a, const MakeCat &b) { return a.count > b.count; });
    return out;
}

QList<MakeCat> pickedCatsOf(const QList<MakeMaterial> &materials)
{
    const CatWalk w = walkCats(materials);
    QList<MakeCat> out;
    for (qint64 id : w.order) {
        MakeCat c = w.cats.value(id);
        // Counts are cleared because this list stands for which cats were picked, in order of
        // first appearance, not how often.
        c.count = 0;
        out << c;
    }
    return out;
}

int videoDaysOf(const QList<MakeMaterial> &materials)
{
    // Distinct date texts are counted, so several videos of one day add 1 and undated ones add
    // nothing.
    QSet<QString> days;
    for (const MakeMaterial &m : materials)
        if (m.isVideo && !m.date.isEmpty())
            days.insert(m.date);
    return int(days.size());
}

QStringList recentPicks(const QList<MakeMaterial> &all)
{
    QStringList out;
    // Two passes over the same list: videos take the places first and photos get what is left,
    // each in the order given.
    for (bool videos : {true, false})
        for (const MakeMaterial &m : all)
            if (m.isVideo == videos && out.size() < kMakeRecentPicks)
                out << m.url;
    return out;
}

std::optional<bool> makeFileIsVideo(const QString &name)
{
    // Only the part after the last dot decides, in any letter case: "cat.day1.MOV" is a video. No
    // dot or an unknown ending gives no answer, which callers must keep apart from `false`.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString ext = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    if (ext == QLatin1String("mp4") || ext == QLatin1String("mov") || ext == QLatin1String("m4v"))
        return true;
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext == QLatin1String("png") ||
        ext == QLatin1String("webp") || ext == QLatin1String("heic"))
        return false;
    return std::nullopt;
}

QString videoProposalText(int videos, int videoDays)
{
    if (videos < 2)
        return QStringLiteral("勾 2 段以上的视频就能做。");
    QString t = QStringLiteral("用勾上的这 ") + QString::number(videos) +
                QStringLiteral(" 段,AI 挑最合适的几段;前 3 秒放最抓人的动作。");
    // Footage from two or more days changes the promise: it is cut as parallel scenes, not told as
    // one event.
    if (videoDays >= 2)
        t += QStringLiteral("这些是 ") + QString::number(videoDays) + QStringLiteral(" 天拍的,会按并列蒙太奇剪,不编成一件事。");
    return t;
}

QString noteProposalText(int photos, int videos)
{
    if (photos >= 1)
        return QStringLiteral("用勾上的这 ") + QString::number(photos) + QStringLiteral(" 张;标题 3 选 1,正文 300 字带话题。");
    if (videos >= 1)
        return QStringLiteral("没勾照片,从勾上的视频抽帧配图。");
    return QStringLiteral("勾一张照片或一段视频就能做。");
}

QString posterProposalText(const QList<MakeCat> &picked)
{
    if (picked.isEmpty())
        return QStringLiteral("勾一段有猫的素材就能做。");
    if (picked.size() == 1)
        return QStringLiteral("给") + picked.first().name + QStringLiteral("做一张:用最清楚的一张正脸,配品相与价格说明。");
    return QStringLiteral("一次做一只,挑一只:");
}

QString growthProposalText(const QList<MakeCat> &picked, std::optional<qint64> chosen, int chosenMaterials)
{
    if (picked.isEmpty())
        return QStringLiteral("勾上某只猫的素材就能做:按日龄、体重自动配字幕,不走 AI 策划。");
    if (!chosen)
        return QStringLiteral("成长视频一次一只猫,挑一只:");
    QString name;
    // `chosen` is expected to be among `picked`; otherwise the name in the text stays empty.
    for (const MakeCat &c : picked)
        if (c.id == *chosen)
            name = c.name;
    // The same threshold as in `growthKeysOf`, so the text promises the ticked clips exactly when
    // their keys are produced. Change both together.
    if (chosenMaterials < kMakeGrowthKeysFrom)
        return QStringLiteral("给") + name + QStringLiteral("做一条:从它的记录里按成长节点挑 12–16 段,打开后可以换。");
    return QStringLiteral("给") + name + QStringLiteral("做一条:用勾上的 ") + QString::number(chosenMaterials) +
           QStringLiteral(" 段按时间排,日龄、体重进画面。");
}

QJsonObject catFactsOf(qint64 id, const QJsonObject &detail)
{
    QJsonObject facts{{QStringLiteral("id"), id}, {QStringLiteral("name"), json::textOrEmpty(detail.value(QLatin1String("name")))}};
    // A time after a blank is cut off, leaving the day.
    const QString birthday = cutAt(json::textOrEmpty(detail.value(QLatin1String("birthday"))), u' ');
    if (!birthday.isEmpty())
        facts.insert(QStringLiteral("birthday"), birthday);
    const QString variety = json::textOrEmpty(detail.value(QLatin1String("variety")));
    if (!variety.isEmpty())
        facts.insert(QStringLiteral("variety"), variety);
    // 1 is male and any other positive number female. Zero, a negative number or an unreadable
    // value leaves the key out.
    const double sex = positiveNumber(detail.value(QLatin1String("sex")));
    if (sex > 0)
        facts.insert(QStringLiteral("sex"), sex == 1 ? QStringLiteral("公") : QStringLiteral("母"));
    const QString catNo = json::textOrEmpty(detail.value(QLatin1String("cat_no")));
    if (!catNo.isEmpty())
        facts.insert(QStringLiteral("cat_no"), catNo);
    return facts;
}

QJsonObject autoCreateBody(const QList<MakeMaterial> &videos, const QJsonArray &facts, const QList<qint64> &catIds)
{
    QJsonArray clips;
    for (const MakeMaterial &m : videos) {
        QJsonObject clip{{QStringLiteral("url"), m.url}, {QStringLiteral("cover"), m.thumb}};
        // Empty dates and notes are left out, not sent as empty texts; the cat keys below follow
        // the same rule.
        if (!m.date.isEmpty())
            clip.insert(QStringLiteral("date"), m.date);
        if (!m.note.isEmpty())
            clip.insert(QStringLiteral("note"), m.note);
        clips.append(clip);
    }
    QJsonObject body{{QStringLiteral("clips"), clips}};
    if (!facts.isEmpty())
        body.insert(QStringLiteral("cats"), facts);
    if (!catIds.isEmpty()) {
        QJsonArray ids;
        for (qint64 id : catIds)
            ids.append(id);
        body.insert(QStringLiteral("cat_ids"), ids);
    }
    return body;
}

QStringList MakeNoteUse::images() const
{
    QStringList out;
    for (const MakeMaterial &m : photos)
        out << m.url;
    // A video cannot serve as a note picture itself, so its thumbnail takes its place.
    for (const MakeMaterial &m : videos)
        out << m.thumb;
    return out;
}

MakeNoteUse noteUseOf(const QList<MakeMaterial> &pickedPhotos, const QList<MakeMaterial> &pickedVideos)
{
    MakeNoteUse use;
    use.photos = pickedPhotos.mid(0, kMakeNotePhotosMax);
    // Videos are only a substitute: one ticked photo is enough to leave them all out.
    if (use.photos.isEmpty())
        use.videos = pickedVideos.mid(0, kMakeNoteVideosMax);
    return use;
}

QString noteTitleOf(const QString &topic, const QStringList &catNames)
{
    const QString trimmed = text::trim(topic);
    if (!trimmed.isEmpty())
        return trimmed;
    if (!catNames.isEmpty())
        return catNames.first() + QStringLiteral("的日常");
    return QStringLiteral("猫舍日常");
}

QJsonObject noteWorkBody(const QString &title, const QString &topic, QJsonObject note, const QStringList &images)
{
    QString first;
    // Looks at the first suggested title only. If that one is empty, the caller's `title` is used,
    // not the second suggestion.
    for (const QJsonValue &t : note.value(QLatin1String("titles")).toArray()) {
        first = json::textOrEmpty(t);
        break;
    }
    note.insert(QStringLiteral("title"), first.isEmpty() ? title : first);
    note.insert(QStringLiteral("images"), QJsonArray::fromStringList(images));
    // Replaces any cover the note came with, using the first picture as both address and photo.
    // Without pictures the note's own cover stays.
    if (!images.isEmpty())
        note.insert(QStringLiteral("cover"), QJsonObject{{QStringLiteral("url"), images.first()}, {QStringLiteral("photo"), images.first()}});
    return QJsonObject{{QStringLiteral("topic_title"), title},
                       {QStringLiteral("angle"), topic},
                       {QStringLiteral("kind"), QStringLiteral("note")},
                       {QStringLiteral("script"), note}};
}

QStringList growthKeysOf(const QList<MakeMaterial> &catMaterials)
{
    QStringList keys;
    // Too few materials give no keys at all, not a short list.
    if (catMaterials.size() < kMakeGrowthKeysFrom)
        return keys;
    for (const MakeMaterial &m : catMaterials)
        keys << QStringLiteral("url:") + m.url;
    return keys;
}
