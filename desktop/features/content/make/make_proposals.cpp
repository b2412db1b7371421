// The right panel "能做什么": the four proposals for the current selection.
#include "desktop/features/content/make/make_desk.h"

#include "desktop/features/content/make/make_pieces.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace makedesk;

namespace {

QStringList thumbsOf(const QList<MakeMaterial> &mats)
{
    QStringList out;
    for (qsizetype i = 0; i < mats.size() && i < 4; ++i)
        out << mats.at(i).thumb;
    return out;
}

} // namespace

QWidget *MakeDesk::buildRightHeader()
{
    QWidget *tag = nullptr;
    if (!m_s.picked.isEmpty()) {
        tag = tagW(QStringLiteral("已勾 ") + QString::number(m_s.picked.size()) + QStringLiteral(" 个"));
        tag->setObjectName(QStringLiteral("makePickedTag"));
    }
    return panelHeader(QStringLiteral("能做什么"), tag, Glyph::sparkle);
}

QWidget *MakeDesk::buildCatPicker(const QString &key, std::optional<qint64> chosen, std::function<void(qint64)> choose)
{
    const QList<MakeCat> cats = pickedCats();
    if (cats.size() < 2)
        return nullptr;
    auto *w = new QWidget;
    auto *flow = new FlowLayout(w, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const MakeCat &c : cats) {
        auto *chip = new ChipW(c.name, chosen == c.id, [choose, id = c.id] { choose(id); });
        chip->setObjectName(key + QStringLiteral("CatChip"));
        flow->addWidget(chip);
    }
    return w;
}

QWidget *MakeDesk::buildProposal(const QString &key, char32_t icon, const QString &title, QWidget *trailing,
                                 const QString &description, QWidget *catPicker, const QStringList &thumbs,
                                 bool enabled, bool running, std::function<void()> action)
{
    auto *head = new QWidget;
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(8);
    QLabel *glyph = kit::text(Glyphs::text(icon), 16, 400, AT::accent);
    glyph->setFont(Glyphs::font(16));
    hl->addWidget(glyph);
    QLabel *t = kit::text(title, 14, 600, AT::text);
    t->setTextFormat(Qt::PlainText);
    hl->addWidget(t, 1);
    if (trailing)
        hl->addWidget(trailing);
    QLabel *desc = kit::text(description, 12, 400, AT::textBody);
    desc->setTextFormat(Qt::PlainText);
    desc->setWordWrap(true);
    desc->setObjectName(key + QStringLiteral("Text"));
    QList<QWidget *> parts{head, desc};
    if (catPicker)
        parts << catPicker;
    if (!thumbs.isEmpty()) {
        auto *row = new QWidget;
        row->setObjectName(key + QStringLiteral("Thumbs"));
        row->setProperty("thumbs", thumbs);
        auto *rl = new QHBoxLayout(row);
        rl->setContentsMargins(0, 0, 0, 0);
        rl->setSpacing(6);
        for (const QString &u : thumbs) {
            NetImg::Settings s;
            s.url = u;
            s.width = 40;
            s.height = 52;
            s.radius = 6;
            rl->addWidget(new NetImg(s));
        }
        rl->addStretch(1);
        parts << row;
    }
    const bool pressable = enabled && !running;
    auto *button = new Clickable(primaryButton(running ? QStringLiteral("正在做…") : QStringLiteral("就做这个"), pressable, true),
                                 pressable ? std::move(action) : std::function<void()>());
    button->setObjectName(key + QStringLiteral("Make"));
    button->setProperty("pressable", pressable);
    parts << button;
    auto *card = new kit::Box(kit::column(parts, 10), kit::BoxLook{AT::whiteA03, AT::hairline, 16, 1}, QMargins(14, 14, 14, 14));
    card->setObjectName(key);
    return card;
}

QWidget *MakeDesk::buildRightBody()
{
    return scrolledColumn(QStringLiteral("makeRightScroll"), buildProposals());
}

void MakeDesk::redrawRightBody()
{
    auto *scroll = m_rightBodyHolder->findChild<QScrollArea *>(QStringLiteral("makeRightScroll"), Qt::FindDirectChildrenOnly);
    if (scroll)
        refillScrolledColumn(scroll, buildProposals());
    else
        kit::setContent(m_rightBodyHolder, buildRightBody());
}

QWidget *MakeDesk::buildProposals()
{
    QPointer<MakeDesk> self(this);
    const QList<MakeMaterial> videos = pickedVideos();
    const QList<MakeMaterial> photos = pickedPhotos();
    const QList<MakeCat> cats = pickedCats();
    const bool idle = m_s.making.isEmpty();

    QWidget *video = buildProposal(QStringLiteral("makeVideo"), 0xe02c, QStringLiteral("20 秒日常短片"), nullptr,
                                   videoProposalText(int(videos.size()), videoDaysOf(videos)), nullptr, thumbsOf(videos),
                                   idle && videos.size() >= 2, m_s.making == QLatin1String("video"), [self] {
                                       if (self)
                                           async::detach(self->makeVideo());
                                   });

    QWidget *note = buildProposal(QStringLiteral("makeNote"), 0xe410, QStringLiteral("小红书图文"), nullptr,
                                  noteProposalText(int(photos.size()), int(videos.size())), nullptr,
                                  thumbsOf(photos.isEmpty() ? videos : photos), idle && !(photos.isEmpty() && videos.isEmpty()),
                                  m_s.making == QLatin1String("note"), [self] {
                                      if (self)
                                          async::detach(self->makeNote());
                                  });

    const std::optional<qint64> posterCat = posterChoice();
    QStringList posterThumb;
    for (const MakeMaterial &m : photos)
        if (!posterCat || m.shows(*posterCat)) {
            posterThumb << m.thumb;
            break;
        }
    QWidget *poster = buildProposal(QStringLiteral("makePoster"), 0xe3f4, QStringLiteral("介绍海报"), nullptr,
                                    posterProposalText(cats),
                                    buildCatPicker(QStringLiteral("makePoster"), posterCat,
                                                   [self](qint64 id) {
                                                       if (self)
                                                           self->choosePosterCat(id);
                                                   }),
                                    posterThumb, idle && posterCat.has_value(), false, [self] {
                                        if (self)
                                            async::detach(self->makePoster());
                                    });

    const std::optional<qint64> growthCat = growthChoice();
    const QList<MakeMaterial> growthMats = materialsOf(growthCat);
    QWidget *drafts = link(QStringLiteral("草稿 ›"), AT::textMut, QStringLiteral("makeDrafts"), [self] {
        if (self)
            async::detach(self->openGrowthDrafts());
    });
    QWidget *growth = buildProposal(QStringLiteral("makeGrowth"), 0xe922, QStringLiteral("成长视频"), drafts,
                                    growthProposalText(cats, growthCat, int(growthMats.size())),
                                    buildCatPicker(QStringLiteral("makeGrowth"), growthCat,
                                                   [self](qint64 id) {
                                                       if (self)
                                                           self->chooseGrowthCat(id);
                                                   }),
                                    thumbsOf(growthMats), idle && growthCat.has_value(), false, [self] {
                                        if (self)
                                            self->makeGrowth();
                                    });

    QWidget *col = kit::column({video, note, poster, growth}, 12);
    col->layout()->setContentsMargins(14, 14, 14, 14);
    return col;
}
