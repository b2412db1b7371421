#pragma once
// The desk's "drugs" page: the drug library on the left (filtered by category),
// the picked drug on the right with its three editable values (strength and unit,
// smallest step, usage note), the recipes using it and its day-by-day usage.
// The desk's action "drugs.import" collects drug names from past records.

#include "desktop/features/treatment/tx_desk.h"
#include "shared/core/async/async.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class TxDrugList;

// The text of one dose step: "1/4 片", "0.1 ml", "1" without a unit.
QString txStepText(const std::optional<QString> &unit, double step);
// The text of one usage day: its label, else the plan's title and "第 2/3 针" or "第 5 天".
QString txUsageDayText(const TreatmentUsageDay &day, bool vaccine);

class TxDrugsPage : public QWidget {
    Q_OBJECT
public:
    explicit TxDrugsPage(TxDesk *desk, QWidget *parent = nullptr);
    ~TxDrugsPage() override;

    const std::optional<QList<TreatmentDrug>> &drugs() const { return m_drugs; }
    std::optional<qint64> selected() const { return m_selected; }
    const std::optional<QString> &editing() const { return m_editing; }
    bool saving() const { return m_saving; }
    QList<TreatmentDrug> shown() const;

    QCoro::Task<> load();
    void setFilter(const QString &category);
    void pick(qint64 id);
    void edit(const QString &field);
    void setEditedUnit(const std::optional<QString> &unit);
    void setEditedStep(const std::optional<double> &step);
    void setStrengthText(const QString &text);
    void setNoteText(const QString &text);
    QCoro::Task<> saveSpec();
    QCoro::Task<> importDrugs();
    // The "添加药品" sheet; the new drug is picked once the list reloads.
    QCoro::Task<> addDrug();
    // What the sheet's submit does with its values.
    static QCoro::Task<> submitDrug(QPointer<TxDrugsPage> page, QJsonObject values);
    void redraw();
    // The painted drug list (null until the library is loaded).
    TxDrugList *drugList() const;

protected:
    // The list column keeps the width the kit's rule gives for the page's width.
    void resizeEvent(QResizeEvent *event) override;

private:
    std::optional<TreatmentDrug> current() const;
    void fetchUsage();
    QWidget *listColumn();
    void refreshList();
    QWidget *detail(const TreatmentDrug &d);
    QWidget *editable(const QString &field, const QString &text, const QString &hint);
    QWidget *saveRow();

    QPointer<TxDesk> m_desk;
    std::optional<QList<TreatmentDrug>> m_drugs;
    std::exception_ptr m_loadError;
    QString m_filter;
    std::optional<qint64> m_selected;
    std::optional<async::Shared<TreatmentDrugUsage>> m_usage;
    std::optional<QString> m_editing;
    QString m_strength;
    QString m_note;
    std::optional<QString> m_unit;
    std::optional<double> m_step;
    bool m_saving = false;
    // The list column lives across redraws: a pick only moves the list's mark, a load
    // or a category change gives it its drugs again.
    QPointer<QWidget> m_column;
    QPointer<TxDrugList> m_list;
    QPointer<QWidget> m_chips;
    QPointer<QWidget> m_empty;
    QPointer<QWidget> m_detail;
    bool m_listStale = true;
};
