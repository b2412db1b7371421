#pragma once
// What the cat form starts from and what its save sends. The form's view holds
// the typed values in a `CatFormValues`; `createBody` and `editBody` turn them
// into the one request body. In edit mode the body starts from every scalar
// entry of the loaded record (an entry the form has no field for goes back
// with its loaded value), then the form's own keys replace or join them.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// The eight publish switches, in the order the form holds them.
const QStringList &catShowKeys();

struct CatFormValues {
    QString name, variety, intro, price, basePrice, sort;
    qint64 sex = 1;
    bool neutered = false;
    qint64 blood = 0;
    qint64 birthday = 0;
    qint64 category = 0;
    qint64 tag = 0;
    qint64 fatherId = 0, motherId = 0;
    QList<std::pair<QString, bool>> show; // key, on
    bool chipSupported = false;
    QString chip;
    qint64 chipAt = 0;
    QStringList photos;
    QList<QJsonObject> videos;
    // A sale was registered from the form: the record's sale entries, loaded
    // before it, are not sent back over it.
    bool saleRegistered = false;
};

namespace cat_form {

// The start values of a form over `record` (create mode when `isEdit` is false).
// `today` is the create mode's birth day; `chipSupport` the process-wide flag.
CatFormValues startValues(const QJsonObject &record, bool isEdit, qint64 today, bool chipSupport);
// The trimmed sort text as a decimal integer; 999 when it does not read.
qint64 sortOf(const QString &text);
QStringList initPhotos(const QJsonValue &value);
QList<QJsonObject> initVideos(const QJsonValue &value);
QString photosJson(const QStringList &photos);
QString videosJson(const QList<QJsonObject> &videos);
// The form's keys from "name" to the chip keys.
QJsonObject scalarFields(const CatFormValues &v, bool isEdit, const QJsonObject &record);
QJsonObject createBody(const CatFormValues &v);
QJsonObject editBody(const QJsonObject &record, const CatFormValues &v);

// An edit saved over the record as it is stored now. The form began from `loaded` with `start`
// and holds `now`; `stored` is the record read again just before the save. The body starts from
// the stored record: a field the form left alone goes back as stored (a change made elsewhere is
// kept), a field changed here is sent, and photos and videos added or removed elsewhere are kept
// added or removed beside this form's own changes. A field changed both here and elsewhere to
// different values is a clash: it is sent as typed here only when `overwrite` holds the stored
// value that was seen for it; otherwise its key is listed in `clashes` (a label from `fieldLabel`).
struct StoredEdit {
    QJsonObject body;
    QStringList clashes;
};
StoredEdit storedEditBody(const QJsonObject &loaded, const CatFormValues &start, const CatFormValues &now,
                          const QJsonObject &stored, const QJsonObject &overwrite);
// The form's label of one of its keys ("售价" for "price").
QString fieldLabel(const QString &key);
// The stored value of each clashing key, as `storedEditBody` compares it (to pass back in `overwrite`).
QJsonObject clashValues(const QJsonObject &stored, const CatFormValues &now, const QStringList &clashes);

} // namespace cat_form
