#pragma once
// The store services the staff follow: boarding orders (list and detail),
// grooming appointments and door visits. All read what buyers booked in the
// mini-program; the lists are pages of 20 whose zero-based index goes out
// unchanged as "page_num".

#include "desktop/app/workbench/view_registry.h"
#include "desktop/kit/lists/paged_list.h"

#include <QColor>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>



// Label and colour of a boarding order's status ("—" in grey for an unknown code).
std::pair<QString, QColor> boardingStatus(qint64 status);

// The status filter chips of the boarding list: value (none for "全部") and label.
const QList<std::pair<std::optional<int>, QString>> &boardingFilters();

class BoardingView : public QWidget {
    Q_OBJECT
public:
    explicit BoardingView(QWidget *parent = nullptr);
    std::optional<int> filter() const { return m_filter; }
    bool showsIntro() const { return m_intro; }
    PagedListView *list() const { return m_list; }
    void setFilter(std::optional<int> filter);

private:
    void rebuild();
    QPointer<PagedListView> m_list;
    QWidget *m_body = nullptr;
    std::optional<int> m_filter;
    bool m_intro = false;
};

class BoardingDetailView : public QWidget {
    Q_OBJECT
public:
    BoardingDetailView(const ViewParams &params, QWidget *parent = nullptr);

private:
    QWidget *body(const QJsonObject &order, const QString &name);
};

// Label and colour of a queue entry's status.
std::pair<QString, QColor> queueStatus(qint64 status);

// The in-shop call queue: staff register visitors and remove them.
class QueueView : public QWidget {
    Q_OBJECT
public:
    explicit QueueView(QWidget *parent = nullptr);
    int reloads() const { return m_reloads; }
    PagedListView *list() const { return m_list; }
    // Width at the right of a row where its delete mark sits.
    static constexpr qreal kDeleteZone = 40;

    QCoro::Task<> add();
    QCoro::Task<> remove(QJsonObject entry);

private:
    void reload();
    PagedListView *m_list = nullptr;
    int m_reloads = 0;
};

// The grooming appointments and the door visits: a paged list each.
QWidget *groomingView();
QWidget *doorLogView();
