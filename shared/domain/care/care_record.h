#pragma once
// A daily care record as the record form writes it: the loose readers of a
// stored record, the form's values without any widget (`CareRecordDraft`),
// its checks, the request body, and the link to a pending to-do.
//
// Type names decide everything by substring: "疫苗" gives the vaccine
// section and keys, "驱虫" the deworming ones, "饮食" the food part. A name
// holding both "疫苗" and "驱虫" shows and checks both but writes vaccine keys
// only.

#include "shared/domain/food/food_record_extra.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace care {

// A map as it is; a non-blank text decoded as JSON when it holds a map; else empty.
QJsonObject asMap(const QJsonValue &v);
// Booleans as they are; numbers other than 0; else the texts "true" and "1".
bool boolOf(const QJsonValue &v);
// Image addresses of a stored "photos" value (a list, or a list held as JSON text):
// text entries, and the "url" (else "file_url") of map entries; empty ones dropped.
QStringList mediaUrls(const QJsonValue &v);
// Video maps of a stored "videos" value; a text entry becomes {"url": text}.
QList<QJsonObject> videoObjs(const QJsonValue &v);
// An integer, a number truncated, or a text parsed as an integer; else 0.
qint64 looseInt(const QJsonValue &v);
// The decimal text of a positive whole id, fit to go into a request path; nothing for
// anything else ("5/../x", "-3", "1.5", "", 0), so that nothing is sent.
std::optional<QString> pathId(const QJsonValue &v);

// The hint under the visibility label about cats whose parents are bound; nothing
// without such a cat.
std::optional<QString> parentScopeHint(const QStringList &boundNames, int catCount, bool parentsSee);

// The choices of the vaccine and deworming sections, each both value and label.
extern const QString kCustomChoice; // "自定义"
const QStringList &vaccineTypeChoices();
const QStringList &vaccineNameChoices();
const QStringList &vaccineDoseChoices();
const QStringList &dewormTypeChoices();
const QStringList &dewormMedicineChoices();
// The reminder intervals in days with their labels ("14 天" … "一年").
const QList<std::pair<int, QString>> &remindIntervals();

bool isVaccineType(const QString &typeName);
bool isDewormType(const QString &typeName);
bool isDietType(const QString &typeName);

// The food check of a resolved food part: "填品牌或拍包装", "至少选一个肉源" or nothing.
// A shop without food kinds (`kind` none) and an empty part pass.
std::optional<QString> foodError(const std::optional<FoodKind> &kind, const FoodRecordExtra &food);
// True when `text` is the automatic summary of `food` in simplified Chinese,
// traditional Chinese or English.
bool isFoodAutoSummary(const QString &text, const FoodRecordExtra &food);

// Cat ids of a pending to-do: its "cats" entries' ids, then the parts of "cat_ids"
// above 0; in order, each once.
QList<qint64> reminderCatIds(const QJsonObject &todo);
// The pending to-do a new record matches: same event type and, for a to-do with
// cats, a shared cat; the nearest "event_time" to `dateMs` wins, ties to the first.
std::optional<QJsonObject> todoMatch(const QList<QJsonObject> &todos, qint64 eventId, qint64 dateMs,
                                     const QList<qint64> &catIds);
// The cats of `todo` to confirm one by one (its cats among the record's, in the
// to-do's order); empty when the whole to-do is confirmed at once.
QList<qint64> todoCatsToConfirm(const QJsonObject &todo, const QList<qint64> &recordCatIds);
// The cats of `todo` still open once the record's are confirmed on it (those its
// "completed_cat_ids" names left out too); empty when the link completes the whole to-do.
QList<qint64> todoCatsLeft(const QJsonObject &todo, const QList<qint64> &recordCatIds);

