#pragma once
// The asset library's rules that need no widget: reading the list answer, the
// grid's columns, the tag counts and filters, the one-click request and the
// caption style it composes with, the backfill toast, and what the reuse
// picker reads of the works list and of one work.
//
// Assets are the service's maps as they came; every reader here is loose
// (texts as their text form, numbers truncated, defaults for what is missing).

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>

namespace assets {

// The receive time-out of the tag backfill and of the one-click plan.
constexpr int kAiTimeoutMs = 240'000;
// The toast when the web host could not be reached at all.
QString aiDownText();
// A request that made no connection (no answer came, the connection failed or timed out).
bool hostUnreachable(const std::exception_ptr &error);

struct ListAnswer {
    QList<QJsonObject> list; // object entries of "list", in order
    qint64 total = 0;        // "total", else the number of entries
    qint64 tagged = 0;       // "tagged", else 0
};
ListAnswer readList(const QJsonObject &answer);

// The list answer with what the filters and the tag chips read of each asset, all in one walk
// over the entries: each entry's "kind" (`mapStr`) and `tagsOf`, and the `tagCounts` of them all.
struct ListRead : ListAnswer {
    QStringList kinds;                          // of each entry of `list`
    QList<QStringList> tagsOf;                  // of each entry of `list`
    QList<std::pair<QString, int>> tagCounts;   // the first `limit`
};
ListRead readListOnce(const QJsonObject &answer, int limit = 12);

// An address the library may play, select or reuse.
bool isWeb(const QString &url);
QString rawUrl(const QJsonObject &asset);
// The texts of "vision"."tags" (numbers as their digits), empties included.
QStringList tagsOf(const QJsonObject &asset);

// Columns for the available width: width / 200, between 2 and 6.
int columnsFor(qreal width);
// A card's width in a row of `columns` with 12 px between cards.
qreal cardWidth(qreal width, int columns);

// Every tag of every asset counted (twice in one asset counts twice), highest first,
// equal counts in the order they first occurred; the first `limit`.
QList<std::pair<QString, int>> tagCounts(const QList<QJsonObject> &assets, int limit = 12);
// The same from each asset's `tagsOf`, read once beforehand.
QList<std::pair<QString, int>> tagCounts(const QList<QStringList> &tagsOfEach, int limit = 12);
// Whether an asset passes the kind filter and the tag filter (empty: none).
bool passes(const QJsonObject &asset, const QString &kind, const QString &tag);
// The same from an asset's "kind" and `tagsOf`, read once beforehand.
bool passes(const QString &assetKind, const QStringList &assetTags, const QString &kind, const QString &tag);

// The clips of a one-click request: the selected assets in the order of `loaded`.
QJsonArray oneClickClips(const QList<QJsonObject> &loaded, const QStringList &selection);
// The compose caption style of a creator persona key.
QString captionOf(const QString &personaKey);

struct Toast {
    QString text;
    bool error = false;
};
// The toast after a tag backfill from its answer's counts.
Toast backfillToast(qint64 tagged, qint64 total);

// A row of the reuse picker's works stage.
struct ReuseWork {
    qint64 id = 0;
    QString title;
    qint64 filled = 0;
    qint64 total = 0;
};
QList<ReuseWork> reuseWorks(const QJsonObject &worksAnswer);

// A row of the shot stage: a shot is filled when any clip of the work sits on its number.
struct ReuseShot {
    qint64 no = 0;
    QString visual;
    bool filled = false;
};
QList<ReuseShot> reuseShots(const QJsonObject &workDetail);

// POST ".../clips" that puts `asset` on shot `shotNo`.
QJsonObject attachBody(const QJsonObject &asset, qint64 shotNo);

} // namespace assets
