/*
 * Shows how a period's income or expense divides over its categories and lets each row open the
 * matching transactions. CompositionBlock builds its whole content in the constructor: with no
 * rows it places an empty state whose button records an entry and then calls onBooked, otherwise
 * it finds one maximum and has row build each line against it. The block does not refresh itself;
 * new figures need a new block. A click on a row goes to drillToTransactions, which changes the
 * view through the current workbench controller.
 */
#include "desktop/features/finance/composition_view.h"

#include "desktop/app/hooks/finance_hooks.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/finance/bookkeeping_look.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/rilo.h"
#include "shared/core/async/async.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/finance/bookkeeping.h"
#include "shared/domain/finance/composition.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

// Does nothing when no workbench is current. The dispatch comes first and the tab filter second,
// and the filter is set only if the same controller is still current and really shows the
// transactions; type 1 then becomes the filter "1".
void drillToTransactions(qint64 start, qint64 end, int type, std::optional<qint64> categoryId,
                         std::optional<QString> categoryName)
{
    WorkbenchController *c = WorkbenchController::current();
    if (!c)
        return;
    c->dispatch(ViewIntent{QStringLiteral("transactions"),
                           finance::drillParams(start, end, type, categoryId, std::move(categoryName)),
                           ViewSource::rail});
    // The journal built in the dispatch picked its tab from "type", and the stage's reset after
    // the change of view cleared it: the drill's type is the tab it opens on.
    if (WorkbenchController::current() == c && c->intent().viewId == u"transactions")
        c->filterStage(QString::number(type));
}

CompositionBlock::CompositionBlock(CompositionSpec spec, QWidget *parent) : QWidget(parent), m_spec(std::move(spec))
{
    setObjectName(QStringLiteral("composition-%1").arg(m_spec.type));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(secHead(m_spec.title));
    const QList<QJsonObject> rows = finance::compRows(m_spec.rows);
    if (rows.isEmpty()) {
        QPointer<CompositionBlock> self(this);
        auto *empty = emptyBento(
            QStringLiteral("这段时间没有记账"),
            EmptyBentoOptions{.actionLabel = QStringLiteral("记一笔"),
                              .body = m_spec.type == 1 ? QStringLiteral("记下第一笔收入,构成就会出现在这里。")
                                                       : QStringLiteral("记下第一笔支出,构成就会出现在这里。"),
                              // Not compact: the kit's compact card leaves the text out.
                              .rilo = Rilo::ledger(),
                              .onAction = [self] {
                                  if (!self)
                                      return;
                                  // The pointer is passed as a parameter, not captured, because a
                                  // coroutine copies its parameters into its own frame. The lambda
                                  // object is a temporary that is gone once the coroutine first
                                  // suspends, so a capture would dangle. The block is tested again
                                  // after the wait, since the dialog may outlive it.
                                  async::detach([](QPointer<CompositionBlock> block) -> QCoro::Task<> {
                                      auto showing = showRecordDialog(block);
                                      const bool saved = co_await std::move(showing);
                                      if (block && saved && block->m_spec.onBooked)
                                          block->m_spec.onBooked();
                                  }(self));
                              }});
        empty->setObjectName(QStringLiteral("composition-empty"));
        // The overview scrolls: the column asks for the whole state (picture, words and button)
        // rather than letting a short page squeeze it to its words.
        empty->setMinimumHeight(empty->sizeHint().height());
        v->addWidget(empty);
        return;
    }
    // One maximum is shared by all rows, so that their bars can be compared with each other.
    const double maximum = finance::compMaximum(rows);
    for (int i = 0; i < rows.size(); ++i)
        v->addWidget(row(rows.at(i), i + 1 == rows.size(), maximum));
}

QWidget *CompositionBlock::row(const QJsonObject &r, bool last, double maximum)
{
    const double amount = finance::amountOf(r.value(QStringLiteral("amount")));
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 10, 0, 10);
    h->setSpacing(12);
    h->addWidget(finance::catIconBlock(finance::categoryLook(r), 28));
    auto *names = new QWidget;
    // The name, money and percent columns have fixed widths (76, 84 and 40 px) so that they line
    // up from row to row; the bar takes the space left over.
    names->setFixedWidth(76);
    auto *nv = new QVBoxLayout(names);
    nv->setContentsMargins(0, 0, 0, 0);
    nv->setSpacing(2);
    // One line, cut with an ellipsis in the 76-px column.
    auto *name = new ElidedText(mapStr(r, QStringLiteral("category_name"), QStringLiteral("其他")), 13, 500, AT::text);
    name->setObjectName(QStringLiteral("composition-name"));
    nv->addWidget(name);
    nv->addWidget(kit::text(QString::number(mapInt(r, QStringLiteral("count"))) + QStringLiteral(" 笔"), 11, 400, AT::textDim));
    h->addWidget(names);
    const QColor color = AT::readable(finance::catColor(r.value(QStringLiteral("category_color"))));
    // The bar is scaled by the block's maximum, while the percent text further down is worked out
    // from m_spec.total, so a bar's length and its percent need not match.
    auto *bar = new ShareTrack(color, finance::barFraction(amount, maximum), 6);
    bar->setObjectName(QStringLiteral("composition-bar"));
    h->addWidget(bar, 1, Qt::AlignVCenter);
    QLabel *money = kit::monoText(finance::money(amount), 12, AT::text, 500);
    money->setFixedWidth(84);
    money->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(money);
    QLabel *percent = kit::monoText(finance::percentText(r, m_spec.total), 11, AT::textDim);
    percent->setFixedWidth(40);
    percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    percent->setObjectName(QStringLiteral("composition-percent"));
    h->addWidget(percent);
    // A text wider than its column (the "too large" ones) keeps the column's width; its tip says it whole.
    for (QLabel *figure : {money, percent})
        if (figure->sizeHint().width() > figure->maximumWidth())
            figure->setToolTip(figure->text());
    // The click handler keeps copies instead of a pointer to the block, because the drill changes
    // the view and the block may go with it.
    const qint64 start = m_spec.start, end = m_spec.end;
    const int type = m_spec.type;
    const qint64 categoryId = mapInt(r, QStringLiteral("category_id"));
    // Read again without the "其他" fallback of the visible label, so that text is not passed on as
    // if it were the category's name.
    const QString categoryName = mapStr(r, QStringLiteral("category_name"));
    auto *tap = new Clickable(w, [start, end, type, categoryId, categoryName] {
        drillToTransactions(start, end, type, categoryId, categoryName);
    });
    tap->setObjectName(QStringLiteral("composition-row"));
    // The last row goes without the hairline that separates a row from the next.
    if (last)
        return tap;
    return kit::column({tap, kit::pieces::hairlineRule()}, 0);
}
