/*
 * Lists receipt templates as cards and lets the user create, edit and delete them. An AsyncBox
 * fetches the list, and its builder calls back into the view for the header and the cards. Taps
 * start detached coroutines that open a form sheet or a confirmation and then send the request.
 * After a success they go through reload(), so the cards are built from a fresh answer and not
 * patched in place. The view may be destroyed during a wait, hence the guarded pointers checked
 * before it is used again.
 */
#include "desktop/features/settings/tools/receipt_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/backend/failure_text.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr char32_t kReceiptIcon = 0xE8B0; // receipt
constexpr char32_t kPencilIcon = 0xE3C9;  // edit
constexpr char32_t kTrashIcon = 0xE872;   // delete

// The fixed 28 px square gives the 16 px glyph a larger area to hit and keeps both card buttons
// the same size.
QWidget *iconButton(char32_t icon, const QColor &color, std::function<void()> onTap, const QString &name)
{
    auto *c = new Clickable(Glyphs::label(Glyphs::text(icon), 16, AT::readable(color)), std::move(onTap));
    c->setObjectName(name);
    c->setFixedSize(28, 28);
    return c;
}

} // namespace

// Turns the sheet's values into the request body. A name of blanks alone throws, and as the submit
// function calls this first, no request goes out. The name is trimmed, " A " becoming "A", while
// the content keeps its spaces and line breaks.
QJsonObject receiptBody(const QJsonObject &values)
{
    const QString name = text::trim(json::textOrEmpty(values.value(QStringLiteral("name"))));
    if (name.isEmpty())
        throw AppError(QStringLiteral("请输入模板名称"));
    return QJsonObject{{QStringLiteral("name"), name},
                       {QStringLiteral("content"), json::textOrEmpty(values.value(QStringLiteral("content")))},
                       {QStringLiteral("is_public"), values.value(QStringLiteral("is_public")).toBool()}};
}

ReceiptView::ReceiptView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ReceiptView"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    QPointer<ReceiptView> self(this);
    m_box = new AsyncBox<QList<QJsonObject>>({
        .loader = [] {
            return Backend::list(QStringLiteral("/api/admin/receipt/list"),
                                 QJsonObject{{QStringLiteral("page_num"), 0}, {QStringLiteral("page_size"), 50}});
        },
        .builder = [self](QWidget *, const QList<QJsonObject> &receipts) -> QWidget * {
            // The builder has to return a widget even when the view is gone, so an empty one
            // stands in.
            return self ? kit::topAligned(self->list(receipts)) : new QWidget;
        },
        .skeletonHeight = 160,
    });
    col->addWidget(m_box);
}

// The number means nothing beyond being new: each call passes a refresh key unlike the last, which
// tells the box to fetch again.
void ReceiptView::reload()
{
    ++m_reloads;
    m_box->setRefreshKey(m_reloads);
}

QWidget *ReceiptView::list(const QList<QJsonObject> &receipts)
{
    QPointer<ReceiptView> self(this);
    auto *head = new QWidget;
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    QLabel *count = kit::text(QString::number(receipts.size()) + QStringLiteral(" 套回执模板"), 13, 400, AT::textDim);
    count->setObjectName(QStringLiteral("count"));
    // The stretch factor gives the count all spare width and so pushes the button to the right
    // edge.
    hl->addWidget(count, 1);
    // Shown to every account: the sheet itself refuses a read-only one.
    auto *add = new Clickable(primaryButton(QStringLiteral("新建模板"), true, false, Glyph::plus), [self] {
        // The tap handler cannot wait for a coroutine, so it is detached and runs on by itself.
        if (self)
            async::detach(self->edit(std::nullopt));
    });
    add->setObjectName(QStringLiteral("newReceipt"));
    hl->addWidget(add);
    QList<QWidget *> parts{head};
    if (receipts.isEmpty()) {
        parts << emptyBento(QStringLiteral("还没有回执模板 · 点右上「新建模板」建一份"));
    } else {
        for (const QJsonObject &r : receipts)
            parts << cardOf(r);
    }
    return kit::column(parts, 12);
}

