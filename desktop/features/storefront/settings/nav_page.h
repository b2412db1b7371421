#pragma once
// The tab bar editor ("miniNav"): with one active set, the bar's tabs (rename,
// target page, icons, shown or hidden, reorder, delete with undo, a new tab) and
// its three colours beside a phone preview; with several active sets, a choice
// of the one to keep; with none, a start from the factory tabs. Every change is
// written at once through `NavState`.

#include "desktop/features/storefront/page_previews/tabbar_preview.h"
#include "desktop/features/storefront/settings/nav_state.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class PtPage;

// The built-in pages a tab can lead to: path, label.
const QList<QPair<QString, QString>> &navBuiltInPages();
// "/pages/introduction/index" at the start of the trimmed path.
bool navIsHome(const ojson::Map &tab);

struct NavNewTab {
    QString name, page, icon, selectedIcon;
    bool adding = false;
    bool ready() const { return !name.isEmpty() && !page.isEmpty() && !icon.isEmpty() && !selectedIcon.isEmpty(); }
};

class NavPage : public QWidget {
    Q_OBJECT
public:
    NavPage(NavBundle bundle, std::function<void()> reload, QWidget *parent = nullptr);
    ~NavPage() override;

    NavState &state() const { return *m_state; }
    const NavNewTab &newTab() const { return m_new; }
    // The label of a target path as the rows write it.
    QString pageLabel(const QString &path) const;
    // The pages the pickers offer (the service's list, else the built-in one).
    const QList<QPair<QString, QString>> &pages() const { return m_pages; }
    // What the preview draws now.
    pc::TabbarPreview preview() const;

    // The actions of the controls, also for tests.
    void tapRow(int index);
    void openNewTabForm();
    void cancelNewTab();
    void setNewTab(const NavNewTab &entries);
    QCoro::Task<bool> addNewTab();
    void dropTab(int from, int reportedTo);
    QCoro::Task<bool> deleteTab(int index);
    void renameTab(int index, const QString &text);
    void setTabShown(int index, bool shown);
    void pickTabPage(int index, const QString &path);
    void setTabIcon(int index, bool selected, const QString &url);

    // The settings column is built afresh after a change; this many times so far.
    int builds() const { return m_builds; }

    // Dragging a row by its handle: the row is lifted and follows the pointer, a line marks
    // where it would go, and the release drops it there (`dropTab`). While a drag runs the
    // column is not built again.
    void dragStart(int index, QPoint global);
    void dragMove(QPoint global);
    void dragEnd(QPoint global);
    bool dragging() const { return m_drag.from >= 0; }
    // The place the dragged row would be dropped at now, as `dropTab` takes it (-1: no drag).
    int dragTarget() const { return m_drag.from >= 0 ? m_drag.to : -1; }
    QWidget *liftedRow() const { return m_drag.lift; }

private:
    struct Drag {
        int from = -1;
        int to = -1;
        int grabDy = 0;
        int left = 0;
        bool buildAfter = false;
        QPointer<QWidget> row, lift, marker;
    };
    QList<QWidget *> tabRows() const;
    int dropIndexAt(QPoint global, int from) const;
    void scheduleBuild();
    void build();
    QWidget *editorColumn();
    QWidget *tabRow(int index, int count);
    QWidget *tabEditor(int index);
    QWidget *newTabForm();
    QWidget *pagePicker(const QString &current, bool enabled, std::function<void(QString)> pick);
    QWidget *iconPair(const QString &icon, const QString &selected, bool enabled, std::function<void(QString)> onIcon,
                      std::function<void(QString)> onSelected);

    NavBundle m_bundle;
    std::shared_ptr<NavState> m_state;
    QList<QPair<QString, QString>> m_pages;
    NavNewTab m_new;
    bool m_canEdit = false;
    bool m_buildPending = false;
    // A build put off while a field of the page as it stands is typed in (it follows when the
    // field lets go of the focus, having committed what was typed).
    bool m_buildAfterEdit = false;
    int m_builds = 0;
    QPointer<PtPage> m_page;
    Drag m_drag;
};

QWidget *miniNavView(QWidget *context);
