#pragma once
// The bookkeeping journal ("收支流水"): the records page by page in the kit's
// list-and-detail layout with the tabs 全部 / 支出 / 收入, a search on the
// service, chips that filter by category, date range and amount, "记一笔", and
// the selected record's detail. A drill from the overview opens it on a type,
// a category and a period.

#include "desktop/app/workbench/view_registry.h"

#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class MasterDetail;
class WorkbenchController;
struct EntityRow;

class TransactionsView : public QWidget {
    Q_OBJECT
public:
    explicit TransactionsView(const ViewParams &params, QWidget *parent = nullptr);

    MasterDetail *list() const { return m_list; }
    std::optional<qint64> categoryId() const { return m_categoryId; }
    const QString &categoryName() const { return m_categoryName; }
    std::optional<qint64> rangeStart() const { return m_rangeStart; }
    std::optional<qint64> rangeEnd() const { return m_rangeEnd; }
    std::optional<double> minAmount() const { return m_minAmount; }
    std::optional<double> maxAmount() const { return m_maxAmount; }
    // The chips' texts as shown ("分类", "金额:100~500"…).
    QStringList chipTexts() const;

    QCoro::Task<> pickCategory();
    QCoro::Task<> pickRange();
    QCoro::Task<> pickAmount();
    void clearCategory();
    void clearRange();
    void clearAmount();

    // The query of one page, as the list's loader sends it.
    QJsonObject pageQuery(int page, int pageSize, const QJsonObject &tabAndSearch) const;
    static EntityRow tile(const QJsonObject &record, bool selected);

private:
    QCoro::Task<QList<QJsonObject>> fetch(int page, int pageSize, QJsonObject query);
    void applyFilters();
    void rebuildFilterBar();
    QWidget *chip(const QString &label, const QString &value, const QString &name, std::function<void()> onClear,
                  std::function<void()> onOpen);

    QPointer<WorkbenchController> m_controller;
    QHash<QString, QJsonObject> m_records;
    std::optional<qint64> m_categoryId;
    QString m_categoryName;
    std::optional<qint64> m_rangeStart;
    std::optional<qint64> m_rangeEnd;
    std::optional<double> m_minAmount;
    std::optional<double> m_maxAmount;
    std::optional<QList<QJsonObject>> m_categoryList;
    QWidget *m_barHolder = nullptr;
    MasterDetail *m_list = nullptr;
};

QWidget *transactionsView(QWidget *context, const ViewParams &params);
