#pragma once
// The content library, the view "creationLibrary" (内容库): the posts imported
// from the bound accounts, the albums' clips and the works made here, by filter
// (the first 100 of each), with the detail of one item beside the table (from
// 960 px) or over it behind a scrim. From the detail an item is put into the
// next free queue slot, refreshed before it goes out again, held back or let
// back in, and its cats corrected; the header starts the album scan and the
// re-read of the primary account. Every successful action reloads in place.

#include "desktop/app/workbench/view_registry.h"
#include "shared/domain/content/works/content_library.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

template <typename T> class AsyncBox;

// The table area: the table (or the empty card) and the detail of the selected item, beside the
// table from 960 px, else docked at the right over a scrim (the whole width below 420 px).
class LibraryArea : public QWidget {
    Q_OBJECT
public:
    LibraryArea(QWidget *table, std::function<void()> clear, QWidget *parent = nullptr);
    // Shows `detail` (none: only the table); the area builds it again through `rebuildDetail`
    // when it moves between the side and the dock.
    void setDetail(QWidget *detail);
    bool wide() const;
    bool overlay() const { return m_hasDetail && !wide(); }
    QWidget *detail() const { return m_detail; }
    QWidget *dock() const { return m_dock; }
    QWidget *scrim() const { return m_scrim; }
    QWidget *table() const { return m_table; }
    std::function<QWidget *()> rebuildDetail;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void place();
    QWidget *m_table;
    QWidget *m_side;
    QWidget *m_scrim;
    QWidget *m_dock;
    QWidget *m_dockHolder;
    QWidget *m_detail = nullptr;
    bool m_hasDetail = false;
    bool m_wasWide = false;
};

struct LibraryFilter {
    QString label;
    QString source;
    QString tier;
    QString platform;
};
// "全部", "已发 · 抖音", "已发 · 小红书", "未发 · 相册与记录", "作品", "没爆过".
const QList<LibraryFilter> &libraryFilters();

class CreationLibraryView : public QWidget {
    Q_OBJECT
public:
    explicit CreationLibraryView(QWidget *parent = nullptr);

    int filter() const { return m_filter; }
    void setFilter(int index);
    std::optional<qint64> selected() const { return m_selected; }
    void select(std::optional<qint64> id);
    const std::optional<ContentLibraryPage> &page() const { return m_page; }
    AsyncBox<ContentLibraryPage> *box() const { return m_box; }
    LibraryArea *area() const { return m_area; }

    // The header's and the detail's actions.
    QCoro::Task<std::optional<ContentQueueItem>> enqueue(ContentLibraryItem item, bool quiet = false);
    QCoro::Task<> refreshThenRepost(ContentLibraryItem item);
    QCoro::Task<> holdOrRelease(ContentLibraryItem item);
    QCoro::Task<> editCats(ContentLibraryItem item);
    QCoro::Task<> importArchive();
    QCoro::Task<> importHistory();

Q_SIGNALS:
    // A page was shown (first load, reload, filter).
    void pageShown();

private:
    QCoro::Task<ContentLibraryPage> load();
    QCoro::Task<> run(std::function<QCoro::Task<>()> action, QString message);
    void soft();
    void rebuildHeader();
    QWidget *buildArea(const ContentLibraryPage &page);

    int m_filter = 0;
    int m_reloads = 0;
    std::optional<qint64> m_selected;
    std::optional<ContentLibraryPage> m_page;
    // How many items the whole library holds, whatever the filter: the summary's total, else the
    // total of a page under "全部"; none while neither has been seen.
    std::optional<qint64> m_allCount;
    AsyncBox<ContentLibraryPage> *m_box = nullptr;
    QPointer<LibraryArea> m_area;
    QWidget *m_header = nullptr;
    QWidget *m_filters = nullptr;
    QWidget *m_share = nullptr;
};

QWidget *libraryView(QWidget *context, const ViewParams &params);
