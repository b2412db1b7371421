/*
 * Turns a work's JSON into a payload that can be published and fits that payload to one platform.
 * fromProject picks fields by the work's kind and gives none when there is no http address to
 * publish; forPlatform then builds a new payload from the platform's own copy and limits, leaving
 * the first unchanged. caption and toJson only render what a payload holds, so length limits show
 * in their output only if forPlatform ran before them. Tags from a script and from a typed field
 * pass through the same normalizeTags, which keeps them comparable.
 */
#include "shared/domain/content/works/publish_payload.h"
#include "shared/domain/content/today/content_display.h"

#include "shared/core/config/hosts.h"
#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"

#include <QRegularExpression>

namespace {

// The value as text, the empty text when absent or null.
QString ppText(const QJsonObject &map, const char *key)
{
    return json::textOrEmpty(map.value(QLatin1String(key)));
}

QString ppTrimmed(const QJsonObject &map, const char *key)
{
    return text::trim(ppText(map, key));
}

// A case-sensitive prefix test that takes http and https alike. A leading blank would fail it,
// which is why the callers pass trimmed text.
bool ppIsWeb(const QString &address)
{
    return address.startsWith(QLatin1String("http"));
}

// A value that is not an array reads as an empty list. Blank entries are dropped, so the first
// entry of a non-empty result always has text.
QStringList ppTrimmedTexts(const QJsonValue &list)
{
    QStringList out;
    for (const QJsonValue &v : list.toArray()) {
        const QString t = text::trim(json::textOrEmpty(v));
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// The copies under their platform keys as written, or none when no entry is an object. An empty
// field is kept empty here; forPlatform reads it as "use the general text".
std::optional<QMap<QString, PlatformCopy>> ppCopiesOf(const QJsonObject &script)
{
    const QJsonObject all = script.value(QLatin1String("platform_copies")).toObject();
    QMap<QString, PlatformCopy> copies;
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (!it.value().isObject())
            continue;
        const QJsonObject c = it.value().toObject();
        copies.insert(it.key(), PlatformCopy{ppTrimmed(c, "title"), ppTrimmed(c, "body"),
                                             PublishPayload::normalizeTags(c.value(QLatin1String("tags")).toArray())});
    }
    if (copies.isEmpty())
        return std::nullopt;
    return copies;
}

// Upper bounds for one platform: title and body in code points, tags as a number of entries.
struct PpLimits {
    qsizetype title;
    qsizetype body;
    qsizetype tags;
};

// A key without a branch of its own, douyin among them, gets the last row.
PpLimits ppLimitsOf(const QString &key)
{
    if (key == QLatin1String("xhs"))
        return {20, 1000, 10};
    if (key == QLatin1String("bilibili"))
        return {80, 2000, 10};
    if (key == QLatin1String("shipinhao"))
        return {16, 1000, 10};
    return {30, 1000, 10};
}

// Holds the words "AI 生成" that forPlatform looks for, so a body that already ends with this line
// does not get it a second time.
const QString kPpDeclaration = QStringLiteral("本内容由 AI 生成合成");

} // namespace

// Stores the parts as given. Nothing is trimmed or checked here, so tags have to be normalised
// before they arrive.
PublishPayload::PublishPayload(QString kind, QString title, QString body, QStringList tags, QStringList media,
                               std::optional<QString> cover, std::optional<QString> scheduleAt,
                               std::optional<QMap<QString, PlatformCopy>> copies, bool aiGenerated)
    : m_kind(std::move(kind)), m_title(std::move(title)), m_body(std::move(body)), m_tags(std::move(tags)),
      m_media(std::move(media)), m_cover(std::move(cover)), m_scheduleAt(std::move(scheduleAt)),
      m_copies(std::move(copies)), m_aiGenerated(aiGenerated)
{
}

std::optional<PublishPayload> PublishPayload::fromProject(const QJsonObject &project)
{
    // Only an absent kind counts as a video. An empty text is kept, matches no branch below and
    // ends in none.
    const QString kind = json::isAbsent(project.value(QLatin1String("kind"))) ? QStringLiteral("video")
                                                                               : ppText(project, "kind");
    const QJsonObject script = project.value(QLatin1String("script")).toObject();
    const QStringList titles = ppTrimmedTexts(script.value(QLatin1String("titles")));
    const QStringList tags = normalizeTags(script.value(QLatin1String("tags")).toArray());
    const QString topic = ppTrimmed(project, "topic_title");
    // Decides the AI mark of videos and notes: a script whose source is "own" goes out without the
    // declaration. A poster is marked whatever its source.
    const bool own = ppText(script, "source") == QLatin1String("own");

    if (kind == QLatin1String("video")) {
        // The status and the address must both hold: a finished video without a web address is
        // refused, and so is an address on a work that is not "done".
        const QString address = ppTrimmed(project, "output_url");
        if (ppText(project, "status") != QLatin1String("done") || !ppIsWeb(address))
            return std::nullopt;
        // An unusable cover is left out and does not stop the payload.
        const QString cover = ppTrimmed(project, "cover");
        return PublishPayload(QStringLiteral("video"), titles.isEmpty() ? topic : titles.first(),
                              ppTrimmed(script, "hook"), tags, {address},
                              ppIsWeb(cover) ? std::optional<QString>(cover) : std::nullopt, std::nullopt,
                              ppCopiesOf(script), !own);
    }
    if (kind == QLatin1String("poster")) {
        // Only an absent "poster_url" falls back to the cover. An empty one is kept, fails the
        // http test and gives none.
        const QString address = json::isAbsent(script.value(QLatin1String("poster_url")))
                                    ? ppTrimmed(project, "cover")
                                    : ppTrimmed(script, "poster_url");
        if (!ppIsWeb(address))
            return std::nullopt;
        const QString body = json::isAbsent(script.value(QLatin1String("copy"))) ? ppTrimmed(script, "body")
                                                                                 : ppTrimmed(script, "copy");
        // The one picture is both the medium and the cover. Platform copies are not read for a
        // poster, so forPlatform works from this title and body.
        return PublishPayload(QStringLiteral("note"), topic, body, tags, {address}, address, std::nullopt,
                              std::nullopt, true);
    }
    if (kind == QLatin1String("note")) {
        // The cover goes first in the media and an image that repeats an earlier one is skipped:
        // cover a with images b, a, b gives a, b.
        const QString coverAddress = ppTrimmed(script.value(QLatin1String("cover")).toObject(), "url");
        QStringList media;
        if (ppIsWeb(coverAddress))
            media << coverAddress;
        for (const QString &image : ppTrimmedTexts(script.value(QLatin1String("images"))))
            if (ppIsWeb(image) && !media.contains(image))
                media << image;
        if (media.isEmpty())
            return std::nullopt;
        QString title = ppTrimmed(script, "title");
        if (title.isEmpty())
            title = titles.isEmpty() ? topic : titles.first();
        return PublishPayload(QStringLiteral("note"), title, ppTrimmed(script, "body"), tags, media,
                              ppIsWeb(coverAddress) ? std::optional<QString>(coverAddress) : std::nullopt,
                              std::nullopt, ppCopiesOf(script), !own);
    }
    return std::nullopt;
}

QStringList PublishPayload::normalizeTags(const QJsonArray &items)
{
    static const QRegularExpression leading = text::jsRegex(QStringLiteral("^#+"));
    static const QRegularExpression trailing = text::jsRegex(QStringLiteral("#+$"));
    static const QRegularExpression spaces = text::jsRegex(QStringLiteral("\\s+"));
    QStringList out;
    for (const QJsonValue &item : items) {
        // Trimming comes first because the patterns are anchored, and a blank before "#" would
        // hide it. " ## 猫 咪 # " loses its outer blanks, then "##", then "#", then the inner
        // blanks, and ends as "猫咪".
        QString tag = text::trim(text::dropLoneSurrogates(json::textForm(item)));
        tag.remove(leading);
        tag.remove(trailing);
        tag.remove(spaces);
        if (!tag.isEmpty() && !out.contains(tag))
            out << tag;
    }
    return out;
}

QString PublishPayload::clip(const QString &text, qsizetype n)
{
    if (n < 1)
        return {};
    // Counting code points keeps a surrogate pair, such as an emoji, from being cut in half.
    return text::leftCodePoints(text, n);
}

// Call it on the general payload for each platform, not on an earlier result: a title cut to 16
// for shipinhao would stay at 16 for bilibili, which allows 80.
PublishPayload PublishPayload::forPlatform(const QString &key, std::optional<QString> scheduleAt) const
{
    const PpLimits limits = ppLimitsOf(key);
    std::optional<PlatformCopy> copy;
    if (m_copies && m_copies->contains(key))
        copy = m_copies->value(key);

    // Each field falls back on its own, so a copy with a title but no body goes out with its own
    // title and the general body.
    const QString title = copy && !copy->title.isEmpty() ? copy->title : m_title;
    const QString body = copy && !copy->body.isEmpty() ? copy->body : m_body;
    QStringList tags = copy && !copy->tags.isEmpty() ? copy->tags : m_tags;
    // Tags are cut before the body limit is worked out, so that only tags that are sent take room
    // from the body.
    tags = tags.mid(0, limits.tags);
    for (QString &tag : tags)
        tag = clip(tag, 20);

    // Each tag costs its length plus 2, which matches the "#" and the blank caption writes with
    // it. For bilibili tags take nothing from the body.
    qsizetype tagCost = 0;
    if (key != QLatin1String("bilibili"))
        for (const QString &tag : tags)
            tagCost += text::codePoints(tag) + 2;
    const QString declaration = m_aiGenerated && !body.contains(QStringLiteral("AI 生成")) ? kPpDeclaration : QString();
    const qsizetype declarationCost = declaration.isEmpty() ? 0 : text::codePoints(declaration) + 1;
    // Example for douyin: two tags of 3 code points cost 10, the declaration of 12 and its line
    // break cost 13, so the body may have 1000 - 10 - 13 = 977.
    const qsizetype bodyLimit = std::max<qsizetype>(limits.body - tagCost - declarationCost, 20);

    QString newBody = clip(body, bodyLimit);
    if (!declaration.isEmpty())
        newBody = newBody.isEmpty() ? declaration : newBody + u'\n' + declaration;

    return PublishPayload(m_kind, clip(title, limits.title), newBody, tags, m_media, m_cover,
                          scheduleAt ? scheduleAt : m_scheduleAt, m_copies, m_aiGenerated);
}

// Title A, body B and tags x, y give "A", "B", an empty line and "#x #y". The final trim removes
// the line breaks left over when a part is missing.
QString PublishPayload::caption() const
{
    QString out;
    if (!m_title.isEmpty())
        out += m_title + u'\n';
    if (!m_body.isEmpty())
        out += m_body + u'\n';
    if (!m_tags.isEmpty()) {
        QStringList marked;
        for (const QString &tag : m_tags)
            marked << u'#' + tag;
        out += u'\n' + marked.join(u' ');
    }
    return text::trim(out);
}

// The platform copies and the AI mark are not written, so they reach the page only through the
// text forPlatform has already built.
QJsonObject PublishPayload::toJson() const
{
    QJsonObject json{{QStringLiteral("kind"), m_kind},
                     {QStringLiteral("title"), m_title},
                     {QStringLiteral("body"), m_body},
                     {QStringLiteral("tags"), QJsonArray::fromStringList(m_tags)},
                     {QStringLiteral("media"), QJsonArray::fromStringList(m_media)}};
    if (m_cover)
        json.insert(QStringLiteral("cover"), *m_cover);
    if (m_scheduleAt)
        json.insert(QStringLiteral("scheduleAt"), *m_scheduleAt);
    return json;
}

QStringList topicTags(const QString &topics)
{
    // A separator at either end leaves an empty part, which normalizeTags drops: "#猫,狗 猫" splits
    // into an empty part, 猫, 狗, 猫 and gives 猫, 狗.
    static const QRegularExpression separators = text::jsRegex(QStringLiteral("[,，、\\s#]+"));
    QJsonArray parts;
    for (const QString &part : topics.split(separators))
        parts.append(part);
    return PublishPayload::normalizeTags(parts);
}

QList<PublishPlatform> publishPlatforms()
{
    // Only path and query are set here; scheme and host stay as Hosts gives them, so a changed
    // creator host carries through to the page addresses.
    auto page = [](const QString &key, const char *path, const char *query = nullptr) {
        QUrl url = Hosts::creatorHost(key);
        url.setPath(QLatin1String(path));
        if (query)
            url.setQuery(QLatin1String(query));
        return url.toString();
    };
    const auto host = [](const QString &key) { return Hosts::creatorHost(key).host(); };
    const QString douyin = QStringLiteral("douyin"), xhs = QStringLiteral("xhs"),
                  bilibili = QStringLiteral("bilibili"), shipinhao = QStringLiteral("shipinhao");
    // The entries are positional: key, label, note support, upload page, note page, host. Only
    // douyin has a separate note page, which differs from its upload page by the query.
    return {
        {douyin, contentday::platformLabel(douyin), true, page(douyin, "/creator-micro/content/upload"),
         page(douyin, "/creator-micro/content/upload", "default-tab=3"), host(douyin)},
        {xhs, contentday::platformLabel(xhs), true, page(xhs, "/publish/publish", "source=official"), std::nullopt, host(xhs)},
        {bilibili, contentday::platformLabel(bilibili), false, page(bilibili, "/platform/upload/video/frame"), std::nullopt,
         host(bilibili)},
        {shipinhao, contentday::platformLabel(shipinhao), true, page(shipinhao, "/platform/post/create"), std::nullopt,
         host(shipinhao)},
    };
}

// The match is returned as a copy, because the list it comes from lives only for the loop.
std::optional<PublishPlatform> publishPlatformOf(const QString &key)
{
    for (const PublishPlatform &p : publishPlatforms())
        if (p.key == key)
            return p;
    return std::nullopt;
}
