#pragma once
// The stored drafts of one cat, or of all cats, as a dialog: a row per draft
// (thumbnail, title, cat, length, "从作品改的", when it was saved), a filter
// between the cat and all cats, "正在剪" on the draft open in the editor, and a
// delete per row after a question. Loads carry a number: only the newest may
// fill the list, and answers after the panel closed are dropped.
//
// The rows are one list model under a painting delegate (`GeDraftsModel`,
// `GeDraftsList`): a service keeps thousands of drafts, and a widget tree per
// row cost seconds to open and close and some 30 KiB a row. Only the rows on
// screen are painted, their thumbnails asked for as they show.

#include "shared/domain/growth/gv_export_records.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QListView>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;
class GrowthVideoV2ApiService;
class QVBoxLayout;
struct GrowthEditorOpen;

struct GeDraftsOptions {
    GrowthVideoV2ApiService *api = nullptr; // none: a client over the program's
    std::optional<qint64> catId;            // below 1 counts as none
    QString catName;
    std::optional<qint64> current;
};

// "今天 09:05 更新", "3月7日 14:30 更新", "2025年3月7日 14:30 更新", in Beijing time.
QString geDraftWhen(const QDateTime &updated, const QDateTime &now);
// The meta line of a row.
QString geDraftMeta(const GvDraftSummary &d, bool allCats, const QDateTime &now);

// The listed drafts as rows: the title (Qt::DisplayRole) and the roles below.
class GeDraftsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { MetaRole = Qt::UserRole + 1, ThumbRole, CurrentRole, DeletableRole, IdRole };
    GeDraftsModel(QList<GvDraftSummary> drafts, bool allCats, std::optional<qint64> current, bool deletable,
                  QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    const GvDraftSummary &at(int row) const { return m_drafts.at(row); }
    const QList<GvDraftSummary> &drafts() const { return m_drafts; }
    bool isCurrent(int row) const;
    // Takes out every row of that draft.
    void removeDraft(qint64 draftId);
    // "团子的成长视频" for a draft without a title.
    static QString titleOf(const GvDraftSummary &d);

private:
    QList<GvDraftSummary> m_drafts;
    bool m_allCats;
    std::optional<qint64> m_current;
    bool m_deletable;
};

// The list of the rows: a tap on a row opens it, a tap on its delete button asks to delete it;
// hover and press tint the row, the delete button its own box.
class GeDraftsList : public QListView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 77; // 10 + 56 + 10, and the divider under it
    GeDraftsList(GeDraftsModel *model, QWidget *parent = nullptr);
    GeDraftsModel *rows() const { return m_model; }
    // The delete button's box in a row's rectangle (viewport coordinates).
    static QRect deleteBox(const QRect &row);
    // Row `row` across the viewport's width, where it is painted and hit.
    QRect rowRect(int row) const;
    int pressedRow() const { return m_pressed; }
    std::function<void(int row)> onOpen, onDelete;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    bool viewportEvent(QEvent *e) override;

private:
    friend class GeDraftsDelegate;
    // The row and whether the point lies on its delete button; -1 beside the rows.
    std::pair<int, bool> hitAt(QPoint p) const;
    void setHover(int row, bool onDelete);
    GeDraftsModel *m_model;
    int m_pressed = -1;
    bool m_pressedDelete = false;
    int m_hover = -1;
    bool m_hoverDelete = false;
};

class GeDraftsPanel : public QWidget {
    Q_OBJECT
public:
    GeDraftsPanel(DialogRoute *route, std::function<void(const GvDraftSummary &)> open, GeDraftsOptions o,
                  QWidget *parent = nullptr);
    ~GeDraftsPanel() override;

    bool onlyCat() const { return m_onlyCat; }
    const std::optional<QList<GvDraftSummary>> &drafts() const { return m_drafts; }
    bool failed() const { return m_failed; }
    int loadGeneration() const { return m_generation; }
    void setOnlyCat(bool on);
    void reload();
    // Tapping a row: closes the panel, then opens the draft unless it is the current one.
    void openRow(const GvDraftSummary &d);
    QCoro::Task<> deleteDraft(GvDraftSummary d);
    // The rows while the list shows, else none.
    GeDraftsList *list() const { return m_list; }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> load();
    void rebuildBody();

    DialogRoute *m_route;
    std::function<void(const GvDraftSummary &)> m_open;
    GeDraftsOptions m_o;
    std::unique_ptr<GrowthVideoV2ApiService> m_ownApi;
    GrowthVideoV2ApiService *m_api;
    bool m_onlyCat;
    std::optional<QList<GvDraftSummary>> m_drafts;
    bool m_failed = false;
    int m_generation = 0;
    QWidget *m_filter = nullptr;
    QWidget *m_body = nullptr;
    QPointer<GeDraftsList> m_list;
    QVBoxLayout *m_col = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

QCoro::Task<> showGeDrafts(QWidget *context, std::function<void(const GvDraftSummary &)> open, GeDraftsOptions o = {});
// How the editor opens a chosen draft, from the place named by `source` ("make", "works"…).
GrowthEditorOpen geOpenOfDraft(const GvDraftSummary &draft, const QString &source);
