/*
 * Draws a forwarded chat message from the shop's name, avatar and cover. The tree is put together
 * from the inside out: avatar and name line, title, cover and foot form the card, which then
 * stands beside the sender's square in the chat box. No outer width is set, so the card and its
 * cover stretch with the space the caller gives. Both pictures fall back to a drawn or plain area
 * when their address does not start with "http".
 */
#include "desktop/features/storefront/page_previews/forward_preview.h"

#include "desktop/features/storefront/renderer/pc_module_previews.h"

#include <QPainter>

namespace pc {

namespace {

// The round shop avatar of `size`.
NodeP forwardShopAvatar(const QString &url, qreal size)
{
    std::vector<std::pair<NodeP, Node::Place>> layers;
    // Without a usable address the stack stays empty and the disc shows just its fill; its width
    // and height are set below, so it keeps its place in the row.
    if (url.startsWith(QStringLiteral("http")))
        layers.push_back({pcNetImg(picture(url), size, size, size / 2), Node::Place{.fill = true}});
    NodeP disc = stack(std::move(layers));
    disc->width = size;
    disc->height = size;
    disc->radius = size / 2;
    disc->fill = mini::kTrack;
    disc->clip = true;
    disc->tag = QStringLiteral("forward-avatar");
    return disc;
}

} // namespace

NodeP ForwardPreview::build() const
{
    NodeP sender = box();
    sender->width = 34;
    sender->height = 34;
    sender->radius = 6;
    sender->fill = QColor(0xD8, 0xD8, 0xD8);

    NodeP name = textNode(shopName, miniSans(QColor(0x7A, 0x7A, 0x7A), 12, 400, 1.4), 1);
    name->flex = 1;
    name->tag = QStringLiteral("forward-name");
    NodeP title = textNode(QStringLiteral("猫舍 | ") + shopName, miniSans(QColor(0x1A, 0x1A, 0x1A), 14, 400, 1.4), 1);
    title->tag = QStringLiteral("forward-title");

    std::vector<std::pair<NodeP, Node::Place>> coverLayers;
    if (enabled && coverUrl.startsWith(QStringLiteral("http"))) {
        NodeP photo = picture(coverUrl);
        photo->tag = QStringLiteral("forward-cover-photo");
        coverLayers.push_back({photo, Node::Place{.fill = true}});
    } else {
        // "页面截图" in the middle of the cover, whatever width the card gets.
        const TextStyle st = miniSans(mini::kFaint, 12, 400, 1.4);
        // The lambda runs when the node is painted, after this method has returned, so it holds
        // its own copy of the text style.
        NodeP screenshot = custom(0, 0, [st](QPainter &p, const QRectF &r) {
            p.setFont(st.font());
            p.setPen(st.color);
            p.drawText(r, Qt::AlignCenter, QStringLiteral("页面截图"));
        });
        // The zero size given to custom() is dropped again, so that the fill placement decides the
        // size and the words are centred in the real cover.
        screenshot->width.reset();
        screenshot->height.reset();
        screenshot->text = QStringLiteral("页面截图");
        screenshot->tag = QStringLiteral("forward-cover-empty");
        coverLayers.push_back({screenshot, Node::Place{.fill = true}});
    }
    NodeP cover = stack(std::move(coverLayers));
    cover->aspect = 1.25;
    cover->fill = mini::kTrack;
    cover->clip = true;
    cover->tag = QStringLiteral("forward-cover");

    NodeP line = box();
    line->height = 1;
    line->fill = QColor(0xEF, 0xEF, 0xEF);
    NodeP foot = textNode(QStringLiteral("小程序"), miniSans(QColor(0x9A, 0x9A, 0x9A), 11, 400, 1.4), 1);

    NodeP content = column({row({forwardShopAvatar(avatarUrl, 16), gapNode(6, 0), name}, 0, Align::Center), gapNode(0, 6), title,
                            gapNode(0, 6), cover, gapNode(0, 8), line, gapNode(0, 6), foot});
    NodeP card = box(content);
    card->fill = Qt::white;
    card->radius = 6;
    card->padding = QMarginsF(12, 10, 12, 8);
    // The card takes what the avatar and gap leave. In a chat box 343 wide that is 343 - 28 - 34 -
    // 10 = 271, and the cover inside its padding gets 247.
    card->flex = 1;
    card->tag = QStringLiteral("forward-card");

    NodeP chat = box(row({sender, gapNode(10, 0), card}));
    chat->fill = QColor(0xED, 0xED, 0xED);
    chat->radius = 16;
    chat->padding = QMarginsF(14, 16, 14, 16);
    chat->tag = QStringLiteral("forward-chat");
    return chat;
}

} // namespace pc
