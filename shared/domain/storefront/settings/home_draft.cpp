/*
 * Holds the tables of the home page's sections and texts, the draft edited over them, and the two
 * preview lines. HomeDraft::fromRaw fills a draft from the stored document by walking both tables,
 * the with... methods return changed copies, and body lays the draft over a freshly read document
 * for saving. sameAs tells whether two drafts differ. homeFigures and homeBrandLine work from
 * other documents and do not touch the draft.
 */
#include "shared/domain/storefront/settings/home_draft.h"

#include "shared/domain/storefront/readers/settings_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariant>

#include <cmath>

namespace storefront {

// The keys are the stored names of the switches. Each titled section needs an entry with the same
// key in homeTexts, because title() finds the built-in heading there.
const QList<HomeSection> &homeSections()
{
    static const QList<HomeSection> list{
        {QStringLiteral("statis"), QStringLiteral("数字条"), QStringLiteral("在售几只、立舍几年"), false},
        {QStringLiteral("sale"), QStringLiteral("在售"), QString(), true},
        {QStringLiteral("kings"), QStringLiteral("种猫"), QString(), true},
        {QStringLiteral("plans"), QStringLiteral("繁育计划"), QString(), true},
        {QStringLiteral("graduates"), QStringLiteral("已回家"), QString(), true},
        {QStringLiteral("footprint"), QStringLiteral("足迹"), QStringLiteral("已回家下面写去了几个城市,点了进足迹页"), false},
        {QStringLiteral("voice"), QStringLiteral("舍话"), QString(), true},
        {QStringLiteral("contact"), QStringLiteral("联系"), QString(), true},
    };
    return list;
}

// voiceA and voiceB have no built-in text, so title() gives "" for them while they are blank.
const QList<HomeText> &homeTexts()
{
    static const QList<HomeText> list{
        {QStringLiteral("sale"), QStringLiteral("在售"), 10},
        {QStringLiteral("kings"), QStringLiteral("种猫"), 10},
        {QStringLiteral("plans"), QStringLiteral("繁育计划"), 10},
        {QStringLiteral("graduates"), QStringLiteral("已回家"), 10},
        {QStringLiteral("voice"), QStringLiteral("舍话"), 10},
        {QStringLiteral("contact"), QStringLiteral("联系猫舍"), 10},
        {QStringLiteral("contactLine"), QStringLiteral("加微信,看视频、问价格"), 24},
        {QStringLiteral("contactBtn"), QStringLiteral("微信咨询"), 12},
        {QStringLiteral("voiceA"), QString(), 20},
        {QStringLiteral("voiceB"), QString(), 20},
    };
    return list;
}

namespace {

// QJsonObject keeps its keys sorted, so equal content gives equal bytes whatever the order of
// insertion.
QByteArray jsonText(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

HomeDraft HomeDraft::fromRaw(const QJsonObject &doc)
{
    HomeDraft d;
    const QString mode = doc.value(QStringLiteral("mode")).toString();
    // An absent or unknown mode becomes "auto", so a draft read here holds one of the three known
    // modes.
    d.mode = mode == u"auto" || mode == u"theme" || mode == u"custom" ? mode : QStringLiteral("auto");
    const QJsonObject sections = asMap(doc.value(QStringLiteral("sections")));
    for (const HomeSection &s : homeSections()) {
        const QJsonValue v = sections.value(s.key);
        // Only the boolean false switches a section off; an absent key, null or 0 leaves it on.
        // The loop runs over the table, so the draft has every known key and no foreign one.
        d.sections.insert(s.key, !(v.isBool() && !v.toBool()));
    }
    const QJsonObject texts = asMap(doc.value(QStringLiteral("texts")));
    for (const HomeText &t : homeTexts()) {
        const QJsonValue v = texts.value(t.key);
        // An empty text stands for the built-in one; title() puts that in when showing it, and the
        // draft keeps the blank.
        d.texts.insert(t.key, v.isString() ? v.toString() : QString());
    }
    return d;
}

// Like withText and withSection, this leaves the original untouched, so an earlier draft can still
// serve for sameAs. The mode is taken as given, without the check of fromRaw.
HomeDraft HomeDraft::withMode(const QString &m) const
{
    HomeDraft d = *this;
    d.mode = m;
    return d;
}

HomeDraft HomeDraft::withText(const QString &key, const QString &text) const
{
    HomeDraft d = *this;
    d.texts.insert(key, text);
    return d;
}

HomeDraft HomeDraft::withSection(const QString &key, bool on) const
{
    HomeDraft d = *this;
    d.sections.insert(key, on);
    return d;
}

bool HomeDraft::sameAs(const HomeDraft &other) const
{
    return mode == other.mode && jsonText(sections) == jsonText(other.sections) &&
           jsonText(texts) == jsonText(other.texts);
}

QString HomeDraft::title(const QString &key) const
{
    // A blank "sale" shows "在售" from the table; an unknown key gives "". Text made of spaces is
    // not empty and is shown as typed.
    const QString t = text(key);
    if (!t.isEmpty())
        return t;
    for (const HomeText &h : homeTexts())
        if (h.key == key)
            return h.fallback;
    return {};
}

QJsonObject HomeDraft::body(const QJsonObject &fresh) const
{
    // Starting from the fresh maps keeps keys the tables do not know. Every value of the draft is
    // then written over them, changed or not, blanks included. `this->` is needed because the
    // local map hides the member of the same name.
    QJsonObject texts = asMap(fresh.value(QStringLiteral("texts")));
    for (auto it = this->texts.begin(); it != this->texts.end(); ++it)
        texts.insert(it.key(), it.value());
    QJsonObject sections = asMap(fresh.value(QStringLiteral("sections")));
    for (auto it = this->sections.begin(); it != this->sections.end(); ++it)
        sections.insert(it.key(), it.value());
    return {{QStringLiteral("mode"), mode}, {QStringLiteral("sections"), sections}, {QStringLiteral("texts"), texts}};
}

QList<std::pair<QString, QString>> homeFigures(const QJsonObject &counts, const QJsonObject &splash, int currentYear)
{
    QList<std::pair<QString, QString>> out;
    const QJsonValue sale = counts.value(QStringLiteral("total_sale"));
    // A count that is absent or no number leaves its figure out instead of showing 0.
    if (sale.isDouble())
        out.append({QString::number(qint64(std::trunc(sale.toDouble()))) + QStringLiteral(" 只"), QStringLiteral("在售")});
    bool ok = false;
    const int year = strOf(splash.value(QStringLiteral("est_year"))).toInt(&ok);
    // The founding year counts as the first: 2022 seen in 2026 gives 2026 - 2022 + 1 = 5. An empty
    // or non-numeric year leaves `ok` false and adds nothing.
    if (ok)
        out.append({QString::number(currentYear - year + 1) + QStringLiteral(" 年"), QStringLiteral("立舍")});
    return out;
}

QString homeBrandLine(const QJsonObject &splash)
{
    // A switch must be the boolean true; an absent one counts as off, unlike the section switches
    // in fromRaw.
    auto on = [&](const char *key) {
        const QJsonValue v = splash.value(QLatin1String(key));
        return v.isBool() && v.toBool();
    };
    QStringList parts;
    const QString year = strOf(splash.value(QStringLiteral("est_year")));
    if (on("show_est_year") && !year.isEmpty())
        parts << QStringLiteral("始于 ") + year;
    const QString location = strOf(splash.value(QStringLiteral("location")));
    if (on("show_location") && !location.isEmpty())
        parts << location;
    if (on("show_cert_badges") && splash.value(QStringLiteral("cert_badges")).isArray()) {
        QStringList certs;
        for (const QJsonValue &c : splash.value(QStringLiteral("cert_badges")).toArray()) {
            const QString t = strOf(c);
            if (!t.isEmpty())
                certs << t;
        }
        if (!certs.isEmpty())
            parts << certs.join(QStringLiteral(" / "));
    }
    // Joining a list puts the dot only between parts that exist: year 2022 and badges A and B
    // without a location give "始于 2022 · A / B".
    return parts.join(QStringLiteral(" · "));
}

} // namespace storefront
