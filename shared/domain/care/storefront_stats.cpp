/*
 * Reads customer tags and click statistics out of loosely typed JSON and turns the counts into
 * short texts. Clicks enter through DecorClicks::tryParse, which fills a hash by module key;
 * decorModuleKey has to build the same key from a page's module for the lookup to hit.
 * rowClicksText and leastClickedHint then take counts as optionals, where none means no figure and
 * 0 means nobody pressed.
 */
#include "shared/domain/care/storefront_stats.h"

#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/figure_text.h"
#include "shared/domain/common/json_read.h"

#include <QJsonArray>
#include <cmath>
#include <limits>

namespace {

// Missing, unreadable and negative counts become 0, and fractions are cut: 12.7 counts as 12. The
// bound 9e18 lies below the qint64 maximum of about 9.22e18, so the cast cannot overflow.
qint64 countOf(const QJsonValue &v)
{
    const std::optional<double> d = jsonread::lenientFinite(v);
    if (!d || *d <= 0 || *d >= 9e18)
        return 0;
    return qint64(std::floor(*d));
}

// For these kinds a count of 0 is shown as no text, and leastClickedHint leaves them out of its
// comparison.
bool quietKind(const QString &kind)
{
    return kind == u"text" || kind == u"separator" || kind == u"video" || kind == u"compose-statis";
}

QString suggestionFor(const QString &kind)
{
    static const QList<std::pair<QString, QString>> table{
        {QStringLiteral("magic-cube"), QStringLiteral("可以换成别的分类")},
        {QStringLiteral("goods-tabs"), QStringLiteral("可以换成别的分类")},
        {QStringLiteral("commerce-commodity"), QStringLiteral("可以换一批商品,或换成别的分类")},
        {QStringLiteral("menu"), QStringLiteral("可以换成别的入口")},
        {QStringLiteral("multi-menu"), QStringLiteral("可以换成别的入口")},
        {QStringLiteral("guide-nav"), QStringLiteral("可以换成别的入口")},
        {QStringLiteral("swiper"), QStringLiteral("可以换一张图,或挪到前面")},
        {QStringLiteral("photo"), QStringLiteral("可以换一张图,或挪到前面")},
        {QStringLiteral("banner"), QStringLiteral("可以换一张图,或挪到前面")},
        {QStringLiteral("horizontal-scroll"), QStringLiteral("可以换几张图,或挪到前面")},
        {QStringLiteral("notice"), QStringLiteral("可以换一句,或挪到前面")},
        {QStringLiteral("coupons"), QStringLiteral("可以换几张券,或挪到前面")},
    };
    for (const auto &[k, s] : table)
        if (k == kind)
            return s;
    return QStringLiteral("可以挪到前面,或换成别的内容");
}

QString numberText(double d)
{
    // Whole numbers below 9e15 are exact in a double, so 7.0 prints as "7". Other values take 17
    // significant digits, enough to keep two different doubles apart.
    if (std::floor(d) == d && std::abs(d) < 9e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 17);
}

} // namespace

const QStringList &customerTagKeys()
{
    static const QStringList keys{QStringLiteral("parent"), QStringLiteral("goods_buyer"),
                                  QStringLiteral("stored_value")};
    return keys;
}

QString customerTagLabel(const QString &tag)
{
    if (tag == u"parent")
        return QStringLiteral("家长");
    if (tag == u"goods_buyer")
        return QStringLiteral("买过用品");
    if (tag == u"stored_value")
        return QStringLiteral("储值客户");
    return {};
}

QStringList customerTagsOf(const QJsonObject &customer)
{
    const QJsonValue tags = customer.value(QStringLiteral("tags"));
    QStringList out;
    if (!tags.isArray())
        return out;
    QStringList present;
    for (const QJsonValue &t : tags.toArray())
        present << (t.isString() ? t.toString() : jsonread::textFormOrNone(t).value_or(QString()));
    // Walking the known keys instead of the record's list is what fixes the order and drops
    // repeats and unknown tags: stored_value, parent, parent comes out as parent, stored_value.
    for (const QString &key : customerTagKeys())
        if (present.contains(key))
            out << key;
    return out;
}

bool customerTagsSupported(const QJsonObject &customer)
{
    return customer.contains(QStringLiteral("tags"));
}

