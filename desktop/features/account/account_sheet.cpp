/*
 * Draws the rail avatar, the identity block with its password dialog, and the sheet that lists the
 * merchants and switches between them. These three start their own loads from their constructors
 * and redraw when the answer comes. In the sheet, `load` fills the merchant list and the current
 * id, and `rebuildBody` turns that state into a spinner, an error or rows. Switching, creating a
 * merchant and logging out first let the workbench settle unsaved work. Widgets can vanish during
 * an await, so the loads and the switch hold a QPointer to their widget and test it before
 * touching members.
 */
#include "desktop/features/account/account_sheet.h"

#include "desktop/features/account/net_diagnosis_dialog.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/app/backend/failure_text.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

std::function<void(QWidget *context)> merchantOnboardingOpener;

namespace {

QString textOf(const QJsonObject &o, const QString &key)
{
    // Absent values become an empty string and strings come through unchanged; other JSON values
    // take their text form, so a phone sent as a number still shows.
    const QJsonValue v = o.value(key);
    if (json::isAbsent(v))
        return {};
    return v.isString() ? v.toString() : json::textForm(v);
}

QWidget *centredAction(Glyph glyph, const QString &text, const QColor &color, std::function<void()> onTap,
                       const QString &name)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(6);
    row->addStretch(1);
    row->addWidget(Glyphs::label(glyph, 15, color));
    row->addWidget(kit::text(text, 13, 400, color));
    row->addStretch(1);
    auto *c = new Clickable(content, std::move(onTap));
    c->setObjectName(name);
    return c;
}

} // namespace

QString roleLabel(const QString &role)
{
    if (role == QLatin1String("super_admin") || role == QLatin1String("owner"))
        return QStringLiteral("主理人");
    if (role == QLatin1String("admin"))
        return QStringLiteral("管理员");
    if (role == QLatin1String("member"))
        return QStringLiteral("成员");
    // An unknown or empty role gives an empty string, which `merchantLine` and `refresh` take as
    // no role to show.
    return {};
}

QString firstCharacter(const QString &name, const QString &fallback)
{
    // Splits by graphemes, not QChars, so an emoji or an accented letter made of several code
    // units stays whole. An empty name yields `fallback`.
    const QStringList g = graphemes(name);
    return g.isEmpty() ? fallback : g.first();
}

// A merchant id: a positive whole number, or a text that holds one; anything else
// cannot be read, and such a row is never current and never switched to.
std::optional<qint64> readMerchantId(const QJsonValue &v)
{
    // The first matching form decides: a JSON integer is taken as it is, another number must be
    // whole, a string must parse in full as decimal. So 12.0 and "12" both give 12, while 12.5 and
    // "12a" give nothing.
    std::optional<qint64> id;
    if (json::isInteger(v)) {
        id = v.toInteger();
    } else if (v.isDouble()) {
        const double d = v.toDouble();
        // The bound is checked before the cast, because casting a double beyond the qint64 range
        // is undefined. 9.0e15 lies just below 2^53 (about 9.007e15), up to which doubles hold
        // whole numbers exactly.
        if (std::isfinite(d) && std::trunc(d) == d && std::abs(d) < 9.0e15)
            id = qint64(d);
    } else if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok, 10);
        if (ok)
            id = n;
    }
    // Zero and negatives are dropped, which keeps -1 free as the sheet's mark for no current
    // merchant.
    if (id && *id <= 0)
        id.reset();
    return id;
}

std::optional<qint64> merchantId(const QJsonObject &m)
{
    return readMerchantId(m.value(QStringLiteral("merchant_id")));
}

QString merchantName(const QJsonObject &m)
{
    const QJsonValue v = m.value(QStringLiteral("mewstead_name"));
    return json::isAbsent(v) ? QStringLiteral("猫舍") : textOf(m, QStringLiteral("mewstead_name"));
}

