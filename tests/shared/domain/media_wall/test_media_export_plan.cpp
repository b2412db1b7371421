/*
 * Pins down the rules that turn media wall items into files on disk: names a file system accepts,
 * month folders, the list of what to fetch, the CSV manifest, and the stored task with its
 * progress. A slot ending in _data fills a table, and Qt Test runs the slot of the same name once
 * per row, with QFETCH picking columns by name. The slots share no state, so they can run in any
 * order. Several checks feed one function's output to its reader, or reach the same bytes in two
 * ways and compare them.
 */
#include "shared/domain/common/json_read.h"
#include "shared/domain/media_wall/export_task.h"
#include "shared/domain/media_wall/media_export_plan.h"
#include "shared/domain/media_wall/media_ticket.h"
#include "tests/shared/domain/domain_fixtures.h"
#include "tests/support/test_registry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QTest>

using namespace domain_test;
using namespace mediaexport;

namespace {
// Gives the plain, raw and lite versions one address, so both qualities lead to the same file.
// Names and sizes stay unset, and without a day the item is undated, which the plan treats as a
// case of its own.
MediaWallItem wallItem(const QString &key, const QString &kind, const QString &raw, std::optional<QDate> day = {})
{
    MediaWallItem i;
    i.key = key;
    i.kind = kind;
    i.url = raw;
    i.rawUrl = raw;
    i.liteUrl = raw;
    i.date = day;
    return i;
}
} // namespace

