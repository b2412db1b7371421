// The settings side's tools in the stand-in: data backups (export tasks whose
// files are real spreadsheets of the register, and the e-mail auto backup with
// its verification code printed on the console), the operations log, the
// template library, the album, record hand-overs, contracts and receipt
// templates. Everything lives in the world's lists and values.

#include "tools/standin/standin_routes.h"

#include "shared/core/utils/calendar_date.h"
#include "tests/support/net/loopback_server.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdio>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

// The refusal that the /api/admin/ handlers here return before they read or change anything, when
// standin::signedIn says no. It is a JSON body with status 401.
Answer signInFirst()
{
    return Answer::json(QJsonObject{{"message", QStringLiteral("登录已过期,请重新登录")}}, 401);
}

using standin::ok;

// UTC milliseconds, the unit of created_ms, created_at in the operations log and the backup times.
// The transfers' expires_at is in seconds instead, so seedArchives divides by 1000.
qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

constexpr qint64 kDay = 86'400'000;

// ---- a small spreadsheet file: stored (uncompressed) zip entries of SpreadsheetML

quint32 crc32Of(const QByteArray &data)
{
    // The lookup table is built once, on the first call, and shared by later ones.
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            // Eight shift steps, one per bit of the index. For i = 128 the first seven only shift,
            // leaving c = 1, and the eighth finds the low bit set, so t[128] is 0xEDB88320 itself.
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char ch : data)
        c = table[(c ^ quint8(ch)) & 0xFF] ^ (c >> 8);
    // The register starts as all ones and is inverted at the end, as the zip format's CRC-32
    // requires. Empty data therefore gives 0.
    return c ^ 0xFFFFFFFFu;
}

// Zip fields are little-endian whatever the host's byte order: 0x0800 is written as the bytes 00
// 08.
void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// Builds the whole archive in memory: a local header and the data for each entry, then the central
// directory, then the end record. Readers find entries through the directory, so its offsets must
// be exact. The count has 16 bits and the sizes 32, the plain form of the format, which suits
// small files like these.
QByteArray zipStored(const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    QByteArray out, central;
    for (const auto &[name, data] : entries) {
        // Taken before the local header is appended, because the directory entry must point at
        // that header's first byte. For the first entry it is 0.
        const quint32 offset = quint32(out.size());
        const quint32 crc = crc32Of(data);
        // One writer for both header kinds, since they share most fields in the same order; the
        // central one has extra fields before and after the shared run. The init-captures are
        // there because C++17 does not let a lambda capture structured bindings directly.
        auto header = [&, &name = name, &data = data](QByteArray &to, bool isCentral) {
            // The signatures. Written little-endian, 0x04034b50 comes out as the letters PK
            // followed by the bytes 3 and 4.
            put32(to, isCentral ? 0x02014b50 : 0x04034b50);
            if (isCentral)
                put16(to, 20);
            put16(to, 20);
            put16(to, 0x0800); // names in UTF-8
            put16(to, 0);      // stored
            // Modification time and date are constants, not the clock, so the same content always
            // gives the same bytes. In the zip date layout 0x21 is day 1 plus month 1 shifted left
            // by five, in the format's first year, which makes it a valid date where 0 would not
            // be.
            put16(to, 0);
            put16(to, 0x21);
            put32(to, crc);
            // Compressed and uncompressed size. They are equal because the data is stored as it
            // is.
            put32(to, quint32(data.size()));
            put32(to, quint32(data.size()));
            put16(to, quint16(name.size()));
            put16(to, 0);
            if (isCentral) {
                // The central-only tail: comment length, disk number, two attribute fields, then
                // the offset of the local header. The order and widths are fixed by the format,
                // and a field added or dropped here shifts all that follow.
                put16(to, 0);
                put16(to, 0);
                put16(to, 0);
                put32(to, 0);
                put32(to, offset);
            }
            to.append(name);
        };
        // The data must directly follow its local header, while the matching directory entry
        // collects in a separate buffer until all the data is written.
        header(out, false);
        out.append(data);
        header(central, true);
    }
    // Read before the directory is appended, so it is the directory's start; the end record needs
    // this position as well as the directory's length.
    const quint32 centralAt = quint32(out.size());
    out.append(central);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // The entry count is written twice, once for this disk and once for the whole archive, which
    // are the same in a single-file archive.
    put16(out, quint16(entries.size()));
    put16(out, quint16(entries.size()));
    put32(out, quint32(central.size()));
    put32(out, centralAt);
    put16(out, 0);
    return out;
}

// Escapes the angle brackets, the ampersand and the double quote. The quote matters because
// workbook() also puts sheet names inside an attribute. UTF-8 matches the encoding named in the
// XML headers.
QByteArray xmlText(const QString &s)
{
    return s.toHtmlEscaped().toUtf8();
}