QString merchantLine(const QJsonObject &m)
{
    // The type is a label the merchant wrote; a service that sends its code instead gets the
    // code's name. The role is a code: shown by its name, left out when the program knows none.
    QStringList parts;
    QString type = textOf(m, QStringLiteral("mewstead_type"));
    if (type.compare(QLatin1String("cattery"), Qt::CaseInsensitive) == 0)
        type = QStringLiteral("猫舍");
    if (!type.isEmpty())
        parts.append(type);
    const QString role = roleLabel(textOf(m, QStringLiteral("role")));
    if (!role.isEmpty())
        parts.append(role);
    // Type "cattery" with role "admin" gives "猫舍 · 管理员". With one part missing there is no
    // separator, and with both missing the line is empty.
    return parts.join(QStringLiteral(" · "));
}

// ---- avatar ----

AvatarCircle::AvatarCircle(qreal size, qreal letterSize, const QColor &letterColor, QWidget *parent)
    : QWidget(parent), m_size(size), m_letterSize(letterSize), m_letterColor(letterColor)
{
    setFixedSize(qCeil(size), qCeil(size));
}

// Replaces the whole look: the old picture is deleted first, so a later profile without an avatar
// falls back to the letter. A text that does not start with "http" counts as no picture.
void AvatarCircle::setProfile(const QString &avatar, const QString &nickname)
{
    m_letter = firstCharacter(nickname, QStringLiteral("我"));
    delete m_picture;
    m_picture = nullptr;
    if (avatar.startsWith(QLatin1String("http"))) {
        m_picture = new NetImg({.url = avatar, .width = m_size, .height = m_size, .radius = m_size / 2,
                                .icon = Glyphs::text(Glyph::person), .fit = NetImg::Fit::Cover},
                               this);
        m_picture->setGeometry(rect());
        // Clicks pass through the picture to the circle or whatever widget holds it.
        m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A child added to a parent already on screen stays hidden until it is shown explicitly.
        m_picture->show();
    }
    update();
}

void AvatarCircle::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel so the 1-wide outline falls on whole pixels and is not clipped at
    // the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::zinc800);
    p.drawEllipse(r);
    if (m_picture)
        return;
    p.setPen(m_letterColor);
    p.setFont(kit::uiFont(m_letterSize, 500));
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, m_letter);
}

RailAvatar::RailAvatar(QWidget *parent) : AvatarCircle(40, 12, AT::textBody, parent)
{
    setObjectName(QStringLiteral("RailAvatar"));
    async::detach(load());
}

QCoro::Task<> RailAvatar::load()
{
    QPointer<RailAvatar> self(this);
    QJsonObject profile;
    try {
        auto fetching = Backend::obj(QStringLiteral("/api/admin/structure/my-profile"));
        profile = co_await std::move(fetching);
    } catch (...) {
        co_return; // the letter stays
    }
    // The avatar may have been destroyed while the request ran, so no member is touched before
    // this check.
    if (!self)
        co_return;
    setProfile(textOf(profile, QStringLiteral("avatar")), textOf(profile, QStringLiteral("nickname")));
}

// ---- identity ----

AccountIdentity::AccountIdentity(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AccountIdentity"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(24, 20, 24, 16);
    row->setSpacing(0);
    m_avatar = new AvatarCircle(44, 13, AT::textBody);
    row->addWidget(m_avatar);
    row->addSpacing(12);
    auto *col = new QVBoxLayout;
    col->setSpacing(0);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(0);
    m_nameRow = nameRow;
    m_name = nameLabel(QStringLiteral("账户"));
    nameRow->addWidget(m_name);
    m_roleSlot = new QWidget;
    auto *roleLay = new QHBoxLayout(m_roleSlot);
    // The slot carries the 8 of space before the role tag, so hiding the slot removes the gap as
    // well.
    roleLay->setContentsMargins(8, 0, 0, 0);
    nameRow->addWidget(m_roleSlot);
    nameRow->addStretch(1);
    col->addLayout(nameRow);
    m_phone = new QLabel;
    m_phone->setTextFormat(Qt::PlainText);
    m_phone->setFont(AT::monoStyle(AT::textDim, 11, 400).font);
    kit::setColor(m_phone, AT::textDim);
    m_phone->setContentsMargins(0, 2, 0, 0);
    col->addWidget(m_phone);
    row->addLayout(col, 1);
    auto *key = Glyphs::label(Glyph::key, 16, AT::zinc400);
    key->setContentsMargins(6, 6, 6, 6);
    auto *pw = new Clickable(key, [this] { changePassword(); });
    pw->setObjectName(QStringLiteral("changePassword"));
    pw->setToolTip(QStringLiteral("修改密码"));
    row->addWidget(pw);
    // Draws the state without a profile before `load` starts. A QCoro task runs at once up to its
    // first suspension, so the labels and the role slot have to exist by then.
    refresh();
    async::detach(load());
}

