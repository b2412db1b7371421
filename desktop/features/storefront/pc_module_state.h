#pragma once
// What a module preview shows while its content is loading (a skeleton chosen by the
// layout keyword), when it has nothing to show, and when loading failed; and the small
// links and buttons of those boxes and of module headers. Drawing only: nothing here acts
// on a click.

#include "desktop/features/storefront/pc_node.h"
#include "shared/core/json/ordered_value.h"

#include <optional>

namespace pc {

struct PcEmptyAction {
    QString label;
    QString kind; // "bind" or "pick"; the boxes do not read it
};

// The texts the boxes show unless their users give others.
inline const QString kPcEmptyTitle = QStringLiteral("还没有可展示的宠物");
inline const QString kPcEmptyHint = QStringLiteral("绑定分类或在档案中开启公开后,这里会显示。");
inline const QString kPcErrorTitle = QStringLiteral("内容暂未加载");
inline const QString kPcErrorHint = QStringLiteral("网络不稳定,可以再试一次。");
inline PcEmptyAction pcDefaultEmptyAction()
{
    return {QStringLiteral("去绑定分类"), QStringLiteral("bind")};
}

struct PcModuleStateParams {
    QString state;  // "loading", "empty", "error", "single" or "ready"
    QString layout; // "rail", "single", "double"; any other draws the one-column grid
    ojson::Value cardRatio = qint64(106);
    int rows = 1;
    ojson::Value railCardWidth = qint64(216);
    QString emptyTitle = kPcEmptyTitle;
    QString emptyHint = kPcEmptyHint;
    std::optional<PcEmptyAction> emptyAction = pcDefaultEmptyAction();
    QString errorTitle = kPcErrorTitle;
};

// `width` is the width the box will be laid out in (the rail skeleton counts its cards by
// it); none counts as 375.
NodeP pcModuleState(const PcModuleStateParams &params, const PcScope &scope, std::optional<qreal> width = std::nullopt);

// The right chevron, paw and refresh marks the boxes draw.
NodeP pcChevron(qreal size, const QColor &color);
NodeP pcPawIcon(qreal size, const QColor &color);
NodeP pcRefreshIcon(qreal size, const QColor &color);
// The header's action link: the text on one line with an ellipsis and a chevron, at least 24 high.
NodeP pcActionLink(const QString &text, const QColor &color);
NodeP pcTextLink(const QString &text, const QColor &color);
NodeP pcOutlineButton(const QString &label, const QColor &color);
// A grey block of the page's track colour.
NodeP pcBlock(const PcScope &scope, std::optional<qreal> height, qreal radius);

} // namespace pc
