#pragma once
// The kit's list-and-detail view for the record lists (cats, goods, customers,
// transactions, care records, breeding plans): on the left a column of the
// search row, the filter chips and the records, on the right the selected
// record's detail.
//
// Data flow. The rows are loaded page by page through the caller's `fetch`
// into a PagedRows; every change of the rows, the chip, the search text or the
// sort recomputes the visible rows (md_rows::visible) and the list's lines
// (rows, group headers, card lines, the footer), which one QListView paints
// through a delegate with the caller's EntityRow descriptions. The active chip,
// the selected record, a pushed search, a reload counter and a name to pick
// live in the WorkbenchController: the list writes the chip and the selection
// there and follows those fields, but only while its view is the one in front
// on the stage. A list kept alive behind another view ignores them, and the
// stage slot's revalidation, until it is in front again.
//
// Failures never throw: a failed first page shows the error view, a later one
// the retry footer under the rows already loaded. Answers of an older
// generation, or arriving after the list is gone, are dropped.

#include "desktop/kit/lists/entity_row.h"
#include "desktop/kit/lists/master_detail_rows.h"
#include "desktop/kit/lists/master_detail_types.h"
#include "desktop/kit/base/next_turn.h"

#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class PagedRows;
class QLineEdit;
class QMenu;
class QUrl;
class QScrollArea;
class QTimer;
class QStackedLayout;
class QHBoxLayout;
class QVBoxLayout;
class RevalidateScope;
class WorkbenchController;
class MasterDetailListView;
class MasterDetailListModel;
class MdDetailPane;
class MdChip;
class MdDensitySwitch;
class MdSortButton;
class MdBatchBar;

struct MasterDetailSettings {
    // One page: page index (0 first), page size, query map (server filter and search).
    std::function<QCoro::Task<QList<QJsonObject>>(int page, int pageSize, QJsonObject query)> fetch;
    int pageSize = 30;
    std::function<QString(const QJsonObject &)> idOf;
    std::function<QString(const QJsonObject &)> titleOf;
    QList<FilterChip> filters;
    std::function<bool(const QJsonObject &, const QString &key)> filterMatches;
    std::function<QJsonObject(const QString &key)> serverFilter; // none: chips filter loaded rows only
    bool searchOnServer = false;
    QString searchParam = QStringLiteral("name");
    // The row's description; the list paints it and handles its taps.
    std::function<EntityRow(const QJsonObject &row, bool selected)> rowBuilder;
    // The rows' tile look in the standard density (none: the kit's rows); kept by the caller.
    const EntityRowLook *rowLook = nullptr;
    std::function<QWidget *(const QString &id)> detailBuilder;
    // The detail loads its record by the id alone. A selection made from outside
    // the list (a link to a record, the assistant's jump) for a record that is
    // not among the loaded rows is then shown all the same, and kept over the
    // first page of a reload, instead of giving way to the first row.
    bool detailById = false;
    QString searchHint;
    QString emptyDetailText;
    qreal listWidth = 340;
    std::function<QCoro::Task<bool>(QWidget *context)> onAdd; // none hides the add button
    QString addLabel;
    std::function<QString(const QJsonObject &)> groupKeyOf;
    QStringList groupOrder;
    std::function<QString(const QString &key)> groupLabelOf;
    QString densityKey; // empty: always standard, no switch
    // Whether the chosen density is kept in the preferences under `densityKey` for the next run;
    // off, every list starts in the standard density and the choice lasts as long as the list.
    bool keepDensity = true;
    QList<ListDensity> densities{ListDensity::standard, ListDensity::compact, ListDensity::gallery};
    QList<SortOption> sortOptions;
    std::function<void(const QJsonObject &row)> onOpen;
    std::function<QList<RowAction>(const QSet<QString> &selected)> batchActions;
    // Files dragged from the desktop onto a row: set, the rows take drops of
    // addresses; while files hover over a row, `dragOverId` names it. The
    // position is in global coordinates.
    std::function<void(const QJsonObject &row, const QList<QUrl> &urls, const QPoint &globalPos)> onFilesDropped;

    // Seams: the controller (none: the registered one), the search debounce.
    WorkbenchController *controller = nullptr;
    int searchDebounceMs = 400;
};

// One painted line of the list.
struct MdLine {
    enum Kind { Header, Row, Cards, Footer };
    Kind kind = Row;
    int row = -1;     // Row: index into the loaded rows
    QList<int> cards; // Cards: the rows of one grid line
    QString key;      // Header: group key
    int count = 0;    // Header: rows in the group
    qreal padTop = 0, padBottom = 0;
};

class MasterDetail : public QWidget {
    Q_OBJECT
public:
    explicit MasterDetail(MasterDetailSettings settings, QWidget *parent = nullptr);
    ~MasterDetail() override;

