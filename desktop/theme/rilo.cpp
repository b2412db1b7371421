/*
 * Builds the paths of the mascot's pictures from one process-wide species and reads the pictures
 * out of the program's resources. applySpecies sets the species; a path built later follows it,
 * while a path already handed out keeps the art it names. A path then goes to image(), size() or
 * pixmap(), which turn it into a resource path themselves, so callers pass the plain asset path.
 * pixmap() is image() behind Qt's pixmap cache.
 */
#include "desktop/theme/rilo.h"

#include "desktop/platform/screen_ratio.h"
#include "shared/core/json/json_value.h"
#include "shared/core/media/image_format.h"
#include "shared/core/text/text.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>

namespace {
// Returned by reference because applySpecies writes through it. There is no lock, so the species
// is set and paths are built on one thread; image() and size() take a finished path and never look
// at it.
QString &currentSpecies()
{
    static QString s = QStringLiteral("cat");
    return s;
}

const QString kFolder = QStringLiteral("assets/rilo/");

bool dogArt()
{
    return currentSpecies() == QLatin1String("dog");
}

QString pose(const QString &name)
{
    // Every pose has a dog picture.
    return kFolder + (dogArt() ? QStringLiteral("dog_") : QString()) + name + QStringLiteral(".png");
}

QString rigPart(const QString &name)
{
    return kFolder + QStringLiteral("rig/") + (dogArt() ? QStringLiteral("dog_") : QString()) + name
        + QStringLiteral(".png");
}

// The pose is a function, not a path: the groups are built once, and a stored path would freeze
// the species of that moment.
struct HintGroup {
    QStringList words;
    QString (*pose)();
};

// Order decides between groups: a hint with both 客户 and 订单 gets the ledger, because that group
// stands before the mail one.
const QList<HintGroup> &hintGroups()
{
    static const QList<HintGroup> groups{
        {{QStringLiteral("记账"), QStringLiteral("流水"), QStringLiteral("收入"), QStringLiteral("支出"),
          QStringLiteral("分类"), QStringLiteral("账单"), QStringLiteral("订单"), QStringLiteral("结余")},
         &Rilo::ledger},
        {{QStringLiteral("体重"), QStringLiteral("称重")}, &Rilo::scale},
        {{QStringLiteral("待办"), QStringLiteral("日程"), QStringLiteral("提醒"), QStringLiteral("任务"),
          QStringLiteral("排期"), QStringLiteral("日历")},
         &Rilo::note},
        {{QStringLiteral("客户"), QStringLiteral("反馈"), QStringLiteral("议价"), QStringLiteral("线索"),
          QStringLiteral("访客"), QStringLiteral("会员"), QStringLiteral("成员"), QStringLiteral("邀请"),
          QStringLiteral("留言")},
         &Rilo::mail},
        {{QStringLiteral("相册"), QStringLiteral("素材"), QStringLiteral("模板"), QStringLiteral("照片"),
          QStringLiteral("视频"), QStringLiteral("图片"), QStringLiteral("备份"), QStringLiteral("导出"),
          QStringLiteral("文件")},
         &Rilo::emptyArchive},
        {{QStringLiteral("活动"), QStringLiteral("商品"), QStringLiteral("店铺"), QStringLiteral("主题"),
          QStringLiteral("装修"), QStringLiteral("页面")},
         &Rilo::gift},
        {{QStringLiteral("作品"), QStringLiteral("出片"), QStringLiteral("成片"), QStringLiteral("内容"),
          QStringLiteral("选题"), QStringLiteral("发布")},
         &Rilo::done},
        {{QStringLiteral("后代"), QStringLiteral("幼崽"), QStringLiteral("崽"), QStringLiteral("窝")}, &Rilo::sleep},
        {{QStringLiteral("失败"), QStringLiteral("不可用"), QStringLiteral("离线"), QStringLiteral("网络")},
         &Rilo::offline},
    };
    return groups;
}
} // namespace

