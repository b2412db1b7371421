#pragma once
// The decorated pages list ("miniShops"): the shop's pages built from modules
// in the page designer, the default home page first. A new empty page is
// created inline, a page that is not the default home page can be deleted, and
// a tap opens the page in the designer ("miniEditor"). Below the list stand the
// decoration cards of the category and detail pages.
//
// The decoration packages entry is loaded with the page (`DecorPackages`); while
// it is available its row "用一套装修" opens the packages window, one at a time,
// and a changed shop reloads the view and every decoration status.
//
// A page saved in the designer (`RecordChanges::decorPage` with the saved record) patches its
// row in place; a change without a record, or of a page not in the list, reloads the list.
//
// Deleting a page the bottom bar's tabs lead to names those tabs in the question, and the delete
// takes them off the bar (`unlinkPageFromTabbars`): no tab is left leading to a page that is gone.

#include "desktop/app/storefront/decor_packages.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class PtSaver;
class PtRow;

struct PageUnlinked;

// The question's words before a page is deleted: with the bottom bar's tabs that lead to it
// named (they go with it), or a word that the bar could not be read (`std::nullopt`).
QString shopDeleteMessage(const std::optional<QStringList> &linkedTabs);
// The toast after the bar lost the tabs of deleted page `page`; "" when it lost none.
QString shopUnlinkedText(const QString &page, const PageUnlinked &done);

// Pages whose "is_default" is the number 1 first; the service's order otherwise.
QList<QJsonObject> sortedShopPages(const QList<QJsonObject> &pages);
// The number of modules in a page's "content" (JSON text of a list); 0 for anything else.
int shopPageModuleCount(const QJsonObject &page);

class ShopsPage : public QWidget {
    Q_OBJECT
public:
    ShopsPage(QList<QJsonObject> pages, std::function<void()> reload, QWidget *parent = nullptr);
    ~ShopsPage() override;

    const QList<QJsonObject> &pages() const;
    const storefront::DecorPackagesEntry &packages() const;
    bool packagesLoaded() const;
    bool adding() const;
    QString draft() const;
    PtSaver *saver() const;

    void startAdding();
    void cancelAdding();
    void setDraft(const QString &name);
    void create();
    void remove(int index);
    void open(int index);
    void openPackages();
    bool openingPackages() const;

private:
    struct State;
    void rebuild();
    void scheduleRebuild();
    void followPageChange(const QString &id, const QJsonObject &record);
    std::shared_ptr<State> m_state;
};

QWidget *miniShopsView(QWidget *context);