    const MasterDetailSettings &settings() const { return m_s; }
    WorkbenchController *controller() const;
    PagedRows *rows() const { return m_rows; }
    const QList<QJsonObject> &items() const;
    const QList<int> &visible() const { return m_visible.rows; }
    const VisibleRows &visibleRows() const { return m_visible; }
    const QList<MdLine> &lines() const { return m_lines; }
    QString query() const { return m_query; }
    QString sortKey() const { return m_sortKey; }
    ListDensity density() const { return m_density; }
    const QSet<QString> &selectedIds() const { return m_selectedIds; }
    // The batch selection in the order the rows were picked.
    const QStringList &selectionOrder() const { return m_selectionOrder; }
    const std::optional<QHash<QString, int>> &chipCounts() const { return m_chipCounts; }
    bool foreground() const;
    bool gallery() const { return m_density == ListDensity::gallery; }
    bool multiSelect() const { return bool(m_s.batchActions); }
    bool rowSelfPaint() const { return bool(m_s.groupKeyOf) || !m_s.densityKey.isEmpty(); }
    QString owner() const { return m_owner; }
    // The id whose detail is shown: the selection when that record is among the
    // loaded rows, or when it was asked for from outside (`detailById`).
    std::optional<QString> detailId() const;
    // The selection asked for from outside while no loaded row had it.
    const std::optional<QString> &askedId() const { return m_asked; }
    QString bodyState() const; // "skeleton", "error", "nomatch", "rows"
    // The id of the row that files are dragged over, empty when none.
    QString dragOverId() const { return m_dragOverId; }
    void setDragOverId(const QString &id);

    // Parts, for the shell's keyboard and for tests.
    QLineEdit *searchField() const { return m_search; }
    MasterDetailListView *listView() const { return m_list; }
    QWidget *detailArea() const;
    QWidget *detailView() const;
    QWidget *batchBar() const;
    QWidget *densitySwitch() const;
    QWidget *sortButton() const;
    QList<QWidget *> chips() const;
    QWidget *bodyStateView() const { return m_stateView; }

    // Operations of the column's controls.
    void setDensity(ListDensity density);
    void setSortKey(const QString &key);
    QMenu *makeSortMenu();
    void clearMultiSelection();
    void onRowTap(int row, Qt::KeyboardModifiers modifiers);
    void onGalleryTap(int row, Qt::KeyboardModifiers modifiers);
    void loadMore();
    void reload();
    // Puts a fresher copy of the loaded row with this id in its place (the
    // record was changed elsewhere); filters, groups and counts follow it.
    // False when no loaded row has the id.
    bool replaceRow(const QString &id, const QJsonObject &row);
    // The record with this id was deleted: its loaded row goes, and so does the
    // stage's selection of it, so that no detail shows it.
    void removeRow(const QString &id);
    // Asks for the next page when the footer is in or near view and may load.
    void checkProbe();
    // The key handling of the whole column; true when handled.
    bool handleKey(QKeyEvent *event, bool listHasFocus);

    // Painting support for the list's delegate.
    EntityRow describe(int row) const;
    bool isSelected(int row) const;
    RowPictures *pictures() const { return m_pictures; }
    bool footerFailed() const;
    bool hasFooterNotice() const { return m_visible.notice; }
    bool hasFooterLoader() const;
    QString groupLabel(const QString &key) const;
    int galleryColumnsNow() const { return m_columns; }

Q_SIGNALS:
    void linesRebuilt();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildColumn();
    void buildChips();
    void refreshChips(bool rowsOfTheQuery = true); // false: the rows are another search's
    void onRowsChanged();
    void onFirstPage(bool first);
    void rebuildBody();
    void rebuildLines();
    void refreshDetail();
    void refreshBatchBar();
    void refreshTools();
    void scheduleAutoSelect();
    void autoSelect();
    bool hasRow(const QString &id) const;
    void followSelection();
    void scrollToRow(int row);
    // Selections the list makes itself (clicks, keys, the automatic ones).
    void selectOwn(const std::optional<QString> &id, const std::optional<QString> &label = std::nullopt);
    // `keep`: stored as the list's choice.
    void showDensity(ListDensity density, bool keep);
    void scheduleProbe();
    void followScope();
    void onSearchEdited(const QString &text);
    void applyStageSearch(const QString &text);
    QJsonObject queryMap() const;
    RowRules rules() const;
    void layoutMode();
    QCoro::Task<> runAdd();

    MasterDetailSettings m_s;
    QString m_dragOverId;
    RowRules m_rules;
    RowIndex m_rowIndex;
    QPointer<WorkbenchController> m_controller;
    WorkbenchController *m_ownController = nullptr;
    QString m_owner;
    std::optional<QString> m_asked;
    bool m_selectingOwn = false;
    PagedRows *m_rows;
    QString m_query;
    ListDensity m_density = ListDensity::standard;
    QSet<QString> m_selectedIds;
    QStringList m_selectionOrder;
    VisibleRows m_visible;
    QList<MdLine> m_lines;
    QString m_sortKey;
    std::optional<QHash<QString, int>> m_chipCounts;
    QString m_chipCountsQuery; // the search the counts were taken under
    QTimer *m_debounce;
    QPointer<RevalidateScope> m_scope;
    RowPictures *m_pictures;
    int m_columns = 1;
    NextTurnCall m_autoSelect{this, [this] { autoSelect(); }};
    NextTurnCall m_probe{this, [this] { checkProbe(); }};

    QHBoxLayout *m_root = nullptr;
    QWidget *m_column = nullptr;
    ListDensityScope *m_densityScope = nullptr;
    QWidget *m_hairline = nullptr;
    MdDetailPane *m_detail = nullptr;
    QLineEdit *m_search = nullptr;
    QHBoxLayout *m_searchRow = nullptr;
    MdDensitySwitch *m_densitySwitch = nullptr;
    MdSortButton *m_sortButton = nullptr;
    QList<MdChip *> m_chips;
    QStackedLayout *m_bodyStack = nullptr;
    QWidget *m_body = nullptr;
    QPointer<QWidget> m_stateView;
    QString m_bodyState;
    MasterDetailListView *m_list = nullptr;
    MasterDetailListModel *m_model = nullptr;
    MdBatchBar *m_batch = nullptr;
    QSet<QObject *> m_keyed; // the column's focusable controls
};
