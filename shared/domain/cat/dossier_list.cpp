/*
 * Builds the rows of a cat's dossier by reading the record field by field and pairing each value,
 * or a placeholder for a missing one, with a filled flag and an optional action. The line helpers
 * each format one fact and can be used alone; entries calls them in display order and decides
 * which rows appear. Caretaker names come from the caller's table, and the current day is passed
 * in for the age. The row order is the order of the appends in entries.
 */
#include "shared/domain/cat/dossier_list.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"
#include "shared/core/utils/microchip.h"
#include "shared/domain/cat/cat_display.h"
#include "shared/domain/cat/cat_money.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace dossier_list {

namespace {
// Folds a missing key and an explicit null into an empty string, so callers can test isEmpty for
// "not recorded". Other values, numbers included, become text.
QString textOf(const QJsonObject &r, const char *key)
{
    const QJsonValue v = r.value(QLatin1String(key));
    return v.isUndefined() || v.isNull() ? QString() : json::textForm(v);
}
} // namespace

QString microchipImplantLineOf(const QJsonObject &record)
{
    // An unreadable or missing date yields an empty line. Month and day are padded to two digits,
    // so 5 March 2024 reads "2024-03-05 植入".
    const std::optional<QDate> day = CalendarDate::decodeLoose(record.value(QStringLiteral("microchip_at")));
    if (!day)
        return {};
    return QStringLiteral("%1-%2-%3 植入")
        .arg(day->year())
        .arg(day->month(), 2, 10, QLatin1Char('0'))
        .arg(day->day(), 2, 10, QLatin1Char('0'));
}

// Joins up to three parts, date, time of birth and age, and skips those that are absent, so no
// stray separator is left.
QString birthLineOf(const QJsonObject &record, QDate today)
{
    QStringList parts;
    if (const QString date = mapDate(record, QStringLiteral("birthday")); !date.isEmpty())
        parts << date;
    const QJsonValue minutes = record.value(QStringLiteral("birth_minutes"));
    if (minutes.isDouble()) {
        const double m = std::trunc(minutes.toDouble());
        // Minutes count from midnight and must fall within one day, 0 to 1439. 605 gives 10:05 and
        // 1439 gives 23:59; 1440 is dropped rather than wrapped. The range is checked before the
        // cast to int, which keeps huge values out of it.
        if (m >= 0 && m <= 1439) {
            const int mm = int(m);
            parts << QStringLiteral("%1:%2").arg(mm / 60, 2, 10, QLatin1Char('0')).arg(mm % 60, 2, 10, QLatin1Char('0'));
        }
    }
    if (const QString age = cat_display::ageOf(mapInt(record, QStringLiteral("birthday")), today); !age.isEmpty())
        parts << age;
    return parts.join(QStringLiteral(" · "));
}

// Accepts titles as a JSON array, as text holding a JSON array, or as one plain title. Entries are
// trimmed and blank ones dropped, whichever form they came in.
QStringList titleListOf(const QJsonValue &titles)
{
    QStringList out;
    auto fromList = [&out](const QJsonArray &list) {
        for (const QJsonValue &v : list) {
            const QString t = text::trim(v.isString() ? v.toString() : json::textForm(v));
            if (!t.isEmpty())
                out << t;
        }
    };
    if (titles.isArray()) {
        fromList(titles.toArray());
        return out;
    }
    if (titles.isUndefined() || titles.isNull())
        return out;
    const QString t = text::trim(titles.isString() ? titles.toString() : json::textForm(titles));
    if (t.isEmpty())
        return out;
    // The text "[\"A\",\"B\"]" parses to an array and gives two titles. Plain text such as "A"
    // fails to parse, leaves a document that is not an array, and is kept whole as one title. "[]"
    // gives an empty list.
    const QJsonDocument doc = QJsonDocument::fromJson(t.toUtf8());
    if (doc.isArray())
        fromList(doc.array());
    else
        out << t;
    return out;
}

QString registryLineOf(const QJsonObject &record)
{
    // Titles come before the registered name; either may be missing, and the line is empty when
    // both are.
    QStringList parts = titleListOf(record.value(QStringLiteral("titles")));
    if (const QString name = textOf(record, "registered_name"); !name.isEmpty())
        parts << name;
    return parts.join(QStringLiteral(" · "));
}

QString varietyLineOf(const QJsonObject &record)
{
    QStringList parts;
    for (const char *key : {"variety", "color"})
        if (const QString v = textOf(record, key); !v.isEmpty())
            parts << v;
    // This line supplies its own placeholder, so entries must judge filled from the record rather
    // than from the returned text.
    return parts.isEmpty() ? QStringLiteral("未设置") : parts.join(QStringLiteral(" · "));
}

QString catCategoryLabel(qint64 code)
{
    static const char *labels[] = {"成长期", "待售崽崽", "现役", "预备役", "退役", "已有家长"};
    // The range check guards the array index. Adding a category means extending both the labels
    // and the upper bound 5.
    return code >= 0 && code <= 5 ? QString::fromUtf8(labels[code]) : QStringLiteral("未分类");
}

bool isPdfUrl(const QString &url)
{
    QString u = url.toLower();
    // Cuts the query first so the suffix test sees the end of the path: "scan.PDF?v=2" becomes
    // "scan.pdf" and matches.
    if (const qsizetype q = u.indexOf(u'?'); q >= 0)
        u.truncate(q);
    return u.endsWith(QLatin1String(".pdf"));
}

