#pragma once
// The cat register ("cats"): the kit's MasterDetail over GET "/api/admin/cats"
// with the population's tabs, sorts, groups and densities, the selected cat's
// dossier beside the list, and rows that take files dropped from the desktop
// (images to the cat's album, videos to its videos, through the upload queue).
//
// The rows are painted from `catListRow`; the "待拍" tag comes from the
// content-gap set, asked for once per program run and shared by every list.

#include "desktop/app/uploads/upload_center.h"
struct EntityRow;

#include <QJsonObject>
#include <QHash>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <qcoro/qcorotask.h>

class MasterDetail;
class QUrl;
struct MasterDetailSettings;

// What the list uses of other parts of the program; tests replace them.
struct CatListServices {
    // Queues dropped files for a cat: (queued, skipped). The upload queue unless set.
    std::function<QCoro::Task<QPair<int, int>>(qint64 catId, QString name, PathNamePairs pairs)> enqueueForCat;
    // The new-cat form; true when a cat was saved. The cat form unless set.
    std::function<QCoro::Task<bool>(QWidget *context)> newCatForm;
    static CatListServices &instance();
};

// The cat ids that the content ledger marks as missing content, loaded once.
class CatGapSet : public QObject {
    Q_OBJECT
public:
    static CatGapSet &instance();
    // Starts the one load of the program run, if it has not started.
    void ensure();
    bool contains(qint64 id) const { return m_ids.contains(id); }
    bool loaded() const { return m_loaded; }
    void resetForTests();

Q_SIGNALS:
    void ready();

private:
    CatGapSet() = default;
    QCoro::Task<> load(int generation);
    QSet<qint64> m_ids;
    bool m_started = false, m_loaded = false;
    int m_generation = 0;
};

// A loaded row brought up to date from the cat's detail record: the detail's
// plain values (no lists or maps) of the keys the row holds or shows.
QJsonObject catRowUpdated(const QJsonObject &row, const QJsonObject &detail);

// One row of the list: a painted entity row.
EntityRow catListRow(const QJsonObject &row, bool selected, bool dragOver, bool inGap);

class CatListView : public QWidget {
    Q_OBJECT
public:
    explicit CatListView(QWidget *parent = nullptr);
    MasterDetail *masterDetail() const { return m_md; }
    // The row maps built so far, by row id.
    const QHash<QString, QJsonObject> &rowsSeen() const { return m_seen; }
    // The cats the batch action hands on, in selection order.
    QList<QJsonObject> batchCats(const QList<QString> &ids) const;

    // Handles files dropped on a row (public for the list's settings and tests).
    QCoro::Task<> dropFiles(QJsonObject row, QList<QUrl> urls, QPoint globalPos);

private:
    MasterDetailSettings settings();
    bool topmost() const;

    MasterDetail *m_md = nullptr;
    bool m_reloadQueued = false;
    QHash<QString, QJsonObject> m_seen;
};

// The view builder of "cats".
QWidget *catsMasterDetail(QWidget *context, const QJsonObject &params);
