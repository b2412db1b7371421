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

} // namespace cat_form
