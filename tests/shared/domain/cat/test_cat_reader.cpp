/*
 * Feeds records to Cat::fromJson and checks the fields of the resulting cat. Most keys are
 * lenient: a value of the wrong kind gives a default or no value, sometimes with a console line.
 * Strict keys instead throw JsonTypeError and end the reading of the whole record. Tests that
 * expect output create a ConsoleLines before the read and then look for the start of each message.
 * Table tests take their rows from the slot of the same name ending in _data, and the last test
 * crosses a long list of keys with eight kinds of value.
 */
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/microchip.h"
#include "shared/domain/cat/cat.h"
#include "shared/domain/common/json_read.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/test_registry.h"

#include <QSet>
#include <QTest>

using namespace domain_test;

namespace {

// Neither address ends in .svg or lies under the icon path, so the placeholder filter for photos
// lets both through.
const QString kPhoto1 = QStringLiteral("https://cdn.mewstead.example/cats/1.jpg");
const QString kPhoto2 = QStringLiteral("https://cdn.mewstead.example/cats/2.jpg");

// Takes a whole record in the single-quoted form. No id is added, so `{}` really is a record
// without one.
Cat read(const char *json)
{
    return Cat::fromJson(jo(json));
}

// Reads `{"id": 1, <key>: <value>}`.
Cat readWith(const QString &key, const QJsonValue &value)
{
    QJsonObject o{{QStringLiteral("id"), 1}};
    // insert replaces an existing value, so passing "id" as the key would replace the 1 set above.
    o.insert(key, value);
    return Cat::fromJson(o);
}

} // namespace

class TestCatReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Pins the defaults of the reading side. Display flags start on, the neutered and breeding
    // flags start off, and the sale status follows from is_show being on.
    void recordWithOnlyAnId()
    {
        const Cat c = read("{'id': 12}");
        QCOMPARE(c.id, QStringLiteral("12"));
        QCOMPARE(c.name, QString());
        QCOMPARE(c.gender, CatGender::male);
        QCOMPARE(c.category, CatCategory::growing);
        QCOMPARE(c.saleStatus, SaleStatus::forSale);
        for (bool flag : {c.isShow, c.isShowPrice, c.isShowVaccination, c.isShowEvent, c.isShowDetail, c.isShowWeight,
                          c.isShowPedigree, c.isShowAge, c.isShowRetouchNote, c.isSelf, c.isEditable})
            QVERIFY(flag);
        QCOMPARE(c.sort, 999);
        QCOMPARE(c.status, CatStatus::active);
        QVERIFY(c.photos.isEmpty());
        // With neither photo nor thumbnail the male placeholder is used, because a missing sex
        // reads as male. The cover image then copies the thumbnail.
        QCOMPARE(c.thumb, Cat::placeholderIcon(CatGender::male));
        QCOMPARE(c.coverImage, c.thumb);
        QVERIFY(c.thumb->endsWith(QLatin1String("/mewstead-mini/icons/pet_cat_m.webp")));
        // Missing titles give no value at all, whereas missing photos give an empty list.
        QVERIFY(!c.titles);
        QCOMPARE(c.blood, CatBlood::none);
        QCOMPARE(c.bloodCode, 0);
        QVERIFY(!c.isNeutered && !c.isForBreeding);
        QVERIFY(c.levelTags.isEmpty());
        QVERIFY(!c.buyerInfo && !c.levelId && !c.father);
    }

    // A missing id becomes the text "null", not an empty string. Text ids are kept as they are,
    // and a fractional number keeps its fraction.
    void recordWithoutIdAndIdForms()
    {
        QCOMPARE(read("{}").id, QStringLiteral("null"));
        QCOMPARE(read("{'id': 'abc'}").id, QStringLiteral("abc"));
        QCOMPARE(read("{'id': 12.5}").id, QStringLiteral("12.5"));
    }

    // Three outcomes: 1 and 2 give male and female, other whole numbers give none, and a missing
    // or unreadable value gives male. Text is trimmed before it is read, so " 2 " is female.
    void sex_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<CatGender>("expected");
        // A null QString marks the row without the key. The next row is the text "null", which
        // parses to a JSON null.
        QTest::newRow("missing") << QString() << CatGender::male;
        QTest::newRow("null") << "null" << CatGender::male;
        QTest::newRow("word") << "\"boy\"" << CatGender::male;
        QTest::newRow("0") << "0" << CatGender::none;
        QTest::newRow("3") << "3" << CatGender::none;
        QTest::newRow("-1") << "-1" << CatGender::none;
        QTest::newRow("1") << "1" << CatGender::male;
        QTest::newRow("2") << "2" << CatGender::female;
        QTest::newRow("text 2") << "\" 2 \"" << CatGender::female;
        QTest::newRow("bool") << "true" << CatGender::male;
        // The 2 inside the list is not looked at, or the result would be female.
        QTest::newRow("list") << "[2]" << CatGender::male;
    }
    void sex()
    {
        QFETCH(QString, value);
        QFETCH(CatGender, expected);
        // isNull() separates the row without the key from the others, whose text is parsed as JSON
        // first.
        const Cat c = value.isNull() ? read("{'id': 1}") : readWith("sex", jv(value.toUtf8().constData()));
        QCOMPARE(c.gender, expected);
        // With no photo the thumbnail is the sex's placeholder.
        QCOMPARE(c.thumb, Cat::placeholderIcon(expected));
    }

    // The shared rule for flags that are on by default. Whole numbers are on for 1 and off for 0
    // or 2; text is trimmed and on for "1" but off for "true". Null, lists and maps leave the flag
    // on.
    void flagRule_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("null") << "null" << true;
        QTest::newRow("text 1") << "\"1\"" << true;
        QTest::newRow("text blank 1") << "\" 1\"" << true;
        QTest::newRow("text true") << "\"true\"" << false;
        QTest::newRow("text 0") << "\"0\"" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("1.0") << "1.0" << true;
        QTest::newRow("2") << "2" << false;
        // The fraction is not cut to 0, which would switch the flag off.
        QTest::newRow("0.5") << "0.5" << true;
        QTest::newRow("false") << "false" << false;
        QTest::newRow("true") << "true" << true;
        QTest::newRow("list") << "[]" << true;
        QTest::newRow("map") << "{}" << true;
    }
    void flagRule()
    {
        QFETCH(QString, value);
        QFETCH(bool, expected);
        const QJsonValue v = jv(value.toUtf8().constData());
        const Cat c = readWith("is_show", v);
        QCOMPARE(c.isShow, expected);
        // The sale status comes from is_show here: a hidden cat is notForSale, a shown one
        // forSale.
        QCOMPARE(c.saleStatus, expected ? SaleStatus::forSale : SaleStatus::notForSale);
        // The same value goes through three more flags, so a change to the rule for one of them
        // shows up here.
        QCOMPARE(readWith("is_show_retouch_note", v).isShowRetouchNote, expected);
        QCOMPARE(readWith("is_self", v).isSelf, expected);
        QCOMPARE(readWith("is_editable", v).isEditable, expected);
    }

    // Stricter than the rule for display flags: without a value the answer is false. Text "true"
    // counts in capitals too, but "yes" doesn't.
    void neutered_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("expected");
        QTest::newRow("TRUE") << "{'is_neutered': 'TRUE'}" << true;
        QTest::newRow("yes") << "{'is_neutered': 'yes'}" << false;
        QTest::newRow("text 1") << "{'is_neutered': '1'}" << true;
        QTest::newRow("1") << "{'is_neutered': 1}" << true;
        QTest::newRow("2") << "{'is_neutered': 2}" << false;
        QTest::newRow("bool") << "{'is_neutered': true}" << true;
        // "sterilization" is consulted when is_neutered is null. A set value wins even when it is
        // 0, as the next row shows.
        QTest::newRow("null falls back") << "{'is_neutered': null, 'sterilization': 1}" << true;
        QTest::newRow("set wins") << "{'is_neutered': 0, 'sterilization': 1}" << false;
        QTest::newRow("missing") << "{}" << false;
        // Cutting 1.5 to 1 would give true, so a fraction is not treated as a whole number.
        QTest::newRow("real") << "{'is_neutered': 1.5}" << false;
    }
    void neutered()
    {
        QFETCH(QString, json);
        QFETCH(bool, expected);
        QCOMPARE(Cat::fromJson(jo(json.toUtf8().constData())).isNeutered, expected);
    }

    void birthday()
    {
        // A whole number in "birthday" is a CalendarDate code, so the test encodes the day instead
        // of writing the number out.
        const qint64 code = *CalendarDate::encode(QDate(2023, 5, 6));
        QCOMPARE(readWith("birthday", code).birthday, QDate(2023, 5, 6));
        QCOMPARE(read("{'birthday': '2024-01-02'}").birthday, QDate(2024, 1, 2));
        // A set birthday of 0 or blank hides "birth_date".
        QVERIFY(!read("{'birthday': 0, 'birth_date': '2023-01-01'}").birthday);
        QVERIFY(!read("{'birthday': '  ', 'birth_date': '2023-01-01'}").birthday);
        // A birthday of another kind falls back to "birth_date".
        QCOMPARE(read("{'birthday': 1.5, 'birth_date': '2023-01-01'}").birthday, QDate(2023, 1, 1));
        // The time of day is dropped without moving the date: 23:30 on 1 January stays 1 January.
        QCOMPARE(read("{'birth_date': '2023-01-01T23:30:00'}").birthday, QDate(2023, 1, 1));
        // Text that is no date gives no birthday but doesn't fail the record, unlike the number
        // two checks below.
        QVERIFY(!read("{'birth_date': 'soon'}").birthday);
        // "birth_date" is strict when it is consulted, ignored otherwise.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, read("{'birth_date': 20230101}"));
        QCOMPARE(read("{'birthday': '2024-01-02', 'birth_date': 5}").birthday, QDate(2024, 1, 2));
    }

    // Minutes within one day, from 0 to 1439; 24 * 60 = 1440 is already outside and gives no
    // value. Fractions are cut, not rounded, so 90.9 becomes 90. Numeric text is accepted.
    void birthMinutes_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("expected"); // -1: none
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("1439") << "1439" << 1439;
        QTest::newRow("1440") << "1440" << -1;
        QTest::newRow("-1") << "-1" << -1;
        QTest::newRow("real") << "90.9" << 90;
        QTest::newRow("text") << "\"75\"" << 75;
        QTest::newRow("null") << "null" << -1;
        QTest::newRow("word") << "\"noon\"" << -1;
    }
    void birthMinutes()
    {
        QFETCH(QString, value);
        QFETCH(int, expected);
        const auto m = readWith("birth_minutes", jv(value.toUtf8().constData())).birthMinutes;
        QCOMPARE(m.value_or(-1), expected);
    }

    void deathTime()
    {
        // A small number is taken as seconds: 1700000000 becomes 1700000000000 ms. 10000000000 is
        // already taken as milliseconds, so the switch lies between these two values. Digits given
        // as text follow the same rule.
        QCOMPARE(read("{'deceased_at': 1700000000}").deceasedAt->toMSecsSinceEpoch(), 1'700'000'000'000);
        QCOMPARE(read("{'deceased_at': 10000000000}").deceasedAt->toMSecsSinceEpoch(), 10'000'000'000);
        QCOMPARE(read("{'deceased_at': '1700000000'}").deceasedAt->toMSecsSinceEpoch(), 1'700'000'000'000);
        const Cat iso = read("{'deceased_at': '2024-03-05T10:00:00Z'}");
        // The Z is honoured, so the moments are compared in UTC and the local zone plays no part.
        QCOMPARE(iso.deceasedAt->toMSecsSinceEpoch(), QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch());
        // The record has no status key here; a time of death alone makes the cat deceased.
        QCOMPARE(iso.status, CatStatus::deceased);
        // 0 stands for no death, as a number or as text, and the status stays active.
        const Cat zero = read("{'deceased_at': 0}");
        QVERIFY(!zero.deceasedAt);
        QCOMPARE(zero.status, CatStatus::active);
        QVERIFY(!read("{'deceased_at': '0'}").deceasedAt);
        // A fractional number is dropped, not cut to whole seconds.
        QVERIFY(!read("{'deceased_at': 1500000000.5}").deceasedAt);
        // Beyond the range of dates the record fails.
        ConsoleLines console;
        // Too large a time is an error, not a missing value: JsonRangeError leaves fromJson and no
        // cat is made. The type differs from the JsonTypeError of the strict keys.
        QVERIFY_THROWS_EXCEPTION(JsonRangeError, read("{'id': 4, 'deceased_at': 9000000000000000}"));
        QVERIFY_THROWS_EXCEPTION(JsonRangeError, read("{'id': 4, 'sold_at': 9000000000000000}"));
        // Two failing reads, two lines, both naming the id of the cat. The console object has to
        // exist before the reads.
        QCOMPARE(console.starting(QStringLiteral("Error in Cat.fromJson for cat 4: ")).size(), 2);
    }

    void saleDate()
    {
        QCOMPARE(read("{'sold_at': 1700000000000}").saleDate->toMSecsSinceEpoch(), 1'700'000'000'000);
        // No seconds rule for the sale time.
        QCOMPARE(read("{'sold_at': '1700000000'}").saleDate->toMSecsSinceEpoch(), 1'700'000'000);
        QVERIFY(!read("{'sold_at': 0}").saleDate);
        // Date text is not accepted for the sale time, although the time of death accepts it.
        QVERIFY(!read("{'sold_at': '2024-01-01'}").saleDate);
    }

    // The accepted shapes of "photos", with the addresses expected from each in their original
    // order.
    void photosInEveryForm_data()
    {
        QTest::addColumn<QString>("photos");
        QTest::addColumn<QStringList>("expected");
        const QStringList both{kPhoto1, kPhoto2};
        QTest::newRow("texts") << QString("[\"%1\", \"%2\"]").arg(kPhoto1, kPhoto2) << both;
        // Inner lists are flattened into one list.
        QTest::newRow("nested lists") << QString("[[\"%1\"], [\"%2\"]]").arg(kPhoto1, kPhoto2) << both;
        QTest::newRow("objects") << QString("[{'url': '%1'}, {'file_url': '%2'}]").arg(kPhoto1, kPhoto2) << both;
        // Objects without a known address key, numbers and nulls are skipped without failing the
        // record.
        QTest::newRow("preview") << QString("[{'preview': '%1'}, {'x': 1}, 7, null]").arg(kPhoto1) << QStringList{kPhoto1};
        // Four entries go: empty text, blanks, an .svg address even with a query behind it, and an
        // address under the icon path. The real photo on the same host stays.
        QTest::newRow("placeholders dropped")
            << QString("['', '  ', 'https://x/a.svg?v=1', 'https://cdn.mewstead.example/mewstead-mini/icons/pet_cat_f.webp', '%1']")
                   .arg(kPhoto1)
            << QStringList{kPhoto1};
        // The backticks become the quotes of the inner JSON, so the reader receives one string and
        // has to parse it again.
        QTest::newRow("json text") << QString("'[{`url`: `%1`}]'").arg(kPhoto1) << QStringList{kPhoto1};
        QTest::newRow("json text nested") << QString("'[[`%1`], `%2`]'").arg(kPhoto1, kPhoto2) << both;
        // Parsing succeeds here, but the outer value must be a list; the url inside the map is not
        // used.
        QTest::newRow("json text of a map") << "'{`url`: `x`}'" << QStringList{};
        QTest::newRow("number") << "5" << QStringList{};
    }
    void photosInEveryForm()
    {
        QFETCH(QString, photos);
        QFETCH(QStringList, expected);
        const Cat c = readWith("photos", jv(photos.toUtf8().constData()));
        QCOMPARE(c.photos, expected);
        // The thumbnail is derived after filtering: the first photo that is left, or the male
        // placeholder when none is.
        QCOMPARE(*c.thumb, expected.isEmpty() ? Cat::placeholderIcon(CatGender::male) : expected.first());
    }

    // Unparsable photo text costs the photos and one console line, but the record is still read.
    void photosTextThatIsNotJson()
    {
        ConsoleLines console;
        const Cat c = read("{'photos': 'not json'}");
        QVERIFY(c.photos.isEmpty());
        QCOMPARE(console.starting(QStringLiteral("❌ JSON解析失败: ")).size(), 1);
        QCOMPARE(*c.thumb, Cat::placeholderIcon(CatGender::male));
        // A real thumbnail stays.
        const Cat withThumb = Cat::fromJson(QJsonObject{{"photos", "oops"}, {"thumb", kPhoto2}});
        QCOMPARE(*withThumb.thumb, kPhoto2);
        // A placeholder thumbnail gives way to the first photo.
        const Cat placeholder = Cat::fromJson(
            QJsonObject{{"photos", QJsonArray{kPhoto1}}, {"thumb", "https://x/mewstead-mini/icons/pet_cat_m.webp"}});
        QCOMPARE(*placeholder.thumb, kPhoto1);
    }

    // An empty text counts as a set cover and is kept. A value that isn't text falls back to the
    // thumbnail.
    void coverImage()
    {
        QCOMPARE(*read("{'cover_image': ''}").coverImage, QString());
        QCOMPARE(*Cat::fromJson(QJsonObject{{"thumb", kPhoto1}, {"cover_image", 3}}).coverImage, kPhoto1);
    }

    // A photo gets a live video when is_live_photo is the boolean true and the video address isn't
    // empty. The second entry fails because its flag is the number 1, the third because its
    // address is empty. All three remain in photos, including the repeated address.
    void livePhotos()
    {
        const QJsonArray photos{
            QJsonObject{{"url", kPhoto1}, {"is_live_photo", true}, {"live_video_url", "https://v/1.mov"}},
            QJsonObject{{"url", kPhoto2}, {"is_live_photo", 1}, {"live_video_url", "https://v/2.mov"}},
            QJsonObject{{"url", kPhoto2}, {"is_live_photo", true}, {"live_video_url", ""}},
        };
        const Cat c = Cat::fromJson(QJsonObject{{"photos", photos}});
        QCOMPARE(c.photos, (QStringList{kPhoto1, kPhoto2, kPhoto2}));
        QCOMPARE(c.livePhotoVideos, (QMap<QString, QString>{{kPhoto1, "https://v/1.mov"}}));
        // The same list as JSON text gives the same entry, so both forms have to go through the
        // live photo rule.
        QVERIFY(Cat::fromJson(QJsonObject{{"photos", jsonread::encode(photos)}}).livePhotoVideos.contains(kPhoto1));
        QVERIFY(read("{'photos': '[oops'}").livePhotoVideos.isEmpty());
    }

    void videos()
    {
        const Cat c = read("{'videos': ["
            " {'file_url': 'https://v/1.mp4', 'thumbUrl': 'https://v/1.jpg'},"
            " {'url': 'ftp://v/2.mp4'}, {'url': ' https://v/3.mp4'}, {'url': '   '}, null, 5,"
            " 'https://v/4.mp4', {'preview': 'http://v/5.mp4', 'thumbnail': 'https://v/5.jpg'}]}");
        QCOMPARE(c.videos.size(), 3);
        // Whichever key the input used, such as file_url or thumbUrl, the stored map has url and
        // thumb_url.
        QCOMPARE(c.videos[0], jo("{'url': 'https://v/1.mp4', 'thumb_url': 'https://v/1.jpg'}"));
        // A bare address becomes a map too, with an empty poster instead of a missing key.
        QCOMPARE(c.videos[1], jo("{'url': 'https://v/4.mp4', 'thumb_url': ''}"));
        QCOMPARE(c.videos[2], jo("{'url': 'http://v/5.mp4', 'thumb_url': 'https://v/5.jpg'}"));

        QCOMPARE(read("{'videos': '[`https://v/1.mp4`]'}").videos.size(), 1);
        QVERIFY(read("{'videos': ''}").videos.isEmpty());
        ConsoleLines console;
        QVERIFY(read("{'videos': '{nope'}").videos.isEmpty());
        QCOMPARE(console.starting(QStringLiteral("❌ 视频列表JSON解码失败: ")).size(), 1);
    }

    void documents()
    {
        ConsoleLines console;
        // Gene photos take objects and bare addresses mixed in one list and drop the empty one. A
        // .pdf address is kept.
        QCOMPARE(read("{'gene_photos': '[{`url`: `https://d/1.pdf`}, ``, `https://d/2.png`]'}").genePhotos,
                 (QStringList{"https://d/1.pdf", "https://d/2.png"}));
        QVERIFY(read("{'gene_photos': 'x'}").genePhotos.isEmpty());
        QCOMPARE(console.starting(QStringLiteral("❌ 基因照片列表JSON解码失败: ")).size(), 1);

        // The .svg address stays here, as certificates don't go through the placeholder filter
        // used for photos.
        QCOMPARE(read("{'pedigree_cert_url': [{'url': 'https://d/c.jpg'}, 'https://d/c.svg']}").pedigreeCertPhotos,
                 (QStringList{"https://d/c.jpg", "https://d/c.svg"}));
        QVERIFY(read("{'pedigree_cert_url': 'broken'}").pedigreeCertPhotos.isEmpty());
        QCOMPARE(console.starting(QStringLiteral("❌ 血统证书JSON解析失败: ")).size(), 1);
        // A certificate address of the wrong kind costs the list only.
        const Cat c = read("{'name': '花花', 'pedigree_cert_url': [{'url': 5}]}");
        QVERIFY(c.pedigreeCertPhotos.isEmpty());
        QCOMPARE(c.name, QStringLiteral("花花"));
        // This message differs from the one for unparsable text above. Here the list was readable,
        // but one of its addresses was a number.
        QCOMPARE(console.starting(QStringLiteral("❌ pedigreeCertPhotos字段解析失败: ")).size(), 1);
    }

    // The third column separates no value from an empty list: absent and null give no value, while
    // blank text, "[]" or a map give a list with nothing in it.
    void titles_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("present");
        QTest::newRow("absent") << "{}" << QStringList{} << false;
        QTest::newRow("null") << "{'titles': null}" << QStringList{} << false;
        // Text is split at the full-width comma and the middle dot, and the outer blanks go.
        QTest::newRow("separated text") << "{'titles': ' 冠军，大师·优秀 '}" << QStringList{"冠军", "大师", "优秀"} << true;
        // The ASCII comma and runs of blanks separate too, and the gaps between them leave no
        // empty titles.
        QTest::newRow("comma and blanks") << "{'titles': 'GC, RW  SGC'}" << QStringList{"GC", "RW", "SGC"} << true;
        // Text that holds a JSON list is parsed instead of split. The blank entry is dropped and
        // the number 3 becomes "3".
        QTest::newRow("json list text") << "{'titles': '[`GC`, ` `, 3]'}" << QStringList{"GC", "3"} << true;
        QTest::newRow("empty json list") << "{'titles': '[]'}" << QStringList{} << true;
        QTest::newRow("blank") << "{'titles': '  '}" << QStringList{} << true;
        // "12" is valid JSON but no list, so it gives an empty list and not a title "12".
        QTest::newRow("json of a number") << "{'titles': '12'}" << QStringList{} << true;
        QTest::newRow("list") << "{'titles': [' GC ', null, '', 4.5]}" << QStringList{"GC", "4.5"} << true;
        QTest::newRow("map") << "{'titles': {'a': 1}}" << QStringList{} << true;
    }
    void titles()
    {
        QFETCH(QString, json);
        QFETCH(QStringList, expected);
        QFETCH(bool, present);
        const auto t = Cat::fromJson(jo(json.toUtf8().constData())).titles;
        QCOMPARE(t.has_value(), present);
        // The optional may be dereferenced only when it holds a value; the comparison above has
        // already returned if presence is wrong.
        if (present)
            QCOMPARE(*t, expected);
    }

    // blood is the known group, while bloodCode keeps the number behind it. Code 12 has no group
    // of its own but survives as a code, and 2.5 is cut to 2 for the code yet gives no group.
    void blood_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<CatBlood>("blood");
        QTest::addColumn<qint64>("code");
        QTest::newRow("2") << "2" << CatBlood::b << qint64(2);
        QTest::newRow("text 3") << "\"3\"" << CatBlood::ab << qint64(3);
        QTest::newRow("12") << "12" << CatBlood::none << qint64(12);
        QTest::newRow("real") << "2.5" << CatBlood::none << qint64(2);
        QTest::newRow("word") << "\"A\"" << CatBlood::none << qint64(0);
        QTest::newRow("null") << "null" << CatBlood::none << qint64(0);
    }
    void blood()
    {
        QFETCH(QString, value);
        QFETCH(CatBlood, blood);
        QFETCH(qint64, code);
        const Cat c = readWith("blood", jv(value.toUtf8().constData()));
        QCOMPARE(c.blood, blood);
        QCOMPARE(c.bloodCode, code);
    }

    // The category sets isForBreeding as well: 2 and 3 switch it on, 5 does not. An unknown number
    // such as 6 falls back to growing.
    void categoryAndBreeding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<CatCategory>("category");
        QTest::addColumn<bool>("breeding");
        QTest::newRow("2") << "2" << CatCategory::worked << true;
        QTest::newRow("text 3") << "\"3\"" << CatCategory::reserved << true;
        QTest::newRow("5") << "5" << CatCategory::sold << false;
        QTest::newRow("6") << "6" << CatCategory::growing << false;
        // 2.5 matches no category but still counts as breeding, so the two fields don't share one
        // conversion.
        QTest::newRow("real 2.5") << "2.5" << CatCategory::growing << true;
        QTest::newRow("list") << "[2]" << CatCategory::growing << false;
    }
    void categoryAndBreeding()
    {
        QFETCH(QString, value);
        QFETCH(CatCategory, category);
        QFETCH(bool, breeding);
        const Cat c = readWith("category", jv(value.toUtf8().constData()));
        QCOMPARE(c.category, category);
        QCOMPARE(c.isForBreeding, breeding);
    }

    // The category decides which key is tried first: sold_price for a sold cat (5), price for the
    // others. The second key is used when the first gives nothing.
    void salePrice_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<double>("expected"); // -1: none
        // Currency marks and thousands separators are removed before parsing, so this text becomes
        // 1234. The next row does the same with full-width marks and a blank.
        QTest::newRow("sold text with marks") << "{'category': 5, 'sold_price': '¥1,234元'}" << 1234.0;
        QTest::newRow("sold full-width") << "{'category': 5, 'sold_price': '￥ 2，500.5'}" << 2500.5;
        // A sold price of 0 counts as not set, so 800 is taken from price.
        QTest::newRow("sold 0 takes price") << "{'category': 5, 'sold_price': 0, 'price': 800}" << 800.0;
        QTest::newRow("not sold prefers price") << "{'category': 2, 'sold_price': 900, 'price': '700'}" << 700.0;
        QTest::newRow("no price takes sold") << "{'category': 2, 'sold_price': 500}" << 500.0;
        QTest::newRow("sold wins when sold") << "{'category': 5, 'sold_price': 900, 'price': 700}" << 900.0;
        QTest::newRow("none") << "{'category': 5}" << -1.0;
        QTest::newRow("price word") << "{'price': '贵'}" << -1.0;
    }
    void salePrice()
    {
        QFETCH(QString, json);
        QFETCH(double, expected);
        const auto p = Cat::fromJson(jo(json.toUtf8().constData())).salePrice;
        QCOMPARE(p.value_or(-1), expected);
    }

    // Unreadable text in sold_price doesn't fall back to price: the 300 is ignored, one line is
    // logged and the other fields are still read. This differs from a sold price of 0.
    void salePriceThatIsNoNumber()
    {
        ConsoleLines console;
        const Cat c = read("{'name': '豆豆', 'category': 5, 'sold_price': '面议', 'price': 300}");
        QVERIFY(!c.salePrice);
        QCOMPARE(c.name, QStringLiteral("豆豆"));
        QCOMPARE(console.starting(QStringLiteral("❌ salePrice字段解析失败: ")).size(), 1);
    }

    // price and base_price are kept as text, untrimmed, and numbers are turned into text. weight
    // is parsed into a number instead, and a word gives no weight.
    void priceTexts()
    {
        QCOMPARE(read("{'price': 12}").price, QStringLiteral("12"));
        QCOMPARE(read("{'price': 12.5}").price, QStringLiteral("12.5"));
        QCOMPARE(read("{'price': ' 12 '}").price, QStringLiteral(" 12 "));
        QVERIFY(!read("{'price': [12]}").price);
        QCOMPARE(read("{'base_price': 99}").basePrice, QStringLiteral("99"));
        QCOMPARE(read("{'weight': '3500.5'}").weight, 3500.5);
        QVERIFY(!read("{'weight': 'heavy'}").weight);
    }

    void parents()
    {
        // The word null as text means no parent, with or without its own JSON quotes.
        QVERIFY(!read("{'father': 'null'}").father);
        QVERIFY(!read("{'father': '`null`'}").father);
        // A parent may come as JSON text. Its thumb becomes its one photo, and a numeric color is
        // turned into "7", although the same key is strict on the cat itself.
        const Cat c = read("{'father': '{`id`: 3, `sex`: 2, `thumb`: `https://p/3.jpg`, `color`: 7}'}");
        QVERIFY(c.father);
        QCOMPARE(c.father->id, QStringLiteral("3"));
        QCOMPARE(c.father->gender, CatGender::female);
        QCOMPARE(c.father->photos, QStringList{"https://p/3.jpg"});
        QCOMPARE(c.father->color, QStringLiteral("7"));
        const Cat m = read("{'mother': {'name': '妈妈', 'sex': '2'}, 'visual_father': {'id': 'x9'}}");
        QCOMPARE(m.mother->name, QStringLiteral("妈妈"));
        // A parent without an id gets an empty id, not the text "null" that a record without one
        // gets.
        QCOMPARE(m.mother->id, QString());
        // For a parent the text "2" is not read as a sex and the default male applies, while the
        // cat's own sex accepts such text.
        QCOMPARE(m.mother->gender, CatGender::male);
        QVERIFY(m.mother->photos.isEmpty());
        QCOMPARE(m.visualFather->id, QStringLiteral("x9"));
        QVERIFY(!read("{'father': [1]}").father);

        ConsoleLines console;
        QVERIFY(!read("{'father': '{broken'}").father);
        QCOMPARE(console.starting(QStringLiteral("❌ 解析父母JSON字符串失败: ")).size(), 1);
        // A failure inside a parent is caught and logged: the mother is lost, the cat and its name
        // remain. Unparsable text above gives a different message.
        const Cat bad = read("{'name': '小白', 'mother': {'name': 5}}");
        QVERIFY(!bad.mother);
        QCOMPARE(bad.name, QStringLiteral("小白"));
        QCOMPARE(console.starting(QStringLiteral("❌ 创建父母Cat对象失败: ")).size(), 1);
    }

    // The number 0 means no parent, but the text "0" is kept as an id. Other numbers are turned
    // into text.
    void parentIds()
    {
        QVERIFY(!read("{'father_id': 0}").fatherId);
        QCOMPARE(read("{'father_id': '0'}").fatherId, QStringLiteral("0"));
        QCOMPARE(read("{'mother_id': 12}").motherId, QStringLiteral("12"));
        QVERIFY(!read("{'mother_id': null}").motherId);
        QCOMPARE(read("{'source_cat_id': 7, 'source_merchant_id': 'm2'}").sourceMerchantId, QStringLiteral("m2"));
    }

    void level()
    {
        // Plain text becomes a level with id "0" and the text as both name and description; code
        // and times stay unset.
        const Cat t = read("{'level': '种公'}");
        QCOMPARE(t.level->id, QStringLiteral("0"));
        QCOMPARE(t.level->name, QStringLiteral("种公"));
        QCOMPARE(t.level->description, QStringLiteral("种公"));
        QVERIFY(!t.level->code && !t.level->createdAt);
        // In a map the numeric text "3" is accepted for sort and the number 1 for is_hidden.
        const Cat o = read("{'level': {'id': 4, 'name': 'A', 'sort': '3', 'is_hidden': 1,"
                                          " 'created_at': '2024-03-05T10:00:00'}}");
        QCOMPARE(o.level->id, QStringLiteral("4"));
        QCOMPARE(o.level->sort, 3);
        QVERIFY(o.level->isHidden);
        QCOMPARE(*o.level->createdAt, QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        // CatLevel::fromJson throws on a wrong kind, as the last line shows, but when a cat is
        // read a bad level just leaves the cat without one.
        QVERIFY(!read("{'level': {'name': 3}}").level);
        QVERIFY(!read("{'level': 3}").level);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, CatLevel::fromJson(jo("{'code': 1}")));
    }

    // Ids and names are collected separately, so the two lists may differ in length and must not
    // be paired by index. Here the first entry gives the one id, while names come from the first
    // and third; null, 8.5 and the empty name add nothing.
    void tagsFromOneKey()
    {
        const char *tags = "[{'id': '7', 'name': '亲人'}, {'id': null, 'name': ''}, {'name': '活泼'}, {'id': 8.5}, 3]";
        const Cat c = readWith("tags", jv(tags));
        QCOMPARE(c.tagIds, QList<qint64>{7});
        QCOMPARE(c.tags, (QStringList{"亲人", "活泼"}));
        const Cat text = readWith("tags", jsonText(tags));
        QCOMPARE(text.tagIds, QList<qint64>{7});
        QCOMPARE(text.tags, (QStringList{"亲人", "活泼"}));

        ConsoleLines console;
        const Cat broken = read("{'tags': '[{'}");
        QVERIFY(broken.tags.isEmpty() && broken.tagIds.isEmpty());
        // Broken text gives two messages, one for the ids and one for the names, and leaves both
        // lists empty.
        QCOMPARE(console.starting(QStringLiteral("⚠️ 解析标签ID失败: ")).size(), 1);
        QCOMPARE(console.starting(QStringLiteral("⚠️ 解析标签名称失败: ")).size(), 1);
        // One key feeds two fields: levelId keeps the text "5" and tag the number 5.
        QCOMPARE(read("{'tag': '5'}").levelId, QStringLiteral("5"));
        QCOMPARE(read("{'tag': '5'}").tag, 5);
    }

    void microchip()
    {
        // MicrochipSupport keeps its state outside the cat. The reset must come before the read,
        // so that earlier tests don't decide the supported() check below.
        MicrochipSupport::resetForTests();
        const Cat c = read("{'microchip_no': '  900123456789012 ', 'microchip_at': '2024-01-02', 'microchip_history': '[{`microchip_no`: 123456789 , `implanted_at`: `2023-01-01`}, {`microchip_no`: ``}, 5]'}");
        QVERIFY(MicrochipSupport::supported());
        QCOMPARE(c.microchipNo, QStringLiteral("900123456789012"));
        QCOMPARE(c.microchipAt, QDate(2024, 1, 2));
        // Of three history entries one is left: the one with an empty number and the bare 5 are
        // dropped.
        QCOMPARE(c.microchipHistory.size(), 1);
        // History entries accept a number and turn it into text, whereas a numeric microchip_no on
        // the cat itself gives no value, as checked below.
        QCOMPARE(c.microchipHistory[0].microchipNo, QStringLiteral("123456789"));
        QCOMPARE(c.microchipHistory[0].implantedAt, QDate(2023, 1, 1));
        QVERIFY(!read("{'microchip_no': '   '}").microchipNo);
        QVERIFY(!read("{'microchip_no': 900}").microchipNo);
        const auto padded = MicrochipHistoryEntry::listFrom(jv("[{'microchip_no': '  A1 '}]"));
        QCOMPARE(padded.size(), 1);
        QCOMPARE(padded[0].microchipNo, QStringLiteral("A1"));
        // Neither unparsable text nor a single map outside a list throws; both give an empty
        // history.
        QVERIFY(MicrochipHistoryEntry::listFrom(jv("'not json'")).isEmpty());
        QVERIFY(MicrochipHistoryEntry::listFrom(jv("{'microchip_no': 'A1'}")).isEmpty());
    }

    void caretakerAndDays()
    {
        // 1704038400000 ms is 16:00 UTC on 31 December 2023, which is midnight of 1 January at
        // UTC+8. The expected date is therefore not the UTC day. The caretaker id is cut from 12.7
        // to 12.
        const Cat c = read("{'caretaker_id': 12.7, 'caretaker_name': '  阿明 ', 'last_production_date': '1704038400000'}");
        QCOMPARE(c.caretakerId, 12);
        QCOMPARE(c.caretakerName, QStringLiteral("阿明"));
        QCOMPARE(c.lastProductionDate, QDate(2024, 1, 1));
        QVERIFY(!read("{'caretaker_name': '   '}").caretakerName);
        // The caretaker id takes numbers only: even numeric text ends the reading, unlike most
        // number keys in these tests.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, read("{'caretaker_id': '12'}"));
    }

    // Each text key in the loop gets a number and a list, both of which must throw. The rows after
    // it cover the numeric key and addresses inside lists.
    void strictKeyEndsTheReading_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        for (const char *key : {"name", "variety", "color", "registered_name", "thumb", "buyer_province", "buyer_city",
                                "external_mewstead_name", "external_mewstead_info", "cat_no", "deceased_reason",
                                "user_name", "caretaker_name"}) {
            QTest::newRow(key) << key << "12";
            // The joined name is a temporary that lives to the end of the statement, long enough
            // for newRow to copy it.
            QTest::newRow(QByteArray(QByteArray(key) + " list").constData()) << key << "[\"a\"]";
        }
        QTest::newRow("caretaker_id") << "caretaker_id" << "\"7\"";
        // An address of the wrong kind fails the whole record for photos, gene photos and videos,
        // also when the list came as text. For certificates it costs just the list.
        QTest::newRow("photo url") << "photos" << "[{'url': 5}]";
        QTest::newRow("photo in text") << "photos" << "'[{`file_url`: true}]'";
        QTest::newRow("gene photo url") << "gene_photos" << "[{'preview': []}]";
        QTest::newRow("video url") << "videos" << "[{'url': 1}]";
        QTest::newRow("video poster") << "videos" << "[{'url': 'https://v/1.mp4', 'thumb_url': 2}]";
        QTest::newRow("live video url") << "photos" << "[{'url': 'https://p/1.jpg', 'live_video_url': 3}]";
    }
    void strictKeyEndsTheReading()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QJsonObject o{{"id", 77}, {"name", "花花"}};
        // insert replaces the valid name above when "name" is the key under test.
        o.insert(key, jv(value.toUtf8().constData()));
        ConsoleLines console;
        // The error is logged and still reaches the caller, so nobody gets a half-read cat.
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, Cat::fromJson(o));
        const QStringList lines = console.lines();
        // Exactly two lines: the first names the cat by id, the second shows the record. Any
        // further output during the read fails the test.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(QStringLiteral("Error in Cat.fromJson for cat 77: ")), qPrintable(lines[0]));
        QVERIFY(lines[1].startsWith(QStringLiteral("Problematic JSON: {")));
    }

    // For strict keys null means not set, so it gives no value, or an empty text for name, and the
    // reading goes on to later keys.
    void strictKeysAcceptNull()
    {
        const Cat c = read("{'name': null, 'variety': null, 'thumb': null, 'caretaker_id': null, 'cat_no': 'C-1'}");
        QCOMPARE(c.name, QString());
        QVERIFY(!c.variety && !c.caretakerId);
        QCOMPARE(c.catNo, QStringLiteral("C-1"));
    }

    // Every key fed every kind of value: only the strict keys fail, and every
    // other key leaves the record readable.
    void everyKeyEveryKind()
    {
        // The keys that must be text or null. birth_date belongs here because these records have
        // no "birthday", so it is always consulted.
        const QSet<QString> strictText{"name", "variety", "color", "registered_name", "thumb", "buyer_province",
                                       "buyer_city", "external_mewstead_name", "external_mewstead_info", "cat_no",
                                       "deceased_reason", "user_name", "caretaker_name", "birth_date"};
        const QStringList keys{
            "id", "name", "variety", "variety_type", "sex", "birthday", "birth_date", "birth_minutes", "color",
            "registered_name", "titles", "blood", "photos", "videos", "gene_photos", "thumb", "cover_image", "level",
            "is_neutered", "sterilization", "father_id", "mother_id", "father", "mother", "visual_father", "weight",
            "introduce", "tags", "tag", "category", "is_show", "sold_price", "price", "sold_at", "buyer_province",
            "buyer_city", "base_price", "sort", "is_show_price", "is_show_vaccination", "is_show_event",
            "is_show_detail", "is_show_weight", "is_show_pedigree", "is_show_age", "is_show_retouch_note",
            "pedigree_cert_url", "is_self", "data_source", "source_cat_id", "source_merchant_id", "is_editable",
            "external_mewstead_name", "external_mewstead_info", "cat_no", "deceased_at", "deceased_reason",
            "user_name", "caretaker_id", "caretaker_name", "last_production_date", "microchip_no", "microchip_at",
            "microchip_history"};
        // A mixed nested list, a map, a word, empty text, null, a fraction, a negative number and
        // a boolean. The one address in the list is text, so the photo keys are expected to stay
        // readable.
        const QList<QJsonValue> kinds{jv("[1, [2], {\"url\": \"x\"}]"), jv("{\"a\": [1]}"), jv("\"abc\""),
                                      jv("\"\""), jv("null"), jv("3.5"), jv("-7"), jv("true")};
        ConsoleLines console;
        for (const QString &key : keys) {
            for (const QJsonValue &v : kinds) {
                // When key is "id", the second entry replaces the 5, so the id itself is tested
                // with each kind too.
                const QJsonObject o{{"id", 5}, {key, v}};
                const bool textLike = v.isString() || v.isNull();
                const bool numberLike = v.isDouble() || v.isNull();
                // A new strict key has to be added to strictText or given its own condition here,
                // as caretaker_id is because it wants a number.
                const bool shouldFail = (strictText.contains(key) && !textLike)
                    || (key == QLatin1String("caretaker_id") && !numberLike);
                bool failed = false;
                try {
                    const Cat c = Cat::fromJson(o);
                    // Whatever the value was, a cat that was read has a thumbnail, so even an
                    // empty "thumb" must end in a photo or a placeholder.
                    QVERIFY(c.thumb && !c.thumb->isEmpty());
                } catch (const JsonTypeError &) {
                    // Only JsonTypeError counts as the expected failure. Another exception, such
                    // as JsonRangeError, is not caught here and doesn't pass for a strict key.
                    failed = true;
                }
                // The message names the pair that went wrong, as the loops have no row names. The
                // value is wrapped in an array because QJsonDocument takes an array or an object,
                // not a bare value.
                QVERIFY2(failed == shouldFail,
                         qPrintable(QStringLiteral("%1 = %2").arg(key, QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)))));
            }
        }
    }
};
// As the class is defined in a .cpp file, the moc output is included after it; the Q_OBJECT
// members are defined there.
MEWSTEAD_TEST(TestCatReader)
#include "test_cat_reader.moc"
