#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "tests/desktop/features/uploads/upload_fixture.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

using namespace mewstead::test;

namespace {
// One cat on the loopback service whose media lists are read and written whole.
struct CatOnServer {
    // The route handlers capture this, so the object has to stay alive at the same address while
    // the server may still call them.
    CatOnServer(LoopbackServer &server, qint64 id, int readDelayMs = 0)
    {
        const QString base = QStringLiteral("/api/admin/cats/") + QString::number(id);
        // The delay widens the time between reading a list and writing it back, which lets two
        // additions overlap.
        server.on("GET", "/api/admin/cats/detail/" + QString::number(id), [this, readDelayMs](const RecordedRequest &) {
            return Answer::json(QJsonObject{{"data", detail}}).delayed(readDelayMs);
        });
        // The posted list replaces the stored one entirely, as with the other two routes. An
        // addition based on an outdated read would therefore lose entries.
        server.on("POST", base + "/photos/add", [this](const RecordedRequest &r) {
            detail.insert("photos", r.jsonObject().value("photos"));
            ++writes;
            return Answer::json(QJsonObject{{"ok", true}});
        });
        // The list is posted under video_objects_json but read back as videos, and it arrives as
        // JSON text, not as an array.
        server.on("POST", base + "/videos/add", [this](const RecordedRequest &r) {
            detail.insert("videos", r.jsonObject().value("video_objects_json"));
            ++writes;
            return Answer::json(QJsonObject{{"ok", true}});
        });
        server.on("POST", base + "/gene_photos/add", [this](const RecordedRequest &r) {
            detail.insert("gene_photos", r.jsonObject().value("gene_photos"));
            ++writes;
            return Answer::json(QJsonObject{{"ok", true}});
        });
    }
    // Expects an array, the form the queue writes. While the stored value is absent or is text,
    // the result is empty.
    QStringList photos() const
    {
        QStringList out;
        for (const auto &v : detail.value("photos").toArray())
            out << v.toString();
        return out;
    }
    // Decodes the text form a second time; a missing value gives an empty array.
    QJsonArray videos() const { return QJsonDocument::fromJson(detail.value("videos").toString().toUtf8()).array(); }

    // The record served to the queue. Tests may fill it beforehand to give the cat existing media.
    QJsonObject detail;
    // Counts accepted changes over all three routes, so a test can show that nothing was written.
    int writes = 0;
};

// Creates the parent folders and sets the length without writing content, which keeps even the 40
// MB files below quick to make.
void touch(const QString &path, qint64 size = 1)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.resize(size);
}
} // namespace

