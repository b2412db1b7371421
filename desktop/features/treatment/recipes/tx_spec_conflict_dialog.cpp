/*
 * Asks what to do about a drug spec mismatch and turns the way the dialog closes into an optional
 * answer. The view's buttons report through a callback, which pops the text from the dialog's
 * route as a QVariant; the awaiting coroutine reads it back. An empty text stands for no answer on
 * the whole way and ends as nullopt.
 */
#include "desktop/features/treatment/recipes/tx_spec_conflict_dialog.h"

#include "desktop/features/treatment/tx_dialog.h"
#include "desktop/features/treatment/tx_kit.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/theme/at.h"
#include "shared/data/services/treatment/api_tx_repo.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>

std::optional<QString> txSpecConflictLine(const TxSpecConflict &conflict)
{
    if (!conflict.librarySpec && !conflict.givenSpec)
        return std::nullopt;
    // One missing side still gives a line: with no library spec and 25 mg/片 given it reads "库里 没填
    // · 这张 25 mg/片".
    const QString none = QStringLiteral("没填");
    return QString(QStringLiteral("库里 ") + conflict.librarySpec.value_or(none) + QStringLiteral(" · 这张 ") +
                   conflict.givenSpec.value_or(none));
}

QWidget *txSpecConflictView(const TxSpecConflict &conflict, std::function<void(const QString &)> answer)
{
    auto *body = new QWidget;
    auto *l = new QVBoxLayout(body);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    // The message in lines 1.5 times its size apart.
    auto *message = new FittedText(conflict.message(), kit::uiFont(12.5), AT::textBody, nullptr, 1.5, Qt::AlignLeft);
    message->setObjectName(QStringLiteral("tx-conflict-message"));
    l->addWidget(message);
    if (const auto line = txSpecConflictLine(conflict)) {
        QLabel *specs = txMono(*line, 11.5, AT::textDim);
        specs->setObjectName(QStringLiteral("tx-conflict-specs"));
        // Plain text keeps a "<" or "&" in a spec literal, where the label could otherwise detect
        // markup.
        specs->setTextFormat(Qt::PlainText);
        l->addWidget(specs);
    }
    l->addStretch(1);

    auto *actions = new QWidget;
    auto *a = new QHBoxLayout(actions);
    a->setContentsMargins(0, 0, 0, 0);
    a->setSpacing(0);
    // Each button copies the callback, since the taps come after this function has returned.
    QWidget *later = txBtn(QStringLiteral("先不存"), TxBtnKind::ghost, [answer] { answer(QString()); });
    later->setObjectName(QStringLiteral("tx-conflict-later"));
    a->addWidget(later);
    a->addStretch(1);
    QWidget *rename =
        txBtn(QStringLiteral("这张另起名字"), TxBtnKind::outline, [answer] { answer(QStringLiteral("rename")); });
    rename->setObjectName(QStringLiteral("tx-conflict-rename"));
    a->addWidget(rename);
    a->addSpacing(8);
    QWidget *library =
        txBtn(QStringLiteral("改库里的规格"), TxBtnKind::primary, [answer] { answer(QStringLiteral("library")); });
    library->setObjectName(QStringLiteral("tx-conflict-library"));
    a->addWidget(library);
    return new TxDialog(QStringLiteral("规格和药品库对不上"), QString(), body, actions, 460, 640);
}

QCoro::Task<std::optional<QString>> showTxSpecConflictDialog(QWidget *context, TxSpecConflict conflict)
{
    auto builder = [conflict](DialogRoute *route) -> QWidget * {
        // The guarded pointer turns a tap that arrives after the route is gone into a no-op.
        QPointer<DialogRoute> r(route);
        QWidget *frame = txSpecConflictView(conflict, [r](const QString &answer) {
            if (r)
                r->pop(answer.isEmpty() ? QVariant() : QVariant(answer));
        });
        return new TxDialogKeys(frame, {});
    };
    auto pending = showTxDialog(context, builder);
    const QVariant result = co_await std::move(pending);
    // Closing without a choice pops an invalid QVariant, whose text is empty, so it falls through
    // to nullopt below.
    const QString answer = result.toString();
    if (answer == u"rename" || answer == u"library")
        co_return answer;
    co_return std::nullopt;
}
