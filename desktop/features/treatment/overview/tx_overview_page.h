#pragma once
// The desk's "overview" page: every cat of the shop in one table with its current
// medication, vaccinations, home vaccinations, deworming and weight. Filter pills
// narrow the rows without a request; the grouping chips (by room, or the service's
// own groups) load again. A name opens the cat's dossier in the peek drawer.
//
// The table is a list view over `TxOverviewModel` (group bands and cat rows) with a
// painted delegate under a fixed header.

#include "desktop/features/treatment/tx_desk.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QListView;
class QScrollArea;

// The words of the table's cells and the page's rules, without widgets.
namespace txov {
QString vacText(const TreatmentVaccineCell &cell);
QString custText(const TreatmentCustomCell &cell);
QString dewText(const TreatmentDewormCell &cell);
// The current medication's text; none without one.
std::optional<QString> medText(const TxCat &cat);
bool match(const TxCat &cat, const QString &filter);
QString groupOf(const TxOverview &overview, const TxCat &cat, bool byRoom);
// The pills: key, label, count key.
struct Pill {
    QString key;
    QString label;
    QString countKey;
};
const QList<Pill> &pills();
qint64 countOf(const TxOverview &overview, const Pill &pill);
} // namespace txov

// Group bands and cat rows, in the service's order.
class TxOverviewModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { KindRole = Qt::UserRole + 1, CatIdRole, BandRole };
    struct Row {
        std::optional<QString> band; // a group band; else a cat row
        TxCat cat;
    };

    explicit TxOverviewModel(QObject *parent = nullptr);
    void reset(const TxOverview &overview, const QString &filter, bool byRoom);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    const Row &rowAt(int row) const { return m_rows.at(row); }
    int catRows() const;
    // The row of a cat, -1 when it is not shown.
    int rowOf(qint64 catId) const;

private:
    QList<Row> m_rows;
};

class TxOverviewDelegate : public QStyledItemDelegate {
public:
    static constexpr int kBandHeight = 28;
    static constexpr int kRowHeight = 52;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The column edges of a row of this width (eight edges for seven columns).
    static QList<qreal> edges(qreal width);
    // Paints one row (benchmarks paint on an image).
    static void paintRow(QPainter &p, const QRectF &r, const TxOverviewModel::Row &row);
};

class TxOverviewPage : public QWidget {
    Q_OBJECT
public:
    explicit TxOverviewPage(TxDesk *desk, QWidget *parent = nullptr);
    ~TxOverviewPage() override;

    const QString &filter() const { return m_filter; }
    bool byRoom() const { return m_byRoom; }
    const std::optional<TxOverview> &overview() const { return m_overview; }
    TxOverviewModel *model() const { return m_model; }
    QListView *table() const { return m_table; }

    void load();
    void setFilter(const QString &key);
    void setByRoom(bool on);
    // Opens the cat's dossier in the peek drawer (nothing without a workbench).
    void peek(const TxCat &cat);

    // How a name click opens the peek; tests replace it.
    using Peek = std::function<void(const QString &viewId, const QString &itemId, const QString &title)>;
    static Peek &peeker();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QCoro::Task<> run(int seq, bool byRoom);
    void rebuild();
    QWidget *bar();
    QWidget *header();

    QPointer<TxDesk> m_desk;
    QString m_filter = QStringLiteral("all");
    bool m_byRoom = true;
    std::optional<TxOverview> m_overview;
    // The grouping `m_overview` was asked for: its rows are banded by it until a newer answer
    // (of the grouping just chosen) replaces them.
    bool m_overviewByRoom = true;
    std::exception_ptr m_error;
    bool m_loading = false;
    int m_seq = 0;
    TxOverviewModel *m_model = nullptr;
    QListView *m_table = nullptr;
    QWidget *m_content = nullptr;
    QPointer<QScrollArea> m_pillScroll; // the filter pills, rebuilt with the bar
    QPointer<QWidget> m_head;           // the column titles, rebuilt with the bar
};