// The colour family of an event type's tag: 疫苗/驱虫 emerald, 洗/美容 accent,
// 大事 amber, 异常/就医 rose, others neutral (the first test that holds).
enum class RecordTone { emerald, accent, amber, rose, neutral };
RecordTone recordTone(const QString &eventName);
// The photo addresses of a saved record for showing: map entries' "url" (else
// "file_url") beginning with "http", from a list or a list held as JSON text.
QStringList recordMedia(const QJsonValue &v);
// The video maps of a saved record whose "url" (else "file_url") begins with "http".
QList<QJsonObject> recordVideos(const QJsonValue &v);
// The cats of a saved record, each {"id", "name", "thumb"} in the record's order:
// the map entries of "cats" (a list or a list held as JSON text), then the "cat"
// map (or its JSON text; "cat_id" stands in for its id), then the ids of
// "cat_ids" (a list, or a text of ids joined by ",") not met yet, known by their
// id alone; "cat_id" alone when there is nothing else. Each cat once by its id; an
// entry without a usable id counts only when no other is there.
QList<QJsonObject> recordCats(const QJsonObject &record);
// The cats' names joined by "、", each "猫咪" when it has none.
QString recordCatNames(const QList<QJsonObject> &cats);
// The record's cost as shown ("¥" and the price as stored); none when it is empty
// or "0".
std::optional<QString> recordPriceText(const QJsonObject &record);
// The text shown when a record cannot be opened.
extern const QString kRecordGone; // "这条记录打不开了 · 可能已被删除,回列表看看"

// Toasts after saving: the to-do done as a whole, or done for `done` of its cats with `left`
// still open (the whole one when `left` is 0).
QString linkedTodoToast(const QString &todoName);
QString linkedTodoToast(const QString &todoName, qsizetype done, qsizetype left);
// The to-do strip's note while completion is on, by the same counts.
QString linkedTodoNote(qsizetype done, qsizetype left);
extern const QString kTodoNotConfirmedToast; // "已记录 · 待办没标上,去待办里点一下"

// The values of the record form.
struct CareRecordDraft {
    bool isEdit = false;
    QJsonObject record;
    QList<QJsonObject> cats;
    qint64 eventId = 0;
    qint64 date = 0; // epoch milliseconds
    QString desc;
    QString price;
    QJsonObject extra;
    bool remindOn = false;
    int remindDays = 21;
    QStringList photos;
    QList<QJsonObject> videos;
    bool isPublic = true;
    bool isDetailOnly = false;
    bool parentVisible = false;
    bool scopeTouched = false;

    std::optional<QString> vaccineType, vaccineName, vaccineTag;
    QString customVaccineType, customVaccineName;
    std::optional<QString> dewormType, dewormMedicine;
    QString customDewormType, customDewormMedicine;

    // The to-do link (new records only).
    QList<QJsonObject> pendingTodos;
    bool completeTodo = true;
    std::optional<qint64> matchedTodoId;

    // A new record for `cats`: the initial type, else the first served type, else 0;
    // dated now; its scope the default of its type.
    static CareRecordDraft forNew(const QList<QJsonObject> &cats, std::optional<qint64> initialEventId,
                                  const QList<QJsonObject> &types, qint64 nowMs);
    // An edit of a stored record; broken stored values read as their defaults.
    static CareRecordDraft forEdit(const QJsonObject &record, qint64 nowMs);

    // The name of the chosen type, else the record's "event_name".
    QString typeName(const QList<QJsonObject> &types) const;
    QList<qint64> catIds() const; // loose ids of the chosen cats, in order
    // The food part stored with the record, when it has one.
    std::optional<FoodRecordExtra> storedFood() const;
    // How many pack photos of `food` (else of the stored food part) take photo places.
    int packCount(const std::optional<FoodRecordExtra> &food) const;
    int photoLimit(const std::optional<FoodRecordExtra> &food) const; // 9 less the pack photos, 0..9

    int scope() const;
    void applyScope(int scope);
    void pickScope(int scope); // the user's pick: type changes no longer move it
    // A new record whose scope was not picked takes its type's default.
    void applyDefaultScopeForType(const QString &typeName);

    // Updates the to-do match; a newly matched to-do switches completion on.
    std::optional<QJsonObject> refreshTodoMatch();
    std::optional<QJsonObject> currentTodoMatch() const;

    // The first failing check's message, in the form's order.
    std::optional<QString> validate(const QString &typeName, const std::optional<QString> &foodCheck = {}) const;
    // The body of the POST (new) or PUT (edit). `food` is the resolved food part of a
    // diet type, `linkedTodo` the to-do to link.
    QJsonObject collect(const QString &typeName, const std::optional<FoodRecordExtra> &food,
                        const std::optional<QJsonObject> &linkedTodo) const;
    // The extra map of the body.
    QJsonObject collectExtra(const QString &typeName, const std::optional<FoodRecordExtra> &food) const;
    bool isStaleAutoDesc(const QString &text) const;
};

} // namespace care
