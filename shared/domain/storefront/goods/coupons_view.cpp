/*
 * Turns a coupons module's saved settings and the shop's coupon templates into the cards to draw.
 * resolveCouponsView normalises the settings into a CouponsView, which the choosing functions take
 * together with a template list. couponsShown reads the templates through a result kept per list,
 * drops those that cannot be offered at nowMs and passes the rest to a chooser it shares with
 * pickCoupons. couponsPreviewCards wraps couponsShown and falls back to built-in sample cards.
 */
#include "shared/domain/storefront/goods/coupons_view.h"

#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/goods/kept_reads.h"
#include "shared/domain/storefront/modules/decor_menu.h"
#include "shared/domain/storefront/readers/decor_readers.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QSet>
#include <cmath>

namespace storefront {

namespace coupons_view_impl {

// Tests presence, not content: a title saved as an empty text still counts, so resolveCouponsView
// can tell a blanked title from one never set.
bool hasTitleKey(const ojson::Map &settings)
{
    const ojson::Value header = settings.value(u"header"_qs);
    return (header.isMap() && header.toMap().contains(u"title"_qs)) || settings.contains(u"title"_qs);
}

// The ids are negative, so a sample can never match a picked id, as uniqGoodsIds lets only
// positive ones through. i must be 0 or more; higher values wrap, so i = 4 gives the second
// sample.
QJsonObject sample(int i)
{
    static const QList<QJsonObject> samples{
        QJsonObject{{u"id"_qs, -1}, {u"name"_qs, u"满减券"_qs}, {u"kind"_qs, 1}, {u"amount_fen"_qs, 2000},
                    {u"threshold_fen"_qs, 19900}, {u"valid_type"_qs, 1}, {u"valid_days"_qs, 30}},
        QJsonObject{{u"id"_qs, -2}, {u"name"_qs, u"全店通用券"_qs}, {u"kind"_qs, 2}, {u"amount_fen"_qs, 500},
                    {u"valid_type"_qs, 1}, {u"valid_days"_qs, 30}},
        QJsonObject{{u"id"_qs, -3}, {u"name"_qs, u"折扣券"_qs}, {u"kind"_qs, 3}, {u"discount"_qs, 88},
                    {u"max_off_fen"_qs, 3000}, {u"valid_type"_qs, 1}, {u"valid_days"_qs, 30}}};
    return samples.at(i % 3);
}

bool usable(const PromoCoupon &c)
{
    if (!c.templateId)
        return false;
    // Kind 3 is judged by its rate, strictly between 0 and 10; every other kind needs an amount
    // above zero.
    return c.kind == 3 ? (c.rate > 0 && c.rate < 10) : c.amountFen > 0;
}

// A template as the preview and the panel list it: whether its status stops it, whether a
// buyer can take it here at all (it names channels without "claim") and whether none is left
// (its own claim fields say "gone": sold out, or claiming closed), and the coupon a buyer who
// has not claimed it sees.
struct ReadTemplate {
    bool stopped = false;
    bool notSelfClaim = false;
    bool gone = false;
    PromoCoupon coupon;
};

// A missing status leaves the template running, while an explicit null stops it, as does a numeric
// 0. A status that does not read as a number stops nothing.
bool stoppedByStatus(const QJsonObject &m)
{
    if (!m.contains(u"status"_qs))
        return false;
    const QJsonValue status = m.value(u"status"_qs);
    if (status.isNull())
        return true;
    const ojson::Value n = _num(ojson::fromQt(status), {});
    return n.isNumber() && n.toDouble() == 0;
}

// The templates of a list read once for every module that shows them.
QList<ReadTemplate> readTemplates(const QList<QJsonObject> &raw)
{
    // Expiry is not decided in here: the kept rows may serve calls with different times, so
    // couponsShown compares the end with its own nowMs.
    return keptForList(raw, [&raw] {
        QList<ReadTemplate> read;
        read.reserve(raw.size());
        for (QJsonObject m : raw) {
            ReadTemplate t;
            t.stopped = stoppedByStatus(m);
            t.notSelfClaim = !couponSelfClaim(m);
            // This must be read before the next line overwrites the state, or a used-up template
            // would look claimable.
            t.gone = readCoupon(m, u"template"_qs).state == u"gone";
            m.insert(u"state"_qs, u"claim"_qs);
            t.coupon = readCoupon(m, u"template"_qs);
            read.append(std::move(t));
        }
        return read;
    });
}

// Of the usable coupons, those the module shows: the first ten not gone, or the picked ones
// in the order picked.
QList<PromoCoupon> chosenOf(const CouponsView &view, const QList<PromoCoupon> &usable)
{
    QList<PromoCoupon> out;
    // The gone check matters for pickCoupons, whose list can still hold such coupons; couponsShown
    // has already removed them in automatic mode.
    if (view.mode != u"pick") {
        for (const PromoCoupon &c : usable)
            if (c.state != u"gone" && out.size() < 10)
                out.append(c);
        return out;
    }
    // The outer loop runs over the picked ids, so their order wins: picks 7, 3 against coupons 3,
    // 5, 7 give 7, 3. A pick without a usable coupon simply drops out.
    for (const qint64 id : view.templateIds)
        for (const PromoCoupon &c : usable)
            if (c.templateId == id) {
                out.append(c);
                // One card per pick, even when two templates share the id.
                break;
            }
    return out;
}

} // namespace coupons_view_impl

QList<qint64> uniqGoodsIds(const ojson::Value &v)
{
    QList<qint64> out;
    if (!v.isList())
        return out;
    QSet<qint64> seen;
    for (const ojson::Value &e : v.toList()) {
        const ojson::Value n = _num(e, {});
        if (!n.isNumber())
            continue;
        const double d = n.toDouble();
        // Written as !(d > 0) so that NaN fails too. Below 9.0e15 a double holds whole numbers
        // exactly and the cast to qint64 is in range, which is why the seen check comes last.
        // Example: 5, 5, 2.5, -1, 8 gives 5, 8.
        if (!(d > 0) || std::floor(d) != d || d >= 9.0e15 || seen.contains(qint64(d)))
            continue;
        seen.insert(qint64(d));
        out.append(qint64(d));
    }
    return out;
}

CouponsView resolveCouponsView(const ojson::Value &module, const ojson::Value &listIn)
{
    const ojson::Map settings = _asObject(module);
    CouponsView v;
    const ojson::Value mode = settings.value(u"mode"_qs);
    // Anything but the exact text "pick" falls back to "auto"; the layout below works the same way
    // with "list" and "row".
    v.mode = mode.isString() && mode.toString() == u"pick" ? u"pick"_qs : u"auto"_qs;
    const ojson::Value layout = settings.value(u"layout"_qs);
    v.layout = layout.isString() && layout.toString() == u"list" ? u"list"_qs : u"row"_qs;
    const ojson::Value list = listIn.isList() ? listIn : settings.value(u"list"_qs);
    ojson::List values;
    if (list.isList())
        for (const ojson::Value &e : list.toList()) {
            if (e.isMap()) {
                const ojson::Map m = e.toMap();
                // The presence of template_id decides, so an entry whose template_id is unusable
                // does not fall back to its id.
                values.append(m.contains(u"template_id"_qs) ? m.value(u"template_id"_qs) : m.value(u"id"_qs));
            } else {
                values.append(e);
            }
        }
    // The cut to six comes after duplicates and bad values are gone, so they use up no place: 1,
    // 1, 2, 3, 4, 5, 6, 7 keeps 1 to 6.
    v.templateIds = uniqGoodsIds(values).mid(0, 6);
    v.pickEmpty = v.mode == u"pick" && v.templateIds.isEmpty();
    v.header = resolveModuleHeader(settings, u"coupons"_qs);
    if (v.header.title.isEmpty() && !coupons_view_impl::hasTitleKey(settings))
        v.header.title = u"领券"_qs;
    v.spacing = resolveModuleSpacing(settings);
    return v;
}

QList<QJsonObject> couponsLiveTemplates(const QList<QJsonObject> &raw, qint64 nowMs)
{
    QList<QJsonObject> out;
    for (const QJsonObject &m : raw) {
        if (coupons_view_impl::stoppedByStatus(m))
            continue;
        const PromoCoupon c = readCoupon(m, u"template"_qs);
        // The end is exclusive: at nowMs == endMs the coupon has ended. An endMs of 0 means no
        // known end and keeps the template.
        if (c.validType == 2 && c.endMs != 0 && nowMs >= c.endMs)
            continue;
        out.append(m);
    }
    return out;
}

QList<QJsonObject> couponsAsBuyerSees(const QList<QJsonObject> &templates)
{
    QList<QJsonObject> out;
    out.reserve(templates.size());
    for (QJsonObject m : templates) {
        m.insert(u"state"_qs, u"claim"_qs);
        out.append(m);
    }
    return out;
}

QList<PromoCoupon> pickCoupons(const CouponsView &view, const QList<QJsonObject> &templates)
{
    QList<PromoCoupon> usable;
    for (const QJsonObject &m : templates) {
        const PromoCoupon c = readCoupon(m, u"template"_qs);
        if (coupons_view_impl::usable(c))
            usable.append(c);
    }
    return coupons_view_impl::chosenOf(view, usable);
}

QList<PromoCoupon> couponsShown(const CouponsView &view, const QList<QJsonObject> &templates, qint64 nowMs)
{
    QList<PromoCoupon> usable;
    const bool automatic = view.mode != u"pick";
    for (const coupons_view_impl::ReadTemplate &t : coupons_view_impl::readTemplates(templates)) {
        // A copy, because the state may change below and the kept rows are shared with other
        // calls.
        PromoCoupon c = t.coupon;
        if (t.stopped || (c.validType == 2 && c.endMs != 0 && nowMs >= c.endMs))
            continue;
        // A coupon buyers cannot take themselves is never offered here; one with none left is
        // not filled in automatically, and a picked one reads "领完了".
        if (t.notSelfClaim || (automatic && t.gone))
            continue;
        // Puts back the state that readTemplates replaced with "claim".
        if (t.gone)
            c.state = u"gone"_qs;
        if (coupons_view_impl::usable(c))
            usable.append(c);
    }
    return coupons_view_impl::chosenOf(view, usable);
}

CouponsPreview couponsPreviewCards(const CouponsView &view, const std::optional<QList<QJsonObject>> &templates,
                                   qint64 nowMs)
{
    if (templates) {
        const QList<PromoCoupon> cards = couponsShown(view, *templates, nowMs);
        // Picked mode returns its real cards even when there are none; automatic mode with no card
        // goes on to the samples.
        if (view.mode == u"pick" || !cards.isEmpty())
            return {cards, false};
    }
    CouponsPreview out{{}, true};
    if (view.mode == u"pick" && !view.templateIds.isEmpty()) {
        for (qsizetype i = 0; i < view.templateIds.size(); ++i) {
            // Each placeholder carries the real picked id and a name with its place in the list;
            // the fourth pick reuses the first sample's values.
            QJsonObject m = coupons_view_impl::sample(int(i));
            m.insert(u"id"_qs, view.templateIds.at(i));
            m.insert(u"name"_qs, QString(u"第 "_qs + QString::number(i + 1) + u" 张券"_qs));
            out.cards.append(readCoupon(m, u"template"_qs));
        }
        return out;
    }
    for (int i = 0; i < 3; ++i)
        out.cards.append(readCoupon(coupons_view_impl::sample(i), u"template"_qs));
    return out;
}

CouponsColors couponsColors(const ojson::Value &tokens)
{
    const auto token = [&tokens](const char16_t *name, const char16_t *fallback) {
        return _tokenOr(tokens, QString::fromUtf16(name), QString::fromUtf16(fallback));
    };
    CouponsColors c;
    c.buttonBg = token(u"inverse", u"#1A1A1A");
    c.buttonInk = token(u"onInverse", u"#FFFFFF");
    c.card = token(u"surface", u"#FFFFFF");
    c.dark = isDarkTokens(tokens);
    // Only dark pages take the dash colour from the line token; light pages use a fixed colour
    // whatever the tokens say.
    c.dash = c.dark ? token(u"line", u"#2B2B2F") : u"#D6D5CF"_qs;
    c.dimBg = token(u"track", u"#EDECE8");
    c.dimInk = token(u"body", u"#5C5B57");
    c.ink = token(u"ink", u"#1A1A1A");
    c.line = token(u"line", u"#E4E3DE");
    c.muted = token(u"muted", u"#6F6E6A");
    return c;
}

} // namespace storefront
