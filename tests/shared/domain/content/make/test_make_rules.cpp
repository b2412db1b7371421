// The make desk's rules: materials read, joined and filtered, the cats of a
// selection, which files count, the proposals' texts and the making's bodies.
#include "shared/domain/content/make/make_rules.h"
#include "shared/domain/content/works/content_library.h"
#include "tests/support/test_registry.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Single quotes stand for double ones to keep the literals readable, so a fixture can't contain an
// apostrophe. Text that does not parse gives an empty object, not an error.
QJsonObject obj(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).object();
}

// The thumb is derived from the url, which later expectations build on: "v0" shows up as "v0.jpg"
// in the note's images and "a.mp4" as "a.mp4.jpg" in a clip's cover.
MakeMaterial mat(const QString &url, bool video, const QString &date = {}, QList<qint64> cats = {}, QStringList names = {})
{
    MakeMaterial m;
    m.url = url;
    m.thumb = url + QStringLiteral(".jpg");
    m.isVideo = video;
    m.date = date;
    m.catIds = cats;
    m.catNames = names;
    return m;
}

QStringList urls(const QList<MakeMaterial> &list)
{
    QStringList out;
    for (const MakeMaterial &m : list)
        out << m.url;
    return out;
}

} // namespace

class TestMakeRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The badge joins length, source and day with dots and leaves out what is missing. A video
    // without a usable length says "视频" in its place, a photo "照片".
    void lengthAndBadge_data()
    {
        QTest::addColumn<double>("seconds"); // negative: none
        QTest::addColumn<bool>("video");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("badge");
        // 45.4 s rounds to 45, and the badge shows month and day without the year.
        QTest::newRow("45.4 s") << 45.4 << true << "记录" << "2026-12-07" << "45 秒" << "45 秒 · 记录 · 12-07";
        QTest::newRow("61 s") << 61.0 << true << "上传" << "" << "1 分 1 秒" << "1 分 1 秒 · 上传";
        // Rounding comes before the split into minutes: 119.6 becomes 120 and so 2 min 0 s.
        // Splitting first would end in 60 seconds.
        QTest::newRow("119.6 s") << 119.6 << true << "上传" << "" << "2 分 0 秒" << "2 分 0 秒 · 上传";
        // Zero counts as no length, and a date without a day adds nothing to the badge.
        QTest::newRow("zero") << 0.0 << true << "记录" << "2026-12" << "" << "视频 · 记录";
        QTest::newRow("none") << -1.0 << true << "记录" << "" << "" << "视频 · 记录";
        QTest::newRow("album photo") << -1.0 << false << "相册" << "2026-12-01" << "" << "照片 · 12-01";
        // A double this large has no 64-bit integer value, and converting it would be undefined,
        // so a fixed text is shown.
        QTest::newRow("past 64 bits") << 1e308 << true << "记录" << "" << "数值过大,无法显示" << "数值过大,无法显示 · 记录";
    }
    void lengthAndBadge()
    {
        QFETCH(double, seconds);
        QFETCH(bool, video);
        QFETCH(QString, source);
        QFETCH(QString, date);
        QFETCH(QString, length);
        QFETCH(QString, badge);
        MakeMaterial m = mat(QStringLiteral("https://m/a"), video, date);
        m.source = source;
        // Zero is set like any other length; only the table's negative numbers leave the field
        // without a value.
        if (seconds >= 0)
            m.seconds = seconds;
        QCOMPARE(m.lengthText(), length);
        QCOMPARE(m.badgeText(), badge);
    }

    void photoEntries()
    {
        // Two of the five entries must be skipped: the one with a local path and the bare 7. The
        // others carry odd kinds to show what is converted and what is ignored.
        const QJsonObject reply = obj("{'list': ["
                                      "{'file_url': 'https://m/1.jpg', 'file_name': 'a.jpg', 'kind': 'record_photos', 'cat_id': 3.7,"
                                      " 'cat_names': [' 团子 ', '', 5], 'created_at': '2026-12-01 08:00:00'},"
                                      "{'file_url': 'https://m/2.jpg', 'kind': 'cat_photos', 'cat_id': 0, 'cat_name': '路过的'},"
                                      "{'file_url': '/local/3.jpg'}, 7,"
                                      "{'file_url': 'https://m/4.jpg', 'kind': 'x', 'cat_id': '9', 'cat_names': 'bad'}]}");
        const QList<MakeMaterial> photos = photoMaterials(reply);
        QCOMPARE(urls(photos), (QStringList{"https://m/1.jpg", "https://m/2.jpg", "https://m/4.jpg"}));
        QCOMPARE(photos.at(0).source, QStringLiteral("记录"));
        // A numeric id is cut to its whole part, 3.7 to 3; the text "9" in the last entry is not
        // taken as an id at all.
        QCOMPARE(photos.at(0).catIds, QList<qint64>{3});
        // Names are trimmed, empty ones dropped and the number 5 turned into text.
        QCOMPARE(photos.at(0).catNames, (QStringList{"团子", "5"}));
        QCOMPARE(photos.at(0).date, QStringLiteral("2026-12-01"));
        QCOMPARE(photos.at(0).thumb, photos.at(0).url);
        // A named photo of no cat: its name shows, it belongs to no cat.
        QCOMPARE(photos.at(1).source, QStringLiteral("相册"));
        QVERIFY(photos.at(1).catIds.isEmpty());
        QCOMPARE(photos.at(1).catLine(), QStringLiteral("路过的"));
        // The cat list goes by ids, so a name without one must not create a cat.
        QVERIFY(catsInMaterials(photos.mid(1, 1)).isEmpty());
        // An unknown kind counts as an upload.
        QCOMPARE(photos.at(2).source, QStringLiteral("上传"));
        QVERIFY(photos.at(2).catIds.isEmpty());
        QVERIFY(photos.at(2).date.isEmpty());
        QVERIFY(photoMaterials(obj("{'list': {'a': 1}}")).isEmpty());
        QJsonArray many;
        for (int i = 0; i < 70; ++i)
            many.append(QJsonObject{{"file_url", QStringLiteral("https://m/%1.jpg").arg(i)}});
        // Of 70 usable entries 60 are kept, the limit for one reply.
        QCOMPARE(photoMaterials(QJsonObject{{"list", many}}).size(), 60);
    }

    void videoItems()
    {
        // Stands in for the function that derives a cover address from a video's. The written
        // return type matters where adding strings yields an unevaluated expression: that could
        // outlive the temporaries it refers to.
        const auto cover = [](const QString &u) -> QString { return u + QStringLiteral("?snap"); };
        ContentLibraryItem item = ContentLibraryItem::fromJson(
            obj("{'url': 'https://p/1', 'asset_url': 'https://a/1.mp4', 'title': 't', 'description': '', "
                "'created_at': '2026-12-02 10:00:00', 'duration_s': 3.5, 'cat_ids': [4], 'cat_names': ['四四']}"));
        std::optional<MakeMaterial> m = videoMaterial(item, cover);
        QVERIFY(m);
        // The asset address wins over the page address, and the derived cover is built from it as
        // well.
        QCOMPARE(m->url, QStringLiteral("https://a/1.mp4"));
        QCOMPARE(m->thumb, QStringLiteral("https://a/1.mp4?snap"));
        QCOMPARE(m->date, QStringLiteral("2026-12-02"));
        QVERIFY(m->note.isEmpty());
        // This item brings its own cover, so the function is not used, and its publishing day
        // takes precedence over the earlier creation day.
        item = ContentLibraryItem::fromJson(obj("{'url': 'https://p/2', 'cover_url': 'https://c/2.jpg', "
                                                "'published_at': '2026-12-03T08:00:00+08:00', 'created_at': '2026-11-01'}"));
        m = videoMaterial(item, cover);
        QCOMPARE(m->thumb, QStringLiteral("https://c/2.jpg"));
        QCOMPARE(m->date, QStringLiteral("2026-12-03"));
        // Neither address is a web address, so there is no material rather than one that can't be
        // loaded.
        QVERIFY(!videoMaterial(ContentLibraryItem::fromJson(obj("{'url': 'p/3', 'asset_url': 'x'}")), cover));
    }

    void joinKeepsTheVideoAndSortsByDay()
    {
        // "same" occurs as a video of the 1st and a photo of the 9th. The video stays with its own
        // day, so it sorts behind v1 of the 5th; with the photo's day it would lead the list.
        const QList<MakeMaterial> all =
            joinMaterials({mat("v1", true, "2026-12-05"), mat("v2", true), mat("same", true, "2026-12-01")},
                          {mat("same", false, "2026-12-09"), mat("p1", false, "2026-12-08"), mat("p2", false)});
        // Newest day first, undated ones at the end, where the video v2 stays ahead of the photo
        // p2.
        QCOMPARE(urls(all), (QStringList{"p1", "v1", "same", "v2", "p2"}));
        QVERIFY(all.at(2).isVideo);
        // The picks put videos before photos and keep the joined order inside both groups, so p1
        // falls back although it is the newest.
        QCOMPARE(recentPicks(all), (QStringList{"v1", "same", "v2", "p1", "p2"}));
    }

    // Today counts as one of the seven days: from the 13th back to the 7th. A missing or
    // impossible date can't be placed and is not recent.
    void recentSevenDays_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("shown");
        QTest::newRow("today") << "2026-12-13" << true;
        QTest::newRow("the 7th") << "2026-12-07" << true;
        QTest::newRow("the 6th") << "2026-12-06" << false;
        QTest::newRow("undated") << "" << false;
        QTest::newRow("unreadable") << "2026-13-01" << false;
    }
    void recentSevenDays()
    {
        QFETCH(QString, date);
        QFETCH(bool, shown);
        // 13 December at 01:00 in Beijing, still the 12th in UTC and west: the days are Beijing's.
        const QDateTime now(QDate(2026, 12, 13), QTime(1, 0), Qt::OffsetFromUTC, 8 * 3600);
        QCOMPARE(makeVisible(mat("a", true, date), MakeKind::recent, std::nullopt, now), shown);
        // Under "all" the date plays no part, so even the undated and unreadable rows are shown.
        QVERIFY(makeVisible(mat("a", true, date), MakeKind::all, std::nullopt, now));
        QVERIFY(!makeVisible(mat("a", true, date), MakeKind::photo, std::nullopt, now));
        // A chosen cat narrows the list on top of the kind: this material belongs to cat 2 and cat
        // 3 is asked for.
        QVERIFY(!makeVisible(mat("a", true, date, {2}), MakeKind::all, 3, now));
    }

    void catsOfMaterials()
    {
        // Names pair with ids by position. Cat 1 has an empty name in the first material and gets
        // its name from the third; cat 3 has no name at its position at all. The last material
        // lists cat 2 twice.
        const QList<MakeMaterial> list{mat("a", true, {}, {1, 2}, {"", "二二"}), mat("b", false, {}, {2}, {"二号"}),
                                       mat("c", false, {}, {1, 3}, {"一一"}), mat("d", true, {}, {2, 2}, {})};
        // The most frequent cat comes first: cat 2 is in three materials, cat 1 in two, cat 3 in
        // one.
        const QList<MakeCat> cats = catsInMaterials(list);
        QCOMPARE(cats.size(), 3);
        QCOMPARE(cats.at(0).id, 2);
        QCOMPARE(cats.at(0).name, QStringLiteral("二二")); // the first non-empty name met
        QCOMPARE(cats.at(0).count, 3);                     // a material counts once per cat
        QCOMPARE(cats.at(1).name, QStringLiteral("一一"));
        QCOMPARE(cats.at(2).name, QStringLiteral("未命名"));
        // pickedCatsOf keeps the order in which the cats are first met and does not sort by count,
        // so cat 1 leads here.
        QList<qint64> order;
        for (const MakeCat &c : pickedCatsOf(list))
            order << c.id;
        QCOMPARE(order, (QList<qint64>{1, 2, 3}));
        // Counts distinct days of videos: a and b share one, c has none, and the photo's day is
        // ignored.
        QCOMPARE(videoDaysOf({mat("a", true, "2026-12-01"), mat("b", true, "2026-12-01"), mat("c", true), mat("d", false, "2026-12-02")}), 1);
    }

    // The ending after the last dot decides, in either case: "x.y.m4v" is a video. A gif is
    // skipped although it is a picture, and so is a name without an ending.
    void filesByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind"); // 1 video, 0 photo, -1 skipped
        QTest::newRow("gif") << "a.gif" << -1;
        QTest::newRow("heic") << "b.HEIC" << 0;
        QTest::newRow("mov") << "c.MOV" << 1;
        QTest::newRow("m4v") << "x.y.m4v" << 1;
        QTest::newRow("webp") << "d.webp" << 0;
        QTest::newRow("no dot") << "folder" << -1;
        QTest::newRow("trailing dot") << "e." << -1;
    }
    void filesByName()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        const std::optional<bool> v = makeFileIsVideo(name);
        // Folds the three outcomes into one number: no value is -1, false 0, true 1.
        QCOMPARE(v ? int(*v) : -1, kind);
    }

    // The texts are compared whole because they are shown to the user. The numbers passed in
    // choose the sentence as well as fill it.
    void proposalTexts()
    {
        // The arguments are clips and days. One clip is too few and gets the hint; from a second
        // day on, the montage sentence is added to the same text.
        QCOMPARE(videoProposalText(1, 1), QStringLiteral("勾 2 段以上的视频就能做。"));
        QCOMPARE(videoProposalText(3, 1), QStringLiteral("用勾上的这 3 段,AI 挑最合适的几段;前 3 秒放最抓人的动作。"));
        QCOMPARE(videoProposalText(3, 2), QStringLiteral("用勾上的这 3 段,AI 挑最合适的几段;前 3 秒放最抓人的动作。"
                                                         "这些是 2 天拍的,会按并列蒙太奇剪,不编成一件事。"));
        // The arguments are photos and videos. Photos decide when there are any; videos matter
        // only at zero photos, as the source of frames.
        QCOMPARE(noteProposalText(0, 0), QStringLiteral("勾一张照片或一段视频就能做。"));
        QCOMPARE(noteProposalText(0, 2), QStringLiteral("没勾照片,从勾上的视频抽帧配图。"));
        QCOMPARE(noteProposalText(4, 2), QStringLiteral("用勾上的这 4 张;标题 3 选 1,正文 300 字带话题。"));
        const QList<MakeCat> one{{5, QStringLiteral("团子"), 0}};
        const QList<MakeCat> two{{5, QStringLiteral("团子"), 0}, {6, QStringLiteral("年糕"), 0}};
        QCOMPARE(posterProposalText({}), QStringLiteral("勾一段有猫的素材就能做。"));
        QCOMPARE(posterProposalText(one), QStringLiteral("给团子做一张:用最清楚的一张正脸,配品相与价格说明。"));
        QCOMPARE(posterProposalText(two), QStringLiteral("一次做一只,挑一只:"));
        // With two cats and none chosen the text asks for a choice. The next call names cat 6,
        // which supplies the name, and 3 is the number of clips.
        QCOMPARE(growthProposalText(two, std::nullopt, 0), QStringLiteral("成长视频一次一只猫,挑一只:"));
        QCOMPARE(growthProposalText(two, 6, 3), QStringLiteral("给年糕做一条:用勾上的 3 段按时间排,日龄、体重进画面。"));
    }

    // Sex is sent as a word for 1 and 2, given as number or text; for anything else in the table
    // the key is left out.
    void catFacts_data()
    {
        QTest::addColumn<QJsonValue>("sex");
        QTest::addColumn<QString>("sent"); // "-": none
        QTest::newRow("1") << QJsonValue(1) << "公";
        QTest::newRow("text 2") << QJsonValue("2") << "母";
        QTest::newRow("0") << QJsonValue(0) << "-";
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << "-";
        QTest::newRow("not a number") << QJsonValue("母的") << "-";
    }
    void catFacts()
    {
        QFETCH(QJsonValue, sex);
        QFETCH(QString, sent);
        QJsonObject detail{{"name", "团子"}, {"birthday", "2024-03-01 00:00:00"}, {"variety", ""}, {"cat_no", "A-7"}};
        // An undefined value stands for a missing key, so it is not put into the detail.
        if (!sex.isUndefined())
            detail.insert("sex", sex);
        const QJsonObject facts = catFactsOf(12, detail);
        // The default "-" marks a key that is absent or holds no text, matching the table's sign
        // for none.
        QCOMPARE(facts.value("sex").toString(QStringLiteral("-")), sent);
        QCOMPARE(facts.value("id"), QJsonValue(12));
        // The time is cut from the birthday, and the empty variety below is dropped rather than
        // sent as empty text.
        QCOMPARE(facts.value("birthday"), QJsonValue(QStringLiteral("2024-03-01")));
        QVERIFY(!facts.contains("variety"));
        QCOMPARE(facts.value("cat_no"), QJsonValue(QStringLiteral("A-7")));
        // Id and name are written even for an empty detail, the name then as empty text.
        QCOMPARE(catFactsOf(3, {}), (QJsonObject{{"id", 3}, {"name", ""}}));
    }

    void autoCreateBodies()
    {
        MakeMaterial a = mat("https://m/a.mp4", true, "2026-12-01");
        a.note = QStringLiteral("伸懒腰");
        const MakeMaterial b = mat("https://m/b.mp4", true);
        const QJsonObject bare = autoCreateBody({a, b}, {}, {});
        // Without cats neither "cats" nor "cat_ids" is present, not even as an empty list.
        QCOMPARE(bare.keys(), QStringList{"clips"});
        QCOMPARE(bare.value("clips").toArray().at(0).toObject(),
                 (QJsonObject{{"url", "https://m/a.mp4"}, {"cover", "https://m/a.mp4.jpg"}, {"date", "2026-12-01"}, {"note", "伸懒腰"}}));
        // Missing date and note leave their keys out. QJsonObject returns its keys sorted, so
        // "cover" comes before "url" here.
        QCOMPARE(bare.value("clips").toArray().at(1).toObject().keys(), (QStringList{"cover", "url"}));
        const QJsonObject withCats = autoCreateBody({a, b}, QJsonArray{QJsonObject{{"id", 4}}}, {4});
        QCOMPARE(withCats.value("cat_ids").toArray(), QJsonArray{4});
        QCOMPARE(withCats.value("cats").toArray().size(), 1);
    }

    void noteBodies()
    {
        // Ten photos and eight videos are one more and two more than a note can use, to show both
        // limits.
        QList<MakeMaterial> photos, videos;
        for (int i = 0; i < 10; ++i)
            photos << mat(QStringLiteral("p%1").arg(i), false);
        for (int i = 0; i < 8; ++i)
            videos << mat(QStringLiteral("v%1").arg(i), true);
        // Photos shut the videos out completely, even with room left, and nine of the ten are
        // taken.
        MakeNoteUse use = noteUseOf(photos, videos.mid(0, 2));
        QCOMPARE(use.photos.size(), 9);
        QVERIFY(use.videos.isEmpty());
        use = noteUseOf({}, videos);
        // Without photos the first six videos are used, and their thumbs serve as the images.
        QCOMPARE(use.images(), (QStringList{"v0.jpg", "v1.jpg", "v2.jpg", "v3.jpg", "v4.jpg", "v5.jpg"}));
        QVERIFY(noteUseOf({}, {}).empty());

        // A typed topic is trimmed and wins; a blank one falls back to the first cat's name, and
        // without cats to a general title.
        QCOMPARE(noteTitleOf(QStringLiteral("  满月  "), {"团子"}), QStringLiteral("满月"));
        QCOMPARE(noteTitleOf(QStringLiteral("   "), {"团子", "年糕"}), QStringLiteral("团子的日常"));
        QCOMPARE(noteTitleOf(QString(), {}), QStringLiteral("猫舍日常"));

        const QJsonObject note{{"body", "正文"}, {"tags", QJsonArray{"a"}}};
        // The blank angle is passed on as typed, in contrast to the topic, which is trimmed.
        QJsonObject work = noteWorkBody(QStringLiteral("团子的日常"), QStringLiteral("  "), note, {"https://m/1.jpg"});
        QCOMPARE(work.value("topic_title"), QJsonValue(QStringLiteral("团子的日常")));
        QCOMPARE(work.value("angle"), QJsonValue(QStringLiteral("  ")));
        QCOMPARE(work.value("kind"), QJsonValue(QStringLiteral("note")));
        QJsonObject script = work.value("script").toObject();
        QCOMPARE(script.value("title"), QJsonValue(QStringLiteral("团子的日常"))); // no titles: the title
        QCOMPARE(script.value("tags"), QJsonValue(QJsonArray{"a"}));
        // The first image is both the cover's photo and its url, so packImages, which goes by the
        // url, has a cover to send at once.
        QCOMPARE(script.value("cover").toObject(), (QJsonObject{{"url", "https://m/1.jpg"}, {"photo", "https://m/1.jpg"}}));
        // The first of the titles beats the topic. With no images the cover key is left out, while
        // "images" stays as an empty list.
        script = noteWorkBody(QStringLiteral("t"), {}, QJsonObject{{"titles", QJsonArray{"一", "二"}}}, {})
                     .value("script").toObject();
        QCOMPARE(script.value("title"), QJsonValue(QStringLiteral("一")));
        QVERIFY(!script.contains("cover"));
        QCOMPARE(script.value("images"), QJsonValue(QJsonArray{}));
    }

    void growthKeys()
    {
        const QList<MakeMaterial> four{mat("a", true), mat("b", false), mat("c", false), mat("d", true)};
        // Photos count as well as videos, and the given order is kept; the prefix marks the key as
        // an address.
        QCOMPARE(growthKeysOf(four), (QStringList{"url:a", "url:b", "url:c", "url:d"}));
        // Two materials are too few for a growth video, so no keys are returned instead of a short
        // list.
        QVERIFY(growthKeysOf(four.mid(0, 2)).isEmpty());
    }
};
MEWSTEAD_TEST(TestMakeRules)

#include "test_make_rules.moc"
