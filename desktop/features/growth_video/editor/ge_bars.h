#pragma once
// The editor's chrome: the top bar (back, title and save state, drafts, undo,
// redo, export), the tab rail with the seven side tabs, and the tab panel (a
// panel head over the open tab's content, built fresh on every switch).

#include "desktop/features/growth_video/editor/growth_editor_desk.h"

#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>

class DeskGrowthEditorController;
class QLabel;

// Built once; a change of what it shows sets the two texts or builds again only the button whose
// look changed (undo, redo, export), so a revision that changes none of them touches nothing.
class GeTopBar : public QWidget {
    Q_OBJECT
public:
    GeTopBar(DeskGrowthEditorController *controller, std::function<void()> onDrafts, QWidget *parent = nullptr);
    // How many parts were built: the whole bar counts one, each button built again one more.
    int builds() const { return m_builds; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    // What the bar shows, compared with what it showed.
    struct Look {
        QString title, subtitle;
        bool error = false, undo = false, redo = false, busy = false, readOnly = false;
        bool operator==(const Look &) const = default;
    };
    Look lookNow() const;
    void build(const Look &look);
    void follow();
    QWidget *undoButton(bool can) const;
    QWidget *redoButton(bool can) const;
    QWidget *exportButton(const Look &look) const;
    void replace(QWidget *&slot, QWidget *next);
    QPointer<DeskGrowthEditorController> m_c;
    std::function<void()> m_onDrafts;
    QWidget *m_row = nullptr;
    QLabel *m_title = nullptr, *m_sub = nullptr;
    QWidget *m_undo = nullptr, *m_redo = nullptr, *m_export = nullptr;
    Look m_look;
    int m_builds = 0;
};

class GeTabRail : public QWidget {
    Q_OBJECT
public:
    GeTabRail(GeDeskTab current, bool open, std::function<void(GeDeskTab)> onTab, QSet<GeDeskTab> marked,
              QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
};

// The open tab: its head (label, "新建文字" on the text tab, "收起面板") over its content.
QWidget *geTabPanel(DeskGrowthEditorController *controller, GeDeskTab tab, std::function<void()> onClose);
