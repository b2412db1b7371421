/*
 * Builds the password form for a recoverable account and sends the recovery request. The confirm
 * button starts `_recover`, which checks the two passwords, turns the form busy and awaits the
 * backend, then either writes the failure into the error row or pops the route and shows a toast
 * on the window. `m_busy` is the lock between them: it blocks confirm and cancel while a request
 * runs, and `setBusy` keeps the button's look in step with it.
 */
#include "desktop/features/account/account_recovery_dialog.h"

#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/app/backend/backend.h"
#include "desktop/features/account/login_kit.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The filled button of the dialog; its fill follows the busy state.
class FillBox : public QWidget {
public:
    FillBox(QWidget *content, int h, int v) : fill(AT::primary)
    {
        auto *l = new QHBoxLayout(this);
        l->setContentsMargins(h, v, h, v);
        l->addWidget(content);
    }
    // Plain data with no setter: whoever changes it has to call update() too, as `setBusy` does,
    // or the old colour stays on screen.
    QColor fill;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

} // namespace

AccountRecoveryDialog::AccountRecoveryDialog(RecoveryRequest request, QWidget *parent)
    : QWidget(parent), m_request(std::move(request)), m_newPasswordText(new TextController({}, this)),
      m_confirmPasswordText(new TextController({}, this))
{
    setObjectName(QStringLiteral("AccountRecoveryDialog"));
    setMaximumWidth(380);
    setMinimumWidth(380);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 24, 24, 20);
    col->setSpacing(0);
    col->addWidget(loginkit::text(QStringLiteral("账户已注销"), 15, 600, AT::text));
    col->addSpacing(8);
    auto *message = loginkit::text(m_request.message.isEmpty() ? QStringLiteral("该账户已注销,可设置新密码恢复。")
                                                               : m_request.message,
                                   12, 400, AT::textMut);
    message->setObjectName(QStringLiteral("recoverMessage"));
    message->setWordWrap(true);
    col->addWidget(message);
    // Zero, the default of the request, shows no line; 3 gives "已注销 3 天".
    if (m_request.deletedDays > 0) {
        col->addSpacing(4);
        auto *days = loginkit::text(
            QStringLiteral("已注销 ") + QString::number(m_request.deletedDays) + QStringLiteral(" 天"), 11, 400,
            AT::textFaint);
        days->setObjectName(QStringLiteral("recoverDays"));
        col->addWidget(days);
    }
    col->addSpacing(20);
    auto *newField = new LabeledText(QStringLiteral("设置新密码"), m_newPasswordText, {.obscure = true});
    m_newPassword = newField->lineEdit();
    m_newPassword->setObjectName(QStringLiteral("newPassword"));
    col->addWidget(newField);
    col->addSpacing(12);
    auto *confirmField = new LabeledText(QStringLiteral("确认新密码"), m_confirmPasswordText, {.obscure = true});
    m_confirmPassword = confirmField->lineEdit();
    m_confirmPassword->setObjectName(QStringLiteral("confirmPassword"));
    col->addWidget(confirmField);

    // The 12 above the error is a margin of the row itself, so it vanishes with the hidden row and
    // leaves no gap.
    m_errorRow = new QWidget;
    auto *err = new QHBoxLayout(m_errorRow);
    err->setContentsMargins(0, 12, 0, 0);
    err->setSpacing(6);
    err->addWidget(loginkit::glyphLabel(Glyphs::codePoint(Glyph::warning), 14, AT::rose), 0, Qt::AlignTop);
    m_errorText = loginkit::text(QString(), 12, 400, AT::rose);
    m_errorText->setObjectName(QStringLiteral("recoverError"));
    m_errorText->setWordWrap(true);
    err->addWidget(m_errorText, 1);
    m_errorRow->hide();
    col->addWidget(m_errorRow);

    col->addSpacing(20);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    auto *cancelLabel = loginkit::text(QStringLiteral("取消"), 13, 400, AT::textMut);
    auto *cancelBox = new QWidget;
    auto *cb = new QHBoxLayout(cancelBox);
    cb->setContentsMargins(16, 8, 16, 8);
    cb->addWidget(cancelLabel);
    // Does nothing while a request runs, so this button can't take the form away before the
    // outcome is known.
    m_cancel = new Clickable(cancelBox, [this] {
        if (m_busy)
            return;
        if (DialogRoute *r = DialogRoute::of(this))
            r->maybePop();
    });
    m_cancel->setObjectName(QStringLiteral("recoverCancel"));
    row->addWidget(m_cancel);

    auto *content = new QWidget;
    auto *cc = new QHBoxLayout(content);
    cc->setContentsMargins(0, 0, 0, 0);
    m_confirmLabel = loginkit::text(QStringLiteral("确认恢复"), 13, 600, AT::onPrimary);
    m_confirmSpinner = new Spinner(16, 2, AT::onPrimary);
    m_confirmSpinner->hide();
    cc->addWidget(m_confirmLabel, 0, Qt::AlignCenter);
    cc->addWidget(m_confirmSpinner, 0, Qt::AlignCenter);
    m_confirm = new Clickable(new FillBox(content, 20, 8), [this] {
        if (!m_busy)
            async::detach(_recover());
    });
    m_confirm->setObjectName(QStringLiteral("recoverConfirm"));
    row->addWidget(m_confirm);
    col->addLayout(row);
    escDismissible(this);
}

