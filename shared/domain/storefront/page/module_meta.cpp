#include "shared/domain/storefront/page/module_meta.h"

#include "shared/core/text/text.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace storefront {

namespace {

struct ModuleTypeEntry {
    int type;
    const char16_t *name;
    char32_t icon; // Material Icons
};

// Types that share an icon share it on purpose (the pet lists, the two video lists, ...). The
// legacy pet drawings take their pet, note, picture and footprint icons from here.
constexpr char32_t kModulePetIcon = 0xE91D;     // pets: the swiper of cats and the planet
constexpr char32_t kModulePetNoteIcon = 0xF1FC; // sticky_note_2: the pet lists
constexpr char32_t kModuleVideoIcon = 0xE04B;   // videocam

constexpr ModuleTypeEntry kModuleTypes[] = {
    {0, u"轮播图", 0xE8EB},      // view_carousel
    {1, u"标题", 0xE264},        // title
    {2, u"正文", 0xE26C},        // notes
    {3, u"图片", 0xE3F4},        // image
    {4, u"视频", kModuleVideoIcon},
    {5, u"按钮", 0xE913},        // touch_app
    {9, u"分割线", 0xE15B},      // remove
    {11, u"多行菜单", 0xE5C3},   // apps
    {12, u"横幅", 0xE8ED},       // view_day
    {20, u"快捷菜单", 0xE8EC},   // view_column
    {21, u"水平滚动", 0xE8EC},
    {22, u"双列视频", kModuleVideoIcon},
    {23, u"导流栏", 0xE5C3},
    {24, u"魔方", 0xE871},       // dashboard
    {25, u"搜索框", 0xE8B6},     // search
    {26, u"公告", 0xEF49},       // campaign
    {100, u"崽崽轮播", kModulePetIcon},
    {101, u"数据展示", 0xE26B},  // bar_chart
    {102, u"宠物列表", kModulePetNoteIcon},
    {103, u"宠物轮播", kModulePetNoteIcon},
    {104, u"自动滚动", 0xE8ED},
    {105, u"宠物介绍", kModulePetNoteIcon},
    {106, u"宠物展示", kModulePetNoteIcon},
    {107, u"魔镜记录", 0xE3B9},  // compare
    {108, u"星球", kModulePetIcon},
    {109, u"宠物横滑", kModulePetNoteIcon},
    {110, u"视频墙", kModuleVideoIcon},
    {111, u"宠舍足迹", 0xE55B},  // map
    {200, u"商品橱窗", 0xEA12},  // storefront
    {201, u"分类 Tab", 0xE8D8},  // tab
    {202, u"领券", 0xE638},      // confirmation_number
    {203, u"你家的猫在吃", 0xE56C}, // restaurant
};

constexpr char32_t kModuleOtherIcon = 0xE1BD; // widgets

const ModuleTypeEntry *moduleEntryOf(int type)
{
    for (const ModuleTypeEntry &e : kModuleTypes)
        if (e.type == type)
            return &e;
    return nullptr;
}

} // namespace

int moduleType(const ojson::Value &module)
{
    const ojson::Value type = module.toMap().value(QStringLiteral("type"));
    if (type.isInt()) {
        const qint64 i = type.toInt();
        return (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) ? -1 : int(i);
    }
    if (type.isDouble()) {
        const double t = std::trunc(type.toDouble());
        // NaN fails both comparisons.
        if (!(t >= double(std::numeric_limits<int>::min()) && t <= double(std::numeric_limits<int>::max())))
            return -1;
        return int(t);
    }
    return -1;
}

QString moduleNameText(const ojson::Value &module)
{
    const ojson::Value name = module.toMap().value(QStringLiteral("name"));
    if (name.isNull())
        return {};
    return name.isString() ? name.toString() : ojson::textForm(name);
}

QString moduleTypeName(int type)
{
    if (const ModuleTypeEntry *e = moduleEntryOf(type))
        return QString::fromUtf16(e->name);
    return QStringLiteral("模块 ") + QString::number(type);
}

char32_t moduleTypeIcon(int type)
{
    const ModuleTypeEntry *e = moduleEntryOf(type);
    return e ? e->icon : kModuleOtherIcon;
}

ModuleMeta miniModuleMeta(int type, const QString &name)
{
    return {name.isEmpty() ? moduleTypeName(type) : name, moduleTypeIcon(type)};
}

