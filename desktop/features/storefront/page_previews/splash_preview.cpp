#include "desktop/features/storefront/page_previews/splash_preview.h"

namespace pc {

namespace {

constexpr qreal kLogo = 88;

NodeP centred(const QString &text, const TextStyle &style, const QString &tag, int lines = 2)
{
    NodeP n = textNode(text, style, lines);
    n->textAlign = Qt::AlignHCenter;
    n->tag = tag;
    return n;
}

} // namespace

NodeP splashPreview(const MiniSplash &s)
{
    NodeP logo;
    if (s.logoUrl.startsWith(QStringLiteral("http"))) {
        logo = miniPhoto(s.logoUrl, kLogo, kLogo, kLogo / 2);
        logo->tag = QStringLiteral("splash-logo-photo");
    } else {
        logo = miniLetterDisc(s.brandName, kLogo, 36);
        logo->tag = QStringLiteral("splash-logo-letter");
    }
    std::vector<NodeP> middle{logo, gapNode(0, 20),
                              centred(s.brandName, miniSerif(mini::kInk, 26, 600), QStringLiteral("splash-name"))};
    if (!s.englishName.isEmpty()) {
        middle.push_back(gapNode(0, 6));
        middle.push_back(centred(s.englishName, miniSans(mini::kInk2, 13, 400), QStringLiteral("splash-en")));
    }
    if (!s.slogan.isEmpty()) {
        middle.push_back(gapNode(0, 18));
        middle.push_back(centred(s.slogan, miniSans(mini::kInk2, 14, 400, 1.6), QStringLiteral("splash-slogan")));
    }
    NodeP body = box(column(std::move(middle), 0, Align::Center));
    body->padding = QMarginsF(32, 250, 32, 0);
    NodeP foot = box(s.bottomLine.isEmpty()
                         ? gapNode(0, 0)
                         : centred(s.bottomLine, miniSans(mini::kFaint, 12), QStringLiteral("splash-bottom")));
    foot->padding = QMarginsF(24, 0, 24, 0);
    NodeP bodyBox = box(column({body}));
    bodyBox->height = mini::kPageH - 90;
    return miniPage(column({bodyBox, foot}));
}

} // namespace pc