QString AccountRecoveryDialog::error() const
{
    // isHidden() tells whether the row itself was hidden. isVisible() would also be false while
    // the dialog is not yet on screen, and an error already set would read as empty.
    return m_errorRow->isHidden() ? QString() : m_errorText->text();
}

void AccountRecoveryDialog::setError(const QString &error)
{
    m_errorText->setText(error);
    m_errorRow->setVisible(!error.isEmpty());
}

void AccountRecoveryDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_confirmLabel->setVisible(!busy);
    m_confirmSpinner->setVisible(busy);
    // The casts are unchecked and rest on how the constructor built `m_confirm`: a Clickable whose
    // child is a FillBox. Changing the button's content means changing this line too.
    auto *box = static_cast<FillBox *>(static_cast<Interactive *>(m_confirm)->child());
    box->fill = busy ? AT::zinc700 : AT::primary;
    box->update();
}

QCoro::Task<> AccountRecoveryDialog::_recover()
{
    // The button checks this as well, but `_recover` is public and can be called directly.
    if (m_busy)
        co_return;
    // Taken as typed: a space is part of the password.
    const QString password = m_newPasswordText->text();
    // size() counts UTF-16 units, so "12345" is refused and "123456" passes. Length is tested
    // before equality, so a short pair that also differs gets the length message.
    if (password.size() < 6) {
        setError(QStringLiteral("密码至少 6 位"));
        co_return;
    }
    if (m_confirmPasswordText->text() != password) {
        setError(QStringLiteral("两次输入的密码不一致"));
        co_return;
    }
    // Busy is set before the await, so a second click finds `m_busy` true and sends nothing.
    setBusy(true);
    setError(QString());
    // Taken before the await, as the dialog can be destroyed during it. The window is held apart
    // because the toast has to outlast the dialog.
    QPointer<AccountRecoveryDialog> self(this);
    QPointer<QWidget> window(this->window());
    try {
        const QString phone = m_request.phone;
        auto recovering = Backend::recoverAccount(phone, password);
        co_await std::move(recovering);
    } catch (...) {
        // Read inside the handler, where current_exception() still refers to the failure. It uses
        // no member, so it may come before the check of `self`.
        const QString message = Backend::humanError(std::current_exception());
        if (!self || !DialogRoute::of(self) || DialogRoute::of(self)->isClosing())
            co_return;
        setBusy(false);
        setError(message);
        co_return;
    }
    if (!self)
        co_return;
    // On a dialog that is already closing there is nothing to pop and no toast is shown, even
    // though the recovery went through.
    DialogRoute *route = DialogRoute::of(self);
    if (!route || route->isClosing())
        co_return;
    route->pop();
    if (window)
        toast(window, QStringLiteral("账户已恢复,请重新登录"));
}

void AccountRecoveryDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AT::panel);
    p.drawRoundedRect(QRectF(rect()), 16, 16);
}

AccountRecoveryDialog *showAccountRecoveryDialog(QWidget *context, RecoveryRequest request)
{
    QPointer<AccountRecoveryDialog> dialog;
    DialogOptions options;
    options.barrierColor = QColor(0, 0, 0, 140);
    // The coroutine lambda captures nothing and gets its values as parameters, which are kept in
    // the coroutine frame; captures would die with the temporary lambda at the end of this
    // statement. `out` points at the local `dialog`, so the builder has to run before detach
    // returns.
    async::detach([](QWidget *ctx, RecoveryRequest req, QPointer<AccountRecoveryDialog> *out,
                     DialogOptions o) -> QCoro::Task<> {
        DialogBuilder builder = [req, out](DialogRoute *) -> QWidget * {
            auto *d = new AccountRecoveryDialog(req);
            *out = d;
            return d;
        };
        QCoro::Task<QVariant> shown = showDesktopDialog(ctx, std::move(builder), o);
        co_await std::move(shown);
    }(context, std::move(request), &dialog, options));
    return dialog;
}
