#pragma once
// A page that opens the daily record form the ways its openers will (a new
// record of each type for the given cats, an edit of a stored record) until
// the dossier, the media wall and the health views take them over, and hosts
// the cat goods section and the diet summary of the first cat as the
// dossier's health tab will, and the litter section as a breeding plan will.

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>

class CareTestPage : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        QList<QJsonObject> cats;
        QList<QJsonObject> types;       // empty: loaded by the form
        std::optional<QJsonObject> record; // offered for editing
        bool catGoods = false;             // the first cat's goods section below the buttons
        bool dietSummary = false;          // the first cat's diet summary
        QString litterPlan;                // a plan id: the litter section with the cats as kittens
    };
    explicit CareTestPage(Setup setup, QWidget *parent = nullptr);

    // Opens the form for a new record of `eventId` (none: the first type).
    void openNew(std::optional<qint64> eventId);
    void openEdit();
    int saved() const { return m_saved; }
    QWidget *catGoods() const { return m_catGoods; }
    QWidget *dietSummary() const { return m_dietSummary; }
    QWidget *litter() const { return m_litter; }
    // A diet record was saved from the summary: it reloads in place.
    void dietSaved();

private:
    Setup m_s;
    int m_saved = 0;
    QWidget *m_catGoods = nullptr;
    QWidget *m_dietSummary = nullptr;
    QWidget *m_litter = nullptr;
    int m_dietVersion = 0;
};
