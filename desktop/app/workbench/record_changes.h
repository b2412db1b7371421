#pragma once
// Tells every view that shows a record that one view of this window changed it.
//
// A view that wrote a record (or read it afresh after writing it) calls `tell`
// with the record's kind, its id and, when it has it, the record as the
// service now holds it; views that show records of that kind follow
// `changed`: a list patches its row from the record given, a card that holds
// its own copy loads again. Views that reload on their own rule (a dossier's
// detail version, the treatment desk's stale pages) keep that rule; this
// signal reaches the views of other areas and other stage slots.
//
// A record deleted here is told with `tellRemoved`: every view that shows it lets
// it go (the peek on it closes, a list drops its row and the selection on it, a
// detail of it clears), so that nothing offers to edit a record that is gone.
//
// Kinds: `cat` (a cat detail record), `reminder` (a to-do or reminder), `breedingPlan`,
// `careRecord` (a daily care record), `goods` (a shop item), `order`, `campaign`,
// `customer`, `memberLevel`, `financeRecord` (a bookkeeping record), `financeCategory` (a
// bookkeeping category: the journal's category filter and the overview's shares follow it), `work` (a content
// project, a growth video among them: a deleted one is told with `tellRemoved`), `article`, `decorPage` (a decorated storefront page), `tabbar` (a storefront tab bar set, told with its id when
// a write from elsewhere than its editor changed it), `boarding`, `weighing` (a
// weighing of a cat, told with the cat's id: its dossier, its weight view and its media wall follow).

#include <QJsonObject>
#include <QObject>
#include <QString>

class RecordChanges : public QObject {
    Q_OBJECT
public:
    static inline const QString cat = QStringLiteral("cat");
    static inline const QString reminder = QStringLiteral("reminder");
    static inline const QString breedingPlan = QStringLiteral("breedingPlan");
    static inline const QString careRecord = QStringLiteral("careRecord");
    static inline const QString goods = QStringLiteral("goods");
    static inline const QString order = QStringLiteral("order");
    static inline const QString campaign = QStringLiteral("campaign");
    static inline const QString customer = QStringLiteral("customer");
    static inline const QString memberLevel = QStringLiteral("memberLevel");
    static inline const QString financeRecord = QStringLiteral("financeRecord");
    static inline const QString financeCategory = QStringLiteral("financeCategory");
    static inline const QString work = QStringLiteral("work");
    static inline const QString article = QStringLiteral("article");
    static inline const QString decorPage = QStringLiteral("decorPage");
    static inline const QString tabbar = QStringLiteral("tabbar");
    static inline const QString boarding = QStringLiteral("boarding");
    static inline const QString weighing = QStringLiteral("weighing");

    static RecordChanges &instance();
    // Delivered at once to every listener (a direct signal on the UI thread).
    void tell(const QString &kind, const QString &id, const QJsonObject &record = {});
    // The record of this kind and id was deleted (delivered at once, like `tell`).
    void tellRemoved(const QString &kind, const QString &id);

Q_SIGNALS:
    // `record` is empty when the teller had none to give.
    void changed(const QString &kind, const QString &id, const QJsonObject &record);
    void removed(const QString &kind, const QString &id);

private:
    RecordChanges() = default;
};