QString AccountIdentity::shownName() const
{
    return m_name->text();
}

QString AccountIdentity::shownRole() const
{
    return m_profile ? roleLabel(textOf(*m_profile, QStringLiteral("role"))) : QString();
}

QCoro::Task<> AccountIdentity::load()
{
    QPointer<AccountIdentity> self(this);
    QJsonObject profile;
    try {
        auto fetching = Backend::obj(QStringLiteral("/api/admin/structure/my-profile"));
        profile = co_await std::move(fetching);
    } catch (...) {
        // A failed load counts as an empty profile: the default name stays, role and phone stay
        // hidden, and `profileLoaded` is emitted all the same.
        profile = QJsonObject();
    }
    if (!self)
        co_return;
    m_profile = profile;
    refresh();
    Q_EMIT profileLoaded();
}

// The name on one line, cut with an ellipsis: a long one never widens the sheet
// past its 420 or pushes the password button out of it.
QLabel *AccountIdentity::nameLabel(const QString &name)
{
    auto *label = new ElidedText(name, 15, 600, AT::text);
    label->setObjectName(QStringLiteral("identityName"));
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The tiny minimum lets the layout make the label narrower than its text, which is when the
    // ellipsis is needed.
    label->setMinimumWidth(1);
    return label;
}

void AccountIdentity::refresh()
{
    const QJsonObject p = m_profile.value_or(QJsonObject());
    const QString nickname = textOf(p, QStringLiteral("nickname"));
    const QString name = nickname.isEmpty() ? QStringLiteral("账户") : nickname;
    if (name != m_name->text()) {
        QLabel *fresh = nameLabel(name);
        // replaceWidget() hands back the old layout item, which the caller owns, and leaves the
        // old label alive, so both are deleted here. A pointer to the name label must not be kept
        // across a refresh.
        delete m_nameRow->replaceWidget(m_name, fresh);
        delete m_name;
        m_name = fresh;
    }
    // Gets the raw nickname, not the "账户" default, so without one the circle shows "我" and not
    // "账".
    m_avatar->setProfile(textOf(p, QStringLiteral("avatar")), nickname);
    // Taking an item out of a layout does not delete its widget, so both are deleted; otherwise a
    // second refresh would show two tags.
    while (QLayoutItem *item = m_roleSlot->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QString role = shownRole();
    m_roleSlot->setVisible(!role.isEmpty());
    if (!role.isEmpty())
        m_roleSlot->layout()->addWidget(tagW(role, AT::accent));
    const QString phone = textOf(p, QStringLiteral("phone"));
    m_phone->setText(phone);
    m_phone->setVisible(!phone.isEmpty());
}

void AccountIdentity::changePassword()
{
    async::detach(runPasswordDialog());
}

PasswordForm::PasswordForm(QObject *parent)
    : QObject(parent), m_password(new TextController({}, this)), m_confirm(new TextController({}, this))
{
}

// Returns the problem to show, or an empty string when the pair may be sent. Length comes first:
// "abc" with "abd" gets the length message, "abcdef" with "abcdeg" the mismatch one.
QString PasswordForm::check(const QString &password, const QString &confirm)
{
    // Checked as typed: a password is never trimmed, so what is checked is what is sent.
    if (password.size() < 6)
        return QStringLiteral("密码至少 6 位");
    if (password != confirm)
        return QStringLiteral("两次输入不一致");
    return {};
}

QCoro::Task<> AccountIdentity::runPasswordDialog()
{
    QPointer<AccountIdentity> self(this);
    // Shared by this coroutine, the builder and the primary action, so the typed texts do not
    // belong to the dialog's widgets.
    auto form = std::make_shared<PasswordForm>();
    DialogBuilder builder = [form](DialogRoute *route) -> QWidget * {
        auto *body = new QWidget;
        auto *col = new QVBoxLayout(body);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        auto *pw = new LabeledText(QStringLiteral("新密码(≥6 位)"), form->password(), {.obscure = true});
        pw->setObjectName(QStringLiteral("newPassword"));
        col->addWidget(pw);
        col->addSpacing(16);
        auto *again = new LabeledText(QStringLiteral("确认新密码"), form->confirm(), {.obscure = true});
        again->setObjectName(QStringLiteral("confirmPassword"));
        col->addWidget(again);
        DialogShellSettings s;
        s.title = QStringLiteral("修改密码");
        s.icon = Glyphs::text(Glyph::key);
        s.width = 400;
        s.primaryLabel = QStringLiteral("更新密码");
        s.children = {body};
        auto *shell = new DialogShell(s);
        shell->setObjectName(QStringLiteral("PasswordDialog"));
        QPointer<DialogShell> guard(shell);
        QPointer<DialogRoute> routeGuard(route);
        // The primary action is wired after the shell exists: it drives the shell's busy and error.
        auto primary = [form, guard, routeGuard]() -> QCoro::Task<> {
            const QString password = form->password()->text();
            const QString problem = PasswordForm::check(password, form->confirm()->text());
            if (!problem.isEmpty()) {
                guard->setError(problem);
                co_return;
            }
            guard->setBusy(true);
            guard->setError({});
            const QJsonObject body{{QStringLiteral("password"), password}};
            std::exception_ptr failure;
            try {
                auto sending = Backend::put(QStringLiteral("/api/admin/update/password"), body);
                co_await std::move(sending);
            } catch (...) {
                failure = std::current_exception();
            }
            if (!guard || !routeGuard)
                co_return;
            if (failure) {
                guard->setBusy(false);
                guard->setError(QStringLiteral("修改失败:") + plainFailureText(failure));
                co_return;
            }
            // The popped `true` becomes the dialog's result, which `runPasswordDialog` reads to
            // decide on the toast.
            routeGuard->pop(true);
        };
        shell->setOnPrimary([primary] { async::detach(primary()); });
        return shell;
    };
    auto shown = showDesktopDialog(this, std::move(builder));
    const QVariant result = co_await std::move(shown);
    // A missing or false result shows no toast, and `self` covers an identity block that went away
    // while the dialog was open.
    if (self && result.isValid() && result.toBool())
        toast(this, QStringLiteral("密码已更新"));
}

// ---- sheet ----

QCoro::Task<> showAccountDialog(QWidget *context, WorkbenchController &controller)
{
    QPointer<WorkbenchController> c(&controller);
    // The builder and the task are named before the await: GCC 12 destroys some
    // temporaries of an await expression twice, which here freed the pointer's
    // shared count while the controller's other pointers still used it.
    DialogBuilder builder = [c](DialogRoute *) -> QWidget * { return escDismissible(new AccountSheet(*c)); };
    auto shown = showDesktopDialog(context, std::move(builder));
    co_await std::move(shown);
}

AccountSheet::AccountSheet(WorkbenchController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("AccountSheet"));
    setMaximumWidth(420);
    // Never taller than 560: a long merchant list scrolls inside the body, so the
    // identity, the header and the two actions below always keep their room.
    setMaximumHeight(560);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_identity = new AccountIdentity;
    col->addWidget(m_identity);
    col->addWidget(kit::rule(AT::hairline));

    auto *header = new QHBoxLayout;
    header->setContentsMargins(24, 16, 24, 16);
    header->setSpacing(0);
    header->addWidget(Glyphs::label(Glyph::swapShop, 18, AT::accent));
    header->addSpacing(8);
    header->addWidget(kit::text(QStringLiteral("切换猫舍"), 15, 600, AT::text));
    header->addStretch(1);
    m_count = new QLabel;
    m_count->setTextFormat(Qt::PlainText);
    m_count->setFont(AT::monoStyle(AT::textDim, 12, 400).font);
    kit::setColor(m_count, AT::textDim);
    m_count->setObjectName(QStringLiteral("merchantCount"));
    header->addWidget(m_count);
    col->addLayout(header);
    col->addWidget(kit::rule(AT::hairline));

    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    col->addWidget(m_body, 1);
    col->addWidget(kit::rule(AT::hairline));
    col->addWidget(centredAction(Glyph::addCircle, QStringLiteral("创建猫舍"), AT::accent, [this] { createMerchant(); },
                                 QStringLiteral("createMerchant")));
    col->addWidget(kit::rule(AT::hairline));
    col->addWidget(centredAction(Glyph::logout, QStringLiteral("退出登录"), AT::rose, [this] { logoutNow(); },
                                 QStringLiteral("logout")));
    col->addWidget(kit::rule(AT::hairline));
    col->addWidget(centredAction(Glyph::quit, QStringLiteral("退出栖爪工坊"), AT::textMut, [this] { quitProgram(); },
                                 QStringLiteral("quitProgram")));
    // The body is drawn once before `load` starts, since `load` runs at once and, should it finish
    // without suspending, calls `rebuildBody` on a layout that must already be in place.
    rebuildBody();
    async::detach(load());
}

