#pragma once
// The finance overview ("经营总览"): one period's balance, income, expense,
// record count, month-on-month change, margin and daily expense, the monthly
// trend beside (from 900 px) or above the income and expense compositions,
// and the shop's e-commerce block under it all. The period is a week, a
// month, a year or a picked run of days; one statistics request per period.

#include "desktop/app/workbench/view_registry.h"
#include "shared/domain/finance/finance_period.h"

#include <QBoxLayout>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class AsyncBoxBase;
class QVariantAnimation;

namespace finance {
struct OverviewAnswer {
    QJsonObject stats;
    PeriodRange range;
    std::optional<double> previousNet; // the period one step back; none when it failed
};
} // namespace finance

// The trend and the compositions: side by side from 900 px, else stacked.
class OverviewSplit : public QWidget {
    Q_OBJECT
public:
    OverviewSplit(QWidget *trend, QWidget *compositions, QWidget *parent = nullptr);
    bool sideBySide() const { return m_side; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    QBoxLayout *m_box;
    bool m_side = false;
};

// The monthly bars of one figure: |value| of the largest, rose for a loss. More months than the
// width has room for share columns (`series::run`): a column shows its run's month of largest
// |value| and the label of its first month, and a label that would run into the one before it is
// left out.
class TrendBars : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinColumn = 8;
    TrendBars(QList<QJsonObject> rows, int metric, QWidget *parent = nullptr);
    // The columns at the present width (one a month while they fit) and what column `i` shows.
    int columnCount() const;
    double valueOf(int i) const;
    qreal fraction(int i) const;
    // The height drawn now: the bars grow from nothing when first shown.
    qreal shownFraction(int i) const;
    bool isLoss(int i) const;
    QString label(int i) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    void layoutColumns() const;
    QVariantAnimation *m_grow;
    bool m_started = false;
    QList<QJsonObject> m_rows;
    QList<double> m_values; // the metric's value of every month
    int m_metric;
    double m_max = 0;
    mutable int m_laidFor = -1;
    mutable QList<qsizetype> m_peaks;  // each column's month of largest |value|
    mutable QList<qsizetype> m_firsts; // each column's first month
};

class FinanceOverview : public QWidget {
    Q_OBJECT
public:
    explicit FinanceOverview(const ViewParams &params, QWidget *parent = nullptr);

    const finance::Period &period() const { return m_period; }
    finance::PeriodRange range() const;
    // The period one step back, which 环比 compares with.
    finance::PeriodRange previousRange() const;
    QString label() const;
    bool canForward() const;
    int trendMetric() const { return m_trendMetric; }
    int reloadSeq() const { return m_reloadSeq; }
    AsyncBoxBase *box() const { return m_box; }

    void shift(int delta);
    // 0 to 2 switch at once; 3 asks for a range first.
    void chooseMode(int mode);
    QCoro::Task<> pickCustom();
    void setTrendMetric(int metric);
    void bumpReload();

    // The clock the periods are reckoned from (tests).
    static std::function<QDateTime()> &clock();

private:
    QDateTime now() const;
    QString loadKey() const;
    void changed();
    void rebuildBar();
    QWidget *content(const finance::OverviewAnswer &answer);
    QWidget *netHero(const finance::OverviewFigures &f, const finance::PeriodRange &r);
    QWidget *trendSection(const QList<QJsonObject> &rows);

    finance::Period m_period;
    int m_trendMetric = 0;
    int m_reloadSeq = 0;
    QWidget *m_barHolder = nullptr;
    AsyncBoxBase *m_box = nullptr;
    QPointer<QWidget> m_trendHolder;
    QList<QJsonObject> m_trendRows;
};

QWidget *financeView(QWidget *context, const ViewParams &params);