QWidget *ReceiptView::cardOf(const QJsonObject &receipt)
{
    QPointer<ReceiptView> self(this);
    auto *top = new QWidget;
    auto *tl = new QHBoxLayout(top);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(8);
    tl->addWidget(Glyphs::label(Glyphs::text(kReceiptIcon), 18, AT::readable(AT::accent)));
    QLabel *name = kit::text(mapStr(receipt, QStringLiteral("name"), QStringLiteral("未命名")), 15, 600, AT::text);
    // The name is typed by users; as plain text, any markup in it is shown literally.
    name->setTextFormat(Qt::PlainText);
    name->setObjectName(QStringLiteral("name"));
    tl->addWidget(name);
    if (mapInt(receipt, QStringLiteral("is_public")) == 1) {
        QWidget *tag = tagW(QStringLiteral("公开"), AT::emerald);
        tag->setObjectName(QStringLiteral("public"));
        tl->addWidget(tag);
    }
    tl->addStretch();
    // The handlers capture the record by value. They run long after the list passed to the builder
    // may have gone, and a reference would dangle.
    tl->addWidget(iconButton(kPencilIcon, AT::zinc400, [self, receipt] {
        if (self)
            async::detach(self->edit(receipt));
    },
                             QStringLiteral("edit")));
    tl->addWidget(iconButton(kTrashIcon, AT::rose, [self, receipt] {
        if (self)
            async::detach(self->remove(receipt));
    },
                             QStringLiteral("delete")));
    // At most six lines, the last cut with an ellipsis when more text follows.
    auto *content = new ClampedText(json::textOrEmpty(receipt.value(QStringLiteral("content"))), kit::uiFont(12, 400, 0),
                                    AT::textMut, 6);
    content->setObjectName(QStringLiteral("content"));
    auto *frame = new kit::Box(content, {AT::whiteA03, AT::whiteA08, 10, 1}, QMargins(12, 10, 12, 10));
    auto *card = new Bento(kit::column({top, frame}, 10), 16, 16);
    card->setObjectName(QStringLiteral("receipt:") + QString::number(mapInt(receipt, QStringLiteral("id"))));
    return card;
}

// With no record it creates, with one it edits. The record is taken by value so that the coroutine
// owns it across its waits; a reference could outlive the card it came from.
QCoro::Task<> ReceiptView::edit(std::optional<QJsonObject> receipt)
{
    QPointer<ReceiptView> self(this);
    const bool isNew = !receipt.has_value();
    // For a new template this is an empty object. The id read from it below then goes unused,
    // because submitting takes the add branch.
    const QJsonObject r = receipt.value_or(QJsonObject());
    QList<FieldSpec> fields{
        FieldSpec{.key = QStringLiteral("name"), .label = QStringLiteral("模板名称"),
                  .initial = isNew ? QString() : mapStr(r, QStringLiteral("name")), .hint = QStringLiteral("如:预定回执")},
        FieldSpec{.key = QStringLiteral("content"), .label = QStringLiteral("内容"), .kind = FieldKind::multiline,
                  .initial = isNew ? QString() : json::textOrEmpty(r.value(QStringLiteral("content"))),
                  .hint = QStringLiteral("支持 {{名称}} {{定金}} 等占位符")},
        FieldSpec{.key = QStringLiteral("is_public"), .label = QStringLiteral("公开(买家可见)"), .kind = FieldKind::toggle,
                  .initial = !isNew && mapInt(r, QStringLiteral("is_public")) == 1},
    };
    const qint64 id = mapInt(r, QStringLiteral("id"));
    // Runs when the sheet is submitted. Errors from the body check or the request are not caught
    // here but leave through the task to whoever awaits it. The id and mode are captured by value,
    // so nothing here refers to the view.
    FormSubmit submit = [isNew, id](QJsonObject values) -> QCoro::Task<> {
        const QJsonObject body = receiptBody(values);
        if (isNew) {
            auto posting = Backend::post(QStringLiteral("/api/admin/receipt/add"), QJsonValue(body));
            co_await std::move(posting);
        } else {
            auto putting = Backend::put(QStringLiteral("/api/admin/receipt/edit/") + net::pathSegment(id), QJsonValue(body));
            co_await std::move(putting);
        }
    };
    FormSheetOptions options;
    options.submitLabel = isNew ? QStringLiteral("创建") : QStringLiteral("保存");
    auto sheet = showFormSheet(this, fields, std::move(submit),
                               isNew ? QStringLiteral("新建回执模板") : QStringLiteral("编辑回执模板"), options);
    const bool saved = co_await std::move(sheet);
    // Without a save there is nothing new to fetch, and the view may have been destroyed while the
    // sheet was open.
    if (saved && self)
        self->reload();
}

QCoro::Task<> ReceiptView::remove(QJsonObject receipt)
{
    QPointer<ReceiptView> self(this);
    ConfirmOptions o;
    o.message = QStringLiteral("「") + mapStr(receipt, QStringLiteral("name")) + QStringLiteral("」将被删除,不可恢复。");
    auto asking = confirmDialog(this, QStringLiteral("删除回执模板"), o);
    const bool yes = co_await std::move(asking);
    // Checked after the dialog's wait: a refusal, or a view gone in the meantime, ends here before
    // anything is deleted.
    if (!yes || !self)
        co_return;
    try {
        auto deleting = Backend::del(QStringLiteral("/api/admin/receipt/delete/") +
                                     net::pathSegment(mapInt(receipt, QStringLiteral("id"))));
        co_await std::move(deleting);
        if (self && self->isVisible())
            self->reload();
    } catch (...) {
        // The text is made inside the handler, where std::current_exception() still refers to the
        // failure. The exception ends here, since the detached coroutine has no caller to report
        // it; the user gets a toast if the view still exists, and the list stays as it was.
        const QString text = plainFailureText(std::current_exception());
        if (self)
            toast(self, QStringLiteral("删除失败:") + text, {.error = true});
    }
}
