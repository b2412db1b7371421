#pragma once
// Completing a to-do of the home dashboard: a treatment to-do or one without
// cats is confirmed whole after a question; one with cats opens the per-cat
// dialog, whose unticked cats get a new reminder some days later. Afterwards
// a daily record is offered. Every wait is followed by a check that the
// calling view still lives; nothing is shown once it is gone.

#include "shared/domain/overview/overview_models.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogShell;
class DialogRoute;

// True when the to-do changed on the server (also when all of its cats were
// put off to a later day); false when cancelled, refused or failed.
QCoro::Task<bool> completeTodo(QWidget *context, TodoItem todo);
// Asks whether to write a daily record and opens the record form with the cats
// ({"id", "name", "thumb"}) and the event type.
QCoro::Task<> promptRecordAfterTodo(QWidget *context, QList<QJsonObject> cats, std::optional<qint64> eventId,
                                    QString name, QList<QJsonObject> types = {});

// The per-cat dialog's answer.
struct TodoPick {
    QList<CatInfo> done;
    QList<CatInfo> later;
    int laterDays = 7;
};

// The per-cat dialog: every cat starts ticked, the others come back after 7 days.
class TodoCompleteDialog : public QWidget {
    Q_OBJECT
public:
    static inline const QList<int> kLaterChoices{1, 3, 7, 14, 30};

    TodoCompleteDialog(TodoItem todo, DialogRoute *route, QWidget *parent = nullptr);
    // None when the dialog was closed otherwise.
    static QCoro::Task<std::optional<TodoPick>> ask(QWidget *context, TodoItem todo);

    TodoPick pick() const;
    void toggle(const QString &catId);
    void setAll(bool ticked);
    void setLaterDays(int days);
    void confirm();
    DialogShell *shell() const { return m_shell; }
    QString primaryLabel() const;
    // "全选", "全不选", or empty for one cat.
    QString allActionLabel() const;

private:
    void rebuild();
    TodoItem m_todo;
    DialogRoute *m_route;
    QSet<QString> m_done;
    int m_laterDays = 7;
    QWidget *m_holder = nullptr;
    DialogShell *m_shell = nullptr;
    std::shared_ptr<std::optional<TodoPick>> m_answer;

public:
    // Where the dialog leaves its answer when confirmed.
    void setAnswerSlot(std::shared_ptr<std::optional<TodoPick>> slot) { m_answer = std::move(slot); }
};

// A cat of a to-do as the record prompt takes it.
QJsonObject todoCatMap(const CatInfo &cat);
