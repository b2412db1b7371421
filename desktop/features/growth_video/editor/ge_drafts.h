#pragma once
// The stored drafts of one cat, or of all cats, as a dialog: a row per draft
// (thumbnail, title, cat, length, "从作品改的", when it was saved), a filter
// between the cat and all cats, "正在剪" on the draft open in the editor, and a
// delete per row after a question. Loads carry a number: only the newest may
// fill the list, and answers after the panel closed are dropped.

#include "shared/domain/growth/gv_export_records.h"

#include <QDateTime>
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

// "今天 09:05 更新", "3月7日 14:30 更新", "2025年3月7日 14:30 更新", in local time.
QString geDraftWhen(const QDateTime &updated, const QDateTime &now);
// The meta line of a row.
QString geDraftMeta(const GvDraftSummary &d, bool allCats, const QDateTime &now);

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

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> load();
    void rebuildBody();
    QWidget *row(const GvDraftSummary &d);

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
    QVBoxLayout *m_col = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

QCoro::Task<> showGeDrafts(QWidget *context, std::function<void(const GvDraftSummary &)> open, GeDraftsOptions o = {});
// How the editor opens a chosen draft, from the place named by `source` ("make", "works"…).
GrowthEditorOpen geOpenOfDraft(const GvDraftSummary &draft, const QString &source);
