#pragma once
// The make desk's rules without widgets: the material record and its readers,
// the join and order of the two reads, the kind and cat filters, the cats of a
// set of materials, the automatic picks, which dropped files count, the
// proposal texts, and the bodies the making sends (auto-create, cat facts, the
// note work, the growth editor's keys).

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct ContentLibraryItem;

// One photo or video; its `url` is its key (selection and de-duplication).
struct MakeMaterial {
    QString url;
    QString thumb;
    bool isVideo = false;
    QString fileName;
    QString source; // "记录", "相册" or "上传"
    QString date;   // "yyyy-MM-dd"; empty: no date
    QString note;   // a video's description; empty: none
    std::optional<double> seconds;
    QList<qint64> catIds;
    QStringList catNames; // by position; may be shorter than catIds

    // "45 秒", "1 分 1 秒"; empty without a positive length.
    QString lengthText() const;
    // The tile's badge: length or kind, the source unless an album, and "MM-dd".
    QString badgeText() const;
    // The non-empty names joined with "、" (empty when there is none).
    QString catLine() const;
    bool shows(qint64 catId) const { return catIds.contains(catId); }
};

enum class MakeKind { all, video, photo, recent };
inline const QList<MakeKind> kMakeKinds{MakeKind::all, MakeKind::video, MakeKind::photo, MakeKind::recent};
QString makeKindLabel(MakeKind kind); // "全部", "视频", "照片", "最近 7 天"

inline constexpr int kMakePhotosMax = 60;
inline constexpr int kMakeVideosPage = 60;
inline constexpr int kMakeRecentPicks = 6;

// The photo assets' reply ("list" of entries): at most 60 materials, entries without an
// http "file_url" skipped; a wrong type anywhere gives what could be read of the rest.
QList<MakeMaterial> photoMaterials(const QJsonObject &reply);
// A library item as a video, or none without an http address; `coverOf` makes the cover
// address of a video address when the item has no http cover.
std::optional<MakeMaterial> videoMaterial(const ContentLibraryItem &item,
                                          const std::function<QString(const QString &)> &coverOf);
// Videos then photos, a later one of an address met before dropped; dated ones first,
// newest first, undated ones after in their order.
QList<MakeMaterial> joinMaterials(const QList<MakeMaterial> &videos, const QList<MakeMaterial> &photos);

// Whether a material passes the kind and cat filters at the moment `now`.
bool makeVisible(const MakeMaterial &m, MakeKind kind, std::optional<qint64> catFilter, const QDateTime &now);

struct MakeCat {
    qint64 id = 0;
    QString name; // "未命名" when none of its materials names it
    int count = 0;
};
// Every cat of `materials`, by count (highest first; ties in order of first appearance).
QList<MakeCat> catsInMaterials(const QList<MakeMaterial> &materials);
// The cats of `materials` in order of first appearance (counts left at 0).
QList<MakeCat> pickedCatsOf(const QList<MakeMaterial> &materials);
// Distinct non-empty dates among the videos of `materials`.
int videoDaysOf(const QList<MakeMaterial> &materials);
// The first six of the videos then the photos of `all`.
QStringList recentPicks(const QList<MakeMaterial> &all);

// A dropped or picked file by its name: true a video, false a photo, none skipped.
std::optional<bool> makeFileIsVideo(const QString &name);
inline const QStringList kMakePickerExts{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v"),
                                         QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                         QStringLiteral("webp")};

// The proposals' descriptions.
QString videoProposalText(int videos, int videoDays);
QString noteProposalText(int photos, int videos);
// `picked`: the picked cats; `chosen`: the cat the card would use.
QString posterProposalText(const QList<MakeCat> &picked);
QString growthProposalText(const QList<MakeCat> &picked, std::optional<qint64> chosen, int chosenMaterials);

// The making.
inline constexpr int kMakeVideoClipsMax = 12;
inline constexpr int kMakeNotePhotosMax = 9;
inline constexpr int kMakeNoteVideosMax = 6;
inline constexpr int kMakeGrowthKeysFrom = 3;

// The facts of one cat from its detail map.
QJsonObject catFactsOf(qint64 id, const QJsonObject &detail);
// The auto-create request: the clips of `videos` (the caller's first 12), the facts and the ids.
QJsonObject autoCreateBody(const QList<MakeMaterial> &videos, const QJsonArray &facts, const QList<qint64> &catIds);

struct MakeNoteUse {
    QList<MakeMaterial> photos;
    QList<MakeMaterial> videos;
    // The photos' addresses, then the videos' cover frames.
    QStringList images() const;
    bool empty() const { return photos.isEmpty() && videos.isEmpty(); }
};
MakeNoteUse noteUseOf(const QList<MakeMaterial> &pickedPhotos, const QList<MakeMaterial> &pickedVideos);
// The topic trimmed, else the first cat name and "的日常", else "猫舍日常".
QString noteTitleOf(const QString &topic, const QStringList &catNames);
// The note work posted to the projects; `note` is the writer's "note" map as replied.
QJsonObject noteWorkBody(const QString &title, const QString &topic, QJsonObject note, const QStringList &images);

// "url:" keys for the growth editor from the cat's picked materials (none below three).
QStringList growthKeysOf(const QList<MakeMaterial> &catMaterials);
