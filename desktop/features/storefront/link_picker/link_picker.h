#pragma once
// The link picker: one dialog in which a storefront form chooses where a
// buyer's tap leads. Its rail lists the allowed kinds; each tab loads its list
// the first time it is shown and keeps it until the dialog closes, so searching
// and filtering never ask the service. A pick closes the dialog with the link;
// the close button, Escape and the backdrop close it with none.

#include "shared/domain/storefront/links/link_kinds.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;
class TextController;

namespace storefront {

struct LinkPickerSetup {
    QStringList allowed = defaultLinkKinds();
    QString currentType;
    QString currentLink;
    std::optional<QJsonObject> currentQuery;
};

class LinkPickerDialog : public QWidget {
    Q_OBJECT
public:
    LinkPickerDialog(LinkPickerSetup setup, std::function<void(const LinkResult &)> onPick,
                     std::function<void()> onClose, QWidget *parent = nullptr);

    // The kinds the rail shows (the allowed kinds that have a label), in order.
    const QStringList &tabs() const { return m_tabs; }
    const QString &currentTab() const { return m_tab; }
    const QString &loadError() const { return m_error; }
    // A rail click: makes `kind` current, clears the load error and rebuilds.
    void selectTab(const QString &kind);

protected:
    // The dialog's own panel: the route only dims the page behind it.
    void paintEvent(QPaintEvent *) override;

private:
    void rebuild();
    QWidget *rail();
    QWidget *body();
    QWidget *catTab();
    QWidget *listTab(const QString &kind);
    QWidget *webAddressForm();
    QWidget *actionTab();
    void load();
    QCoro::Task<> fetch(QString kind);
    void pick(const LinkResult &result);

    LinkPickerSetup m_setup;
    std::function<void(const LinkResult &)> m_onPick;
    std::function<void()> m_onClose;
    QStringList m_tabs;
    QString m_tab;
    QHash<QString, QList<QJsonObject>> m_lists; // "cat", "article", "shop", "function" once loaded
    QSet<QString> m_loading;
    QString m_error;
    TextController *m_catSearch;
    TextController *m_goodsSearch;
    TextController *m_webAddress;
    QWidget *m_railHolder = nullptr;
    QWidget *m_bodyHolder = nullptr;
    bool m_picked = false;
};

// Opens the picker over `context`'s window; none when it was closed without a pick.
QCoro::Task<std::optional<LinkResult>> pickLink(QWidget *context, LinkPickerSetup setup = {});

} // namespace storefront