void Rilo::applySpecies(const QJsonValue &targetSpecies)
{
    const bool absent = targetSpecies.isNull() || targetSpecies.isUndefined();
    // An absent value becomes an empty string, which matches neither dog spelling and so selects
    // the cat; " DOG " is trimmed and lowered to "dog".
    const QString t = absent ? QString() : text::trim(json::textForm(targetSpecies)).toLower();
    currentSpecies() = (t == QLatin1String("2") || t == QLatin1String("dog")) ? QStringLiteral("dog")
                                                                            : QStringLiteral("cat");
}

QString Rilo::species()
{
    return currentSpecies();
}

QString Rilo::idle() { return pose(QStringLiteral("idle")); }
QString Rilo::desk() { return pose(QStringLiteral("desk")); }
QString Rilo::search() { return pose(QStringLiteral("search")); }
QString Rilo::ledger() { return pose(QStringLiteral("ledger")); }
QString Rilo::scale() { return pose(QStringLiteral("scale")); }
QString Rilo::note() { return pose(QStringLiteral("note")); }
QString Rilo::mail() { return pose(QStringLiteral("mail")); }
QString Rilo::emptyArchive() { return pose(QStringLiteral("empty_archive")); }
QString Rilo::gift() { return pose(QStringLiteral("gift")); }
QString Rilo::done() { return pose(QStringLiteral("done")); }
QString Rilo::sleep() { return pose(QStringLiteral("sleep")); }
QString Rilo::offline() { return pose(QStringLiteral("offline")); }
QString Rilo::clear() { return pose(QStringLiteral("clear")); }
QString Rilo::birth() { return pose(QStringLiteral("birth")); }

QString Rilo::rigHead() { return rigPart(QStringLiteral("head")); }
QString Rilo::rigBody() { return rigPart(QStringLiteral("body")); }
QString Rilo::rigBell() { return rigPart(QStringLiteral("bell")); }
QString Rilo::rigPawL() { return rigPart(QStringLiteral("paw_l")); }
QString Rilo::rigPawR() { return rigPart(QStringLiteral("paw_r")); }
QString Rilo::rigTail() { return rigPart(QStringLiteral("tail")); }

// Plain substring search, group by group; an empty hint contains none of the words and falls
// through to the search pose.
QString Rilo::forHint(const QString &hint)
{
    for (const HintGroup &g : hintGroups()) {
        for (const QString &w : g.words) {
            if (hint.contains(w))
                return g.pose();
        }
    }
    return search();
}

// With the dog's art, clip "hop" and frame 3 give assets/rilo/clips/dog_hop_3.png; a clip missing
// from dogClipNames gets no prefix. The frame number is neither padded nor checked against the
// clip's length.
QString Rilo::clipFrame(const QString &clip, int frame)
{
    // Only some clips were drawn for the dog; the others stay the cat's.
    const bool dog = dogArt() && dogClipNames().contains(clip);
    return kFolder + QStringLiteral("clips/") + (dog ? QStringLiteral("dog_") : QString()) + clip + u'_'
        + QString::number(frame) + QStringLiteral(".png");
}

// File name stems as pose() takes them, so empty_archive and not emptyArchive.
const QStringList &Rilo::poseNames()
{
    static const QStringList names{
        QStringLiteral("idle"),   QStringLiteral("desk"),          QStringLiteral("search"),
        QStringLiteral("ledger"), QStringLiteral("scale"),         QStringLiteral("note"),
        QStringLiteral("mail"),   QStringLiteral("empty_archive"), QStringLiteral("gift"),
        QStringLiteral("done"),   QStringLiteral("sleep"),         QStringLiteral("offline"),
        QStringLiteral("clear"),  QStringLiteral("birth"),         QStringLiteral("wave"),
    };
    return names;
}

