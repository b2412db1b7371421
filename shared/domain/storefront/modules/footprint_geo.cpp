/*
 * Lays out a dotted map of provinces and the city points on top of it. The dots are scattered
 * round each province's centre by an integer hash instead of a random generator, so the same size
 * always gives the same picture. City records are first filtered to those the province table can
 * place, then spread round the same centres, sized by their count and sorted. Both layouts keep a
 * margin of 4 percent on every side.
 */
#include "shared/domain/storefront/modules/footprint_geo.h"

#include "shared/domain/storefront/readers/setting_readers.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The dot positions must match the phone's bit for bit: this file is built without
// floating-point contraction (see shared/CMakeLists.txt).

namespace storefront {

namespace footprint_impl {

// Centre and spread are fractions of the map inside its margin. A dot lies at most sx and sy away
// from the centre.
struct Province {
    const char16_t *name;
    double cx, cy, sx, sy;
    int dots;
};

// The row position seeds the hash, so inserting, removing or moving a row shifts the dots of every
// later province. The dot counts add up to 274, the size reserved in layoutFootprintDots.
constexpr Province kProvinces[] = {
    {u"北京", 0.7, 0.374, 0.009, 0.009, 2},      {u"天津", 0.713, 0.397, 0.008, 0.01, 2},
    {u"上海", 0.782, 0.623, 0.008, 0.008, 2},    {u"重庆", 0.54, 0.671, 0.018, 0.016, 4},
    {u"河北", 0.669, 0.429, 0.028, 0.038, 8},    {u"山西", 0.637, 0.44, 0.022, 0.034, 7},
    {u"内蒙古", 0.629, 0.286, 0.115, 0.048, 22}, {u"辽宁", 0.813, 0.32, 0.03, 0.026, 7},
    {u"吉林", 0.844, 0.26, 0.036, 0.026, 7},     {u"黑龙江", 0.882, 0.149, 0.055, 0.045, 13},
    {u"江苏", 0.739, 0.574, 0.026, 0.022, 6},    {u"浙江", 0.761, 0.683, 0.022, 0.024, 6},
    {u"安徽", 0.713, 0.606, 0.024, 0.032, 7},    {u"福建", 0.727, 0.771, 0.02, 0.028, 6},
    {u"江西", 0.692, 0.726, 0.026, 0.032, 7},    {u"山东", 0.71, 0.474, 0.032, 0.024, 7},
    {u"河南", 0.655, 0.543, 0.03, 0.026, 7},     {u"湖北", 0.666, 0.64, 0.036, 0.026, 8},
    {u"湖南", 0.643, 0.726, 0.032, 0.03, 8},     {u"广东", 0.65, 0.854, 0.036, 0.026, 8},
    {u"广西", 0.569, 0.834, 0.038, 0.03, 9},     {u"海南", 0.602, 0.94, 0.013, 0.011, 3},
    {u"四川", 0.502, 0.64, 0.052, 0.045, 13},    {u"贵州", 0.544, 0.754, 0.03, 0.024, 7},
    {u"云南", 0.479, 0.8, 0.045, 0.042, 11},     {u"西藏", 0.292, 0.669, 0.095, 0.06, 20},
    {u"陕西", 0.579, 0.534, 0.028, 0.04, 8},     {u"甘肃", 0.497, 0.486, 0.06, 0.038, 11},
    {u"青海", 0.384, 0.469, 0.062, 0.042, 13},   {u"宁夏", 0.537, 0.414, 0.014, 0.024, 4},
    {u"新疆", 0.235, 0.263, 0.105, 0.085, 26},   {u"香港", 0.665, 0.877, 0.006, 0.005, 1},
    {u"澳门", 0.653, 0.88, 0.005, 0.005, 1},     {u"台湾", 0.774, 0.837, 0.01, 0.02, 3},
};

const Province *findProvince(const QString &name)
{
    for (const Province &p : kProvinces) {
        if (name == QStringView(p.name))
            return &p;
    }
    return nullptr;
}

// NaN is false, as in JavaScript, and is caught before the general test.
bool truthy(const ojson::Value &v)
{
    if (v.isDouble() && std::isnan(v.toDouble()))
        return false;
    return !_jsFalsy(v);
}

// Gives 0 to 1, both ends included, from the low 16 bits. The second product can pass 2^53, so the
// rounding of double is part of the result; exact integer arithmetic would move the dots.
double unitHash(qint64 n)
{
    const qint64 d = _jsMulMask31(double(n), 2654435761.0);
    const qint64 e = _jsMulMask31(double(d ^ (d >> 13)), 1274126177.0);
    return double(e & 0xFFFF) / 65535.0;
}

// The sum of two hashes less 1 lies between -1 and 1 and gathers near 0, which makes the dots
// denser at the centre. It uses up n and n + 1.
double triangular(qint64 n)
{
    return unitHash(n) + unitHash(n + 1) - 1;
}

// Number.prototype.toFixed(2): the nearest of two decimals, and of two equally near the larger
// (printf's rounding takes the even one on an exact tie such as 68.125).
} // namespace footprint_impl

QString _toFixed2(double v)
{
    QString s = QString::number(v, 'f', 2);
    const QString exact = QString::number(v, 'f', 30);
    const qsizetype dot = exact.indexOf(u'.');
    // True when the third decimal is 5 and only zeros follow. 68.125 passes and becomes "68.13";
    // 1.005 is stored slightly below its written value, so it does not pass and stays "1.00".
    if (dot >= 0 && exact.mid(dot + 3, 1) == u"5" && exact.mid(dot + 4).count(u'0') == exact.size() - dot - 4) {
        // exact ties only (v * 100 is k + 0.5): away from zero, as toFixed works on the magnitude
        const double up = std::copysign(std::floor(std::fabs(v) * 100 + 0.5) / 100, v);
        s = QString::number(up, 'f', 2);
    }
    return s;
}

namespace footprint_impl {

} // namespace footprint_impl

ojson::Map FootprintDot::toJson() const
{
    return ojson::Map{{u"province"_qs, province}, {u"lit"_qs, lit}, {u"x"_qs, x}, {u"y"_qs, y}, {u"r"_qs, r}};
}

ojson::Map FootprintCityPoint::toJson() const
{
    return ojson::Map{{u"x"_qs, x},       {u"y"_qs, y},       {u"key"_qs, key}, {u"count"_qs, _asJsNum(count)},
                      {u"core"_qs, core}, {u"cat"_qs, cat},   {u"raw"_qs, raw}};
}

// Multiplies as doubles, drops the fraction and keeps the remainder modulo 2^31, moved into the
// non-negative range: 1 times 2654435761 gives 506952113, and a product of -3 gives 2147483645. An
// infinite or NaN product gives 0.
qint64 _jsMulMask31(double a, double b)
{
    const double p = a * b;
    if (!std::isfinite(p))
        return 0;
    const double t = std::trunc(p);
    double m = std::fmod(t, 2147483648.0);
    if (m < 0)
        m += 2147483648.0;
    return qint64(m);
}

int _sign(double n)
{
    return n > 0 ? 1 : n < 0 ? -1 : 0;
}

QList<FootprintDot> layoutFootprintDots(const ojson::Map &lit, double width, double height)
{
    using footprint_impl::Province, footprint_impl::truthy, footprint_impl::triangular;
    const double m = 0.04;
    const double span = 1 - 2 * m;
    QList<FootprintDot> out;
    out.reserve(274);
    int p = 0;
    for (const Province &prov : footprint_impl::kProvinces) {
        const QString name = QString::fromUtf16(prov.name);
        const bool on = truthy(lit.value(name));
        for (int i = 0; i < prov.dots; ++i) {
            // Each dot uses the four hash inputs s to s + 3, two for x and two for y. The step of
            // 7 keeps the dots of one province from sharing any.
            const qint64 s = qint64(p) * 131 + qint64(i) * 7;
            FootprintDot d;
            d.province = name;
            d.lit = on;
            // Offset plus centre: for "北京" at width 100 the centre is (0.04 + 0.7 * 0.92) * 100 =
            // 68.4 and the offset at most 0.828. Regrouping the factors can change the last bits.
            d.x = triangular(s) * prov.sx * span * width + (m + prov.cx * span) * width;
            d.y = triangular(s + 2) * prov.sy * span * height + (m + prov.cy * span) * height;
            out << d;
        }
        ++p;
    }
    return out;
}

ojson::List footprintLanded(const ojson::Value &records)
{
    using footprint_impl::findProvince, footprint_impl::truthy;
    ojson::List out;
    if (!records.isList())
        return out;
    for (const ojson::Value &r : records.toList()) {
        if (!r.isMap())
            continue;
        const ojson::Map m = r.toMap();
        const ojson::Value province = m.value(u"province"_qs);
        // Names must equal a table entry exactly, so "北京" passes and "北京市" is dropped. The city
        // layout relies on this check when it uses the found province without testing for null.
        if (!truthy(m.value(u"city"_qs)) || !province.isString() || province.toString() == u"海外" ||
            !findProvince(province.toString()))
            continue;
        out.append(r);
    }
    return out;
}

QList<FootprintCityPoint> layoutFootprintCities(const ojson::Value &records)
{
    using footprint_impl::Province, footprint_impl::findProvince, footprint_impl::truthy;
    const ojson::List landed = footprintLanded(records);
    const auto countOf = [](const ojson::Map &m) {
        const ojson::Value c = m.value(u"count"_qs);
        if (!c.isNumber() || std::isnan(c.toDouble()))
            return 0.0;
        return c.toDouble();
    };
    // Starting at 1 keeps the division below away from zero when no record has a count.
    double scale = 1;
    for (const ojson::Value &r : landed)
        scale = std::max(scale, countOf(r.toMap()));
    QHash<QString, int> placed;
    std::vector<FootprintCityPoint> points;
    for (const ojson::Value &r : landed) {
        const ojson::Map m = r.toMap();
        const QString provinceName = m.value(u"province"_qs).toString();
        const Province *prov = findProvince(provinceName);
        const int b = placed.value(provinceName, 0);
        placed.insert(provinceName, b + 1);
        double px = prov->cx, py = prov->cy;
        // The first city of a province sits on its centre; later ones circle it in steps of 2.4
        // radians, near the golden angle, so neighbours do not line up. The distance grows from
        // 0.028 for the second city to the cap of 0.055. Positions therefore depend on record
        // order, before the sort.
        if (b >= 1) {
            const double f = std::min(0.022 + 0.006 * b, 0.055);
            px = prov->cx + std::cos(b * 2.4) * f;
            py = prov->cy + std::sin(b * 2.4) * f;
        }
        FootprintCityPoint pt;
        pt.x = _toFixed2(px * 92 + 4);
        pt.y = _toFixed2(py * 92 + 4);
        pt.count = countOf(m);
        // Sizes run from 12 for a count of 0 to 22 for the largest: 3 against a maximum of 12
        // gives 14.5, rounded to 15. The wide limits keep an extreme count within the range of
        // int.
        pt.core = int(std::round(std::clamp(pt.count / scale * 10 + 12, -1e9, 1e9)));
        const ojson::Value cats = m.value(u"cats"_qs);
        if (cats.isList()) {
            for (const ojson::Value &c : cats.toList()) {
                // Only the first category with a thumbnail is taken.
                if (c.isMap() && truthy(c.toMap().value(u"thumb"_qs))) {
                    pt.cat = c;
                    break;
                }
            }
        }
        pt.key = provinceName + u'-' + _jsString(m.value(u"city"_qs));
        pt.raw = m;
        points.push_back(pt);
    }
    // Smaller counts come first and the largest last; equal ones keep their record order.
    std::stable_sort(points.begin(), points.end(), [](const FootprintCityPoint &a, const FootprintCityPoint &b) {
        return _sign(a.count - b.count) < 0;
    });
    return QList<FootprintCityPoint>(points.begin(), points.end());
}

} // namespace storefront