class TestUploadTargets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void concurrentPhotoAdditionsKeepBoth()
    {
        UploadFixture f;
        auto queue = f.makeQueue();
        // With 80 ms per read, two unordered additions would both see an empty list, and the later
        // write would drop the earlier photo.
        CatOnServer cat(f.backend.server, 7, 80);
        // Both additions are started before either is awaited; awaiting the first here would hide
        // the overlap.
        auto a = queue->addCatPhoto(7, "https://c/a.jpg");
        auto b = queue->addCatPhoto(7, "https://c/b.jpg");
        QVERIFY(await(std::move(a)));
        QVERIFY(await(std::move(b)));
        QCOMPARE(cat.photos(), (QStringList{"https://c/a.jpg", "https://c/b.jpg"}));
        // An address already in the list returns false and writes nothing, so the count stays at
        // two.
        QVERIFY(!await(queue->addCatPhoto(7, "https://c/a.jpg")));
        QCOMPARE(cat.writes, 2);
    }

    void mediaListForms_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QStringList>("expected"); // empty: the update fails and writes nothing
        // Undefined stands for a key that is not there at all. This row and the four after it all
        // count as an empty list.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QStringList{"https://n"};
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QStringList{"https://n"};
        QTest::newRow("empty text") << QJsonValue(" ") << QStringList{"https://n"};
        QTest::newRow("null text") << QJsonValue("null") << QStringList{"https://n"};
        QTest::newRow("empty list text") << QJsonValue("[]") << QStringList{"https://n"};
        QTest::newRow("list text") << QJsonValue("[\"https://a\"]") << QStringList{"https://a", "https://n"};
        // An entry's address is taken from url or file_url. The bare number 3 has no address and
        // is dropped from the rewritten list.
        QTest::newRow("objects") << QJsonValue(QJsonArray{QJsonObject{{"url", "https://u"}}, QJsonObject{{"file_url", "https://f"}}, 3})
                                 << QStringList{"https://u", "https://f", "https://n"};
        // A null url does not count as an address, so file_url is used instead.
        QTest::newRow("object with a null url")
            << QJsonValue(QJsonArray{QJsonObject{{"url", QJsonValue()}, {"file_url", "https://f"}}})
            << QStringList{"https://f", "https://n"};
        // The closing bracket is missing. Treating this as an empty list would replace the photos
        // it held with the new one alone, so the update has to fail. The same goes for the map and
        // the number.
        QTest::newRow("undecodable text") << QJsonValue("[\"https://a\"") << QStringList{};
        QTest::newRow("a map") << QJsonValue(QJsonObject{{"a", 1}}) << QStringList{};
        QTest::newRow("a number") << QJsonValue(5) << QStringList{};
    }
    void mediaListForms()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QStringList, expected);
        UploadFixture f;
        auto queue = f.makeQueue();
        CatOnServer cat(f.backend.server, 8);
        // An undefined value is not inserted, so the key really is missing from the answer.
        if (!stored.isUndefined())
            cat.detail.insert("photos", stored);
        if (expected.isEmpty()) {
            // The count shows that the failure comes before the write, leaving the stored value as
            // it was.
            QVERIFY_THROWS_EXCEPTION(PlainException, await(queue->addCatPhoto(8, "https://n")));
            QCOMPARE(cat.writes, 0);
        } else {
            QVERIFY(await(queue->addCatPhoto(8, "https://n")));
            QCOMPARE(cat.photos(), expected);
        }
    }

    void videosAndBatches()
    {
        UploadFixture f;
        auto queue = f.makeQueue();
        CatOnServer cat(f.backend.server, 9);
        // A video without an address is refused before the cat is even read.
        QVERIFY(!await(queue->addCatVideo(9, QJsonObject{{"thumb_url", "x"}})));
        QCOMPARE(f.backend.server.count("/api/admin/cats/detail/9"), 0);

        // The video target appends every time; addCatVideo and the batch skip known addresses.
        const QString path = f.file("v.mp4", 2000);
        const UploadTaskPtr one = queue->enqueue("v.mp4", path, UploadTarget::catVideo(9, "团子"));
        QTRY_COMPARE(one->state, UploadState::done);
        const UploadTaskPtr two = queue->enqueue("v.mp4", path, UploadTarget::catVideo(9, "团子"));
        QTRY_COMPARE(two->state, UploadState::done);
        // The same file went through the target twice and gives two entries, because the target
        // does not look for duplicates.
        QCOMPARE(cat.videos().size(), 2);
        const QJsonObject entry = cat.videos().at(0).toObject();
        QCOMPARE(entry.value("file_name").toString(), "v.mp4");
        QCOMPARE(entry.value("file_size").toInteger(), 2000);
        // The thumbnail is not uploaded: its address is the video's own with a snapshot query
        // added.
        QCOMPARE(entry.value("thumb_url").toString(), *one->cosUrl + "?ci-process=snapshot&time=1&format=jpg");
        // The known address is recognized even though it is given as file_url.
        QVERIFY(!await(queue->addCatVideo(9, QJsonObject{{"file_url", *one->cosUrl}})));
        QCOMPARE(one->target.label, "→ 团子 的视频");

        // Of the photos, the repeated and the empty address drop out, leaving one. Of the videos,
        // the first is already stored and the second is new. That makes 1 + 1 = 2 added and three
        // videos in total.
        const int added = await(queue->addCatMediaBatch(9, {"https://p1", "https://p1", ""},
                                                        {QJsonObject{{"url", *one->cosUrl}}, QJsonObject{{"url", "https://v2"}}}));
        QCOMPARE(added, 2);
        QCOMPARE(cat.photos(), (QStringList{"https://p1"}));
        QCOMPARE(cat.videos().size(), 3);
        const int writes = cat.writes;
        // An empty batch returns 0 without writing the unchanged lists back.
        QCOMPARE(await(queue->addCatMediaBatch(9, {}, {})), 0);
        QCOMPARE(cat.writes, writes);
    }

    // A file that reached a cat's album tells the cat (its dossier, its row and its media wall read it
    // again); a photo the album already held tells nothing.
    void aFileInACatsAlbumTellsTheCat()
    {
        UploadFixture f;
        auto queue = f.makeQueue();
        CatOnServer cat(f.backend.server, 9);
        QSignalSpy told(&RecordChanges::instance(), &RecordChanges::changed);
        // The signal comes from one shared object and may report other records, so only changes of
        // kind cat with id 9 are counted.
        const auto toldCat = [&told] {
            int n = 0;
            for (const QList<QVariant> &c : told)
                n += c.at(0).toString() == RecordChanges::cat && c.at(1).toString() == u"9"_qs;
            return n;
        };
        const QString photo = f.file("p.jpg", 1200);
        const UploadTaskPtr one = queue->enqueue("p.jpg", photo, UploadTarget::catPhoto(9, "团子"));
        QTRY_COMPARE(one->state, UploadState::done);
        QCOMPARE(cat.photos().size(), 1);
        QCOMPARE(toldCat(), 1);
        // The same unchanged file gets its earlier address again, which the album already holds.
        // The task still ends as done, but no change is reported.
        const UploadTaskPtr again = queue->enqueue("p.jpg", photo, UploadTarget::catPhoto(9, "团子"));
        QTRY_COMPARE(again->state, UploadState::done);
        QCOMPARE(cat.photos().size(), 1);
        QCOMPARE(toldCat(), 1);
        const UploadTaskPtr video = queue->enqueue("v.mp4", f.file("v.mp4", 2000), UploadTarget::catVideo(9, "团子"));
        QTRY_COMPARE(video->state, UploadState::done);
        // One report for the first photo and one for the video; the repeated photo added none.
        QCOMPARE(toldCat(), 2);
    }

    void clipsAskForAnalysisOnlyWithoutVision()
    {
        UploadFixture f;
        auto queue = f.makeQueue();
        auto &server = f.backend.server;
        // The id 55 returned here has to reappear in the analysis request, which shows that the
        // two calls are linked.
        server.on("POST", "/api/admin/content/projects/p1/clips", Answer::json(QJsonObject{{"clip_id", 55}}));
        server.on("POST", "/api/agent/content/analyze-clip", Answer::json(QJsonObject{}));
        const QString path = f.file("c.mp4", 300);
        const UploadTaskPtr plain = queue->enqueue("c.mp4", path, UploadTarget::clip("p1", 3));
        QTRY_COMPARE(plain->state, UploadState::done);
        // The analysis request can arrive after the task is done, so the test waits for it before
        // reading it.
        QVERIFY(server.waitForPath("/api/agent/content/analyze-clip"));
        QCOMPARE(server.requestsTo("/api/agent/content/analyze-clip").last().jsonObject().value("clip_id").toInt(), 55);
        const QJsonObject clip = server.requestsTo("/api/admin/content/projects/p1/clips").last().jsonObject();
        QCOMPARE(clip.value("shot_no").toInt(), 3);
        QCOMPARE(clip.value("source").toString(), "desktop");
        QVERIFY(!clip.contains("vision"));

        const UploadTaskPtr seen = queue->enqueue("c.mp4", path, UploadTarget::clip("p1", 4, QJsonObject{{"tags", "cat"}}));
        QTRY_COMPARE(seen->state, UploadState::done);
        // A request that should not come cannot be waited for, so the test allows 100 ms for a
        // stray one before counting. The count of one is from the first clip.
        QTest::qWait(100);
        QCOMPARE(server.count("/api/agent/content/analyze-clip"), 1);
        QVERIFY(server.requestsTo("/api/admin/content/projects/p1/clips").last().jsonObject().contains("vision"));
    }

    void droppedFoldersAreExpandedWithinLimits()
    {
        TempHome home;
        // More files than the limit of 500, one folder deeper and with an upper-case extension, to
        // cover depth and case as well.
        for (int i = 0; i < 600; ++i)
            touch(home.path(QString("drop/many/sub/p%1.JPG").arg(i)));
        touch(home.path("drop/few/a.png"));
        touch(home.path("drop/few/notes.txt"));
        touch(home.path("drop/few/deeper/b.mov"));
        touch(home.path("outside/secret.png"));
        // One link to a file and one to a folder, both leading outside the dropped folder. Neither
        // may bring secret.png into the result, under its own name or as link.png.
        QFile::link(home.path("outside/secret.png"), home.path("drop/few/link.png"));
        QFile::link(home.path("outside"), home.path("drop/few/linkdir"));
        touch(home.path("drop/report.pdf"));

        // Files found inside a folder are filtered, so notes.txt is left out, while report.pdf was
        // dropped directly and is kept whatever its type.
        const PathNamePairs few = await(UploadCenter::expandDroppedPaths(
            {{home.path("drop/few"), "few"}, {home.path("drop/report.pdf"), "report.pdf"}}));
        QStringList names;
        for (const auto &p : few)
            names << p.second;
        // Sorted because the order in which a folder is read is not part of what is checked.
        names.sort();
        QCOMPARE(names, (QStringList{"a.png", "b.mov", "report.pdf"}));

        const PathNamePairs many = await(UploadCenter::expandDroppedPaths(
            {{home.path("drop/many"), "many"}, {home.path("drop/report.pdf"), "report.pdf"}}));
        // The folder alone fills the limit: 100 of its 600 files are left out, and so is
        // report.pdf, which comes after it. The last name therefore still ends in .JPG.
        QCOMPARE(many.size(), 500);
        QVERIFY(many.last().second.endsWith(".JPG"));
    }

    void droppingOnACatQueuesPhotosUpToThirtyMiB()
    {
        UploadFixture f;
        auto queue = f.makeQueue();
        CatOnServer cat(f.backend.server, 11);
        const QString dir = f.backend.home.path("drop");
        // Exactly 30 * 1,048,576 bytes, the largest photo accepted; the next file is one byte
        // larger. The 40,000,000-byte video shows that the limit does not apply to videos.
        touch(dir + "/limit.gif", 31'457'280);
        touch(dir + "/over.gif", 31'457'281);
        touch(dir + "/any.mkv", 40'000'000);
        touch(dir + "/doc.txt", 10);
        const auto [queued, skipped] = await(queue->enqueueForCat(
            11, "团子",
            {{dir + "/limit.gif", "limit.gif"}, {dir + "/over.gif", "over.gif"}, {dir + "/any.mkv", "any.mkv"},
             {dir + "/doc.txt", "doc.txt"}}));
        QCOMPARE(queued, 2);
        // The oversized photo and the text file, which is neither photo nor video.
        QCOMPARE(skipped, 2);
        QCOMPARE(queue->tasks().size(), 2);
        // The newest task comes first in the list, so last() is limit.gif, queued first, and
        // first() is any.mkv.
        QCOMPARE(queue->tasks().last()->target.kind, "cat_photo");
        QCOMPARE(queue->tasks().first()->target.kind, "cat_video");
        // Only the sorting is checked here, so the uploads are ended before the queue and its
        // server go away.
        for (const auto &t : queue->tasks())
            await(queue->cancel(t));
    }
};
// As with the queue tests, the moc output has to follow the class, because Q_OBJECT is used in a
// .cpp file.
MEWSTEAD_TEST(TestUploadTargets)
#include "test_upload_targets.moc"
