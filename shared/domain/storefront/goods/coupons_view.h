#pragma once
// The coupons module: coupons a buyer can claim, picked one by one by the merchant
// or filled from the shop's claimable coupons; its view model, the cards the
// preview draws (the shop's live coupons, or placeholders and samples), and the
// card colours from the page tokens.

#include "shared/core/json/ordered_value.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/goods/promo_coupon.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace storefront {

struct CouponsView {
    QString mode = QStringLiteral("auto"); // "pick" or "auto"
    QString layout = QStringLiteral("row"); // "list" or "row"
    QList<qint64> templateIds;
    bool pickEmpty = false;
    ModuleHeader header;
    ModuleSpacing spacing;
};

struct CouponsPreview {
    QList<PromoCoupon> cards;
    bool sample = false;
};

struct CouponOwnedLook {
    QString bg = QStringLiteral("#21201B"), dash = QStringLiteral("#5C5B57"), ink = QStringLiteral("#F2F1EC"),
            muted = QStringLiteral("#C9C6BC");
};

struct CouponsColors {
    QString buttonBg, buttonInk, card;
    bool dark = false;
    QString dash, dimBg, dimInk, ink, line, muted;
    CouponOwnedLook owned;
};

// `list` overrides the module's "list" when it is a list.
CouponsView resolveCouponsView(const ojson::Value &moduleOrSettings, const ojson::Value &list = {});
// The templates that are not stopped and, with fixed validity, not ended at `nowMs`.
QList<QJsonObject> couponsLiveTemplates(const QList<QJsonObject> &raw, qint64 nowMs);
// Each template as a buyer who has not claimed it sees it.
QList<QJsonObject> couponsAsBuyerSees(const QList<QJsonObject> &templates);
QList<PromoCoupon> pickCoupons(const CouponsView &view, const QList<QJsonObject> &templates);
// What the module lists of the raw templates at `nowMs`: of the live templates a buyer may claim
// himself (channels naming "claim", or none), the automatic mode the first ten with some left, the
// picked mode the picked ones, a used-up one in the state "gone" ("领完了"); every other card as a
// buyer who has not claimed it sees it. Each template is read once for all the calls on one list
// (a page's modules).
QList<PromoCoupon> couponsShown(const CouponsView &view, const QList<QJsonObject> &templates, qint64 nowMs);
// `templates`: the coupon catalogue's, none outside the shop editor or before it loads.
CouponsPreview couponsPreviewCards(const CouponsView &view, const std::optional<QList<QJsonObject>> &templates,
                                   qint64 nowMs);
CouponsColors couponsColors(const ojson::Value &tokens);
// The distinct positive whole numbers of a list, in order.
QList<qint64> uniqGoodsIds(const ojson::Value &v);

} // namespace storefront
