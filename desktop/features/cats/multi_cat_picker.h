#pragma once
// The multi-cat picker: the cat feed of the one-cat picker with a check mark on
// every row, a running count and a confirm button.
//
// The selection keeps the order in which cats were chosen; choosing a cat again
// after dropping it puts it at the end. A cat preselected only by id is held
// as a stub ({"id": id}) until a page of the list or the suggestions bring its
// full map, which then takes the stub's place. For content work the dialog
// also suggests, above the list, the cats that are viewed a lot but have no
// content yet (the service's content ledger); a failed ledger only hides them.

#include "desktop/features/cats/cat_feed.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;

struct MultiCatPickerOptions {
    bool ledgerHints = true;
    QList<QJsonObject> preselected;
    QList<qint64> preselectedIds;
    std::optional<int> sex;
    // The breeding area's sires: the whole list while the search is empty, the cats that may be
    // bred first (`breeding_age::breedable`), as the one-cat picker of breeders orders them.
    bool breeders = false;
};

// The selected cats in the order chosen when the user confirms (possibly an
// empty list), or nothing when the dialog was closed otherwise.
QCoro::Task<std::optional<QList<QJsonObject>>> pickCatsMulti(QWidget *context, QString title,
                                                             MultiCatPickerOptions options = {});

class MultiCatPicker : public QWidget {
    Q_OBJECT
public:
    MultiCatPicker(QString title, MultiCatPickerOptions options, QWidget *parent = nullptr);

    // The selection in order.
    QList<QJsonObject> selection() const;
    bool isSelected(qint64 id) const { return m_selMaps.contains(id); }
    const std::optional<QList<QJsonObject>> &suggestions() const { return m_suggestions; }
    const QString &query() const { return m_query; }

    CatFeed *feed() const { return m_feed; }
    CatSearchField *searchField() const { return m_search; }
    QLabel *countLabel() const { return m_count; }
    QWidget *confirmButton() const { return m_confirm; }

    void setQuery(const QString &query);
    void toggle(const QJsonObject &cat);
    // Fills the stubs of the cats in `cats` with their full maps.
    void hydrate(const QList<QJsonObject> &cats);
    void confirm();

    // The text of a content-gap badge.
    static QString gapText(const QJsonObject &ledger);
    // The suggestions of a ledger answer; throws when an item's "cat_id" is not a number.
    static QList<QJsonObject> suggestionsOf(const QJsonObject &answer);

    QSize sizeHint() const override { return {440, 560}; }

Q_SIGNALS:
    void confirmed(const QList<QJsonObject> &cats);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QCoro::Task<> loadLedger();
    void redraw();
    CatFeedSettings feedSettings() const;

    MultiCatPickerOptions m_o;
    QString m_query;
    QList<qint64> m_selOrder;
    QHash<qint64, QJsonObject> m_selMaps;
    std::optional<QList<QJsonObject>> m_suggestions;

    CatSearchField *m_search;
    CatFeed *m_feed;
    QLabel *m_count;
    QLabel *m_confirmLabel;
    QWidget *m_confirm;
};
