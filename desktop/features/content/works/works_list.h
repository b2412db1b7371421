#pragma once
// The works list, the view "creationProjects" (我的作品): every content project
// of the merchant as a card (cover, title, kind, derived state, a summary line
// and the next step). A tap opens the place where the work continues; the list
// reloads quietly every few seconds while any work is being made.
//
// The rows are the service's maps as they came ({"project", "filled"}); the
// state of each row is derived once per answer (`workInfoOf`), with the answer's
// decoding on a worker (`ContentLibraryApiService::works`). Only the cards
// in view exist, with those of about a screen that left it last, hidden (a chip and
// back makes nothing): a chip rebuilds nothing else, and an answer
// makes again only the cards whose row changed. The list's frame and the cards'
// boxes are drawn from kept pictures wherever what lies under them is one plain
// colour (`KeptBox`). Loads are not serialised:
// whichever answer arrives last decides the rows, and an answer after the view
// is gone changes nothing.

#include "desktop/app/workbench/view_registry.h"
#include "shared/domain/content/works/work_state.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QScrollArea;
class QTimer;
class QHBoxLayout;
class QVBoxLayout;
struct GrowthEditorOpen;
struct GvDraftSummary;

// What tests replace: the poll period, whether a view can be opened (none: it
// has a builder), how the growth-video desk is opened, the growth editor's
// drafts list and how the editor is opened.
struct WorksSeams {
    int pollMs = 5000;
    std::function<bool(const QString &viewId)> routable;
    std::function<void(qint64 catId, qint64 workId)> openGrowthVideo; // none: the growth-video desk's own
    std::function<QCoro::Task<>(QWidget *context, std::function<void(const GvDraftSummary &)> open)>
        showDrafts;                                               // none: the editor's drafts list
    std::function<void(const GrowthEditorOpen &)> openGrowthEditor; // none: the editor's own
    bool keepBoxes = true; // off: the list's frame and every card's box drawn afresh at each paint
    static WorksSeams &instance();
};

class WorksList : public QWidget {
    Q_OBJECT
public:
    explicit WorksList(QWidget *parent = nullptr);

    // A load; a quiet one never shows the skeleton.
    QCoro::Task<> load(bool quiet = false);
    void setFilter(std::optional<WorkState> filter);

    bool loading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    bool polling() const { return m_poll != nullptr; }
    int rowCount() const { return int(m_rows.size()); }
    // Columns of the card grid at a width of the view.
    static int columnsFor(int width);
    // Boxes (frames and cards) painted from their kept pictures so far, in every list.
    static int keptBoxesPainted();

Q_SIGNALS:
    void rebuilt();

private:
    // The body again (a load began or answered); the header and the chips stay.
    void rebuild();
    void syncPoll();
    // The skeleton, the error, the empty state or the grid, as the state asks.
    void showBody();
    QWidget *buildHeader();
    // The growth editor's saved drafts; choosing one opens it in the editor.
    QCoro::Task<> openDrafts();
    QWidget *buildChips();
    QWidget *makeChip(std::optional<WorkState> state);
    QWidget *buildCard(const QJsonObject &row);
    void open(const QJsonObject &project, const WorkInfo &info);

    QList<QJsonObject> m_rows;
    QList<WorkState> m_states; // of each row, derived once per answer
    bool m_loading = true;
    // Loads overlap (the poll, a change told): only an answer newer than the one shown is taken.
    quint64 m_loadsStarted = 0;
    quint64 m_loadShown = 0;
    std::optional<QString> m_error;
    std::optional<WorkState> m_filter;
    QPointer<QTimer> m_poll;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_chips = nullptr;
    QHBoxLayout *m_chipRow = nullptr;
    QList<std::pair<std::optional<WorkState>, QWidget *>> m_chipList; // in the row's order
    QWidget *m_body = nullptr;
    QPointer<QScrollArea> m_scroll;
    QPointer<QWidget> m_grid; // a WorkGrid while cards show
};

QWidget *worksView(QWidget *context, const ViewParams &params);
