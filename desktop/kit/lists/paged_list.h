#pragma once
// Lists loaded page by page from the service.
//
// `PagedRows` owns the state of such a list: the rows loaded so far, the page
// count, whether a request runs, whether more pages exist, the last failure
// and a generation that makes answers of an older load harmless. At most one
// request runs at a time; a failed page is not counted, so the next load asks
// for the same page again. A reload starts over from the first page while the
// old rows stay until that page arrives and replaces them.
//
// `PagedListView` shows one in a card: skeleton rows while nothing is there and
// a request runs (the first load, and the retry of a failed first page), the
// error view for a failed first page, the empty hint for no rows, and
// otherwise the rows, painted by the caller, with a footer that loads the next
// page as it comes near the visible area or offers a retry after a failure.

#include "desktop/kit/base/next_turn.h"

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <exception>
#include <functional>
#include <qcoro/qcorotask.h>

class QListView;
class QPainter;
class QStackedLayout;

class PagedRows : public QObject {
    Q_OBJECT
public:
    // Page index counts from 0; each fetch turns it into its route's "page_num"
    // (most routes take the index as it is, some count their pages from 1).
    using Fetch = std::function<QCoro::Task<QList<QJsonObject>>(int page, int pageSize)>;

    PagedRows(Fetch fetch, int pageSize, QObject *parent = nullptr);

    const QList<QJsonObject> &items() const { return m_items; }
    int page() const { return m_page; }
    int pageSize() const { return m_pageSize; }
    bool loading() const { return m_loading; }
    bool hasMore() const { return m_hasMore; }
    bool loadedOnce() const { return m_loadedOnce; }
    bool replacing() const { return m_replacing; }
    std::exception_ptr error() const { return m_error; }
    int generation() const { return m_generation; }
    // Counts every change of `items` (a page taken in, the rows replaced).
    quint64 itemsVersion() const { return m_itemsVersion; }

    void setFetch(Fetch fetch) { m_fetch = std::move(fetch); }
    // Asks for the next page unless a request runs.
    void loadMore();
    // Drops any answer on its way and starts again from the first page.
    void reload();
    // Puts a fresher copy of a loaded row in its place (the record was changed
    // in another view); a reload on its way still replaces it.
    void replaceItem(int index, const QJsonObject &row);
    // Takes a loaded row out (the record was deleted in another view).
    void removeItem(int index);

Q_SIGNALS:
    // Any change of the state above.
    void changed();
    // A page's rows were taken in (after `changed`).
    void pageArrived(bool firstPage);

private:
    QCoro::Task<> run();

    Fetch m_fetch;
    int m_pageSize;
    QList<QJsonObject> m_items;
    int m_page = 0;
    bool m_loading = false;
    bool m_hasMore = true;
    bool m_loadedOnce = false;
    bool m_replacing = false;
    std::exception_ptr m_error;
    int m_generation = 0;
    quint64 m_itemsVersion = 0;
};

struct PagedListSettings {
    PagedRows::Fetch loader;
    // Paints one row; isLast is true only for the last row when no footer follows.
    std::function<void(QPainter &, const QRectF &, const QJsonObject &row, int index, bool isLast,
                       bool hovered)>
        paintItem;
    std::function<qreal(const QJsonObject &row)> itemHeight; // none: 56 px
    std::function<void(const QJsonObject &row, int index)> onTap;
    // As onTap, with the pressed point inside the row's rectangle (a row that paints
    // a small action of its own tells it from the rest of the row).
    std::function<void(const QJsonObject &row, int index, QPointF at)> onTapAt;
    int pageSize = 20;
    QString emptyText;
    QMargins padding{8, 8, 8, 8};
};

struct PagedListStyle {
    qreal cardRadius = 24;
    qreal footerPad = 16;
    qreal footerText = 12;
    qreal footerGlyph = 13;
    qreal footerGap = 6;
    qreal probeMargin = 200; // the next page is asked for this far below the visible area
};

// Rows of a PagedRows plus one footer item while more may come.
class PagedListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { RowRole = Qt::UserRole + 1, FooterRole };
    explicit PagedListModel(PagedRows *rows, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool hasFooter() const;
    void refresh();

private:
    PagedRows *m_rows;
    int m_shownRows = 0;
    bool m_shownFooter = false;
};

class PagedListView : public QWidget {
    Q_OBJECT
public:
    enum class Phase { Skeleton, Failed, Empty, Rows };

    explicit PagedListView(PagedListSettings settings, QWidget *parent = nullptr);

    PagedRows *rows() const { return m_rows; }
    Phase phase() const { return m_phase; }
    QListView *listView() const { return m_list; }
    PagedListModel *model() const { return m_model; }
    // A different key starts the list again from the first page.
    void setReloadKey(const QVariant &key);
    // The text an empty list shows from its next load on (a filter that matches nothing says so).
    void setEmptyText(const QString &text) { m_s.emptyText = text; }
    // Taps the retry footer (same as a click on it).
    void retryFooter();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onChanged();
    void checkProbe();
    void scheduleProbe();

    PagedListSettings m_s;
    QString m_emptyShown; // the text of the empty state shown
    PagedRows *m_rows;
    PagedListModel *m_model;
    QStackedLayout *m_stack;
    QWidget *m_card;
    QListView *m_list;
    QPointer<QWidget> m_stateView;
    Phase m_phase = Phase::Skeleton;
    QVariant m_reloadKey;
    QPoint m_pressAt;
    NextTurnCall m_probe{this, [this] { checkProbe(); }};
};