QSize AccountSheet::sizeHint() const
{
    QSize s = QWidget::sizeHint();
    s.setWidth(420);
    s.setHeight(std::min(560, s.height()));
    return s;
}

int AccountSheet::heightForWidth(int width) const
{
    // Capped like the size hint, so a layout that asks by width gets the same limit: 700 becomes
    // 560. A -1, Qt's sign for a height that does not depend on the width, passes through
    // unchanged.
    return std::min(560, QWidget::heightForWidth(width));
}

QString AccountSheet::countText() const
{
    return m_count->text();
}

QList<QWidget *> AccountSheet::rows() const
{
    return m_rows;
}

// Fetches the list, then the current id, and publishes them together. A failed list ends in the
// error view; a failed current id is tolerated, and the rows then show without a mark.
QCoro::Task<> AccountSheet::load()
{
    QPointer<AccountSheet> self(this);
    QList<QJsonObject> list;
    try {
        list = co_await Backend::merchants();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self)
            co_return;
        // Cleared before `showFailure`, because `rebuildBody` tests loading ahead of the error and
        // would go on showing the spinner.
        m_loading = false;
        showFailure(QStringLiteral("加载失败:"), failure);
        co_return;
    }
    qint64 current = -1;
    try {
        auto pending = Backend::obj(QStringLiteral("/api/admin/structure/current"));
        const QJsonObject cur = co_await std::move(pending);
        current = readMerchantId(cur.value(QStringLiteral("current_merchant_id"))).value_or(-1);
    } catch (...) {
        current = -1; // no row is marked current
    }
    if (!self)
        co_return;
    // Set together after the last await, so a rebuild in between cannot show the rows before the
    // current merchant has been asked for.
    m_merchants = list;
    m_currentMerchantId = current;
    m_loading = false;
    rebuildBody();
}