// Cells carry their text inline, so the workbook needs no shared-strings part. Numbers and dates
// are written as text too. No cell names its position: a reader places cells by order, so an empty
// value still has to be written as a cell or the columns after it would move left.
QByteArray sheetXml(const QList<QStringList> &rows)
{
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                   "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    for (const QStringList &row : rows) {
        x += "<row>";
        for (const QString &cell : row)
            x += "<c t=\"inlineStr\"><is><t>" + xmlText(cell) + "</t></is></c>";
        x += "</row>";
    }
    return x + "</sheetData></worksheet>";
}

// Puts together the parts a spreadsheet package needs: content types, the root relationships, the
// workbook, its relationships and one part per sheet. The caller should pass at least one sheet;
// for tasks made here that holds, as the create route refuses an empty selection.
QByteArray workbook(const QList<std::pair<QString, QList<QStringList>>> &sheets)
{
    QByteArray types = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    QByteArray book = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                      "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    QList<std::pair<QByteArray, QByteArray>> entries;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        // One number ties a sheet together in four places: for i = 0 these are sheet1.xml in the
        // content types and in the entry list, sheetId 1, and rId1 in both the workbook and its
        // relationships. If they drift apart, the sheet can't be found.
        const QByteArray n = QByteArray::number(i + 1);
        types += "<Override PartName=\"/xl/worksheets/sheet" + n +
                 ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        book += "<sheet name=\"" + xmlText(sheets.at(i).first) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet" +
                n + ".xml\"/>";
        entries.append({"xl/worksheets/sheet" + n + ".xml", sheetXml(sheets.at(i).second)});
    }
    types += "</Types>";
    book += "</sheets></workbook>";
    rels += "</Relationships>";
    // Prepending in reverse puts the content types first, then the root relationships, the
    // workbook, its relationships and the sheets.
    entries.prepend({"xl/_rels/workbook.xml.rels", rels});
    entries.prepend({"xl/workbook.xml", book});
    entries.prepend({"_rels/.rels", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
                                    "</Relationships>"});
    entries.prepend({"[Content_Types].xml", types});
    return zipStored(entries);
}

