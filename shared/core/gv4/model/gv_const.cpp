/*
 * Looks up style constants by name and answers unknown names with a fallback: the widest safe
 * area, a cut, no faces or the `hud` template. Pack faces are passed around as "family@weight"
 * keys, which faceOf resolves against a list built once from the static table. Keys in the pack
 * lists therefore have to match a table row exactly.
 */
#include "shared/core/gv4/model/gv_const.h"

#include <cmath>

namespace {

// Rounds to the nearest pixel, so that a product like 119.99 doesn't lose one by truncation.
int scaled(int v, double factor)
{
    return int(std::llround(v * factor));
}

// One row of the font table, kept as plain literals so that the table can be constexpr; faces()
// turns the rows into QString-based records.
struct FaceRow {
    const char16_t *family;
    int weight;
    const char16_t *stem;
    const char16_t *ext;
    // Data of the served file: SHA-256 of the uncompressed file, its size and the
    // size of the compressed one (gzip -9n), as scripts/fetch_gv4_fonts makes them.
    const char16_t *sha256;
    qint64 size;
    qint64 packedSize;
    // The family the file names itself when it stands in for another face.
    const char16_t *fileFamily;
};

// The order of the rows is the order of faces(). A digest must have 64 characters, or the face
// gets no file name.
constexpr FaceRow kFaces[] = {
    {u"Noto Sans SC", 400, u"NotoSansSC-Regular", u"otf", u"d45f67f0a7c0ca3f256950777ce6a61cc7ce5f9696d02900cbbaac25f8aa7d16", 10559284, 6279950, u""},
    {u"Noto Sans SC", 700, u"NotoSansSC-Bold", u"otf", u"9a38ae0ab28cd5a256f9ea8e00dedc688aac17f7915fcb000572990afa956b96", 10549020, 6357611, u""},
    {u"Noto Serif SC", 400, u"NotoSerifSC-Regular", u"ttf", u"c358a69de3df5f423a8946a7b03e3126fb6ba116f1130a463455b4e39e1f0742", 14807636, 8513470, u""},
    {u"Noto Serif SC", 700, u"NotoSerifSC-Bold", u"ttf", u"9c6a2ba736e4b499c84f65ce366bd3625c0401885fd3e585ace50fb738b96ff6", 14806580, 8705532, u""},
    {u"Noto Serif SC", 900, u"NotoSerifSC-Black", u"ttf", u"092e71a70c744be3cc33999eb4edcb10fbe95c1b4cff6c2d7f04d6ff15d031e2", 14807620, 8306623, u""},
    {u"Long Cang", 400, u"LongCang-Regular", u"ttf", u"b4ca573ec88909424f38a96dc402c61950f6987c57e92bbe88cf4c1360625d2f", 4052388, 2714575, u"Zhi Mang Xing"},
    {u"Ma Shan Zheng", 400, u"MaShanZheng-Regular", u"ttf", u"016752d5574878419a95d6e89304613a7bf8b44199ec0f25308d999dfd75c7de", 5857936, 3797066, u""},
    {u"ZCOOL KuaiLe", 400, u"ZCOOLKuaiLe-Regular", u"ttf", u"bc218a547914684c036e0e141bdc60fd94e5fbe22eb84e1f4d1859875fc2415b", 1514968, 1109298, u""},
    {u"ZCOOL XiaoWei", 400, u"ZCOOLXiaoWei-Regular", u"ttf", u"f5ffee4980db40005b7d7e76f7e8c7a0f959e87d57c33aeb8c9793a5a1077a35", 6302244, 3410219, u""},
    {u"Share Tech Mono", 400, u"ShareTechMono-Regular", u"ttf", u"911a85f56c44e8a712458513e6972a3e296ee9a84e70754462d03de3f3609c2b", 42756, 21228, u""},
    {u"Barlow Condensed", 400, u"BarlowCondensed-Regular", u"ttf", u"dd8271eb0ced7add028539113155a99000c1e62dee2dc48a1b2765c00f4862ab", 97132, 47462, u""},
    {u"Barlow Condensed", 600, u"BarlowCondensed-SemiBold", u"ttf", u"571bbdabf1bca470ee84d51b77fe02ed3b9efa26d75799ef3dd8dd87b38ba9e0", 103856, 49853, u""},
    {u"Barlow Condensed", 700, u"BarlowCondensed-Bold", u"ttf", u"53550669f93c07de6221e051905462f862066459eb50148268b5628104a58a30", 104316, 50027, u""},
};

} // namespace

