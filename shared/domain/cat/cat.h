#pragma once
// The cat: the central record every care record, plan, sale and media item hangs on.
//
// The service is not consistent about types (numbers as text, flags as booleans,
// 0/1 or "1", lists and parents as JSON text, photos as texts or objects), so
// `Cat::fromJson` turns every form into one shape with fixed defaults. Most
// fields are read tolerantly, some inside a guard that prints one console line
// and falls back; a few keys are strict and fail the whole record with the two
// "Error in Cat.fromJson" lines (see cat.cpp). `toJson` writes the service's
// record form back: flags as 1/0, codes as integers, nested lists as JSON text.
// It is a QJsonObject, so its text lists the keys sorted, not in the order they are
// inserted: every reader of the form (the service, the reminder writer) reads by key.

#include "shared/domain/cat/cat_level.h"
#include "shared/domain/cat/microchip_history_entry.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

enum class CatGender { none = 0, male = 1, female = 2 };
enum class CatBlood { none = 0, a = 1, b = 2, ab = 3 };
enum class CatCategory { growing = 0, forSale = 1, worked = 2, reserved = 3, retired = 4, sold = 5 };
enum class CatStatus { active, deceased };
enum class SaleStatus { forSale, notForSale };

// "CatCategory.sold" and kin, for diagnostics.
QString enumText(CatGender v);
QString enumText(CatBlood v);
QString enumText(CatCategory v);
QString enumText(CatStatus v);
QString enumText(SaleStatus v);
// The value's own name ("active", "forSale"...), as the record form writes it.
QString nameOf(CatStatus v);
QString nameOf(SaleStatus v);
// The label the cat views show for a category (成长期 ...).
QString categoryLabel(CatCategory v);

class Cat {
public:
    Cat(QString id, QString name, QDateTime createdAt, QDateTime updatedAt);

    // Fails with the error of the first strict key of the wrong kind.
    static Cat fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    // Same id, same cat.
    bool operator==(const Cat &other) const { return this == &other || id == other.id; }

    QString id;
    QString name;
    std::optional<QString> variety;
    qint64 varietyType = 0;
    CatGender gender = CatGender::male;
    std::optional<QDate> birthday;
    std::optional<int> birthMinutes;
    std::optional<QString> color;
    std::optional<QString> registeredName;
    std::optional<QStringList> titles;
    CatBlood blood = CatBlood::none;
    std::optional<qint64> bloodCode;
    QStringList photos;
    QList<QJsonObject> videos; // {"url", "thumb_url"}
    QStringList genePhotos;
    std::optional<QString> thumb;
    std::optional<QString> coverImage;
    CatStatus status = CatStatus::active;
    std::optional<CatLevel> level;
    bool isNeutered = false;
    std::optional<QString> fatherId;
    std::optional<QString> motherId;
    std::shared_ptr<const Cat> father;
    std::shared_ptr<const Cat> mother;
    std::shared_ptr<const Cat> visualFather;
    std::optional<double> weight; // grams
    std::optional<QString> description;
    QStringList tags;
    QList<qint64> tagIds;
    qint64 tag = 0;
    QDateTime createdAt;
    QDateTime updatedAt;
    CatCategory category = CatCategory::growing;
    SaleStatus saleStatus = SaleStatus::notForSale;
    std::optional<double> salePrice;
    std::optional<QDateTime> saleDate;
    std::optional<QString> buyerInfo;
    std::optional<QString> buyerProvince;
    std::optional<QString> buyerCity;
    bool isForBreeding = false;
    std::optional<QString> breedingNotes;
    QStringList levelTags;
    std::optional<QString> registrationNumber;
    std::optional<QString> pedigreeInfo;
    std::optional<QString> price;
    std::optional<QString> basePrice;
    qint64 sort = 999;
    bool isShow = true;
    bool isShowPrice = true;
    bool isShowVaccination = true;
    bool isShowEvent = true;
    bool isShowDetail = true;
    bool isShowWeight = true;
    bool isShowPedigree = true;
    bool isShowAge = true;
    bool isShowRetouchNote = true;
    QStringList pedigreeCertPhotos;
    bool isSelf = true;
    qint64 dataSource = 0;
    std::optional<QString> sourceCatId;
    std::optional<QString> sourceMerchantId;
    bool isEditable = true;
    std::optional<QString> externalMewsteadName;
    std::optional<QString> externalMewsteadInfo;
    std::optional<QString> catNo;
    std::optional<QDateTime> deceasedAt;
    std::optional<QString> deceasedReason;
    std::optional<QString> userName;
    std::optional<qint64> caretakerId;
    std::optional<QString> caretakerName;
    std::optional<QDate> lastProductionDate;
    std::optional<QString> microchipNo;
    std::optional<QDate> microchipAt;
    QList<MicrochipHistoryEntry> microchipHistory;
    QMap<QString, QString> livePhotoVideos; // photo address -> its live video
    std::optional<QString> levelId;

    // The placeholder icon on the content host for a sex.
    static QString placeholderIcon(CatGender gender);

    // The reading rules, one per field family; static and stateless.
    static qint64 _parseIntSafely(const QJsonValue &v, qint64 fallback);
    static std::optional<qint64> _parseIntOrNull(const QJsonValue &v);
    static bool _parseBoolFromInt(const QJsonValue &v);
    static std::optional<QString> _parseId(const QJsonValue &v);
    static CatGender _parseGender(const QJsonValue &v);
    static CatBlood _parseBlood(const QJsonValue &v);
    static CatCategory _parseCategory(const QJsonValue &v);
    static SaleStatus _parseSaleStatus(const QJsonValue &v);
    static bool _parseIsForBreeding(const QJsonValue &v);
    static std::optional<QDate> _parseBirthDate(const QJsonObject &json);
    static std::optional<int> _parseBirthMinutes(const QJsonValue &v);
    static std::optional<QDateTime> _parseDeceasedAt(const QJsonValue &v);
    static std::optional<QStringList> _parseTitles(const QJsonObject &json);
    static QStringList _parsePhotos(const QJsonValue &v);
    static QList<QJsonObject> _parseVideos(const QJsonValue &v);
    static QStringList _parseGenePhotos(const QJsonValue &v);
    static QMap<QString, QString> _parseLivePhotoVideos(const QJsonValue &v);
    static QString _parseThumbWithPhotos(const QJsonObject &json, const QStringList &photos);
    static QString _parseCoverImageWithThumb(const QJsonObject &json, const QString &thumb);
    static QList<qint64> _parseTagIds(const QJsonValue &v);
    static QStringList _parseTagNames(const QJsonValue &v);
    static std::optional<double> _parseWeight(const QJsonValue &v);
    static std::optional<double> _parsePrice(const QJsonValue &v);
    static std::optional<double> _parseSalePrice(const QJsonObject &json);
    static std::shared_ptr<const Cat> _parseParentCat(const QJsonValue &v);
    static bool _parseSterilization(const QJsonObject &json);
    static std::optional<CatLevel> _parseLevel(const QJsonValue &v);
    static std::optional<QString> _parseMicrochipNo(const QJsonValue &v);
};
