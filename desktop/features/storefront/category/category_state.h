#pragma once
// The editor's state and operations, shared by its screens (this folder only).
// Everything runs on the UI thread; the queued saves hold the state while they
// run, and "the view is still shown" is `page` being alive.

#include "desktop/features/storefront/category/category_bundle.h"
#include "desktop/features/storefront/page_previews/category_preview.h"
#include "shared/core/async/serial_queue.h"
#include "shared/core/json/ordered_value.h"
#include "shared/domain/storefront/links/link_kinds.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CategoryPage;
class PtSaver;
class QVBoxLayout;

namespace pc {
class MiniPageView;
}

// One page setting, as one save changes it.
struct CatPageChange {
    enum class Kind { subNav, band, hiddenTotal, styleType };
    Kind kind = Kind::subNav;
    QString key; // the band's switch
    ojson::Value value;
};

struct CategoryState : std::enable_shared_from_this<CategoryState> {
    explicit CategoryState(CatBundle b);
    ~CategoryState();

    CatBundle bundle;
    storefront::CatDoc doc;
    ojson::List cats;
    QJsonObject counts;
    std::unique_ptr<PtSaver> saver;
    async::SerialQueue queue;
    int rev = 0;
    int catsGen = 0;
    QString route = QStringLiteral("page");
    int ci = -1;
    int si = -1;
    QString openChoice;
    QString turnedChoice; // the choice row opened or closed by the last tap: its chevron turns
    QList<storefront::MiniCat> previewCats;
    QByteArray previewKey;
    int previewRequests = 0; // sample-cat requests made (tests)
    int pending = 0;         // saves queued or running

    // Asks before a delete (a confirmation dialog over the page; tests answer it themselves).
    std::function<QCoro::Task<bool>(QString title, QString message)> confirm;
    // The action of the last undo toast offered.
    std::function<void()> undo;

    QPointer<CategoryPage> page;
    QPointer<QWidget> holder;
    QPointer<QWidget> body;
    QString bodyKey;
    bool bodyStale = false;
    QList<QPointer<pc::MiniPageView>> previews;

    bool shown() const { return !page.isNull(); }
    bool canEdit() const;

    // ---- routes and rebuilds
    void rebuild();
    void clampRoute();
    void go(const QString &route, int ci = -1, int si = -1);
    int activeIdx() const;

    // ---- readers
    int catCount() const { return int(cats.size()); }
    ojson::Map catAt(int ci) const;
    QList<ojson::Map> subs(int ci) const;
    bool subOn(int ci) const;
    static bool hidden(const ojson::Map &category);
    static QString thumbOf(const ojson::Map &category);
    QString summary(const ojson::Value &query) const;
    std::optional<QJsonObject> group(int ci) const;
    std::optional<qint64> groupCount(int ci) const;
    std::optional<qint64> subCount(int ci, int si) const;

    // ---- saves
    // Shows `list` at once and saves it; false when it failed, was refused or was dropped.
    QCoro::Task<bool> saveCats(ojson::List list);
    QCoro::Task<bool> editCat(int ci, std::function<void(ojson::Map)> mutate);
    QCoro::Task<bool> editSub(int ci, int si, std::function<void(ojson::Map)> mutate);
    QCoro::Task<bool> savePage(CatPageChange change);
    void rejectEmpty(const QString &label);
    void refreshCounts();

    // ---- operations of the screens
    QCoro::Task<> addCategory();
    QCoro::Task<> deleteCategory(int ci);
    QCoro::Task<> addSub(int ci);
    QCoro::Task<> deleteSub(int ci, int si);
    void moveCategory(int from, int to);
    QCoro::Task<> editQuery(int ci, std::optional<int> j = std::nullopt);
    QCoro::Task<> editBannerLink(int ci, int j);
    void clearBannerLink(int ci, int j);
    QString linkText(const QString &linkType, const QString &link) const;
    void pickSubNav(const QString &value);
    void pickStyle(const QString &value);
    void setBand(const QString &key, bool value);
    void setShowCounts(bool on);
    void toggleChoice(const QString &key);

    // ---- screens
    QWidget *makeBody();
    QWidget *pageView();
    QWidget *listView();
    QWidget *catView();
    QWidget *subView();

    // ---- preview
    QString kicker() const;
    QString countLine() const;
    QString shopName() const;
    ojson::Map activeQuery() const;
    void schedulePreviewCats();
    pc::CategoryPreview preview() const;
};

// A deep copy of a category list: new maps and lists all the way down.
ojson::List copyCats(const ojson::List &list);
// The document as it stands with `category` (deep-copied) as its category list: exists true.
storefront::CatDoc catDocWith(const storefront::CatDoc &base, const ojson::List &category);
// The document with one page setting changed (`from` gives the value when it is to be put back).
storefront::CatDoc catDocApply(const storefront::CatDoc &base, const CatPageChange &change);
// The change that puts back what `prev` held for the same setting.
CatPageChange catPageRevert(const storefront::CatDoc &prev, const CatPageChange &change);
// Writes a picked link on a banner: "query" only for a cat filter; an empty pick clears all three keys.
void applyBannerLink(ojson::Map banner, const storefront::LinkResult &result);
// The maps of a category's "sub_category", as a new list (items that are no maps dropped).
ojson::List subListOf(const ojson::Map &category);
// The screens' column: the parts one under another, the rest of the height empty.
QWidget *catScreenColumn(const QList<QWidget *> &parts);
