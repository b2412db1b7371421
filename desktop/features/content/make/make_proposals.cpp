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

#include <algorithm>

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
    m_pickedTag = tag;
    return panelHeader(QStringLiteral("能做什么"), tag, Glyph::sparkle);
}

void MakeDesk::redrawRightHeader()
{
    const bool tagged = !m_s.picked.isEmpty();
    if (!tagged && !m_pickedTag)
        return;
    if (tagged && m_pickedTag && m_rightHeaderHolder && m_rightHeaderHolder->isAncestorOf(m_pickedTag)) {
        if (auto *label = m_pickedTag->findChild<QLabel *>()) {
            label->setText(QStringLiteral("已勾 ") + QString::number(m_s.picked.size()) + QStringLiteral(" 个"));
            return;
        }
    }
    kit::setContent(m_rightHeaderHolder, buildRightHeader());
}

QWidget *MakeDesk::buildCatPicker(const QString &key, const ProposalLook &look, std::function<void(qint64)> choose)
{
    if (look.cats.isEmpty())
        return nullptr;
    auto *w = new QWidget;
    auto *flow = new FlowLayout(w, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const auto &[id, name] : look.cats) {
        auto *chip = new ChipW(name, look.chosen == id, [choose, id = id] { choose(id); });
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
    const bool kept = scroll && m_proposalColumn && scroll->isAncestorOf(m_proposalColumn) && m_proposalCards.size() == 4 &&
                      m_proposalLooks.size() == 4 &&
                      std::all_of(m_proposalCards.cbegin(), m_proposalCards.cend(), [](const QPointer<QWidget> &c) { return !c.isNull(); });
    if (!kept) {
        if (scroll)
            refillScrolledColumn(scroll, buildProposals());
        else
            kit::setContent(m_rightBodyHolder, buildRightBody());
        return;
    }
    const QList<ProposalLook> looks = proposalLooks();
    bool replaced = false;
    for (int i = 0; i < 4; ++i) {
        const ProposalLook &now = looks.at(i);
        const ProposalLook &was = m_proposalLooks.at(i);
        if (!now.sameButText(was)) {
            m_proposalCards[i] = buildProposalCard(i, now); // the old card goes with the old column
            replaced = true;
        } else if (now.text != was.text) {
            if (auto *desc = m_proposalCards.at(i)->findChild<QLabel *>(m_proposalCards.at(i)->objectName() + QStringLiteral("Text")))
                desc->setText(now.text);
        }
    }
    m_proposalLooks = looks;
    if (!replaced)
        return;
    // The kept cards move into a new column with the new ones, set where the old one was.
    QList<QWidget *> cards;
    for (const QPointer<QWidget> &c : std::as_const(m_proposalCards))
        cards << c.data();
    QWidget *col = kit::column(cards, 12);
    col->layout()->setContentsMargins(14, 14, 14, 14);
    m_proposalColumn = col;
    refillScrolledColumn(scroll, col);
}

QList<MakeDesk::ProposalLook> MakeDesk::proposalLooks() const
{
    const QList<MakeMaterial> videos = pickedVideos();
    const QList<MakeMaterial> photos = pickedPhotos();
    const QList<MakeCat> cats = pickedCats();
    const bool idle = m_s.making.isEmpty();
    QList<std::pair<qint64, QString>> chips;
    if (cats.size() >= 2)
        for (const MakeCat &c : cats)
            chips.append({c.id, c.name});

    ProposalLook video{videoProposalText(int(videos.size()), videoDaysOf(videos)), thumbsOf(videos), {}, {},
                       idle && videos.size() >= 2, m_s.making == QLatin1String("video")};
    ProposalLook note{noteProposalText(int(photos.size()), int(videos.size())), thumbsOf(photos.isEmpty() ? videos : photos), {}, {},
                      idle && !(photos.isEmpty() && videos.isEmpty()), m_s.making == QLatin1String("note")};

    const std::optional<qint64> posterCat = posterChoice();
    QStringList posterThumb;
    for (const MakeMaterial &m : photos)
        if (!posterCat || m.shows(*posterCat)) {
            posterThumb << m.thumb;
            break;
        }
    ProposalLook poster{posterProposalText(cats), posterThumb, chips, posterCat, idle && posterCat.has_value(), false};

    const std::optional<qint64> growthCat = growthChoice();
    const QList<MakeMaterial> growthMats = materialsOf(growthCat);
    ProposalLook growth{growthProposalText(cats, growthCat, int(growthMats.size())), thumbsOf(growthMats), chips, growthCat,
                        idle && growthCat.has_value(), false};
    // The button's look follows whether it can be pressed and whether it runs, not the rest.
    video.pressable = video.pressable && !video.running;
    note.pressable = note.pressable && !note.running;
    return {video, note, poster, growth};
}

QWidget *MakeDesk::buildProposalCard(int card, const ProposalLook &look)
{
    QPointer<MakeDesk> self(this);
    switch (card) {
    case 0:
        return buildProposal(QStringLiteral("makeVideo"), 0xe02c, QStringLiteral("20 秒日常短片"), nullptr, look.text, nullptr,
                             look.thumbs, look.pressable, look.running, [self] {
                                 if (self)
                                     async::detach(self->makeVideo());
                             });
    case 1:
        return buildProposal(QStringLiteral("makeNote"), 0xe410, QStringLiteral("小红书图文"), nullptr, look.text, nullptr, look.thumbs,
                             look.pressable, look.running, [self] {
                                 if (self)
                                     async::detach(self->makeNote());
                             });
    case 2:
        return buildProposal(QStringLiteral("makePoster"), 0xe3f4, QStringLiteral("介绍海报"), nullptr, look.text,
                             buildCatPicker(QStringLiteral("makePoster"), look,
                                            [self](qint64 id) {
                                                if (self)
                                                    self->choosePosterCat(id);
                                            }),
                             look.thumbs, look.pressable, look.running, [self] {
                                 if (self)
                                     async::detach(self->makePoster());
                             });
    default: {
        QWidget *drafts = link(QStringLiteral("草稿 ›"), AT::textMut, QStringLiteral("makeDrafts"), [self] {
            if (self)
                async::detach(self->openGrowthDrafts());
        });
        return buildProposal(QStringLiteral("makeGrowth"), 0xe922, QStringLiteral("成长视频"), drafts, look.text,
                             buildCatPicker(QStringLiteral("makeGrowth"), look,
                                            [self](qint64 id) {
                                                if (self)
                                                    self->chooseGrowthCat(id);
                                            }),
                             look.thumbs, look.pressable, look.running, [self] {
                                 if (self)
                                     self->makeGrowth();
                             });
    }
    }
}

QWidget *MakeDesk::buildProposals()
{
    m_proposalLooks = proposalLooks();
    m_proposalCards.clear();
    QList<QWidget *> cards;
    for (int i = 0; i < 4; ++i) {
        cards << buildProposalCard(i, m_proposalLooks.at(i));
        m_proposalCards << cards.last();
    }
    QWidget *col = kit::column(cards, 12);
    col->layout()->setContentsMargins(14, 14, 14, 14);
    m_proposalColumn = col;
    return col;
}