QList<DossierEntry> entries(const QJsonObject &r, const QHash<qint64, QString> &caretakers, QDate today)
{
    QList<DossierEntry> out;
    // Common row builder; sub and copyText stay empty unless the caller sets them afterwards.
    auto plain = [](QString label, QString value, bool filled, bool mono = false,
                    DossierEntryAction action = DossierEntryAction::none) {
        DossierEntry e;
        e.label = std::move(label);
        e.value = std::move(value);
        e.filled = filled;
        // Placeholders are never set in mono, even in rows that ask for it.
        e.mono = mono && filled;
        e.action = action;
        return e;
    };
    const QString no = textOf(r, "cat_no");
    out << plain(QStringLiteral("编号"), no.isEmpty() ? QStringLiteral("未登记") : no, !no.isEmpty(), true);
    // The row depends on the key being present, not on its value: a record with a null chip number
    // still shows 未登记, while one without the key has no such row.
    if (r.contains(QStringLiteral("microchip_no"))) {
        const QString chip = textOf(r, "microchip_no");
        DossierEntry e = plain(QStringLiteral("芯片号"), chip.isEmpty() ? QStringLiteral("未登记") : Microchip::display(chip),
                               !chip.isEmpty(), true);
        e.sub = microchipImplantLineOf(r);
        // Copies the stored number, only trimmed, not the form Microchip::display makes for
        // reading.
        e.copyText = text::trim(chip);
        out << e;
    }
    // The birthday alone decides the row; birth minutes without a date are not shown.
    const bool born = !mapDate(r, QStringLiteral("birthday")).isEmpty();
    out << plain(QStringLiteral("出生"), born ? birthLineOf(r, today) : QStringLiteral("未登记"), born);
    const QString registry = registryLineOf(r);
    out << plain(QStringLiteral("登记名"), registry.isEmpty() ? QStringLiteral("未登记") : registry, !registry.isEmpty());
    out << plain(QStringLiteral("品种毛色"), varietyLineOf(r), !textOf(r, "variety").isEmpty());
    const QString level = textOf(r, "level");
    out << plain(QStringLiteral("血统定级"), level.isEmpty() ? QStringLiteral("待定") : level, !level.isEmpty(), false,
                 DossierEntryAction::level);
    const qint64 blood = mapInt(r, QStringLiteral("blood"));
    const QString bloodText = blood == 1   ? QStringLiteral("A 型")
                              : blood == 2 ? QStringLiteral("B 型")
                              : blood == 3 ? QStringLiteral("AB 型")
                                           : QStringLiteral("未验");
    out << plain(QStringLiteral("血型"), bloodText, blood > 0);
    const QJsonValue neutered = r.value(QStringLiteral("is_neutered"));
    // Presence is tested on the raw value, so an unrecorded state stays apart from a recorded "not
    // neutered", and a recorded 0 counts as filled.
    const bool neuterKnown = !neutered.isUndefined() && !neutered.isNull();
    out << plain(QStringLiteral("绝育"),
                 !neuterKnown ? QStringLiteral("未登记")
                 : mapInt(r, QStringLiteral("is_neutered")) == 1 ? QStringLiteral("已绝育")
                                                                 : QStringLiteral("未绝育"),
                 neuterKnown);
    const qint64 category = mapInt(r, QStringLiteral("category"));
    out << plain(QStringLiteral("档案分类"), catCategoryLabel(category), category >= 0, false, DossierEntryAction::category);
    const QString arrival = mapDate(r, QStringLiteral("arrival_date"));
    out << plain(QStringLiteral("入舍"), arrival.isEmpty() ? QStringLiteral("未登记") : arrival, !arrival.isEmpty());
    const QStringList certs = cat_display::mediaUrls(r.value(QStringLiteral("pedigree_cert_url")));
    bool anyImage = false;
    // The action needs at least one file that is not a PDF. With only PDFs the row still reads 已上传
    // and counts as filled, but offers no action.
    for (const QString &c : certs)
        anyImage = anyImage || !isPdfUrl(c);
    out << plain(QStringLiteral("血统证书"), certs.isEmpty() ? QStringLiteral("未上传") : QStringLiteral("已上传"),
                 !certs.isEmpty(), false, anyImage ? DossierEntryAction::certificates : DossierEntryAction::none);
    const qsizetype genes = cat_display::mediaUrls(r.value(QStringLiteral("gene_photos"))).size();
    out << plain(QStringLiteral("基因报告"), genes == 0 ? QStringLiteral("未上传") : QString::number(genes) + QStringLiteral(" 份"),
                 genes > 0, false, DossierEntryAction::genePhotos);
    // QHash::value returns an empty string for an unknown id, so a cat without a known caretaker
    // gets no row here instead of a placeholder.
    if (const QString keeper = caretakers.value(mapInt(r, QStringLiteral("caretaker_id"))); !keeper.isEmpty())
        out << plain(QStringLiteral("饲养员"), keeper, true);
    // Exactly one money row closes the list: category 5 shows the sold price with the saleInfo
    // action, and other categories show the asking price.
    if (category == 5) {
        const QString sold = textOf(r, "sold_price");
        out << plain(QStringLiteral("成交价"), sold.isEmpty() ? QStringLiteral("未登记") : cat_money::yuan(sold),
                     !sold.isEmpty(), true, DossierEntryAction::saleInfo);
    } else {
        const QString price = textOf(r, "price");
        // Same rule as dossier_facts::priced: a price of "0" shows 未定价 and does not count as
        // filled.
        const bool priced = !price.isEmpty() && price != u"0";
        out << plain(QStringLiteral("售价"), priced ? cat_money::yuan(price) : QStringLiteral("未定价"), priced, true,
                     DossierEntryAction::price);
    }
    return out;
}

} // namespace dossier_list