QWidget *AccountSheet::row(const QJsonObject &m)
{
    const std::optional<qint64> id = merchantId(m);
    const bool current = id && *id == m_currentMerchantId;
    auto *content = new QWidget;
    auto *r = new QHBoxLayout(content);
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(0);
    auto *tileGlyph = Glyphs::label(Glyph::shop, 16, current ? AT::primary : AT::zinc400);
    auto *tile = new kit::Box(tileGlyph, {AT::surface, AT::hairline, 10, 1});
    tile->setFixedSize(36, 36);
    r->addWidget(tile);
    r->addSpacing(12);
    auto *col = new QVBoxLayout;
    col->setSpacing(0);
    auto *name = kit::text(merchantName(m), 13, 500, AT::text);
    name->setObjectName(QStringLiteral("merchantName"));
    col->addWidget(name);
    col->addSpacing(2);
    auto *line = kit::text(merchantLine(m), 11, 400, AT::textDim);
    line->setObjectName(QStringLiteral("merchantLine"));
    col->addWidget(line);
    r->addLayout(col, 1);
    if (current) {
        auto *check = Glyphs::label(Glyph::checkCircle, 18, AT::primary);
        check->setObjectName(QStringLiteral("currentMark"));
        r->addWidget(check);
    } else if (m_switching) {
        // While a switch runs, the rows other than the current one show this spinner, not just the
        // row that was clicked.
        auto *spin = new Spinner(16, 2, AT::zinc500);
        spin->setObjectName(QStringLiteral("switchSpinner"));
        r->addWidget(spin);
    } else {
        r->addWidget(Glyphs::label(Glyph::caretRight, 14, AT::zinc600));
    }
    auto *box = new kit::Box(content,
                             current ? kit::BoxLook{AT::selectWash, kit::withAlpha(AT::primary, 0.35), 10, 1}
                                     : kit::BoxLook{QColor(), AT::hairline, 10, 1},
                             QMargins(16, 12, 16, 12));
    auto *wrap = new QWidget;
    auto *wl = new QVBoxLayout(wrap);
    wl->setContentsMargins(0, 4, 0, 4);
    const QJsonObject merchant = m;
    wl->addWidget(new Clickable(box, [this, merchant] { switchTo(merchant); }));
    wrap->setProperty("current", current);
    return wrap;
}

