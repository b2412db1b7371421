#pragma once
// The finance overview's composition block: how the period's income or
// expense splits over the categories, one row per category with its share
// bar, amount and percent; a row leads to the category's records in the
// transactions list. An empty period offers "记一笔".

#include <QJsonObject>
#include <QJsonValue>
#include <QWidget>

#include <functional>

struct CompositionSpec {
    QString title;
    QJsonValue rows; // "income_by_category" or "expense_by_category"
    int type = 0;    // 1 income, 0 expense
    qint64 start = 0;
    qint64 end = 0;
    double total = 0;
    // Runs after "记一笔" saved a record (the overview reloads).
    std::function<void()> onBooked;
};

class CompositionBlock : public QWidget {
    Q_OBJECT
public:
    explicit CompositionBlock(CompositionSpec spec, QWidget *parent = nullptr);
    const CompositionSpec &spec() const { return m_spec; }

private:
    QWidget *row(const QJsonObject &r, bool last, double maximum);
    CompositionSpec m_spec;
};

// Opens the transactions list on a category's records of the period.
void drillToTransactions(qint64 start, qint64 end, int type, std::optional<qint64> categoryId = std::nullopt,
                         std::optional<QString> categoryName = std::nullopt);
