// A work as the publish desk fills it into a platform's page.
#include "shared/domain/content/works/publish_payload.h"
#include "tests/support/test_registry.h"

#include <QJsonDocument>
#include <QTest>

namespace {
// JSON written with single quotes.
QJsonObject obj(const char *json)
{
    // A fixture with broken JSON turns into an empty object here, with no error of its own.
    return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).object();
}

QJsonArray list(const QStringList &items)
{
    return QJsonArray::fromStringList(items);
}

QString repeated(const QString &unit, int n)
{
    return unit.repeated(n);
}

// Fixes what the limit tests don't vary: a video with one web address and no cover, schedule or
// platform copies. Without copies, forPlatform has only the title, body and tags given here to
// work on.
PublishPayload payload(QString body, QStringList tags, bool ai, QString title = QStringLiteral("标题"))
{
    return PublishPayload(QStringLiteral("video"), std::move(title), std::move(body), std::move(tags),
                          {QStringLiteral("https://c/v.mp4")}, std::nullopt, std::nullopt, std::nullopt, ai);
}

// Twelve code points long, a length the body arithmetic below depends on.
const QString kDeclaration = QStringLiteral("本内容由 AI 生成合成");
} // namespace

class TestPublishPayload : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unpublishable_data()
    {
        QTest::addColumn<QString>("project");
        // A web address is not enough for a video: the status must be done as well.
        QTest::newRow("video not done") << "{'status': 'composing', 'output_url': 'https://c/v.mp4'}";
        QTest::newRow("video without a web address") << "{'status': 'done', 'output_url': 'v.mp4'}";
        // Neither 'a.jpg' nor the number 3 is a web address, so no picture is left and the note
        // can't be published.
        QTest::newRow("note without web images")
            << "{'kind': 'note', 'script': {'images': ['a.jpg', 3], 'cover': {'url': 'c.jpg'}}}";
        QTest::newRow("poster without a picture") << "{'kind': 'poster', 'cover': 'p.jpg'}";
        // An empty poster_url that is present still counts as the answer, so the usable cover is
        // not tried.
        QTest::newRow("poster empty url stops at it")
            << "{'kind': 'poster', 'cover': 'https://i/p.jpg', 'script': {'poster_url': ''}}";
        // An article is refused for its kind, even with the status and address that would let a
        // video through.
        QTest::newRow("article") << "{'kind': 'article', 'status': 'done', 'output_url': 'https://c/v.mp4'}";
    }
    void unpublishable()
    {
        QFETCH(QString, project);
        QVERIFY(!PublishPayload::fromProject(obj(project.toUtf8().constData())));
    }

    void video()
    {
        const auto p = PublishPayload::fromProject(
            obj("{'status': 'done', 'output_url': ' https://c/v.mp4 ', 'cover': 'c.jpg', 'topic_title': ' 话题 ',"
                " 'script': {'hook': ' 开头 ', 'tags': ['#猫'], 'source': 'own',"
                " 'platform_copies': {'xhs': {'title': '小红书版', 'tags': ['a']}, 'douyin': 'x'}}}"));
        QVERIFY(p);
        QCOMPARE(p->kind(), QStringLiteral("video"));
        QCOMPARE(p->title(), QStringLiteral("话题")); // no titles: the topic
        // The script has no body, so its hook is used, trimmed.
        QCOMPARE(p->body(), QStringLiteral("开头"));
        QCOMPARE(p->media(), QStringList{QStringLiteral("https://c/v.mp4")});
        // 'c.jpg' is no web address; a bad cover is dropped without making the video
        // unpublishable.
        QVERIFY(!p->cover());
        // The source 'own' is what clears the flag: the note further down names no source and
        // counts as AI-made.
        QVERIFY(!p->aiGenerated());
        QVERIFY(p->copies());
        // The douyin copy is a plain string, not an object, so it is left out and the xhs copy
        // survives.
        QCOMPARE(p->copies()->keys(), QStringList{QStringLiteral("xhs")});
        QCOMPARE(p->forPlatform(QStringLiteral("xhs")).title(), QStringLiteral("小红书版"));
        QCOMPARE(p->forPlatform(QStringLiteral("xhs")).tags(), QStringList{QStringLiteral("a")});
        // A platform without a copy gets the payload's own texts.
        QCOMPARE(p->forPlatform(QStringLiteral("douyin")).title(), QStringLiteral("话题"));
    }

    void posterIsAOneImageAiNote()
    {
        // Each field here has a rival that must lose: poster_url beats the older cover, and copy
        // beats body. The platform copies are ignored, and the source 'own' doesn't clear the AI
        // flag as it does for a video.
        const auto p = PublishPayload::fromProject(
            obj("{'kind': 'poster', 'topic_title': '招领', 'cover': 'https://i/old.jpg',"
                " 'script': {'poster_url': 'https://i/p.jpg', 'copy': '文案', 'body': 'b', 'source': 'own',"
                " 'platform_copies': {'xhs': {'title': 't'}}}}"));
        QVERIFY(p);
        QCOMPARE(p->kind(), QStringLiteral("note"));
        QCOMPARE(p->media(), QStringList{QStringLiteral("https://i/p.jpg")});
        // The one picture serves as both medium and cover.
        QCOMPARE(p->cover(), std::optional<QString>(QStringLiteral("https://i/p.jpg")));
        QCOMPARE(p->title(), QStringLiteral("招领"));
        QCOMPARE(p->body(), QStringLiteral("文案"));
        QVERIFY(!p->copies());
        QVERIFY(p->aiGenerated());
    }

    void note()
    {
        // The cover and the first image are the same address and appear once in the media. 'x.jpg'
        // is dropped and the last address is trimmed. The blank first title is skipped, so the
        // second one is used before the topic.
        const auto p = PublishPayload::fromProject(
            obj("{'kind': 'note', 'topic_title': '话题', 'script': {'titles': ['  ', '候选'],"
                " 'cover': {'url': 'https://i/1.jpg'}, 'images': ['https://i/1.jpg', 'x.jpg', ' https://i/2.jpg']}}"));
        QVERIFY(p);
        QCOMPARE(p->media(), (QStringList{QStringLiteral("https://i/1.jpg"), QStringLiteral("https://i/2.jpg")}));
        QCOMPARE(p->cover(), std::optional<QString>(QStringLiteral("https://i/1.jpg")));
        QCOMPARE(p->title(), QStringLiteral("候选"));
        QVERIFY(p->aiGenerated());
        // The script's own title, trimmed, comes before its list of candidates.
        const auto own = PublishPayload::fromProject(
            obj("{'kind': 'note', 'topic_title': '话题', 'script': {'title': ' 自己的 ', 'titles': ['候选'],"
                " 'images': ['https://i/2.jpg']}}"));
        QCOMPARE(own->title(), QStringLiteral("自己的"));
        // The first image is not promoted to cover when the script names none.
        QVERIFY(!own->cover());
        // A missing cover leaves its key out of the JSON; it is not written as null.
        QVERIFY(!own->toJson().contains(QStringLiteral("cover")));
    }

    void normalizeTags()
    {
        // Hash signs go from both ends but stay inside, as in "a#b". Inner spaces are removed, so
        // " 布 偶 " becomes "布偶". The third entry repeats the first once cleaned, the empty one and
        // "##" have nothing left, and the number 12 is read as text.
        const QJsonArray items{QStringLiteral("#猫咪#"), QStringLiteral(" 布 偶 "), QStringLiteral("猫咪"), QString(),
                               QStringLiteral("##"), QStringLiteral("a#b"), 12};
        QCOMPARE(PublishPayload::normalizeTags(items),
                 (QStringList{QStringLiteral("猫咪"), QStringLiteral("布偶"), QStringLiteral("a#b"), QStringLiteral("12")}));
        QCOMPARE(PublishPayload::normalizeTags({QStringLiteral("# 布 偶 #")}), QStringList{QStringLiteral("布偶")});
    }

    void topicSplit()
    {
        // The space, the full-width comma and the enumeration comma all separate tags, and hash
        // signs at the ends are stripped.
        QCOMPARE(topicTags(QStringLiteral("#猫咪 布偶，萌宠、#日常##")),
                 (QStringList{QStringLiteral("猫咪"), QStringLiteral("布偶"), QStringLiteral("萌宠"), QStringLiteral("日常")}));
        // Input made only of separators gives no tags, not empty ones.
        QCOMPARE(topicTags(QStringLiteral(" , ,")), QStringList{});
    }

    void douyinBodyMakesRoomForTagsAndDeclaration()
    {
        QStringList tags;
        for (int i = 0; i < 10; ++i)
            tags << QStringLiteral("标签%1号").arg(i); // 4 code points each
        // This emoji is one code point but two UTF-16 units, so a limit counted with size() would
        // keep too few and could cut a pair in half.
        const QString body = repeated(QStringLiteral("😺"), 1000);
        const PublishPayload p = payload(body, tags, true).forPlatform(QStringLiteral("douyin"));
        // Douyin's 1000 code points are shared. Ten tags of 4 cost 2 more each, 60 in all, which
        // leaves 940. The declaration takes 12 and its line break 1, so 927 remain for the body.
        QCOMPARE(p.body(), repeated(QStringLiteral("😺"), 927) + u'\n' + kDeclaration);
        QCOMPARE(p.tags(), tags);
    }

    void bodyLimits_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("tagLength");
        QTest::addColumn<int>("bodyLength");
        // Ten tags clipped to 20 code points cost 220 at most.
        QTest::newRow("douyin long tags") << "douyin" << 20 << 780;
        // Tags are clipped before their cost is counted, so 40 code points cost the same as 20: 10
        // × 22 = 220, and 1000 - 220 = 780.
        QTest::newRow("tags are clipped to 20") << "douyin" << 40 << 780;
        // Bilibili's body keeps its full 2000 whatever the tags take.
        QTest::newRow("bilibili tags cost nothing") << "bilibili" << 20 << 2000;
        // One-character tags cost 3 each, 30 for ten. A key that is not in the platform table
        // still gets the limit of 1000.
        QTest::newRow("unknown key") << "weibo" << 1 << 1000 - 30;
        QTest::newRow("shipinhao") << "shipinhao" << 1 << 1000 - 30;
    }
    void bodyLimits()
    {
        QFETCH(QString, key);
        QFETCH(int, tagLength);
        QStringList tags;
        // The last two tags start again at 0 and 1 and so repeat the first two, leaving ten
        // different ones.
        for (int i = 0; i < 12; ++i)
            tags << QString::number(i % 10) + repeated(QStringLiteral("猫"), tagLength - 1);
        const PublishPayload p = payload(repeated(QStringLiteral("字"), 3000), tags, false).forPlatform(key);
        // QTEST fetches the bodyLength column by its name, so there is no QFETCH for it. The
        // body's character takes one UTF-16 unit, so size() equals the count of code points here.
        QTEST(int(p.body().size()), "bodyLength");
        QCOMPARE(p.tags().size(), 10);
        QVERIFY(p.tags().first().size() <= 20);
    }

    void declaration()
    {
        const PublishPayload empty = payload(QString(), {}, true).forPlatform(QStringLiteral("douyin"));
        // With an empty body the declaration stands alone, without the line break that otherwise
        // precedes it.
        QCOMPARE(empty.body(), kDeclaration);
        // A body that already says it was made by AI gets no second declaration.
        const PublishPayload declared =
            payload(QStringLiteral("这条由 AI 生成"), {}, true).forPlatform(QStringLiteral("douyin"));
        QCOMPARE(declared.body(), QStringLiteral("这条由 AI 生成"));
        const PublishPayload own = payload(QStringLiteral("正文"), {}, false).forPlatform(QStringLiteral("douyin"));
        QCOMPARE(own.body(), QStringLiteral("正文"));
    }

    void titleLimits()
    {
        const QString title = repeated(QStringLiteral("🐱"), 25);
        const PublishPayload p = payload(QString(), {}, false, title);
        // Titles are cut by code point as well: 25 cats become 20 for xhs and 16 for shipinhao,
        // while all 25 fit on douyin.
        QCOMPARE(p.forPlatform(QStringLiteral("xhs")).title(), repeated(QStringLiteral("🐱"), 20));
        QCOMPARE(p.forPlatform(QStringLiteral("shipinhao")).title(), repeated(QStringLiteral("🐱"), 16));
        QCOMPARE(p.forPlatform(QStringLiteral("douyin")).title(), title);
        QCOMPARE(PublishPayload::clip(title, 0), QString());
    }

    void copyWithEmptyTitleKeepsThePayloadTitle()
    {
        // The xhs copy has a body but no title, to show that the fall-back works field by field.
        const PublishPayload p(QStringLiteral("note"), QStringLiteral("原标题"), QStringLiteral("原文"), {},
                               {QStringLiteral("https://i/1.jpg")}, std::nullopt, QStringLiteral("2026-9-3 09:30"),
                               QMap<QString, PlatformCopy>{{QStringLiteral("xhs"), {QString(), QStringLiteral("改写"), {}}}},
                               false);
        const PublishPayload x = p.forPlatform(QStringLiteral("xhs"));
        QCOMPARE(x.title(), QStringLiteral("原标题"));
        QCOMPARE(x.body(), QStringLiteral("改写"));
        // The schedule passes through exactly as written, one-digit month and day included; a
        // schedule given to forPlatform replaces it.
        QCOMPARE(x.scheduleAt(), std::optional<QString>(QStringLiteral("2026-9-3 09:30")));
        QCOMPARE(p.forPlatform(QStringLiteral("xhs"), QStringLiteral("2026-09-04 10:00")).scheduleAt(),
                 std::optional<QString>(QStringLiteral("2026-09-04 10:00")));
    }

    void captionAndJson()
    {
        const PublishPayload p(QStringLiteral("video"), QStringLiteral("标题"), QStringLiteral("正文"),
                               {QStringLiteral("猫"), QStringLiteral("布偶")}, {QStringLiteral("https://c/v.mp4")},
                               QStringLiteral("https://c/c.jpg"), std::nullopt, std::nullopt, true);
        QCOMPARE(p.caption(), QStringLiteral("标题\n正文\n\n#猫 #布偶"));
        // An empty title and body leave no stray line breaks before the tags.
        QCOMPARE(payload(QString(), {QStringLiteral("猫")}, false, QString()).caption(), QStringLiteral("#猫"));
        const QJsonObject json = p.toJson();
        // The payload is flagged as AI-made, yet the JSON has no key for that. QJsonObject sorts
        // its keys, hence the alphabetical list.
        QCOMPARE(json.keys(), (QStringList{QStringLiteral("body"), QStringLiteral("cover"), QStringLiteral("kind"),
                                           QStringLiteral("media"), QStringLiteral("tags"), QStringLiteral("title")}));
        QCOMPARE(json.value(QStringLiteral("tags")).toArray(), list({QStringLiteral("猫"), QStringLiteral("布偶")}));
    }

    void platformTable()
    {
        const QList<PublishPlatform> all = publishPlatforms();
        QStringList keys;
        for (const PublishPlatform &p : all)
            keys << p.key;
        // The table's order is part of the contract, so the keys are compared as a list and not as
        // a set.
        QCOMPARE(keys, (QStringList{QStringLiteral("douyin"), QStringLiteral("xhs"), QStringLiteral("bilibili"),
                                    QStringLiteral("shipinhao")}));
        QVERIFY(!publishPlatformOf(QStringLiteral("wechat_mp")));
        // Keys are matched exactly, upper and lower case included.
        QVERIFY(!publishPlatformOf(QStringLiteral("Douyin")));
        const auto douyin = publishPlatformOf(QStringLiteral("douyin"));
        QVERIFY(douyin->uploadUrl.startsWith(QStringLiteral("https://") + douyin->host + u'/'));
        QVERIFY(douyin->noteUrl->endsWith(QStringLiteral("/creator-micro/content/upload?default-tab=3")));
        QVERIFY(!publishPlatformOf(QStringLiteral("bilibili"))->supportsNote);
        QVERIFY(publishPlatformOf(QStringLiteral("xhs"))->uploadUrl.endsWith(
            QStringLiteral("/publish/publish?source=official")));
    }

    void creatorHostOverrides()
    {
        // Must be read before the variable is set, since it is the reference for the refused
        // override below.
        const QString builtIn = publishPlatformOf(QStringLiteral("bilibili"))->host;
        qputenv("MEWSTEAD_CREATOR_HOST_BILIBILI", "http://127.0.0.1:8123");
        // The override brings its own scheme and port, and the platform's path is appended. The
        // lookup sees the variable changed while the program runs, so the address can't be fixed
        // once at start-up.
        QCOMPARE(publishPlatformOf(QStringLiteral("bilibili"))->uploadUrl,
                 QStringLiteral("http://127.0.0.1:8123/platform/upload/video/frame"));
        // Plain http only to loopback: anything else keeps the built-in host.
        qputenv("MEWSTEAD_CREATOR_HOST_BILIBILI", "http://member.example.com");
        QCOMPARE(publishPlatformOf(QStringLiteral("bilibili"))->host, builtIn);
        // The environment belongs to the whole process, so the override is emptied lest it reach
        // tests that run later.
        qputenv("MEWSTEAD_CREATOR_HOST_BILIBILI", QByteArray());
    }
};
MEWSTEAD_TEST(TestPublishPayload)

#include "test_publish_payload.moc"
