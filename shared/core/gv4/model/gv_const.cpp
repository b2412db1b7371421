#include "shared/core/gv4/model/gv_const.h"

#include <cmath>

namespace {

int scaled(int v, double factor)
{
    return int(std::llround(v * factor));
}

struct FaceRow {
    const char16_t *family;
    int weight;
    const char16_t *stem;
    const char16_t *ext;
    // Data of the served file: SHA-256 of the uncompressed file, its size and the
    // size of the compressed one. Empty until the files are published.
    const char16_t *sha256;
    qint64 size;
    qint64 packedSize;
};

constexpr FaceRow kFaces[] = {
    {u"Noto Sans SC", 400, u"NotoSansSC-Regular", u"otf", u"", 0, 0},
    {u"Noto Sans SC", 700, u"NotoSansSC-Bold", u"otf", u"", 0, 0},
    {u"Noto Serif SC", 400, u"NotoSerifSC-Regular", u"ttf", u"", 0, 0},
    {u"Noto Serif SC", 700, u"NotoSerifSC-Bold", u"ttf", u"", 0, 0},
    {u"Noto Serif SC", 900, u"NotoSerifSC-Black", u"ttf", u"", 0, 0},
    {u"Long Cang", 400, u"LongCang-Regular", u"ttf", u"", 0, 0},
    {u"Ma Shan Zheng", 400, u"MaShanZheng-Regular", u"ttf", u"", 0, 0},
    {u"ZCOOL KuaiLe", 400, u"ZCOOLKuaiLe-Regular", u"ttf", u"", 0, 0},
    {u"ZCOOL XiaoWei", 400, u"ZCOOLXiaoWei-Regular", u"ttf", u"", 0, 0},
    {u"Share Tech Mono", 400, u"ShareTechMono-Regular", u"ttf", u"", 0, 0},
    {u"Barlow Condensed", 400, u"BarlowCondensed-Regular", u"ttf", u"", 0, 0},
    {u"Barlow Condensed", 600, u"BarlowCondensed-SemiBold", u"ttf", u"", 0, 0},
    {u"Barlow Condensed", 700, u"BarlowCondensed-Bold", u"ttf", u"", 0, 0},
};

} // namespace

QString GvFontFace::key() const
{
    return GvConst::faceKey(family, weight);
}

GvSafeArea GvConst::safeOf(const QString &platform, int canvasHeight)
{
    GvSafeArea base{120, 160, 420};
    if (platform == u"xhs")
        base = {40, 140, 300};
    else if (platform == u"channels")
        base = {40, 140, 360};
    else if (platform == u"none")
        base = {80, 0, 80};
    if (canvasHeight >= 1920)
        return base;
    if (canvasHeight >= 1440)
        return {scaled(base.top, 0.75), scaled(base.right, 0.8), scaled(std::min(base.bottom, 300), 0.8)};
    return {scaled(base.top, 0.5), scaled(base.right, 0.6), scaled(std::min(base.bottom, 200), 0.6)};
}

GvTransitionSpec GvConst::packTransition(const QString &pack)
{
    if (pack == u"journal")
        return {QStringLiteral("slideleft"), 400};
    if (pack == u"editorial")
        return {QStringLiteral("fadeblack"), 500};
    if (pack == u"film" || pack == u"minimal")
        return {QStringLiteral("fade"), 500};
    if (pack == u"bubble")
        return {QStringLiteral("zoomin"), 300};
    if (pack == u"seal")
        return {QStringLiteral("fade"), 400};
    return {QStringLiteral("cut"), 0};
}

QStringList GvConst::facesOfPack(const QString &pack)
{
    const QString barlow = QStringLiteral("Barlow Condensed");
    if (pack == u"hud")
        return {faceKey(barlow, 400), faceKey(barlow, 600), faceKey(barlow, 700)};
    if (pack == u"editorial")
        return {faceKey(barlow, 400), faceKey(barlow, 600), faceKey(barlow, 700),
                faceKey(QStringLiteral("Noto Serif SC"), 900)};
    if (pack == u"journal")
        return {faceKey(QStringLiteral("Long Cang"), 400)};
    if (pack == u"film")
        return {faceKey(QStringLiteral("ZCOOL XiaoWei"), 400), faceKey(QStringLiteral("Share Tech Mono"), 400),
                faceKey(QStringLiteral("Noto Serif SC"), 400)};
    if (pack == u"bubble")
        return {faceKey(QStringLiteral("ZCOOL KuaiLe"), 400)};
    if (pack == u"seal")
        return {faceKey(QStringLiteral("Ma Shan Zheng"), 400), faceKey(QStringLiteral("Noto Serif SC"), 400)};
    return {};
}

QString GvConst::faceKey(const QString &family, int weight)
{
    return family + u'@' + QString::number(weight);
}

GvTemplate GvConst::templateOf(const QString &templateName)
{
    if (templateName == u"home")
        return {QStringLiteral("minimal"), 3000, 4500};
    if (templateName == u"sale")
        return {QStringLiteral("editorial"), 2000, 2500};
    return {QStringLiteral("hud"), 2500, 3500};
}

const QList<GvFontFace> &GvConst::faces()
{
    static const QList<GvFontFace> faces = [] {
        QList<GvFontFace> out;
        for (const FaceRow &r : kFaces) {
            GvFontFace f;
            f.family = QString::fromUtf16(r.family);
            f.weight = r.weight;
            f.sha256 = QString::fromUtf16(r.sha256);
            f.size = r.size;
            f.packedSize = r.packedSize;
            if (f.sha256.size() == 64)
                f.file = QString::fromUtf16(r.stem) + u'.' + f.sha256.left(10) + u'.' + QString::fromUtf16(r.ext);
            out.append(f);
        }
        return out;
    }();
    return faces;
}

const GvFontFace *GvConst::faceOf(const QString &key)
{
    for (const GvFontFace &f : faces()) {
        if (f.key() == key)
            return &f;
    }
    return nullptr;
}