// Gives an empty string for zero, which is also what a missing date reads as, for negative values,
// and for a value that CalendarDate cannot decode, since an invalid QDate formats as empty text.
QString dayText(qint64 ms)
{
    return ms > 0 ? CalendarDate::decode(ms).value_or(QDate()).toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// The register and the plans as the service would export them, today.
QByteArray exportFile(standin::State &state, const QStringList &kinds)
{
    // Both lists are indexed by the number stored in the record, so their order is part of the
    // data's meaning: category 5 is the last entry, the same value by which seedArchives picks
    // cats that have gone to a family. A number outside the list gives an empty cell.
    static const QStringList categories{QStringLiteral("成长期"), QStringLiteral("待售崽崽"), QStringLiteral("现役"),
                                        QStringLiteral("预备役"), QStringLiteral("退役"), QStringLiteral("已有家长")};
    static const QStringList planStates{QStringLiteral("待搭配"), QStringLiteral("待生产"), QStringLiteral("已生产"),
                                        QStringLiteral("已归档")};
    QList<std::pair<QString, QList<QStringList>>> sheets;
    // The sheets come out in this fixed order, whatever the order in kinds, and an unknown kind
    // adds no sheet.
    if (kinds.contains(QStringLiteral("cats"))) {
        // The heading row. Its columns must stay in step with the values appended per cat below.
        QList<QStringList> rows{{QStringLiteral("编号"), QStringLiteral("名字"), QStringLiteral("品种"), QStringLiteral("性别"),
                                 QStringLiteral("生日"), QStringLiteral("分类")}};
        for (const QJsonValue &v : standin::table(state, QStringLiteral("cats"))) {
            const QJsonObject c = v.toObject();
            // The cat's number as its dossier shows it; its record id only where it has none.
            const QString number = c.value("cat_no").toString();
            // Sex 1 is shown as male and every other value, a missing one included, as female.
            rows << QStringList{number.isEmpty() ? QString::number(c.value("id").toInteger()) : number, c.value("name").toString(),
                                c.value("variety").toString(),
                                c.value("sex").toInt() == 1 ? QStringLiteral("公") : QStringLiteral("母"),
                                dayText(c.value("birthday").toInteger()), categories.value(c.value("category").toInt())};
        }
        sheets.append({QStringLiteral("猫咪档案"), rows});
    }
    // The export kind is spelled "planes", while the table it reads is "plans".
    if (kinds.contains(QStringLiteral("planes"))) {
        QList<QStringList> rows{{QStringLiteral("编号"), QStringLiteral("种公"), QStringLiteral("种母"), QStringLiteral("状态")}};
        for (const QJsonValue &v : standin::table(state, QStringLiteral("plans"))) {
            const QJsonObject p = v.toObject();
            // A plan stores its parents as ids; the sheet shows their names, looked up at export
            // time.
            rows << QStringList{QString::number(p.value("id").toInteger()), standin::catName(state, p.value("father_id").toInteger()),
                                standin::catName(state, p.value("mother_id").toInteger()),
                                planStates.value(p.value("status").toInt())};
        }
        sheets.append({QStringLiteral("繁育计划"), rows});
    }
    return workbook(sheets);
}

// ---- backups

// The file name the merchant sees: the cattery and the sheets it holds, in Chinese.
QString exportName(const QJsonObject &task)
{
    // This name is also the download key: the exports route recomputes it for each task and
    // compares. It may therefore depend only on what the task stores, or a link handed out earlier
    // would stop working.
    static const QHash<QString, QString> sheetNames{{QStringLiteral("cats"), QStringLiteral("猫咪档案")},
                                                    {QStringLiteral("planes"), QStringLiteral("繁育计划")}};
    QStringList parts{QStringLiteral("暖阳猫舍")};
    // The types appear in the task's own order, and a type without a Chinese name keeps its key.
    for (const QString &type : task.value("types").toVariant().toStringList())
        parts << sheetNames.value(type, type);
    // Beijing time to the minute, joined by underscores. A task for cats and planes created at
    // 09:05 on 2 January 2026 ends in 猫咪档案_繁育计划_20260102_0905.xlsx.
    parts << CalendarDate::beijingTime(task.value("created_ms").toInteger()).toString(QStringLiteral("yyyyMMdd_HHmm"));
    return parts.join(u'_') + QStringLiteral(".xlsx");
}

// Fills the sample's export tasks and auto-backup settings once. The flag sits in the same state
// as the data, so a second call adds nothing, even if the lists have changed since.
void seedBackups(standin::State &state)
{
    if (!standin::holdsSample(state))
        return; // a merchant's own world starts empty
    if (state.values.value("backups_seeded").toBool())
        return;
    state.values.insert("backups_seeded", true);
    QJsonArray &tasks = standin::table(state, QStringLiteral("export_tasks"));
    const qint64 now = nowMs();
    // Ages are given relative to now, so the sample looks recent on whatever day it is seeded.
    const auto task = [&](qint64 id, QJsonArray types, qint64 ago, const char *trigger) {
        return QJsonObject{{"id", id}, {"types", types}, {"status", "completed"}, {"trigger_type", trigger},
                           {"created_ms", now - ago}};
    };
    // Newest first, the order the create route keeps by prepending. The ids stop at 3, and that
    // route passes 4 to nextId. The manual task is three days old, so it does not use up today's
    // one manual export.
    tasks.append(task(3, QJsonArray{"cats"}, 1 * kDay, "auto"));
    tasks.append(task(2, QJsonArray{"cats", "planes"}, 3 * kDay, "manual"));
    tasks.append(task(1, QJsonArray{"cats"}, 8 * kDay, "auto"));
    // The times agree with the rest: the last backup is the age of task 3, and the next one is six
    // days ahead, seven days after the last, which is the weekly step the config route uses.
    state.values.insert("auto_backup", QJsonObject{{"enabled", true},
                                                   {"email", "linxiao@nuanyang.cat"},
                                                   {"email_verified", true},
                                                   {"schedule", "weekly"},
                                                   {"types", QJsonArray{"cats"}},
                                                   {"retention_count", 10},
                                                   {"auto_cleanup", true},
                                                   {"last_backup_time", now - kDay},
                                                   {"next_backup_time", now + 6 * kDay}});
}

// Turns a stored task into what the client gets. The task is taken by value, so the stored one
// keeps its created_ms.
QJsonObject shownTask(const standin::State &state, QJsonObject t)
{
    const qint64 created = t.value("created_ms").toInteger();
    t.insert("created_at", CalendarDate::beijingTime(created).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // Has to run before created_ms is removed below, because exportName reads it for the time in
    // the file name. A task that is not completed gets no file_path.
    if (t.value("status").toString() == u"completed")
        t.insert("file_path", QString(state.base + QStringLiteral("/standin-files/exports/") + exportName(t)));
    t.remove("created_ms");
    return t;
}

// The handlers keep a reference to state and run long after this returns, so state must outlive
// the server's use of them.
void installBackups(LoopbackServer &server, standin::State &state)
{
    seedBackups(state);
    server.on("GET", QStringLiteral("/api/admin/export/tasks"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        QJsonArray out;
        for (const QJsonValue &v : standin::table(state, QStringLiteral("export_tasks")))
            out.append(shownTask(state, v.toObject()));
        return ok(out);
    });
    server.on("POST", QStringLiteral("/api/admin/export/create"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        // Keeps just the two kinds exportFile can write. Unknown ones are dropped silently, and
        // the request is refused if nothing is left.
        QJsonArray types;
        for (const QJsonValue &v : r.jsonObject().value("types").toArray())
            if (v.toString() == u"cats" || v.toString() == u"planes")
                types.append(v);
        if (types.isEmpty())
            return Answer::json(QJsonObject{{"code", -2}, {"error", QStringLiteral("请选择要导出的内容")}});
        QJsonArray &tasks = standin::table(state, QStringLiteral("export_tasks"));
        // One manual export per Beijing calendar day; automatic ones don't count. It is the day
        // that matters, not 24 hours: an export at 23:50 still allows another at 00:05.
        const QDate today = CalendarDate::beijingToday();
        for (const QJsonValue &v : tasks) {
            const QJsonObject t = v.toObject();
            if (t.value("trigger_type").toString() != u"auto" &&
                CalendarDate::beijingDay(t.value("created_ms").toInteger()) == today)
                return Answer::json(QJsonObject{{"code", -1}});
        }
        const qint64 id = standin::nextId(state, QStringLiteral("export_task"), 4);
        // Marked completed at once, since there is no work to wait for: the file is built when it
        // is downloaded.
        tasks.prepend(QJsonObject{{"id", id}, {"types", types}, {"status", "completed"}, {"trigger_type", "manual"},
                                  {"created_ms", nowMs()}});
        return ok(QJsonObject{{"id", id}});
    });
    server.on("GET", QStringLiteral("/standin-files/exports/*"), [&state](const RecordedRequest &r) {
        for (const QJsonValue &v : standin::table(state, QStringLiteral("export_tasks"))) {
            const QJsonObject t = v.toObject();
            if (exportName(t) == r.rest)
                return Answer::bytes(exportFile(state, t.value("types").toVariant().toStringList()),
                                     "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
        }
        return Answer::status(404);
    });
    server.on("GET", QStringLiteral("/api/admin/auto-backup/config"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        // With nothing stored, as in a world without the sample, this answers an empty object.
        return ok(state.values.value("auto_backup").toObject());
    });
    server.on("POST", QStringLiteral("/api/admin/auto-backup/config"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        const QJsonObject body = r.jsonObject();
        QJsonObject config = state.values.value("auto_backup").toObject();
        // Checked even when the backup is being switched off. A missing count reads as 0 and is
        // refused.
        const qint64 keep = body.value("retention_count").toInteger();
        if (keep < 1 || keep > 100)
            return Answer::json(QJsonObject{{"code", -4}});
        const QString email = body.value("email").toString();
        // An address counts as verified if it is the one last confirmed through verify-email, or
        // if it is unchanged from a config that was already verified. The second case lets the
        // seeded address be saved again without a code.
        const bool verified = email == state.values.value("auto_backup_verified_email").toString() ||
                              (config.value("email_verified").toBool() && email == config.value("email").toString());
        // Only switching on needs a verified address; a disabled config can be saved with an
        // unverified one.
        if (body.value("enabled").toBool() && !verified)
            return Answer::json(QJsonObject{{"code", -3}});
        // Only these keys come from the client, so it can't set email_verified or the backup
        // times. The form must be sent whole: inserting an undefined value into a QJsonObject
        // removes the key, so a field left out of the body disappears from the config.
        for (const char *key : {"enabled", "email", "schedule", "types", "retention_count", "auto_cleanup"})
            config.insert(QLatin1String(key), body.value(QLatin1String(key)));
        config.insert("email_verified", verified);
        if (config.value("enabled").toBool()) {
            // A month counts as a fixed 30 days, and any schedule other than daily or monthly is
            // treated as weekly.
            const qint64 step = body.value("schedule").toString() == u"daily" ? kDay
                                : body.value("schedule").toString() == u"monthly" ? 30 * kDay : 7 * kDay;
            // Counted from the last backup, not from now: changing weekly to monthly moves the
            // next run from 7 to 30 days after the last one. While disabled, the stored time is
            // left as it was.
            config.insert("next_backup_time", config.value("last_backup_time").toInteger() + step);
        }
        state.values.insert("auto_backup", config);
        return ok();
    });
    server.on("POST", QStringLiteral("/api/admin/auto-backup/send-verify-code"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        const QString email = r.jsonObject().value("email").toString();
        static const QRegularExpression shape(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
        if (!shape.match(email).hasMatch())
            return Answer::json(QJsonObject{{"code", -2}, {"error", QStringLiteral("邮箱格式不对")}});
        // The remainder runs from 0 to 899999, so the code has six digits with no leading zero. At
        // second 1800000123 the remainder is 123 and the code 100123.
        const QString code = QStringLiteral("%1").arg(100000 + (nowMs() / 1000) % 900000);
        // There is one pending code, kept with the address it was sent to. Asking again replaces
        // it, so the earlier code stops working.
        state.values.insert("auto_backup_code", QJsonObject{{"email", email}, {"code", code}});
        std::fprintf(stderr, "[stand-in] auto-backup code for %s: %s\n", qPrintable(email), qPrintable(code));
        return ok();
    });
    server.on("POST", QStringLiteral("/api/admin/auto-backup/verify-email"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        const QJsonObject body = r.jsonObject();
        const QJsonObject sent = state.values.value("auto_backup_code").toObject();
        // The isEmpty test is needed: with no code pending, a body that names neither field would
        // compare undefined with undefined and match. The values are compared as JSON, type
        // included, so the code must arrive as a string, not a number.
        if (sent.isEmpty() || sent.value("email") != body.value("email") || sent.value("code") != body.value("code"))
            return Answer::json(QJsonObject{{"code", -1}});
        // Kept apart from the config, which does not change yet. The client saves the config next,
        // and that route looks this address up. Removing the code makes it good for one use.
        state.values.insert("auto_backup_verified_email", body.value("email"));
        state.values.remove("auto_backup_code");
        return ok();
    });
}

// ---- operations log

void seedOperations(standin::State &state)
{
    if (!standin::holdsSample(state))
        return; // a merchant's own world starts empty
    if (state.values.value("operations_seeded").toBool())
        return;
    // Set before the entries are built. This function is called from the log view and before each
    // logged write, so the flag is what keeps the samples from being added again.
    state.values.insert("operations_seeded", true);
    const QJsonArray &cats = standin::table(state, QStringLiteral("cats"));
    // Wraps the index, so a register with fewer cats than the index still gives an existing id. An
    // empty register gives 1.
    const auto catId = [&](int i) { return cats.isEmpty() ? qint64(1) : cats.at(i % cats.size()).toObject().value("id").toInteger(); };
    struct Op {
        const char *method;
        QString path;
        int admin;
        qint64 ago; // minutes
        const char16_t *label;
    };
    // Listed newest first, with ago rising from entry to entry, because the log is kept in that
    // order. An entry added here must go where its age belongs.
    const QList<Op> ops{
        {"PUT", QStringLiteral("/api/admin/cats/update/%1/price").arg(catId(20)), 1, 25, nullptr},
        {"POST", QStringLiteral("/api/admin/cat/record/add"), 2, 70, nullptr},
        {"POST", QStringLiteral("/api/admin/cat/weight/add"), 2, 95, nullptr},
        {"DELETE", QStringLiteral("/api/admin/goods/7"), 1, 180, nullptr},
        {"PUT", QStringLiteral("/api/admin/cats/update/%1/is_show/1").arg(catId(21)), 1, 300, nullptr},
        {"POST", QStringLiteral("/api/admin/cats/%1/photos/add").arg(catId(5)), 2, 60 * 20, nullptr},
        {"PUT", QStringLiteral("/api/admin/cat/planes/update/3"), 1, 60 * 26, nullptr},
        {"PUT", QStringLiteral("/api/admin/merchant/update"), 1, 60 * 30, nullptr},
        {"POST", QStringLiteral("/api/admin/boarding/301/daily-logs"), 2, 60 * 45, u"写寄养日志"},
        {"PATCH", QStringLiteral("/api/admin/member/level/2"), 1, 60 * 50, nullptr},
        {"POST", QStringLiteral("/api/admin/content/projects/12/compose"), 1, 60 * 72, nullptr},
        {"DELETE", QStringLiteral("/api/admin/cats/delete/%1").arg(catId(40) + 900), 1, 60 * 24 * 6, nullptr},
    };
    QJsonArray &log = standin::table(state, QStringLiteral("operation_logs"));
    const qint64 now = nowMs();
    qint64 id = 1;
    for (const Op &op : ops) {
        // Sample ids count up from 1, while logged writes ask nextId with 1000, which keeps the
        // two ranges apart.
        QJsonObject e{{"id", id++},
                      {"method", op.method},
                      {"path", op.path},
                      {"admin_id", op.admin},
                      {"created_at", now - op.ago * 60'000},
                      {"actor", QJsonObject{{"nickname", op.admin == 1 ? QStringLiteral("林晓") : QStringLiteral("阿梅")}}}};
        // The key is left out, not sent empty, for entries that have no label.
        if (op.label)
            e.insert("label", QString::fromUtf16(op.label));
        log.append(e);
    }
}

// Every write of the program that an admin route served joins the log, newest first, under the
// signed-in user: the 运营日志 view then shows what was just done in the demo. Sign-in steps,
// the web host's calls, the program's own usage events (no merchant's action) and paths the
// stand-in does not serve stay out.
void logProgramWrites(LoopbackServer &server, standin::State &state)
{
    // Listens to the server's signal instead of being called by each route, so a new admin route
    // is logged without any code of its own. The server is also the connection's context object,
    // which ends the connection when the server is destroyed.
    QObject::connect(&server, &LoopbackServer::requestArrived, &server, [&state](const RecordedRequest &r) {
        static const QList<QByteArray> writes{"POST", "PUT", "PATCH", "DELETE"};
        if (!writes.contains(r.method.toUpper()) || !r.path.startsWith(QLatin1String("/api/admin/")))
            return;
        if (r.path.startsWith(QLatin1String("/api/admin/feature-events/")))
            return;
        // Posts that only read (a pair's inbreeding check, a litter's simulation, a ticket laid out
        // for printing) change nothing and are no one's action to audit.
        static const QRegularExpression reads(QStringLiteral(
            "^/api/admin/(cat/[0-9]+/breeding-check|cat/breeding-check/batch|genetic/breeding/simulate|treatment-recipes/[0-9]+/ticket)$"));
        // The pattern is anchored at both ends, so a longer path that merely begins like one of
        // these is still logged.
        if (reads.match(r.path).hasMatch())
            return;
        if (!standin::signedIn(r, state) || state.unserved.contains(r.path))
            return;
        // Brings in the sample entries even if the log view has not been opened yet. They are
        // appended at the end, so they stay below the newer writes.
        seedOperations(state);
        const QJsonObject entry{{"id", standin::nextId(state, QStringLiteral("operation_log"), 1000)},
                                {"method", QString::fromLatin1(r.method.toUpper())},
                                {"path", r.path},
                                {"admin_id", state.user.value("id").toInteger(1)},
                                {"created_at", nowMs()},
                                {"actor", QJsonObject{{"nickname", state.user.value("name").toString()}}}};
        QJsonArray &log = standin::table(state, QStringLiteral("operation_logs"));
        // Newest first, as the view pages through it; this is also why trimming from the end drops
        // the oldest entries.
        log.prepend(entry);
        // A long demo keeps its latest writes; the world file stays small.
        while (log.size() > 2000)
            log.removeLast();
    });
}

// ---- the archives

void seedArchives(standin::State &state)
{
    // Fills the lists behind the archive routes once, under the same two guards as the other
    // seeders. The cats table is read here for names and ids, so it should be filled before this
    // runs.
    if (!standin::holdsSample(state))
        return; // a merchant's own world starts empty
    if (state.values.value("archives_seeded").toBool())
        return;
    state.values.insert("archives_seeded", true);
    QJsonArray &templates = standin::table(state, QStringLiteral("doc_templates"));
    templates.append(QJsonObject{{"name", QStringLiteral("暖阳档案")}, {"description", QStringLiteral("一页纸猫咪档案,含血统与疫苗")}, {"type", "dossier"}});
    templates.append(QJsonObject{{"name", QStringLiteral("雾蓝档案")}, {"description", QStringLiteral("雾蓝底色的猫咪档案,配蓝猫与银渐层")}, {"type", "dossier"}});
    // This entry carries its name under "title" where the others use "name", so a reader of the
    // list meets both keys.
    templates.append(QJsonObject{{"title", QStringLiteral("血统证书")}, {"description", QStringLiteral("三代血统,带猫舍印章")}, {"type", "cert"}});
    templates.append(QJsonObject{{"name", QStringLiteral("报喜海报")}, {"description", QStringLiteral("新窝出生公告")}, {"type", "sale"}});

    QJsonArray &folders = standin::table(state, QStringLiteral("album_folders"));
    // The album files below refer to these folders by id, 1 for the premises and 2 for the litter.
    folders.append(QJsonObject{{"id", 1}, {"folder_name", QStringLiteral("猫舍环境")}});
    folders.append(QJsonObject{{"id", 2}, {"folder_name", QStringLiteral("新窝")}});
    QJsonArray &files = standin::table(state, QStringLiteral("album_files"));
    // The premises are pictures of the cattery's own rooms; the new litter's folder holds its cats.
    const QStringList rooms{QStringLiteral("猫房全景"), QStringLiteral("爬架一角"), QStringLiteral("洗护间"), QStringLiteral("育婴房")};
    for (int i = 0; i < rooms.size(); ++i)
        files.append(QJsonObject{{"folder_id", 1},
                                 {"file_name", QString(rooms.at(i) + QStringLiteral(".jpg"))},
                                 {"picture", QStringLiteral("premises-%1").arg(i + 1)},
                                 {"file_type", "image/jpeg"},
                                 {"file_subtype", "image"}});
    const QJsonArray &cats = standin::table(state, QStringLiteral("cats"));
    // Steps through the register five cats at a time, wrapping at its end. With 40 cats, i = 4 to
    // 9 picks the indexes 20, 25, 30, 35, 0 and 5. A register of four cats or fewer adds no
    // pictures.
    for (int i = 4; i < 10 && i < cats.size(); ++i) {
        const QJsonObject c = cats.at(qsizetype(i) * 5 % cats.size()).toObject();
        const qint64 id = c.value("id").toInteger();
        // Among 4 to 9 only i = 7 leaves 3, so at most one file is a video. Its extension, type
        // and subtype all follow this flag.
        const bool video = i % 4 == 3;
        files.append(QJsonObject{{"folder_id", 2},
                                 {"file_name", QString(c.value("name").toString() + (video ? QStringLiteral(".avi") : QStringLiteral(".jpg")))},
                                 {"picture", QString(QStringLiteral("cat-") + QString::number(id))},
                                 {"file_type", QLatin1String(video ? "video/x-msvideo" : "image/jpeg")},
                                 {"file_subtype", QLatin1String(video ? "video" : "image")}});
    }

    // Hand-overs of kittens that went to new families.
    QJsonArray &transfers = standin::table(state, QStringLiteral("transfers"));
    QStringList sold;
    for (const QJsonValue &v : cats)
        if (v.toObject().value("category").toInt() == 5)
            sold << v.toObject().value("name").toString();
    // Three hand-overs below read sold.at(0) to sold.at(2), so the list is padded with a generic
    // name when fewer cats have category 5.
    while (sold.size() < 3)
        sold << QStringLiteral("猫咪");
    const qint64 nowS = nowMs() / 1000;
    // Times here are in seconds. The extra hour keeps the remaining time at three whole days for
    // the first hour after seeding. The three entries differ on purpose of coverage: one with a
    // future expiry, one with 0, and one with status 1 and a past expiry.
    transfers.append(QJsonObject{{"status", 0}, {"package_code", "NY7K2Q"}, {"cat_name", sold.at(0)}, {"view_count", 3},
                                 {"expires_at", nowS + 3 * 86400 + 3600}});
    transfers.append(QJsonObject{{"status", 0}, {"package_code", "NY4M8D"}, {"cat_name", sold.at(1)}, {"view_count", 0}, {"expires_at", 0}});
    transfers.append(QJsonObject{{"status", 1}, {"package_code", "NY1C5T"}, {"cat_name", sold.at(2)}, {"view_count", 6},
                                 {"receiver_mewstead_name", QStringLiteral("橘子屋宠物")}, {"expires_at", nowS - 20 * 86400}});

    QJsonArray &docs = standin::table(state, QStringLiteral("contract_documents"));
    const QString today = CalendarDate::beijingToday().toString(QStringLiteral("yyyy-MM-dd"));
    docs.append(QJsonObject{{"status", "exported"}, {"export_format", "docx"}, {"template_name", QStringLiteral("幼猫买卖合同")},
                            {"contract_no", "HT-2026-031"}, {"pet_id", 1}, {"pet_name", sold.at(0)}, {"created_at", today}});
    // This document has a null pet_id and no pet_name, and the draft after it has a blank template
    // name and no export format, so a client's handling of missing values is exercised too.
    docs.append(QJsonObject{{"status", "exported"}, {"export_format", "pdf"}, {"template_name", QStringLiteral("种猫借配协议")},
                            {"contract_no", "HT-2026-027"}, {"pet_id", QJsonValue::Null}, {"created_at", "2026-11-28"}});
    docs.append(QJsonObject{{"status", "draft"}, {"export_format", ""}, {"template_name", "  "}, {"contract_no", "HT-2026-033"},
                            {"pet_id", 2}, {"pet_name", sold.at(1)}, {"created_at", today}});
    QJsonArray &contractTemplates = standin::table(state, QStringLiteral("contract_templates"));
    contractTemplates.append(QJsonObject{{"name", QStringLiteral("幼猫买卖合同")}, {"category", QStringLiteral("买卖")}});
    contractTemplates.append(QJsonObject{{"name", QStringLiteral("种猫借配协议")}, {"category", QStringLiteral("借配")}});

    QJsonArray &receipts = standin::table(state, QStringLiteral("receipts"));
    receipts.append(QJsonObject{{"id", 1}, {"name", QStringLiteral("预定回执")}, {"is_public", 1},
                                {"content", QStringLiteral("已收到 {{名称}} 的定金 {{定金}} 元。\n约定接猫日:{{接猫日}}。\n暖阳猫舍")}});
    receipts.append(QJsonObject{{"id", 2}, {"name", QStringLiteral("尾款回执")}, {"is_public", 0},
                                {"content", QStringLiteral("{{名称}} 尾款已结清,感谢信任。")}});
}

// Adds the address of each picture when the list is answered. It works on copies: take() removes
// the internal "picture" key from the answer while the stored file keeps it.
QJsonArray withPictures(const standin::State &state, const QJsonArray &files)
{
    QJsonArray out;
    for (const QJsonValue &v : files) {
        QJsonObject f = v.toObject();
        f.insert("file_url", standin::pictureUrl(state, f.take("picture").toString()));
        out.append(f);
    }
    return out;
}

void installArchives(LoopbackServer &server, standin::State &state)
{
    seedArchives(state);
    const auto list = [&server, &state](const QString &path, const QString &table) {
        // The table name is captured by value because the handler outlives this call and its
        // parameters. The table is looked up per request, so later changes show.
        server.on("GET", path, [&state, table](const RecordedRequest &r) {
            if (!standin::signedIn(r, state))
                return signInFirst();
            return ok(standin::table(state, table));
        });
    };
    list(QStringLiteral("/api/admin/templates"), QStringLiteral("doc_templates"));
    list(QStringLiteral("/api/admin/dam/folders"), QStringLiteral("album_folders"));
    list(QStringLiteral("/api/admin/pet/transfer/list"), QStringLiteral("transfers"));
    list(QStringLiteral("/api/admin/contracts/documents"), QStringLiteral("contract_documents"));
    list(QStringLiteral("/api/admin/contracts/templates"), QStringLiteral("contract_templates"));
    server.on("GET", QStringLiteral("/api/admin/dam/files/v2"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        QJsonArray chosen;
        // Without folder_id every file is returned. A folder_id that is not a number reads as 0,
        // which matches none of the seeded folders.
        for (const QJsonValue &v : standin::table(state, QStringLiteral("album_files")))
            if (!r.hasQuery("folder_id") || v.toObject().value("folder_id").toInteger() == r.queryValue("folder_id").toLongLong())
                chosen.append(v);
        return ok(withPictures(state, chosen));
    });
    server.on("GET", QStringLiteral("/api/admin/operation/logs"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        seedOperations(state);
        QJsonArray chosen;
        for (const QJsonValue &v : standin::table(state, QStringLiteral("operation_logs"))) {
            const QJsonObject e = v.toObject();
            const QString method = e.value("method").toString();
            // Asking for PUT also brings PATCH entries, but asking for PATCH brings only PATCH.
            if (r.hasQuery("method") && method != r.queryValue("method") && !(r.queryValue("method") == u"PUT" && method == u"PATCH"))
                continue;
            // The search is a case-sensitive part of the path; labels and nicknames are not
            // searched.
            if (r.hasQuery("q") && !e.value("path").toString().contains(r.queryValue("q")))
                continue;
            chosen.append(e);
        }
        // Pages count from 0, and a missing or negative number means the first. A missing
        // page_size reads as 0 and is raised to 1; anything above 100 is cut to 100.
        const int page = std::max(0, r.queryValue("page_num").toInt());
        const int size = std::clamp(r.queryValue("page_size").toInt(), 1, 100);
        QJsonArray out;
        // Paging runs over the filtered entries. With 12 matches and a size of 5, page 2 starts at
        // index 10 and returns two; a page past the end returns an empty list. The product is
        // computed as qsizetype, which on 64-bit builds keeps a huge page number from overflowing
        // int.
        for (qsizetype i = qsizetype(page) * size; i < chosen.size() && out.size() < size; ++i)
            out.append(chosen.at(i));
        return ok(out);
    });

    server.on("GET", QStringLiteral("/api/admin/receipt/list"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        return ok(standin::table(state, QStringLiteral("receipts")));
    });
    // Builds the stored form for both add and edit, without an id, which each route sets itself.
    // The name is trimmed and the content kept exactly. is_public is read as a JSON boolean and
    // stored as 1 or 0; a number in the body reads as false.
    const auto receiptFrom = [](const QJsonObject &body) {
        return QJsonObject{{"name", body.value("name").toString().trimmed()},
                           {"content", body.value("content").toString()},
                           {"is_public", body.value("is_public").toBool() ? 1 : 0}};
    };
    server.on("POST", QStringLiteral("/api/admin/receipt/add"), [&state, receiptFrom](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        QJsonObject receipt = receiptFrom(r.jsonObject());
        if (receipt.value("name").toString().isEmpty())
            return Answer::json(QJsonObject{{"error", QStringLiteral("请输入模板名称")}}, 422);
        // Drawn after the name check, so a refused request uses up no id. The count is asked to
        // begin at 3, after the two seeded receipts.
        const qint64 id = standin::nextId(state, QStringLiteral("receipt"), 3);
        receipt.insert("id", id);
        standin::table(state, QStringLiteral("receipts")).append(receipt);
        return ok(QJsonObject{{"id", id}});
    });
    server.on("PUT", QStringLiteral("/api/admin/receipt/edit/*"), [&state, receiptFrom](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        QJsonArray &receipts = standin::table(state, QStringLiteral("receipts"));
        const qsizetype at = standin::indexById(receipts, r.rest.toLongLong());
        if (at < 0)
            return Answer::json(QJsonObject{{"error", QStringLiteral("回执模板不存在")}}, 404);
        QJsonObject receipt = receiptFrom(r.jsonObject());
        // The id comes from the path, not the body. It must be put back, because receiptFrom
        // leaves it out and a receipt without it could not be found again.
        receipt.insert("id", r.rest.toLongLong());
        // The whole receipt is replaced at its old position: the list order stays, and a content
        // left out of the body becomes empty.
        receipts.replace(at, receipt);
        return ok();
    });
    server.on("DELETE", QStringLiteral("/api/admin/receipt/delete/*"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        QJsonArray &receipts = standin::table(state, QStringLiteral("receipts"));
        const qsizetype at = standin::indexById(receipts, r.rest.toLongLong());
        // Deleting the same receipt twice answers 404 the second time.
        if (at < 0)
            return Answer::json(QJsonObject{{"error", QStringLiteral("回执模板不存在")}}, 404);
        receipts.removeAt(at);
        return ok();
    });
}

// The entry point for this area. The first two calls seed their lists and register routes; the
// last only connects the listener.
void install(LoopbackServer &server, standin::State &state)
{
    installBackups(server, state);
    installArchives(server, state);
    logProgramWrites(server, state);
}

// Constructed at program start, which hands the area's name and install function to standin::Area.
// Nothing else here calls install, so removing this line would drop these routes.
const standin::Area registered("settings_tools", install);

} // namespace