// Files: the TTFs of the npm packages @expo-google-fonts/noto-sans-sc, noto-serif-sc,
// ma-shan-zheng, zcool-kuaile, zcool-xiaowei, share-tech-mono and barlow-condensed (the
// Noto Sans SC faces are TrueType under the table's ".otf" names). No package ships Long
// Cang as TrueType, so its file is Zhi Mang Xing (@expo-google-fonts/zhi-mang-xing), a
// brush hand of the same foundry, registered under its own family and substituted.

QString GvFontFace::key() const
{
    // Uses the same builder as the pack lists, so that both sides of the comparison in faceOf have
    // one format.
    return GvConst::faceKey(family, weight);
}

GvSafeArea GvConst::safeOf(const QString &platform, int canvasHeight)
{
    // These values are for a canvas 1920 high; "douyin" and unknown platforms keep this first row.
    GvSafeArea base{120, 160, 420};
    if (platform == u"xhs")
        base = {40, 140, 300};
    else if (platform == u"channels")
        base = {40, 140, 360};
    else if (platform == u"none")
        base = {80, 0, 80};
    if (canvasHeight >= 1920)
        return base;
    // On shorter canvases the bottom band is capped before it is scaled. The first row gives 90,
    // 128 and min(420, 300) * 0.8 = 240 here.
    if (canvasHeight >= 1440)
        return {scaled(base.top, 0.75), scaled(base.right, 0.8), scaled(std::min(base.bottom, 300), 0.8)};
    // Below 1440 the same row gives 60, 96 and min(420, 200) * 0.6 = 120.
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
    // Reached by `hud`, `poster` and unknown names; a cut takes no time, hence the 0.
    return {QStringLiteral("cut"), 0};
}

QStringList GvConst::facesOfPack(const QString &pack)
{
    // Each weight is a separate file, so a pack lists every weight it needs, not just the family.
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
    // `poster`, `minimal` and unknown packs name no face here, so callers must cope with an empty
    // list.
    return {};
}

QString GvConst::faceKey(const QString &family, int weight)
{
    // For example "Noto Serif SC@900".
    return family + u'@' + QString::number(weight);
}

GvTemplate GvConst::templateOf(const QString &templateName)
{
    if (templateName == u"home")
        return {QStringLiteral("minimal"), 3000, 4500};
    if (templateName == u"sale")
        return {QStringLiteral("editorial"), 2000, 2500};
    // "diary" has no branch of its own and shares this result with unknown names.
    return {QStringLiteral("hud"), 2500, 3500};
}

const QList<GvFontFace> &GvConst::faces()
{
    // Filled on the first call and not changed afterwards, so references to the list and pointers
    // to its entries stay valid while the program runs.
    static const QList<GvFontFace> faces = [] {
        QList<GvFontFace> out;
        for (const FaceRow &r : kFaces) {
            GvFontFace f;
            f.family = QString::fromUtf16(r.family);
            f.weight = r.weight;
            f.sha256 = QString::fromUtf16(r.sha256);
            f.size = r.size;
            f.packedSize = r.packedSize;
            f.fileFamily = QString::fromUtf16(r.fileFamily);
            // Without a full digest the file name stays empty; verified() is false for such a face
            // too.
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
    // Returns null for a key without a row. The pointer refers to the shared list, and the caller
    // must not delete it.
    for (const GvFontFace &f : faces()) {
        if (f.key() == key)
            return &f;
    }
    return nullptr;
}