const QStringList &Rilo::rigPartNames()
{
    static const QStringList names{QStringLiteral("head"),  QStringLiteral("body"),  QStringLiteral("bell"),
                                   QStringLiteral("paw_l"), QStringLiteral("paw_r"), QStringLiteral("tail")};
    return names;
}

// clipFrame reads this list too: a name added here needs its dog_ frames among the assets, or its
// path leads nowhere.
const QStringList &Rilo::dogClipNames()
{
    static const QStringList names{QStringLiteral("wave"), QStringLiteral("hop"), QStringLiteral("note"),
                                   QStringLiteral("stretch")};
    return names;
}

QString Rilo::resource(const QString &assetPath)
{
    return QStringLiteral(":/") + assetPath;
}

namespace {
// A reader of the picture by its own format: with no format given Qt asks every
// image plugin about the bytes (loading them all, and the libraries they pull
// in) before it tries its own PNG reader.
void openReader(QImageReader &reader, const QString &key)
{
    reader.setFileName(key);
    reader.setFormat(QFileInfo(key).suffix().toLatin1());
    // With detection off the suffix alone picks the decoder; a file whose bytes are of another
    // format fails to read.
    reader.setAutoDetectImageFormat(false);
}

// How many device pixels tall a picture drawn `height` pixels tall needs.
int deviceHeight(int height)
{
    // Rounded up so the picture is never a pixel short: 33 pixels at a ratio of 1.25 need 41.25,
    // so 42.
    return int(std::ceil(height * sharpestScreenRatio()));
}
} // namespace

QImage Rilo::image(const QString &assetPath, int height)
{
    // Registers the pictures in case they are linked from a static library, where nothing else
    // would do it; repeating the call does no harm. The macro does not work inside a namespace, so
    // it stands in the members and not in the helpers above.
    Q_INIT_RESOURCE(rilo_art);
    QImageReader reader;
    openReader(reader, resource(assetPath));
    const QSize full = reader.size();
    // A 500 by 640 picture asked for at 96 is read as 75 by 96. An unreadable file has an invalid
    // size with height -1, so it skips the scaling and read() returns a null image. The lower
    // bound of 1 keeps a very narrow picture from rounding to no width at all.
    if (height > 0 && full.height() > height && full.width() > 0) {
        // Qt's PNG reader decodes whole, then scales smoothly (an area average).
        const int w = std::max(1, qRound(qreal(full.width()) * height / full.height()));
        reader.setScaledSize(QSize(w, height));
    }
    return reader.read();
}

QSize Rilo::size(const QString &assetPath)
{
    Q_INIT_RESOURCE(rilo_art);
    // From the header where it is a PNG: the first frame need not wait for the first image reader.
    QFile file(resource(assetPath));
    // A file that does not open, or whose head is not a PNG's, falls through to the image reader
    // below.
    if (file.open(QIODevice::ReadOnly))
        if (const QSize size = imageformat::pngSize(file.read(imageformat::kPngHeadBytes)); size.isValid())
            return size;
    QImageReader reader;
    openReader(reader, resource(assetPath));
    return reader.size();
}

// QPixmap and its cache belong to the GUI thread; other threads use image(). The result carries no
// device pixel ratio, so its own height counts device pixels and can differ from `height`.
QPixmap Rilo::pixmap(const QString &assetPath, int height)
{
    const int device = height > 0 ? deviceHeight(height) : 0;
    // The device height is part of the key, so sizes of one picture do not replace each other:
    // height 64 at a ratio of 2 is kept under "...@128", the full picture under its bare path.
    const QString key = resource(assetPath) + (device > 0 ? u'@' + QString::number(device) : QString());
    QPixmap pm;
    if (!QPixmapCache::find(key, &pm)) {
        pm = QPixmap::fromImage(image(assetPath, device));
        // A failed read is not kept, so the next call tries again.
        if (!pm.isNull())
            QPixmapCache::insert(key, pm);
    }
    return pm;
}