// A Q_OBJECT class in a .cpp needs its moc output included at the end of the same file; without it
// the build fails.
class TestMediaExportPlan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("video");
        QTest::addColumn<QString>("expected");
        // Nothing is left of a name made only of dots, so the fallback cat takes its place, with
        // jpg for a photo and, in the blank row below, mp4 for a video.
        QTest::newRow("dots") << ".." << "" << false << "cat.jpg";
        // One underscore per forbidden character, not per run: the two leading backslashes of the
        // unc row give two underscores.
        QTest::newRow("separators") << "a/b:c?.jpg" << "" << false << "a_b_c_.jpg";
        // Windows reserves device names in any letter case and whatever follows the first dot. The
        // underscore therefore goes before the first dot: lpt3_.tar.mp4, because lpt3.tar_.mp4
        // would still name the device.
        QTest::newRow("device") << "CON.jpg" << "" << false << "CON_.jpg";
        QTest::newRow("device-any-case") << "lpt3.tar.mp4" << "" << true << "lpt3_.tar.mp4";
        QTest::newRow("not-device") << "COM0.jpg" << "" << false << "COM0.jpg";
        // Windows reads the superscripts ¹, ² and ³ as port numbers too. A check for ASCII digits
        // alone would let these three rows through.
        QTest::newRow("superscript port") << QStringLiteral("COM\u00B9.jpg") << "" << false
                                          << QStringLiteral("COM\u00B9_.jpg");
        QTest::newRow("superscript printer") << QStringLiteral("lpt\u00B2") << "" << false
                                             << QStringLiteral("lpt\u00B2_.jpg");
        QTest::newRow("superscript three") << QStringLiteral("Com\u00B3.tar.png") << "" << false
                                           << QStringLiteral("Com\u00B3_.tar.png");
        // The dollar sign belongs to the names of the two console devices. The whole stem has to
        // match, so CONOUT$$ is kept as it is.
        QTest::newRow("console in") << "CONIN$.jpg" << "" << false << "CONIN$_.jpg";
        QTest::newRow("console out") << "conout$" << "" << true << "conout$_.mp4";
        QTest::newRow("not a console") << "CONOUT$$.jpg" << "" << false << "CONOUT$$.jpg";
        QTest::newRow("unc") << "\\\\srv\\s" << "" << false << "__srv_s.jpg";
        // The literal is in pieces because a hex escape runs on while hex digits follow: in one
        // piece, the b after \x01 would become part of the escape.
        QTest::newRow("controls") << QString("a\x01" "b\x7f" "c\tz.png") << "" << false << "a_b_c_z.png";
        // .url is no media extension, so it stays in the stem and a media extension is added: mov
        // from the address, in lower case and without the query, or the default jpg when the
        // address ends in txt.
        QTest::newRow("shortcut") << "x.url" << "https://h/a/v.MOV?s=1" << true << "x.url.mov";
        QTest::newRow("shortcut-no-media-url") << "x.url" << "https://h/a/b.txt" << false << "x.url.jpg";
        // Windows drops spaces and dots at the end of a name. They are removed here together with
        // the leading space, and photo.jpg then needs no further extension.
        QTest::newRow("trailing") << " photo.jpg . " << "" << false << "photo.jpg";
        QTest::newRow("blank") << "   " << "" << true << "cat.mp4";
    }
    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, url);
        QFETCH(bool, video);
        QFETCH(QString, expected);
        QCOMPARE(safeFileName(name, url, video), expected);
    }

    // Two limits work together: kMaxNameBytes on the UTF-8 form and kMaxNameLength on the number
    // of UTF-16 units. Which one is met first depends on the script, and the extension counts
    // towards both.
    void longNamesKeepTheirExtension()
    {
        const QString name = QString(300, u'猫') + QStringLiteral(".jpeg");
        const QString out = safeFileName(name);
        // A Han character takes 3 bytes, so 78 of them and the 5 bytes of the extension make 239.
        // One more would give 242, past the limit of 240, so the last byte stays unused.
        QCOMPARE(out.toUtf8().size(), kMaxNameBytes - 1); // 78 han characters and ".jpeg"
        QVERIFY(out.endsWith(QStringLiteral(".jpeg")));
        // Plain letters take one byte, so here the length limit is met first and the result fills
        // it exactly.
        QCOMPARE(safeFileName(QString(300, u'x') + QStringLiteral(".jpeg")).size(), kMaxNameLength);
        // A cut never splits a surrogate pair.
        const QString emoji = QString(200, u'a').replace(0, 200, QString::fromUtf8("😺").repeated(100)) + ".png";
        const QString cut = safeFileName(emoji);
        QVERIFY(cut.size() <= kMaxNameLength);
        // The extension takes the last four units, so size - 5 is the unit just before it. A high
        // surrogate there would have lost its second half in the cut.
        QVERIFY(!cut.at(cut.size() - 5).isHighSurrogate());
        QCOMPARE(exportFolderName(QString(300, u'x')).size(), kMaxNameLength);
    }

    // A file system allows 255 bytes a name: a long Chinese name is cut by its bytes, keeps its
    // extension, and the download's ".part" beside it can still be created.
    void namesFitTheFileSystem_data()
    {
        QTest::addColumn<QString>("name");
        // All four names are over 255 bytes: this one has 304, and 85 Han characters are 255 on
        // their own, so their extension takes them to 259. The mixed row repeats an 11-byte group
        // of characters of one, three and four bytes.
        QTest::newRow("a hundred han characters") << QString(QString(100, u'猫') + QStringLiteral(".jpg"));
        QTest::newRow("eighty-five han characters") << QString(QString(85, u'猫') + QStringLiteral(".mp4"));
        QTest::newRow("emoji") << QString(QString::fromUtf8("😺").repeated(70) + QStringLiteral(".png"));
        QTest::newRow("mixed") << QString(QString(QStringLiteral("团子a") + QString::fromUtf8("😺")).repeated(30) + QStringLiteral(".jpeg"));
    }
    void namesFitTheFileSystem()
    {
        QFETCH(QString, name);
        const QString file = safeFileName(name);
        QVERIFY2(file.toUtf8().size() <= kMaxNameBytes, qPrintable(QString::number(file.toUtf8().size())));
        QCOMPARE(file.section(u'.', -1), name.section(u'.', -1));
        // The suffix has the form of a number for a taken name followed by the download's ending.
        // It takes 8 bytes, so a name at the limit of 240 grows to 248.
        QVERIFY(QString(file + QStringLiteral("_12.part")).toUtf8().size() <= 255);
        // toUcs4 puts U+FFFD in place of a lone surrogate, so finding none shows that no pair was
        // cut in half.
        QVERIFY(!file.toUcs4().contains(0xFFFD));
        const QString folder = exportFolderName(name);
        QVERIFY(folder.toUtf8().size() <= kMaxNameBytes);
        // Creating a real folder and file asks the file system itself, beyond counting bytes. part
        // is declared after dir and so is closed first, which Windows needs before the folder can
        // be removed.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(folder));
        QFile part(dir.path() + u'/' + folder + u'/' + file + QStringLiteral(".part"));
        QVERIFY2(part.open(QIODevice::WriteOnly), qPrintable(part.errorString()));
    }

    // Folder names get the same cleaning but no extension: the fallback is cat alone. The
    // ideographic space U+3000 and the mark U+FEFF are trimmed from the ends like a plain space.
    void folderNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two-dots") << ".." << "cat";
        QTest::newRow("space") << " " << "cat";
        QTest::newRow("empty") << "" << "cat";
        QTest::newRow("reserved-chars") << "a/b:c?" << "a_b_c_";
        QTest::newRow("ideographic-space") << QStringLiteral("\u3000团子\uFEFF") << QStringLiteral("团子");
        QTest::newRow("device") << "aux" << "aux_";
    }
    void folderNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(exportFolderName(name), expected);
    }

    // The query or fragment is cut off and the extension put in lower case. If none is usable, the
    // kind decides: mp4 for a video, jpg for a photo. An ending as long as backup is not taken for
    // an extension.
    void extensions_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("video");
        QTest::addColumn<QString>("expected");
        QTest::newRow("query") << "https://h/v.MOV?sig=1" << true << "mov";
        QTest::newRow("no-dot-video") << "https://h/clip" << true << "mp4";
        QTest::newRow("no-dot-photo") << "https://h/clip" << false << "jpg";
        QTest::newRow("long") << "https://h/file.backup" << false << "jpg";
        QTest::newRow("only-dot") << "https://h/.jpg" << false << "jpg";
        QTest::newRow("fragment") << "https://h/a.webp#x" << false << "webp";
    }
    void extensions()
    {
        QFETCH(QString, url);
        QFETCH(bool, video);
        QFETCH(QString, expected);
        QCOMPARE(extensionOfUrl(url, video), expected);
    }

    void planAndSplit()
    {
        // The items cover the naming cases: a has only a key and an address to go by, b has no
        // day, and c and d carry the same raw name in the same month, so their paths collide.
        MediaWallItem a = wallItem("p:1234", "photo", "https://h/IMG_01.JPEG?x=1", QDate(2024, 5, 7));
        MediaWallItem b = wallItem("v:9", "video", "https://h/clip", std::nullopt);
        MediaWallItem c = a;
        c.rawName = QStringLiteral("same.jpg");
        MediaWallItem d = b;
        d.key = QStringLiteral("v:10");
        d.rawName = QStringLiteral("same.jpg");
        d.date = QDate(2024, 5, 8);
        const QList<ExportPlanEntry> plan = planExport({a, b, c, d}, true, QStringLiteral("Mimi"), true);
        // Without a raw name the file is named from the cat's name and the key, the colon made an
        // underscore, and takes its extension from the address.
        QCOMPARE(plan.at(0).fileName, QStringLiteral("Mimi_p_1234.jpeg"));
        QCOMPARE(plan.at(0).relPath, QStringLiteral("2024-05/Mimi_p_1234.jpeg"));
        QCOMPARE(plan.at(1).relPath, QStringLiteral("Mimi_v_9.mp4")); // no day: top level
        QCOMPARE(plan.at(2).relPath, QStringLiteral("2024-05/same.jpg"));
        // The plan keeps both entries with the same path; settling the clash is left to
        // splitExisting.
        QCOMPARE(plan.at(3).relPath, QStringLiteral("2024-05/same.jpg"));

        QStringList asked;
        // asked is captured by reference and keeps counting over both calls of splitExisting, so
        // it shows how often a file was looked up.
        const auto exists = [&asked](const QString &rel) {
            asked.append(rel);
            return rel == QStringLiteral("Mimi_v_9.mp4");
        };
        // Skipped are the entry whose file exists and the second same.jpg, whose path is already
        // taken within the plan.
        ExportSplit split = splitExisting(plan, exists, false);
        QCOMPARE(split.toFetch.size(), 2);
        QCOMPARE(split.skipped.size(), 2);
        QCOMPARE(asked.size(), 3); // the duplicate is never looked up
        // With overwriting on, the existing file is fetched again and only the duplicate path is
        // skipped. The lookup count stays at 3 because exists is not called at all.
        split = splitExisting(plan, exists, true);
        QCOMPARE(split.toFetch.size(), 3);
        QCOMPARE(split.skipped.first().relPath, QStringLiteral("2024-05/same.jpg"));
        QCOMPARE(asked.size(), 3);
    }

    void chunks_data()
    {
        QTest::addColumn<QList<qint64>>("sizes");
        QTest::addColumn<qint64>("max");
        QTest::addColumn<QList<int>>("batches");
        QTest::newRow("empty") << QList<qint64>{} << qint64(1000) << QList<int>{};
        // A batch closes before the maximum is reached: 500 + 400 = 900 is already too much for
        // 1000, while in the next row 400 + 400 = 800 fits and 860 does not. A file of 900 still
        // gets a batch of its own.
        QTest::newRow("budget") << QList<qint64>{500, 400, 900, 10} << qint64(1000) << QList<int>{1, 1, 1, 1};
        QTest::newRow("fits") << QList<qint64>{400, 400, 60} << qint64(1000) << QList<int>{2, 1};
        QTest::newRow("negative-sizes") << QList<qint64>{-5, -5} << qint64(10) << QList<int>{2};
        // A maximum of 0 turns the byte limit off, and the limit of 1000 entries remains. The
        // round brackets matter: braces would make a list of the two numbers 2500 and 1.
        QTest::newRow("count-only") << QList<qint64>(2500, 1) << qint64(0) << QList<int>{1000, 1000, 500};
    }
    void chunks()
    {
        QFETCH(QList<qint64>, sizes);
        QFETCH(qint64, max);
        QFETCH(QList<int>, batches);
        const auto out = chunkForTickets(sizes, [](qint64 s) { return s; }, max);
        QList<int> lengths;
        for (const auto &b : out)
            lengths.append(int(b.size()));
        QCOMPARE(lengths, batches);
    }

    void cells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        // A spreadsheet may run a cell starting with such a sign as a formula, so an apostrophe in
        // front makes it text.
        QTest::newRow("formula") << "=SUM(A1)" << "'=SUM(A1)";
        // A cell that is a number as a whole keeps its minus sign bare, so it stays usable as a
        // number. Starting like one is not enough, as the next row shows.
        QTest::newRow("number") << "-12.5" << "-12.5";
        QTest::newRow("dde") << "-2+3+cmd|' /C calc'!A0" << "'-2+3+cmd|' /C calc'!A0";
        QTest::newRow("tab") << "\t=1" << "'\t=1";
        // The apostrophe goes in front of the carriage return, and the quotes go round both, since
        // a bare line break could end the row.
        QTest::newRow("cr") << "\r=1" << "\"'\r=1\"";
        QTest::newRow("at") << "@x" << "'@x";
        QTest::newRow("minus-letter") << "-A1" << "'-A1";
        QTest::newRow("lone-minus") << "-" << "-";
        QTest::newRow("comma") << "a,b" << "\"a,b\"";
        QTest::newRow("quotes") << "say \"hi\"" << "\"say \"\"hi\"\"\"";
        QTest::newRow("leading-space") << " a" << "\" a\"";
        // Decoding takes one apostrophe away. Without the second one, '=x would come back as =x.
        QTest::newRow("quoted-formula") << "'=x" << "''=x";
        QTest::newRow("plain") << "团子" << "团子";
    }
    void cells()
    {
        QFETCH(QString, text);
        QFETCH(QString, cell);
        QCOMPARE(csvCell(text), cell);
        // Decoding gives back exactly the text.
        const ManifestRow row{text, "2024-05-01", "", "", "", "", ""};
        QCOMPARE(decodeManifest(encodeManifest({row})), QList<ManifestRow>{row});
    }

    void manifestFormat()
    {
        const ManifestRow a{"2024-05/a.jpg", "2024-05-01", "30", "日常", "1.20 kg", "吃饭,很香", "https://h/a.jpg"};
        const QString text = encodeManifest({a});
        // The byte order mark tells spreadsheet programs that the text is UTF-8; without it
        // Chinese headings can come out garbled. mid(1) below steps over it.
        QVERIFY(text.startsWith(QChar(0xFEFF)));
        QCOMPARE(text.mid(1), QStringLiteral("文件名,日期,第几天,记录类型,体重,备注,原链接\r\n"
                                            "2024-05/a.jpg,2024-05-01,30,日常,1.20 kg,\"吃饭,很香\",https://h/a.jpg\r\n"));
        QCOMPARE(decodeManifest(text), QList<ManifestRow>{a});
        // No header, blank lines, an empty first cell, CR LF in quotes, short rows.
        const QList<ManifestRow> loose = decodeManifest("x.jpg,d\r\n\r\n,skip\n\"y\r\n.jpg\",,,,,,,extra");
        // Kept are x.jpg, which counts as data because its line is not the header, and the quoted
        // name with a line break inside. The quoted row has eight cells for seven columns, and the
        // extra one does not cost it its place.
        QCOMPARE(loose.size(), 2);
        QCOMPARE(loose.at(0), ManifestRow::fromCells({"x.jpg", "d"}));
        QCOMPARE(loose.at(1).file, QStringLiteral("y\r\n.jpg"));
        QVERIFY(decodeManifest(encodeManifest({})).isEmpty());
    }

    // Rows are matched by file, so fresh replaces old instead of adding a line. The result is in
    // date order with undated rows last, even though the text before the merge lists the undated
    // row first.
    void merge()
    {
        const ManifestRow old{"2024-05/a.jpg", "2024-05-02", "", "", "", "旧", ""};
        const ManifestRow undated{"b.jpg", "", "", "", "", "", ""};
        const ManifestRow early{"2024-04/c.jpg", "2024-04-30", "", "", "", "", ""};
        const QString before = encodeManifest({undated, old});
        ManifestRow fresh = old;
        // The equals sign makes the encoder add an apostrophe, which has to be gone again after
        // decoding for the row to equal fresh.
        fresh.note = QStringLiteral("=新");
        const QString merged = mergeManifest(before, {fresh, early});
        QCOMPARE(decodeManifest(merged), (QList<ManifestRow>{early, fresh, undated}));
        QCOMPARE(mergeManifest(merged, {fresh, early}), merged); // a second merge changes no byte
        QCOMPARE(mergeManifest(std::nullopt, {}), encodeManifest({}));
    }

    // Fed one character at a time, the reader finds the rows the whole text has: quotes, doubled
    // quotes and CR LF split between two pieces.
    void csvInPieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << u"a,b\r\nc,d\r\n"_qs;
        QTest::newRow("bom, no last line end") << u"\uFEFF文件名,x\r\n1,2"_qs;
        QTest::newRow("quotes") << u"\"a,\"\"b\"\"\",c\n\"\"\"\"\r\n\"x\r\ny\""_qs;
        QTest::newRow("lone CR and blank lines") << u"a\rb\r\r\n\n,\n\"\""_qs;
        QTest::newRow("quote mid cell") << u"ab\"c,d\"e\r\nf"_qs;
    }
    void csvInPieces()
    {
        QFETCH(QString, text);
        QList<QStringList> rows;
        CsvRows reader([&rows](QStringList &&row) { rows.append(row); });
        // The view points at the loop variable, which changes with the next character, so the
        // reader has to take in what it needs before feed returns.
        for (QChar c : text)
            reader.feed(QStringView(&c, 1));
        // Closes a last row without a line end, such as 1,2 in the second text. Until this call
        // the reader cannot know that nothing more follows.
        reader.finish();
        QCOMPARE(rows, parseCsv(text));
    }

    // The streamed merge writes the very bytes of the whole merge for a manifest as the program
    // writes it, and gives up (false) on one out of its order or naming a file twice.
    void streamedMerge_data()
    {
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<bool>("streams");
        const ManifestRow a{"2024-05/a.jpg", "2024-05-01", "1", "日常", "", "吃饭,很香", "https://h/a"};
        const ManifestRow b{"2024-05/b.jpg", "2024-05-03", "", "", "", "=1+1", ""};
        const ManifestRow c{"c.jpg", "", "", "", "", "", ""};
        // No device at all, as opposed to an empty device in the next row. The test slot
        // recognises this case by its tag, so the tag must not change.
        QTest::newRow("none") << QByteArray() << true;
        QTest::newRow("empty") << QByteArray("") << true;
        QTest::newRow("as written") << encodeManifest({a, b, c}).toUtf8() << true;
        // The first line holds both the byte order mark and the header, so dropping everything up
        // to the first CR LF removes the two together.
        QTest::newRow("without header or bom") << encodeManifest({a, c}).section(u"\r\n"_qs, 1).toUtf8() << true;
        QTest::newRow("blank space only") << QByteArray("  \r\n \n") << true;
        // The last two bytes begin a three-byte character that never ends. The streamed merge has
        // to write a replacement for them, as decoding the whole text does.
        QTest::newRow("broken utf-8 at the end") << encodeManifest({a}).toUtf8() + "c.jpg,\xE7\x8C" << true;
        QTest::newRow("broken utf-8 inside") << encodeManifest({a}).toUtf8() + "c\xE7.jpg,\xFF\x80x\r\n" << true;
        // Over a megabyte, one character split between two reads.
        QList<ManifestRow> many;
        // Five digits with leading zeros keep the names in text order as well as number order. The
        // rows share one date, and a list out of order would not stream.
        for (int i = 0; i < 4000; ++i)
            many.append({QStringLiteral("2024-05/%1.jpg").arg(i, 5, 10, QChar(u'0')), "2024-05-01", "", "", "",
                         QString(100, u'猫'), ""});
        QByteArray big = encodeManifest(many).toUtf8();
        // A byte with the top bits 10 continues a character begun earlier, so a read ending at 1
        // MiB splits that character. Each x added to the first note shifts the rest by one byte.
        // 4000 rows of about 335 bytes make some 1.34 million, so the offset lies inside the data.
        for (int pad = 0; pad < 3 && (static_cast<unsigned char>(big.at(1 << 20)) & 0xC0) != 0x80; ++pad) {
            many.first().note += u'x';
            big = encodeManifest(many).toUtf8();
        }
        QTest::newRow("a character across two reads") << big << true;
        // b is dated after a, and the encoder keeps the order it is given.
        QTest::newRow("out of order") << encodeManifest({b, a}).toUtf8() << false;
        // The dates are in order here, so the repeated file alone makes the merge give up.
        QTest::newRow("a file twice") << encodeManifest({a, ManifestRow{a.file, "2024-06-01", "", "", "", "", ""}}).toUtf8()
                                      << false;
    }
    void streamedMerge()
    {
        QFETCH(QByteArray, existing);
        QFETCH(bool, streams);
        // A new row for a file already listed, one before everything, one after.
        const QList<ManifestRow> rows{{"2024-05/b.jpg", "2024-05-03", "", "", "", "新", ""},
                                      {"2024-01/z.jpg", "2024-01-01", "", "", "", "", ""},
                                      {"d.jpg", "", "", "", "", "", ""},
                                      {"2024-01/z.jpg", "2024-01-02", "", "", "", "", ""}};
        // QBuffer works on the array it is given without copying it, so bytes has to outlive
        // device.
        QByteArray bytes = existing;
        QBuffer device(&bytes);
        QVERIFY(device.open(QIODevice::ReadOnly));
        const bool none = QTest::currentDataTag() == QByteArray("none");
        QByteArray written;
        // The new rows name 2024-01/z.jpg twice with different dates, so both ways of merging also
        // have to settle that repeat alike.
        const bool whole = mergeManifestStream(none ? nullptr : &device, rows,
                                               [&written](const QByteArray &piece) { written += piece; });
        QCOMPARE(whole, streams);
        // After a false result the pieces already handed out are not compared; only the return
        // value tells whether they form a whole manifest.
        if (streams)
            QCOMPARE(written,
                     mergeManifest(none ? std::nullopt : std::optional<QString>(QString::fromUtf8(existing)), rows).toUtf8());
    }

    void joinsAndCounts()
    {
        QCOMPARE(joinExportPath("/x/y//", "2024-05/a.jpg"), QDir::toNativeSeparators("/x/y/2024-05/a.jpg"));
        // Pads to two digits but does not cut longer numbers.
        QCOMPARE(two(7), QStringLiteral("07"));
        QCOMPARE(two(123), QStringLiteral("123"));
        QCOMPARE(monthFolderOf(QDate(2024, 5, 7)), QStringLiteral("2024-05"));
        QCOMPARE(dayTextOf(QDate(2024, 5, 7)), QStringLiteral("2024-05-07"));
        QCOMPARE(dayTextOf(std::nullopt), QString());
        const MediaWallItem p = wallItem("p", "photo", "u");
        const MediaWallItem l = wallItem("l", "live", "u");
        const MediaWallItem v = wallItem("v", "video", "u");
        // Live photos count as photos. A part with a count of zero is left out, except that an
        // empty list still shows the photo part.
        QCOMPARE(photoVideoText({}), QStringLiteral("0 张照片"));
        QCOMPARE(photoVideoText({p, l}), QStringLiteral("2 张照片"));
        QCOMPARE(photoVideoText({v}), QStringLiteral("1 条视频"));
        QCOMPARE(photoVideoText({p, v, l}), QStringLiteral("2 张照片 · 1 条视频"));
        // The callback tells whether a name is taken. Numbering starts at 2 and goes before the
        // extension, so with the first two names taken the third is a_3.jpg.
        QCOMPARE(uniqueName("a.jpg", [](const QString &n) { return n == "a.jpg" || n == "a_2.jpg"; }),
                 QStringLiteral("a_3.jpg"));
        const ExportSizeSummary none = sumBytes({});
        QVERIFY(none.raw == 0 && none.lite == 0 && none.exact);
        MediaWallItem sized = p;
        sized.sizeRaw = 1000;
        const ExportSizeSummary s = sumBytes({sized});
        QCOMPARE(s.raw, 1000);
        QVERIFY(s.exact);
        // One item of unknown size is enough to turn the whole sum into an estimate.
        QVERIFY(!sumBytes({sized, v}).exact);
    }

    void bytesText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // The casts are needed because Qt Test checks the type of a value against its column, and
        // a plain 0 is an int.
        QTest::newRow("0") << qint64(0) << "0 B";
        QTest::newRow("negative") << qint64(-5) << "-5 B";
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1 KB";
        // KB are rounded to whole numbers, so 1.5 KB shows as 2 KB.
        QTest::newRow("1536") << qint64(1536) << "2 KB";
        // The unit is chosen before rounding: one byte short of 1 MiB stays in KB and rounds up to
        // 1024. The row below-gib does the same in MB.
        QTest::newRow("below-mib") << qint64(1048575) << "1024 KB";
        QTest::newRow("mib") << qint64(1048576) << "1 MB";
        QTest::newRow("1.5mib") << qint64(1572864) << "1.5 MB";
        // MB and GB have one decimal, dropped when it is zero: 9.96 rounds to 10.0 and shows as
        // 10.
        QTest::newRow("9.96mib") << qint64(9.96 * 1048576) << "10 MB";
        QTest::newRow("below-gib") << qint64(1073741823) << "1024 MB";
        QTest::newRow("gib") << qint64(1073741824) << "1 GB";
        QTest::newRow("1.25gib") << qint64(1342177280) << "1.3 GB";
        QTest::newRow("5gib") << qint64(5368709120) << "5 GB";
    }
    void bytesText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(formatMediaBytes(bytes), text);
    }

    void ticketReaders()
    {
        const MediaTicketResult r = MediaTicketResult::fromJson(
            jo("{'ok': 1, 'ticket_id': '42', 'expires_at': 0, 'items': [7, {'key': 'p:1', 'bytes': 42.9, "
               "'cat_id': null, 'name': 'a.jpg'}], 'missing': ['p:2', 3]}"));
        QVERIFY(r.ok);
        QCOMPARE(r.ticketId, 42);
        QVERIFY(!r.expiresAt);
        QCOMPARE(r.quality, QStringLiteral("raw"));
        QCOMPARE(r.items.size(), 2);
        // An entry that is no object stays in the list as a default item, and its fraction-bearing
        // neighbour has 42.9 bytes cut to 42, not rounded.
        QCOMPARE(r.items.at(0), MediaTicketItem{});
        QCOMPARE(r.items.at(1).bytes, 42);
        QVERIFY(!r.items.at(1).catId);
        QCOMPARE(r.missing, (QStringList{"p:2", "3"}));
        QCOMPARE(MediaTicketItem::fromJson(r.items.at(1).toJson()), r.items.at(1));
        QVERIFY(!MediaTicketResult::fromJson(jo("{'ok': '1'}")).ok);
        QVERIFY(MediaTicketResult::fromJson(jo("{'ok': true}")).ok);
        // Text has to be a number as a whole, so the leading 4 is not used, and a boolean does not
        // count as 1.
        QCOMPARE(mediaticket::integer(QJsonValue("4x")), 0);
        QCOMPARE(mediaticket::integer(QJsonValue(true)), 0);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, MediaTicketResult::fromJson(jo("{'reason': 5}")));
    }

    void storedTaskRoundTrip()
    {
        ExportPlanEntry e;
        e.item = wallItem("p:1", "photo", "https://h/a.jpg", QDate(2024, 3, 7));
        e.item.source = QStringLiteral("album");
        // Day 0 is a real value and must not turn into a missing one when the task is stored.
        e.item.dayNo = 0;
        e.fileName = QStringLiteral("a.jpg");
        e.relPath = QStringLiteral("2024-03/a.jpg");
        e.bytes = 10;
        ExportItem item = ExportItem::fromPlan(e, false);
        QCOMPARE(item.recordType, QStringLiteral("照片集"));
        QCOMPARE(item.monthFolder(), QStringLiteral("2024-03"));
        item.state = ExportItemState::running;
        item.received = 5;
        ExportTask task("1", 7, 3, "团子", "raw", "/r", true, true, false, 0, {item}, {{11, 99}});
        const ExportTask back = ExportTask::fromJson(task.toJson());
        QCOMPARE(back.items.size(), 1);
        QCOMPARE(back.items.first().state, ExportItemState::pending); // an interrupted file starts over
        QCOMPARE(back.items.first().dayNo, std::optional<qint64>(0));
        QCOMPARE(back.tickets, task.tickets);
        QCOMPARE(back.catName, task.catName);
        // Comparing milliseconds checks the instant alone, not the time zone form it is read back
        // in.
        QCOMPARE(back.createdAt.toMSecsSinceEpoch(), task.createdAt.toMSecsSinceEpoch());
    }

    void storedTaskLooseValues()
    {
        int skipped = 0;
        const ExportTask t = ExportTask::fromJson(
            jo("{'id': 5, 'bm': 0, 'ow': 1, 'state': 9, 'pause': 7, 'tickets': {'x': 'y', '4': 8.7},"
               " 'items': [{'st': -1}, 3, {'e': 4}, {'st': 2, 'e': 'bad'}]}"),
            &skipped);
        QCOMPARE(t.id, QStringLiteral("5"));
        // Numbers are not taken for switches: despite the 0 and the 1 in the text, byMonth ends up
        // true and overwrite false.
        QVERIFY(t.byMonth);
        QVERIFY(!t.overwrite);
        // Numbers outside an enumeration do not fail the read: 9 ends as cancelled, 7 as noAccess
        // and an item state of -1 as pending.
        QCOMPARE(t.state, ExportTaskState::cancelled);
        QCOMPARE(t.pause, ExportPause::noAccess);
        QCOMPARE(t.tickets.value(0), 0);
        QCOMPARE(t.tickets.value(4), 8);
        QCOMPARE(t.items.size(), 2);
        // Two of the four entries are unusable; they are dropped and counted while the task
        // survives. An items value that is no list at all throws instead.
        QCOMPARE(skipped, 2);
        QCOMPARE(t.items.at(0).state, ExportItemState::pending);
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, ExportTask::fromJson(jo("{'items': 3}")));
        QVERIFY_THROWS_EXCEPTION(JsonTypeError, PendingReport::fromJson(jo("{'d': 'p:1'}")));
        PendingReport r = PendingReport::fromJson(jo("{'m': 3, 'd': ['a', 'a', 2]}"));
        // Repeats are dropped, the order is kept and the number 2 becomes text.
        QCOMPARE(r.done, (QStringList{"a", "2"}));
        QCOMPARE(PendingReport::fromJson(r.toJson()), r);
    }

    void progressAndEta()
    {
        ExportTask empty;
        // With no items there is nothing left to do, so the task counts as complete.
        QCOMPARE(empty.progress(), 1.0);
        ExportItem a;
        a.ticketId = 1;
        a.bytes = 100;
        a.state = ExportItemState::done;
        ExportItem b = a;
        b.state = ExportItemState::failed;
        ExportTask t;
        t.items = {a, b};
        QCOMPARE(t.progress(), 0.5); // a failed file never counts as done
        ExportItem c;
        c.existed = true;
        c.state = ExportItemState::skipped;
        ExportItem d;
        ExportTask bySettled;
        bySettled.items = {c, d};
        // c and d are given no sizes to weigh, so the share comes from the number of files: one
        // settled out of two.
        QCOMPARE(bySettled.progress(), 0.5);

        ExportItem run = a;
        run.state = ExportItemState::running;
        run.bytes = 1000;
        ExportTask s;
        s.items = {run};
        // The caller passes the time in milliseconds, so the test need not wait. A sample records
        // what has been received so far, which is why received is set before the call.
        s.sample(0);
        s.items[0].received = 300;
        s.sample(900);
        // 300 bytes have arrived, but 900 ms is too short a span to give a rate.
        QVERIFY(!s.eta());
        s.items[0].received = 500;
        s.sample(2000);
        // The rate spans the first sample to the last, 500 bytes in 2000 ms, not just the latest
        // step.
        QCOMPARE(s.eta(), std::optional<qint64>(2000)); // 500 left at 0.25 bytes/ms
        s.sample(13000);
        QCOMPARE(s.samples.size(), 2); // older than 10 s are dropped, two are kept
        QVERIFY(!s.eta()); // no growth between them
    }
};

MEWSTEAD_TEST(TestMediaExportPlan)
#include "test_media_export_plan.moc"
