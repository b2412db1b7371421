/*
 * Passes requests from views on to the current `WorkbenchController`, looked up afresh on each
 * call so that no view keeps a pointer to it. Where a selection goes with a view, it follows the
 * dispatch, which resets the stage. `shopEpochBuilder` alone stays connected and swaps its child
 * widget whenever the epoch changes.
 */
#include "desktop/app/workbench/workbench_actions.h"

#include "desktop/app/backend/backend.h"

#include "desktop/app/workbench/workbench_controller.h"
#include "shared/core/async/async.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

void goView(const QString &viewId, const ViewParams &params)
{
    WorkbenchController *c = WorkbenchController::current();
    if (!c)
        return;
    // Set first: the dispatch triggers the page-view record, which reads this origin and clears
    // it.
    c->navOrigin = QStringLiteral("cross");
    c->dispatch(ViewIntent{viewId, params, ViewSource::rail});
}

void goCat(const QString &name)
{
    WorkbenchController *c = WorkbenchController::current();
    if (!c)
        return;
    c->dispatch(ViewIntent{QStringLiteral("cats"), {}, ViewSource::rail});
    // After the dispatch: its stage reset would clear it.
    c->setPendingPick(name);
}

void goCatById(qint64 id, const QString &name)
{
    if (id < 1) {
        goCat(name);
        return;
    }
    WorkbenchController *c = WorkbenchController::current();
    if (!c)
        return;
    c->dispatch(ViewIntent{QStringLiteral("cats"), {}, ViewSource::rail});
    // After the dispatch, whose stage reset would clear it. The list takes a
    // selection it has no row for as asked for, and shows it all the same.
    c->selectInStage(QString::number(id), name.isEmpty() ? std::nullopt : std::optional<QString>(name));
}

void goBack()
{
    if (WorkbenchController *c = WorkbenchController::current())
        c->goBack();
}

qint64 reloadStage()
{
    WorkbenchController *c = WorkbenchController::current();
    return c ? c->reloadStage() : 0;
}

bool askAgent(const QString &prompt)
{
    WorkbenchController *c = WorkbenchController::current();
    if (!c || c->replying())
        return false;
    c->toggleAgentPanel(true);
    // Nobody awaits the reply here, so true means the prompt was handed over, not that it was
    // answered.
    async::detach(c->send(prompt));
    return true;
}

std::optional<QString> currentMerchantName()
{
    WorkbenchController *c = WorkbenchController::current();
    if (!c)
        return std::nullopt;
    return c->merchantName();
}

QWidget *shopEpochBuilder(std::function<QWidget *(qint64 shopEpoch)> builder, QWidget *parent)
{
    auto *host = new QWidget(parent);
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    WorkbenchController *c = WorkbenchController::current();
    QWidget *first = builder(c ? c->shopEpoch() : 0);
    layout->addWidget(first);
    // Without a controller there is no signal to follow, and the host keeps its first build.
    if (!c)
        return host;
    // Shared so that the slot remembers the latest widget between runs; the QPointer turns null if
    // that widget is deleted elsewhere. With `host` as context, the connection ends with it.
    auto current = std::make_shared<QPointer<QWidget>>(first);
    QObject::connect(c, &WorkbenchController::shopEpochChanged, host, [layout, builder, current] {
        WorkbenchController *ctl = WorkbenchController::current();
        // Deleted later, not at once, as the signal may stem from the old widget's own event
        // handler.
        if (*current)
            (*current)->deleteLater();
        QWidget *next = builder(ctl ? ctl->shopEpoch() : 0);
        layout->addWidget(next);
        *current = next;
    });
    return host;
}

bool accountReadOnly()
{
    if (WorkbenchController *c = WorkbenchController::current())
        return !c->canEdit();
    return Backend::readOnly();
}
