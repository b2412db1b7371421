#pragma once
// What the tab bar editor edits and how it saves. The page shows a change at
// once and writes the whole bar (tabs and colours) on its queue, one save after
// another: each write reads the service's bar first and sends nothing when it
// changed elsewhere since it was last seen (the page then shows the service's
// bar). A failed save shows the bar last known to be on the service again; saves
// queued before that revert end without a request. Only a bar of exactly one
// active set is edited; with several the page keeps one of them, with none it
// starts a bar from the defaults.

#include "shared/core/async/async.h"
#include "shared/core/async/serial_queue.h"
#include "shared/core/json/ordered_value.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class PtSaver;

struct NavBundle {
    QList<ojson::Map> activeSets;
    ojson::Map doc;                        // the active bar's document; empty when it failed
    QList<QPair<QString, QString>> pages;  // the mini-program's pages: path, label
    QList<QJsonObject> decorated;          // decorated pages ("id", "name")
};

// The four reads at once; only the set list can fail the load.
QCoro::Task<NavBundle> loadNavBundle();

// The names of the tabs of the active bars that lead to decorated page `pageId` (what deleting it
// would leave pointing at nothing); throws when the bars cannot be read.
QCoro::Task<QStringList> tabsLeadingToPage(QString pageId);
// After decorated page `pageId` was deleted: each active bar with tabs that lead to it is written
// without them (`tabsWithoutPage`), from the bar read just before, through the bar's own update.
// Tells `RecordChanges::tabbar` for each bar written. The answer: the tabs taken off, and whether
// they were the only ones and now lead to the home page instead; throws when a read or a write fails.
struct PageUnlinked {
    QStringList taken;
    bool toHome = false;
};
QCoro::Task<PageUnlinked> unlinkPageFromTabbars(QString pageId);

class NavState : public std::enable_shared_from_this<NavState> {
public:
    // `context` is the page: toasts go over it, and nothing is redrawn once it is gone.
    NavState(const NavBundle &bundle, QWidget *context);

    std::optional<ojson::Map> set; // the only active set
    ojson::List tabs;
    ojson::Map color;
    ojson::List serverTabs;
    ojson::Map serverColor;
    QByteArray baseKey;
    PtSaver *saver = nullptr;
    async::SerialQueue queue;
    int formRev = 0;
    int generation = 0;
    int openRow = -1; // the tab whose editor is open; -2 the new-tab form
    int queued = 0;
    QPointer<QWidget> context;
    // Called after the shown bar changed (a save began or a revert), while the page lives.
    std::function<void()> changed;
    // Loads everything again (after a set-level operation succeeded).
    std::function<void()> reload;

    // Writes the bar with these tabs and colours (the shown ones when omitted); true when written.
    // `keepForm`: a failure leaves the new-tab form open with its entries.
    QCoro::Task<bool> save(std::optional<ojson::List> tabs = std::nullopt, std::optional<ojson::Map> color = std::nullopt,
                           bool keepForm = false);
    // A deep copy of the tabs with `change` applied to entry `index`, saved.
    QCoro::Task<bool> editTab(int index, std::function<void(ojson::Map &)> change);
    // A deep copy of the colours with `key` set to `colorObj` of its old value and `c`, saved.
    QCoro::Task<bool> setColor(QString key, QColor c);
    // Set-level: keep only `one` of several active sets; start a bar from the defaults.
    QCoro::Task<bool> keepOnly(ojson::Map one);
    QCoro::Task<bool> startWithDefaults();
    // The name the set is saved under.
    QString setName() const;

private:
    QCoro::Task<bool> queuedWrite(int generation, ojson::List tabs, ojson::Map color, bool keepForm);
    QCoro::Task<> write(ojson::List tabs, ojson::Map color);
    void notify();
};