std::optional<DecorClicks> DecorClicks::tryParse(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue modules = o.value(QStringLiteral("modules"));
    if (!modules.isObject())
        return std::nullopt;
    DecorClicks out;
    const QJsonObject m = modules.toObject();
    for (auto it = m.begin(); it != m.end(); ++it) {
        if (!it.value().isObject())
            continue;
        const QJsonObject entry = it.value().toObject();
        qint64 sum = 0;
        const QJsonValue items = entry.value(QStringLiteral("items"));
        if (items.isObject()) {
            const QJsonObject io = items.toObject();
            for (auto item = io.begin(); item != io.end(); ++item) {
                bool ok = false;
                const qint64 position = item.key().trimmed().toLongLong(&ok);
                // Item keys are read as whole numbers. -1 still counts, while lower numbers and
                // other text stay out of the sum.
                if (!ok || position < -1)
                    continue;
                sum += countOf(item.value());
            }
        }
        const QJsonValue total = entry.value(QStringLiteral("total"));
        DecorModuleClicks clicks;
        // A given total wins over the item sum even when it reads as 0; the sum stands in only for
        // a missing or null total.
        clicks.total = (total.isUndefined() || total.isNull()) ? sum : countOf(total);
        out.modules.insert(it.key(), clicks);
    }
    const qint64 days = countOf(o.value(QStringLiteral("days")));
    // A missing, unreadable or zero day count becomes 7. The cap at the int maximum keeps the
    // narrowing from overflowing.
    out.days = days < 1 ? 7 : int(qMin<qint64>(days, std::numeric_limits<int>::max()));
    return out;
}

qint64 DecorClicks::totalOf(const QString &key) const
{
    // Looking up an unknown key gives a default entry without inserting it, so the result 0 does
    // not tell an absent module from one without clicks.
    return modules.value(key).total;
}

QString decorModuleKey(const QJsonObject &module, int index)
{
    const QJsonValue id = module.value(QStringLiteral("id"));
    QString key;
    if (id.isDouble())
        key = numberText(id.toDouble());
    else if (!id.isUndefined() && !id.isNull())
        key = text::trim(jsonread::textFormOrNone(id).value_or(QString()));
    if (!key.isEmpty())
        return key;
    // The position is part of this key, so a module without a usable id changes its key when it is
    // moved on the page.
    return QStringLiteral("idx:") + QString::number(index);
}

QString decorModuleKey(const ojson::Map &module, int index)
{
    // One rule: the id read as Qt JSON reads it (a real and an integer are both numbers there).
    QJsonObject asQt;
    // Copying only the id, and only when present, lets the other overload decide about missing
    // ids, so both forms of a module share one set of rules.
    if (module.contains(QStringLiteral("id")))
        asQt.insert(QStringLiteral("id"), ojson::toQt(module.value(QStringLiteral("id"))));
    return decorModuleKey(asQt, index);
}

QString clicksCount(qint64 n)
{
    return figure::groupedDigits(QString::number(qMax<qint64>(0, n)));
}

QString rowClicksText(const QString &kind, std::optional<qint64> n, int days)
{
    if (!n)
        return {};
    if (*n == 0 && quietKind(kind))
        return {};
    return QStringLiteral("近 ") + QString::number(days) + QStringLiteral(" 天 ") + clicksCount(*n) +
           QStringLiteral(" 次");
}

std::optional<std::pair<int, QString>> leastClickedHint(const QList<DecorClickRow> &rows, int days)
{
    QList<DecorClickRow> candidates;
    // A row without a count is dropped here, which makes the later dereferences of n valid.
    for (const DecorClickRow &r : rows)
        if (r.n && !quietKind(r.key) && r.key != u"parent-foods")
            candidates << r;
    if (candidates.size() < 3)
        return std::nullopt;
    qint64 total = 0;
    // Points into candidates, so that list must not change from here on. The strict comparison
    // below keeps the first of several rows with equal counts.
    const DecorClickRow *least = nullptr;
    for (const DecorClickRow &r : candidates) {
        total += *r.n;
        if (!least || *r.n < *least->n)
            least = &r;
    }
    if (total < 50)
        return std::nullopt;
    // At least three candidates remain, so the divisor is 2 or more. With counts 100, 80 and 10
    // the others average 90, and 4 × 10 = 40 is not above it, so a hint follows; with 30 in place
    // of 10, 120 exceeds 90 and there is none.
    const double othersAverage = double(total - *least->n) / double(candidates.size() - 1);
    if (4.0 * double(*least->n) > othersAverage)
        return std::nullopt;
    QString text = QString::number(days);
    if (*least->n > 0)
        text += QStringLiteral(" 天只被点了 ") + clicksCount(*least->n) + QStringLiteral(" 次");
    else
        text += QStringLiteral(" 天没人点过");
    text += QStringLiteral(",") + suggestionFor(least->key);
    return std::make_pair(least->index, text);
}