std::optional<QColor> parseHexColor(const QString &text)
{
    QString hex = text::trim(text);
    hex.remove(QLatin1Char('#'));
    if (hex.size() == 6)
        hex.prepend(QStringLiteral("FF"));
    else if (hex.size() == 8)
        hex = hex.right(2) + hex.left(6);

    static const QRegularExpression digits(QStringLiteral("^([+-]?)0*([0-9A-Fa-f]+)$"));
    const QRegularExpressionMatch m = digits.match(hex);
    if (!m.hasMatch())
        return std::nullopt;
    // Beyond 64 bits the number does not read, as a 64-bit integer parse refuses it.
    const QString body = m.captured(2);
    if (body.size() > 16)
        return std::nullopt;
    bool ok = false;
    quint64 n = body.toULongLong(&ok, 16);
    if (!ok)
        return std::nullopt;
    if (m.captured(1) == QLatin1String("-"))
        n = ~n + 1; // the low bits of the negative number
    const quint32 argb = quint32(n & 0xFFFFFFFFu);
    return QColor::fromRgba(argb);
}

namespace {

// A channel cut to a whole number, only its low 8 bits counted; 0 when missing or no number.
int colourChannelOf(const ojson::Value &v)
{
    if (v.isInt())
        return int(quint64(v.toInt()) & 0xFF);
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return 0;
        // Held inside the exact range of a real before the conversion.
        const double held = std::clamp(std::trunc(d), -9007199254740992.0, 9007199254740992.0);
        return int(quint64(qint64(held)) & 0xFF);
    }
    return 0;
}

} // namespace

QColor miniColor(const ojson::Value &value, const std::optional<QColor> &fallback)
{
    const QColor otherwise = fallback.value_or(QColor(0x33, 0x33, 0x33));
    if (value.isString())
        return parseHexColor(value.toString()).value_or(otherwise);
    if (!value.isMap())
        return otherwise;
    const ojson::Map map = value.toMap();
    const ojson::Value hex = map.value(QStringLiteral("hex"));
    if (hex.isString())
        return parseHexColor(hex.toString()).value_or(otherwise);
    const ojson::Value rgba = map.value(QStringLiteral("rgba"));
    if (!rgba.isMap())
        return otherwise;
    const ojson::Map c = rgba.toMap();
    const ojson::Value a = c.value(QStringLiteral("a"));
    double alpha = 1.0;
    if (a.isNumber() && !std::isnan(a.toDouble()))
        alpha = std::clamp(a.toDouble(), 0.0, 1.0);
    QColor out(colourChannelOf(c.value(QStringLiteral("r"))), colourChannelOf(c.value(QStringLiteral("g"))),
               colourChannelOf(c.value(QStringLiteral("b"))));
    out.setAlphaF(float(alpha));
    return out;
}

double _realNum(const ojson::Value &value, double fallback)
{
    if (value.isNumber())
        return value.toDouble();
    if (value.isNull() || value.isBool())
        return fallback;
    const QString t = text::trim(value.isString() ? value.toString() : ojson::textForm(value));
    static const QRegularExpression decimal(
        QStringLiteral("^[+-]?(?:NaN|Infinity|(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)$"));
    if (!decimal.match(t).hasMatch())
        return fallback;
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (t.endsWith(QLatin1String("NaN")))
        return std::numeric_limits<double>::quiet_NaN();
    if (t.endsWith(QLatin1String("Infinity")))
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (ok)
        return d;
    // The syntax was checked, so Qt refused an overflow (it hands back an infinity) or an
    // underflow (0): the decimal reading gives the same, with the sign.
    const double inf = std::numeric_limits<double>::infinity();
    if (std::isinf(d))
        return negative ? -inf : inf;
    return negative ? -0.0 : 0.0;
}

QStringList picUrls(const ojson::Value &value)
{
    QStringList out;
    if (!value.isList())
        return out;
    for (const ojson::Value &item : value.toList()) {
        if (!item.isMap())
            continue;
        const ojson::Value url = item.toMap().value(QStringLiteral("url"));
        const QString text = url.isNull() ? QString() : (url.isString() ? url.toString() : ojson::textForm(url));
        if (!text.isEmpty())
            out.append(text);
    }
    return out;
}

} // namespace storefront
