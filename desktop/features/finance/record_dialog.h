#pragma once
// The bookkeeping record dialog ("记一笔"): a new record, an edit of one, or
// a new record copied from one. Type, category (two levels, loaded for both
// types at once when the dialog opens), amount, day, note and pets. "入账再记"
// saves and keeps type, category and day for the next record; only a plain
// save closes the dialog with true.

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;
class DialogShell;
class TextController;

class RecordDialog : public QWidget {
    Q_OBJECT
public:
    static QCoro::Task<bool> show(QWidget *context, std::optional<QJsonObject> record = std::nullopt,
                                  bool copy = false);

    RecordDialog(std::optional<QJsonObject> record, bool copy, DialogRoute *route, QWidget *parent = nullptr);

    bool isEdit() const { return m_isEdit; }
    int type() const { return m_type; }
    qint64 categoryId() const { return m_catId; }
    qint64 date() const { return m_date; }
    const QList<QJsonObject> &pets() const { return m_pets; }
    TextController *amountField() const { return m_amount; }
    TextController *noteField() const { return m_note; }
    DialogShell *shell() const { return m_shell; }
    bool busy() const { return m_busy; }
    // The top-level categories of a type, none while not loaded.
    const std::optional<QList<QJsonObject>> &categories(int type) const { return type == 1 ? m_income : m_expense; }
    std::exception_ptr loadError() const { return m_loadError; }
    std::optional<QJsonObject> selectedTop() const;

    void setType(int type);
    void chooseCategory(qint64 id);
    void setDate(qint64 value);
    void addPet(const QJsonObject &cat);
    void removePet(qint64 id);
    QCoro::Task<> pickPet();
    QCoro::Task<> loadCats();
    QCoro::Task<> submit(bool again);

private:
    void rebuild();
    QWidget *typeSection();
    QWidget *categoryGrid();
    QWidget *catTile(const QJsonObject &category, bool selected, bool small);
    QWidget *petsRow();

    QPointer<DialogRoute> m_route;
    QJsonObject m_r;
    bool m_isEdit = false;
    int m_type = 0;
    qint64 m_catId = 0;
    qint64 m_date = 0;
    TextController *m_amount;
    TextController *m_note;
    QList<QJsonObject> m_pets;
    bool m_petsTouched = false;
    std::optional<QList<QJsonObject>> m_expense;
    std::optional<QList<QJsonObject>> m_income;
    std::exception_ptr m_loadError;
    bool m_busy = false;
    DialogShell *m_shell = nullptr;
    QWidget *m_typeHolder = nullptr;
    QWidget *m_petsHolder = nullptr;
};
