/*
 * Gives the customer views their shared colours, glyphs and small widgets, and copies a customer's
 * phone number to the clipboard. The colour functions read the theme when called, so a widget
 * keeps the colour it was built with until it is built again. copyPhoneOf() is the one
 * asynchronous piece: it asks the service first and touches its context widget again only after
 * checking that it still exists.
 */
#include "desktop/features/customers/customer_look.h"

#include "desktop/app/backend/backend.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/monogram_seal.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/utils/loose_json.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace customers {

QColor kindColor(KindTone tone)
{
    switch (tone) {
    case KindTone::gold:
        return AT::isDark() ? QColor(0xB8, 0x92, 0x4A) : QColor(0xA8, 0x84, 0x3A);
    case KindTone::primary:
        return AT::primary;
    case KindTone::emerald:
        return AT::emerald;
    case KindTone::faint:
        // Faint leaves the switch and shares the final return, which also catches a value outside
        // the enum.
        break;
    }
    return AT::textFaint;
}

QColor pointColor(PointTone tone)
{
    switch (tone) {
    case PointTone::emerald:
        return AT::emerald;
    case PointTone::accent:
        return AT::accent;
    case PointTone::zinc500:
        return AT::zinc500;
    case PointTone::amber:
        return AT::amber;
    // As in kindColor(), the last tone and any stray value end at the return below.
    case PointTone::zinc400:
        break;
    }
    return AT::zinc400;
}

// Picks the icon for a ledger type by its key. A key that matches none of the four tests, the
// empty one included, gets the tune icon.
QString pointGlyph(const QString &typeKey)
{
    // Material icons: trending_up, shopping_bag, schedule, undo, tune.
    if (typeKey == u"earn")
        return Glyphs::text(char32_t(0xe8e5));
    if (typeKey == u"spend")
        return Glyphs::text(char32_t(0xf1cc));
    if (typeKey == u"expire")
        return Glyphs::text(char32_t(0xe8b5));
    if (typeKey == u"refund")
        return Glyphs::text(char32_t(0xe166));
    return Glyphs::text(char32_t(0xe429));
}

QColor linkColor()
{
    return AT::isDark() ? QColor(0xD2, 0xB4, 0x6B) : QColor(0x8B, 0x6B, 0x2E);
}

QWidget *pill(const QString &text, const QColor &color)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(10, 0, 10, 0);
    h->setSpacing(6);
    h->addWidget(dot(color, 6));
    h->addWidget(kit::text(text, 12, 400, AT::textMut));
    // The radius of 12 is half the fixed height of 24, which makes the ends fully round.
    auto *box = new kit::Box(row, kit::BoxLook{.fill = AT::surface, .outline = AT::hairline, .radius = 12});
    box->setFixedHeight(24);
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return box;
}

QWidget *avatarOf(const QString &url, const QString &name, qreal radius, qreal size)
{
    if (url.startsWith(QStringLiteral("http")))
        return new NetImg(NetImg::Settings{.url = url,
                                           .width = size,
                                           .height = size,
                                           .radius = radius,
                                           .icon = Glyphs::text(Glyph::person)});
    auto *seal = new MonogramSeal(name, size, radius);
    // The cast drops fractions: a size of 36.5 gives a 36-px widget.
    seal->setFixedSize(int(size), int(size));
    return seal;
}

QCoro::Task<> copyPhoneOf(QWidget *context, QString id)
{
    // The context can be destroyed while the request runs. The id is taken by value, so it stays
    // valid in the coroutine's frame.
    QPointer<QWidget> ctx(context);
    QString phone;
    bool failed = false;
    try {
        const QString path = QStringLiteral("/api/admin/users/") + net::pathSegment(id) + QStringLiteral("/phone");
        auto asking = Backend::obj(path);
        const QJsonObject answer = co_await std::move(asking);
        phone = mapStr(answer, QStringLiteral("phone"));
    } catch (...) {
        // The failure is only noted here, because the toast has to wait for the context check
        // below.
        failed = true;
    }
    if (!ctx)
        co_return;
    // A failed request also leaves the phone empty, so the failure flag is tested first; otherwise
    // an error would be reported as a customer without a number.
    if (!failed && phone.isEmpty()) {
        toast(ctx, QStringLiteral("该客户未填手机号"), ToastOptions{.error = true});
        co_return;
    }
    // A failed request is turned into a null clipboard, so both cases end in the same error toast.
    QClipboard *clipboard = failed ? nullptr : QGuiApplication::clipboard();
    if (!clipboard) {
        toast(ctx, QStringLiteral("获取手机号失败(可能无权限)"), ToastOptions{.error = true});
        co_return;
    }
    clipboard->setText(phone);
    toast(ctx, QStringLiteral("手机号已复制:") + phone);
}

} // namespace customers