// Draws the body anew from the state: loading wins over an error, and an error over the list. A
// change to `m_loading`, `m_error`, `m_merchants` or `m_currentMerchantId` shows after this call,
// as the rows are built from them here and not updated in place.
void AccountSheet::rebuildBody()
{
    m_count->setText(QString::number(m_merchants.size()) + QStringLiteral(" 家"));
    while (QLayoutItem *item = m_bodyLayout->takeAt(0)) {
        // Deleted later, not at once: a rebuild can be started by a click on one of these rows,
        // whose handler may still be on the stack.
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_rows.clear();
    if (m_loading) {
        auto *holder = new QWidget;
        auto *l = new QHBoxLayout(holder);
        l->setContentsMargins(40, 40, 40, 40);
        l->addWidget(new Spinner(22, 2), 0, Qt::AlignCenter);
        m_bodyLayout->addWidget(holder);
    } else if (m_error) {
        auto *e = kit::text(*m_error, 13, 400, AT::textMut);
        e->setObjectName(QStringLiteral("sheetError"));
        e->setWordWrap(true);
        // With the diagnosis below, the bottom margin shrinks from 24 to 8, and the link at the
        // end carries the 24.
        e->setContentsMargins(24, 24, 24, m_offersDiagnosis ? 8 : 24);
        m_bodyLayout->addWidget(e);
        if (m_offersDiagnosis) {
            auto *hint = kit::text(QStringLiteral("若你开着代理或加速器,先关掉再试一次。"), 12, 400, AT::textDim);
            hint->setWordWrap(true);
            hint->setContentsMargins(24, 0, 24, 8);
            m_bodyLayout->addWidget(hint);
            auto *link = new Clickable(kit::text(QStringLiteral("网络诊断"), 12, 500, AT::accent),
                                       [this] { async::detach(showNetDiagnosisDialog(this)); });
            link->setObjectName(QStringLiteral("sheetDiagnosis"));
            link->setContentsMargins(24, 0, 24, 24);
            m_bodyLayout->addWidget(link, 0, Qt::AlignLeft);
        }
    } else {
        auto *scroll = kit::scrollArea(QStringLiteral("merchantList"));
        auto *list = new QWidget;
        auto *l = new QVBoxLayout(list);
        l->setContentsMargins(8, 8, 8, 8);
        l->setSpacing(0);
        for (const QJsonObject &m : m_merchants) {
            QWidget *r = row(m);
            m_rows.append(r);
            l->addWidget(r);
        }
        l->addStretch(1);
        scroll->setWidget(list);
        m_bodyLayout->addWidget(scroll);
    }
    Q_EMIT changed();
    // Growing the route by one pixel and back sends it resize events although its size ends
    // unchanged, so it can fit itself to the new content. The call is queued to run after this
    // rebuild has returned, and with the route as its context it is dropped if the route is
    // destroyed first. During the constructor the sheet may not be in a route yet, hence the test.
    if (DialogRoute *r = DialogRoute::of(this))
        QMetaObject::invokeMethod(r, [r] { r->resize(r->size() + QSize(0, 1)); r->resize(r->size() - QSize(0, 1)); },
                                  Qt::QueuedConnection);
}

void AccountSheet::switchTo(const QJsonObject &merchant)
{
    // An unreadable id, the merchant already in use and a click during a running switch all end
    // here without a request.
    const std::optional<qint64> id = merchantId(merchant);
    if (!id || *id == m_currentMerchantId || m_switching)
        return;
    async::detach(runSwitch(*id, merchantName(merchant)));
}

QCoro::Task<> AccountSheet::runSwitch(qint64 merchantId, QString name)
{
    QPointer<AccountSheet> self(this);
    // Set before the first await, so a click made while unsaved work is still being settled starts
    // no second switch.
    m_switching = true;
    QPointer<WorkbenchController> controller(&m_controller);
    // Unsaved work belongs to this merchant: stored or dropped before the switch, or no switch.
    QCoro::Task<bool> settling = controller->settleBeforeIdentityChange();
    const bool free = co_await std::move(settling);
    if (!self)
        co_return;
    // A refusal leaves the rows as they were, since nothing has been redrawn yet; clearing the
    // flag lets the user try again.
    if (!free || !controller) {
        m_switching = false;
        co_return;
    }
    rebuildBody();
    std::exception_ptr failure;
    try {
        auto pending = controller->switchTenant(merchantId, name);
        co_await std::move(pending);
    } catch (...) {
        // Kept for after the handler, because both outcomes first need the check that the sheet
        // still exists.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        // On success `m_switching` stays true, so the closing sheet takes no further switch.
        if (DialogRoute *r = DialogRoute::of(this))
            r->pop();
        co_return;
    }
    m_switching = false;
    showFailure(QStringLiteral("切换失败:"), failure);
}

void AccountSheet::showFailure(const QString &prefix, const std::exception_ptr &failure)
{
    // A request that never reached the service reads as the failure texts word it
    // (the client's own text for it says only "未知错误"), and, as on the login
    // screen, the network diagnosis is at hand.
    m_offersDiagnosis = reachedNoService(failure);
    // Both fields have to be set before the rebuild, which reads them. The prefix names the step
    // that failed, for instance "切换失败:".
    m_error = prefix + plainFailureText(failure);
    rebuildBody();
}

void AccountSheet::createMerchant()
{
    // The sheet is popped below and may be gone when the work goes on, so host and controller are
    // taken from it first.
    QPointer<OverlayHost> host(OverlayHost::of(this));
    QPointer<WorkbenchController> controller(&m_controller);
    if (DialogRoute *r = DialogRoute::of(this))
        r->pop();
    // The new cattery becomes the current one: unsaved work of this one is settled first.
    auto open = [](QPointer<OverlayHost> host, QPointer<WorkbenchController> controller) -> QCoro::Task<> {
        if (!controller)
            co_return;
        QCoro::Task<bool> settling = controller->settleBeforeIdentityChange();
        if (!co_await std::move(settling))
            co_return;
        // After the next frame, once the sheet has gone.
        QTimer::singleShot(16, qApp, [host] {
            // Both can be missing when the timer fires: the host if its window has gone, and the
            // opener if nobody has set it.
            if (host && merchantOnboardingOpener)
                merchantOnboardingOpener(host->window());
        });
    };
    // `open` captures nothing and gets its pointers as parameters, which the coroutine frame
    // keeps; captures would die with the local lambda when this method returns.
    async::detach(open(host, controller));
}

void AccountSheet::logoutNow()
{
    QPointer<WorkbenchController> controller(&m_controller);
    if (DialogRoute *r = DialogRoute::of(this))
        r->pop();
    // Unsaved work is stored or dropped while the session still holds; "留在这里" stays logged in.
    auto leave = [](QPointer<WorkbenchController> controller) -> QCoro::Task<> {
        if (!controller)
            co_return;
        QCoro::Task<bool> settling = controller->settleBeforeIdentityChange();
        const bool free = co_await std::move(settling);
        // Checked again, as the controller may go away while unsaved work is settled. Without a
        // go-ahead the session is kept.
        if (free && controller)
            controller->logout();
    };
    async::detach(leave(controller));
}

void AccountSheet::quitProgram()
{
    // Fetched before the pop, while the sheet is still in its window. The close itself waits for
    // the event loop, so the click handler and the pop have returned by then.
    QPointer<QWidget> window(this->window());
    if (DialogRoute *r = DialogRoute::of(this))
        r->pop();
    // The window's close asks about unsaved work, uploads and exports first, as its close button does.
    QTimer::singleShot(0, qApp, [window] {
        if (window)
            window->close();
    });
}

void AccountSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::panel);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}
