/*
 * Lets the merchant pick a role, request an invitation code for it and copy the code. The members
 * hold the whole state, and rebuild() draws the form and the code card from them anew, so a method
 * that changes what is shown has to call it afterwards. generate() rebuilds twice, once to show
 * the spinner and once with the outcome. The chosen role and the role a code was made for are kept
 * apart, because the choice can change after the code arrives.
 */
#include "desktop/features/customers/invite_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/backend/failure_text.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr char32_t kPersonAdd = 0xe7fe;

// While a code is asked for: an accent box the button's size with the kit's white spinner,
// which takes no taps.
QWidget *busyBox()
{
    auto *inner = new QWidget;
    auto *h = new QHBoxLayout(inner);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new Spinner(16, 2, QColor(Qt::white)), 0, Qt::AlignCenter);
    auto *box = new kit::Box(inner, kit::BoxLook{AT::accent, QColor(), 12, 0}, QMargins());
    box->setFixedSize(120, 40);
    box->setObjectName(QStringLiteral("invite-busy"));
    return box;
}

} // namespace

// Returns a reference to one function-local static, so assigning to the result replaces the writer
// for every InviteView in the process until it is assigned again. The default does nothing when
// there is no clipboard.
std::function<void(const QString &)> &InviteView::clipboardWriter()
{
    static std::function<void(const QString &)> writer = [](const QString &text) {
        if (QClipboard *c = QGuiApplication::clipboard())
            c->setText(text);
    };
    return writer;
}

QString InviteView::roleLabel(const QString &role)
{
    if (role == u"member")
        return QStringLiteral("成员");
    if (role == u"admin")
        return QStringLiteral("管理员");
    // A role without a label here is shown by its raw key.
    return role;
}

InviteView::InviteView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("inviteView"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    // The holder stays for the view's life while rebuild() replaces what is inside it.
    m_holder = kit::holder();
    v->addWidget(m_holder);
    v->addStretch(1);
    rebuild();
}

void InviteView::chooseRole(const QString &role)
{
    if (role == m_role)
        return;
    // An existing code is kept: it still belongs to the role in m_codeRole. The choice may also
    // change during a request, which doesn't affect the role already sent.
    m_role = role;
    rebuild();
}

void InviteView::copyCode()
{
    // Covers both no code yet and an answer that had none, so neither the clipboard nor the toast
    // is touched.
    if (!m_code || m_code->isEmpty())
        return;
    clipboardWriter()(*m_code);
    toast(this, QStringLiteral("已复制邀请码"));
}

// Requests a code for the current role and stores it with that role. On failure the previous code
// and its role stay on show and a toast gives the reason; on success both are replaced. The busy
// flag allows one request at a time.
QCoro::Task<> InviteView::generate()
{
    if (m_busy)
        co_return;
    QPointer<InviteView> self(this);
    m_busy = true;
    // Drawn before the request is sent, so that the spinner takes the button's place while the
    // answer is awaited.
    rebuild();
    const QString role = m_role; // the role sent is the one shown with the code
    std::exception_ptr failure;
    QJsonObject answer;
    try {
        const QJsonObject body{{QStringLiteral("role"), role}};
        auto sending = Backend::post(QStringLiteral("/api/admin/structure/invite-qrcode"), body);
        answer = co_await std::move(sending);
    } catch (...) {
        // Kept for later, because the view may be gone by now and the toast needs it alive.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Cleared for success and failure alike; otherwise the button would never come back.
    self->m_busy = false;
    if (failure) {
        toast(self, QStringLiteral("生成失败:") + plainFailureText(failure), ToastOptions{.error = true});
    } else {
        // The code under "invite_code" of the answer, or of its "data" envelope.
        QJsonValue code = answer.value(QStringLiteral("invite_code"));
        if (json::isAbsent(code))
            code = answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("invite_code"));
        // An answer without a code gives an empty text here, which replaces an earlier code and so
        // removes its card at the next rebuild.
        self->m_code = json::textOrEmpty(code);
        self->m_codeRole = role;
    }
    self->rebuild();
}

