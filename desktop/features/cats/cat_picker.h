#pragma once
// The one-cat picker: a searchable, endlessly scrolling list of the merchant's
// cats in a dialog, closed by a tap on a cat.
//
// Given a `CatPairing` (the parent already chosen for a breeding pair), the
// picker first asks the service for the inbreeding coefficient of every
// possible partner and only then loads the list: while the search is empty it
// loads the whole list (up to 400 cats) and arranges it, lowest coefficient
// first, with the cats without registered parents folded away at the end; a
// search shows the plain paged list, still with the badges. When the service
// declines the check the picker is a plain picker; when the check fails the
// list stays usable and a note offers a retry. A late answer of an older check
// is dropped (`coiSeq`).
//
// A picker of breeders (the breeding area's stud and queen pickers, `breeders`) also loads the
// whole list while the search is empty and puts the cats that may be bred first
// (`breeding_age::breedable`: of age, not sold, living), the others after them in their order.

#include "desktop/features/cats/cat_feed.h"

#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>

#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

// The parent already chosen, handed to the picker by the breeding plan form.
struct CatPairing {
    qint64 partnerId = 0;
    QString partnerName;
    bool partnerIsDam = false; // then the picker lists sires
    SpeciesCoi coiTable = SpeciesCoi(QJsonObject{});
};

// Opens the picker over `context`'s window; the picked cat's map as the
// service sent it, or nothing when the dialog was closed without a pick.
QCoro::Task<std::optional<QJsonObject>> pickCat(QWidget *context, QString title,
                                                std::optional<CatPairing> pairing = std::nullopt,
                                                std::optional<int> sex = std::nullopt, bool breeders = false);

// A cat's view opened without its cat (the command palette opens views by name alone): asks for the
// cat with the picker and hands the pick's id and name to `open`; nothing when the picker closes
// without one or `context` is gone by then.
QCoro::Task<> pickCatThen(QWidget *context, QString title, std::function<void(qint64 id, QString name)> open);

class CatPicker : public QWidget {
    Q_OBJECT
public:
    CatPicker(QString title, std::optional<int> sex, std::optional<CatPairing> pairing, bool breeders = false,
              QWidget *parent = nullptr);

    // A pairing is given and the service did not decline the check.
    bool pairingOn() const { return m_pairing && !m_coiOff; }
    bool breeders() const { return m_breeders; }
    // A pairing is given and the check has not settled.
    bool coiPending() const { return m_pairing && !m_coiOff && !m_coiLoaded && !m_coiFailed; }

    const QString &query() const { return m_query; }
    bool coiLoaded() const { return m_coiLoaded; }
    bool coiFailed() const { return m_coiFailed; }
    bool coiOff() const { return m_coiOff; }
    bool lowFirst() const { return m_lowFirst; }
    bool showNoParents() const { return m_showNoParents; }
    qint64 excludedUnsexed() const { return m_excludedUnsexed; }
    qint64 generations() const { return m_generations; }
    const QHash<qint64, PairCoi> &coiById() const { return m_coiById; }

    CatFeed *feed() const { return m_feed; }
    CatSearchField *searchField() const { return m_search; }
    // Null while not shown.
    QWidget *pairingBar() const { return m_bar; }
    QWidget *sortToggle() const { return m_sortToggle; }
    QWidget *note() const { return m_note; }

    void setQuery(const QString &query);
    void toggleSort();
    void toggleNoParents();
    void retryCoi();

    std::optional<DeskCoiLook> lookOf(const QJsonObject &cat) const;
    QList<CatFeedEntry> arrange(const QList<QJsonObject> &items) const;

    QSize sizeHint() const override { return {420, 520}; }

Q_SIGNALS:
    void picked(const QJsonObject &cat);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QCoro::Task<> loadCoi();
    void pick(const QJsonObject &cat);
    void updateBar();
    void updateBody();
    CatFeedSettings feedSettings() const;

    std::optional<int> m_sex;
    std::optional<CatPairing> m_pairing;
    bool m_breeders = false;
    QString m_query;
    QHash<qint64, PairCoi> m_coiById;
    qint64 m_generations = 5;
    int m_coiSeq = 0;
    bool m_coiLoaded = false;
    bool m_coiFailed = false;
    bool m_coiOff = false;
    bool m_lowFirst = true;
    bool m_showNoParents = false;
    qint64 m_excludedUnsexed = 0;

    QVBoxLayout *m_barSlot;
    QVBoxLayout *m_bodySlot;
    CatSearchField *m_search;
    QPointer<QWidget> m_bar;
    QPointer<QWidget> m_sortToggle;
    QPointer<QWidget> m_note;
    QPointer<CatFeed> m_feed;
    QPointer<QWidget> m_skeleton;
};
