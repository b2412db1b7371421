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

class GeTopBar : public QWidget {
    Q_OBJECT
public:
    GeTopBar(DeskGrowthEditorController *controller, std::function<void()> onDrafts, QWidget *parent = nullptr);
    // How many times the bar was built (one per observed change).
    int builds() const { return m_builds; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void rebuild();
    QPointer<DeskGrowthEditorController> m_c;
    std::function<void()> m_onDrafts;
    QWidget *m_row = nullptr;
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