// Builds the form, and the code card if there is a code, then hands both to the holder as new
// content. Nothing typed or selected in the old widgets carries over.
void InviteView::rebuild()
{
    QPointer<InviteView> self(this);
    // Wraps a step so that it runs from the event loop after the click handler has returned.
    // Choosing a role rebuilds the form that contains the clicked chip, so the step mustn't run
    // inside that chip's own handler. The view is checked at the click and again when the queued
    // step runs.
    const auto later = [self](std::function<void(InviteView *)> step) {
        return [self, step] {
            if (self)
                QMetaObject::invokeMethod(
                    self.data(), [self, step] { if (self) step(self.data()); }, Qt::QueuedConnection);
        };
    };
    auto *first = new QWidget;
    auto *v = new QVBoxLayout(first);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(kit::text(QStringLiteral("邀请成员加入猫舍"), 17, 600, AT::text));
    v->addSpacing(6);
    QLabel *intro = kit::text(QStringLiteral("生成一个邀请码,发给对方;对方在 App / 小程序输入即可加入你的团队。"), 13, 400, AT::textDim);
    intro->setWordWrap(true);
    v->addWidget(intro);
    v->addSpacing(20);
    v->addWidget(kit::text(QStringLiteral("角色"), 12, 500, AT::textMut));
    v->addSpacing(8);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (const QString &role : {QStringLiteral("member"), QStringLiteral("admin")}) {
        const bool on = role == m_role;
        auto *box = new kit::Box(kit::text(roleLabel(role), 13, 500, on ? AT::text : AT::zinc300),
                                 on ? kit::BoxLook{AT::selectWash, kit::withAlpha(AT::primary, 0.35), 10, 1}
                                    : kit::BoxLook{QColor(), AT::whiteA10, 10, 1},
                                 QMargins(20, 8, 20, 8));
        // Captured by value, as the click comes long after the loop variable is gone.
        const QString chosen = role;
        auto *chip = new Clickable(box, later([chosen](InviteView *w) { w->chooseRole(chosen); }));
        chip->setObjectName(QStringLiteral("invite-role-") + role);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    v->addLayout(chips);
    v->addSpacing(24);
    // The button is left out altogether while busy, so there is nothing to tap; generate() has its
    // own check as well.
    if (m_busy) {
        QWidget *busy = busyBox();
        v->addWidget(busy, 0, Qt::AlignLeft);
    } else {
        auto *go = new Clickable(primaryButton(QStringLiteral("生成邀请码")), [self] {
            if (self)
                async::detach(self->generate());
        });
        go->setObjectName(QStringLiteral("invite-generate"));
        v->addWidget(go, 0, Qt::AlignLeft);
    }
    QList<QWidget *> parts{new Bento(first, 24, 24)};
    // The same test as in copyCode(), so the copy button appears only when there is something to
    // copy.
    if (m_code && !m_code->isEmpty()) {
        auto *inner = new QWidget;
        auto *h = new QHBoxLayout(inner);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(16);
        auto *icon = Glyphs::label(Glyphs::text(kPersonAdd), 20, AT::accent);
        icon->setFixedSize(44, 44);
        // A radius of 22 on a 44-px square gives a circle.
        auto *circle = new kit::Box(icon, kit::BoxLook{AT::accentSoft, AT::accentBorder, 22, 1}, QMargins());
        circle->setFixedSize(44, 44);
        h->addWidget(circle, 0, Qt::AlignTop);
        auto *mid = new QVBoxLayout;
        mid->setSpacing(0);
        QLabel *code = kit::monoText(*m_code, 18, AT::text, 600);
        // The code comes from the service and must appear character for character, with nothing
        // read as markup.
        code->setTextFormat(Qt::PlainText);
        code->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A code longer than the card goes on over more lines rather than past the card's edge.
        code->setWordWrap(true);
        code->setObjectName(QStringLiteral("invite-code"));
        mid->addWidget(code);
        mid->addSpacing(8);
        // Uses the role the code was made for: after a code for "member", choosing "admin" moves
        // the highlighted chip, but this tag still reads 成员.
        QWidget *tag = tagW(roleLabel(m_codeRole.value_or(m_role)) + QStringLiteral(" · 待加入"), AT::amber);
        tag->setObjectName(QStringLiteral("invite-code-role"));
        mid->addWidget(tag, 0, Qt::AlignLeft);
        mid->addSpacing(4);
        mid->addWidget(kit::text(QStringLiteral("有效期内对方输入此码即可加入;可重复生成新码。"), 12, 400, AT::textDim));
        h->addLayout(mid, 1);
        auto *copy = new Clickable(ghostButton(QStringLiteral("复制")), [self] {
            if (self)
                self->copyCode();
        });
        copy->setObjectName(QStringLiteral("invite-copy"));
        h->addWidget(copy, 0, Qt::AlignVCenter);
        auto *second = kit::column({sectionLabel(QStringLiteral("邀请码已生成")), new Bento(inner, 24, 24)}, 0);
        second->setObjectName(QStringLiteral("invite-code-card"));
        // The outer column has no spacing, so this empty widget makes the 20-px gap, and only when
        // the card is present.
        auto *gap = new QWidget;
        gap->setFixedHeight(20);
        parts << gap << second;
    }
    kit::setContent(m_holder, kit::column(parts, 0));
}

QWidget *inviteView(QWidget *context, const ViewParams &)
{
    return new InviteView(context);
}
