#pragma once
// What cats eat, read back: a cat's diet summary for the dossier's health tab
// (`DietSummaryBody`), the list of current foods it shares with the litter
// section (`DietCurrentList`), and a breeding plan's litter matrix of kittens
// against proteins and custom foods (`LitterDietSection`). Every tap that can
// record opens the daily record form seeded with what was tapped.

#include "desktop/features/care/protein_marks.h"
#include "shared/domain/diet/diet_summary.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class AsyncBoxBase;

using DietRecordAction = std::function<QCoro::Task<>(DietSeed seed)>;

// The heading "在吃" (fresh: up to three rows) or "最近一次" (one row).
QWidget *dietCurrentList(const QList<DietCurrentFood> &items, bool fresh, std::optional<int> litterSize,
                         std::function<void(const FoodRecordExtra &)> onTap);
// The sub-line of one current food (food names unless they are the title,
// the litter count, the amount), empty for none.
QString dietCurrentSubLine(const DietCurrentFood &item, std::optional<int> litterSize);

class DietSummaryBody : public QWidget {
    Q_OBJECT
public:
    DietSummaryBody(QString catId, int version, DietRecordAction onRecord, QWidget *parent = nullptr);
    // Another cat starts over; a raised version reloads in place.
    void setParams(QString catId, int version);
    void setOnRecord(DietRecordAction onRecord) { m_onRecord = std::move(onRecord); }
    const QString &catId() const { return m_catId; }
    bool showUnrecorded() const { return m_showUnrecorded; }
    AsyncBoxBase *box() const { return m_box; }

private:
    friend class DietSummaryContent;
    QString m_catId;
    int m_version;
    DietRecordAction m_onRecord;
    bool m_showUnrecorded = false;
    AsyncBoxBase *m_box = nullptr;
};

class LitterDietSection : public QWidget {
    Q_OBJECT
public:
    LitterDietSection(QString planeId, QList<QJsonObject> kittens, QWidget *parent = nullptr);
    // The kittens as the record form takes them ("id", "name", "thumb").
    QList<QJsonObject> cats() const;
    int version() const { return m_version; }
    bool showUnrecorded() const { return m_showUnrecorded; }
    AsyncBoxBase *box() const { return m_box; }
    QCoro::Task<> record(DietSeed seed = DietSeed::empty());
    // Replaces how a record is opened (tests); the default opens the form.
    std::function<QCoro::Task<bool>(QWidget *, QList<QJsonObject>, DietSeed)> opener;

private:
    friend class LitterBody;
    QString m_planeId;
    QList<QJsonObject> m_kittens;
    int m_version = 0;
    bool m_showUnrecorded = false;
    AsyncBoxBase *m_box = nullptr;
};
