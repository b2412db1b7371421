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

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMultiHash>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace makedesk;

namespace {

QStringList thumbsOf(const QList<MakeMaterial> &mats)
{
    QStringList out;
    // At most the first four pictures: six materials give four thumbnails, two give two.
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
    // Null when nothing is picked; redrawRightHeader reads it to know whether the header now on
    // screen has a tag.
    m_pickedTag = tag;
    return panelHeader(QStringLiteral("能做什么"), tag, Glyph::sparkle);
}

void MakeDesk::redrawRightHeader()
{
    const bool tagged = !m_s.picked.isEmpty();
    if (!tagged && !m_pickedTag)
        return;
    // Going from 3 to 4 picks changes only the label's text. The tag must still sit in the current
    // header, since one in a header already taken away would take the text unseen.
    if (tagged && m_pickedTag && m_rightHeaderHolder && m_rightHeaderHolder->isAncestorOf(m_pickedTag)) {
        if (auto *label = m_pickedTag->findChild<QLabel *>()) {
            label->setText(QStringLiteral("已勾 ") + QString::number(m_s.picked.size()) + QStringLiteral(" 个"));
            return;
        }
    }
    kit::setContent(m_rightHeaderHolder, buildRightHeader());
}

namespace {

// Card numbers run from 0 to 3 in the order video, note, poster, growth, and card must stay in
// that range. The icons, the titles, the looks and the stored cards use the same order, so a
// reorder has to touch them together.
const QString &cardKey(int card)
{
    static const QString keys[4] = {QStringLiteral("makeVideo"), QStringLiteral("makeNote"), QStringLiteral("makePoster"),
                                    QStringLiteral("makeGrowth")};
    return keys[card];
}

NetImg *thumbImg(const QString &url)
{
    NetImg::Settings s;
    s.url = url;
    s.width = 40;
    s.height = 52;
    s.radius = 6;
    auto *img = new NetImg(s);
    img->setProperty("thumb", url);
    return img;
}

// Puts `part` (none: nothing) where `slot` was in `parts`, at `at` when there was none.
void swapPart(QBoxLayout *parts, QPointer<QWidget> &slot, QWidget *part, int at)
{
    if (slot) {
        // The place is read before the old part is retired, so the new one takes over its
        // position; the at passed in counts only when the slot was empty.
        at = parts->indexOf(slot.data());
        kit::retire(slot);
    }
    slot = part;
    if (!part)
        return;
    parts->insertWidget(at, part);
    // A child added to a parent that is already visible stays hidden until it is shown.
    part->show();
}

} // namespace

QWidget *MakeDesk::buildCatChip(int card, qint64 id, const QString &name, bool chosen)
{
    QPointer<MakeDesk> self(this);
    auto *chip = new ChipW(name, chosen, [self, card, id] {
        if (!self)
            return;
        if (card == 2)
            self->choosePosterCat(id);
        else
            self->chooseGrowthCat(id);
    });
    chip->setObjectName(cardKey(card) + QStringLiteral("CatChip"));
    // The id, name and mark are what refillCatPicker compares to decide whether this chip can
    // stay.
    chip->setProperty("cat", id);
    chip->setProperty("catName", name);
    chip->setProperty("chosen", chosen);
    return chip;
}

QWidget *MakeDesk::buildCatPicker(int card, const ProposalLook &look)
{
    if (look.cats.isEmpty())
        return nullptr;
    auto *w = new QWidget;
    auto *flow = new FlowLayout(w, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const auto &[id, name] : look.cats)
        flow->addWidget(buildCatChip(card, id, name, look.chosen == id));
    return w;
}

void MakeDesk::refillCatPicker(int card, QWidget *picker, const ProposalLook &look)
{
    // A chip whose cat, name and mark stay keeps its widget; the others are made again.
    QLayout *flow = picker->layout();
    QList<QWidget *> had;
    // Taking an item out of the layout and deleting it leaves its widget alive as a child of the
    // picker, so the chips can be put back in the new order.
    while (QLayoutItem *item = flow->takeAt(0)) {
        if (item->widget())
            had << item->widget();
        delete item;
    }
    for (const auto &[id, name] : look.cats) {
        const bool chosen = look.chosen == id;
        // When the choice moves from cat 7 to cat 9, those two chips fail the match and are made
        // again, while an unchanged chip for cat 4 is kept. The init captures give the lambda
        // plain copies of the structured bindings.
        const auto it = std::find_if(had.begin(), had.end(), [&, id = id, name = name](QWidget *c) {
            return c->property("cat").toLongLong() == id && c->property("catName").toString() == name &&
                   c->property("chosen").toBool() == chosen;
        });
        QWidget *chip = nullptr;
        if (it != had.end()) {
            chip = *it;
            // A chip put back leaves the list, so it is not used twice and what remains at the end
            // is what has to go.
            had.erase(it);
        } else {
            chip = buildCatChip(card, id, name, chosen);
        }
        flow->addWidget(chip);
        chip->show();
    }
    for (QWidget *gone : std::as_const(had))
        kit::retire(gone);
}

QWidget *MakeDesk::buildThumbs(int card, const QStringList &thumbs)
{
    if (thumbs.isEmpty())
        return nullptr;
    auto *row = new QWidget;
    row->setObjectName(cardKey(card) + QStringLiteral("Thumbs"));
    row->setProperty("thumbs", thumbs);
    auto *rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(6);
    for (const QString &u : thumbs)
        rl->addWidget(thumbImg(u));
    rl->addStretch(1);
    return row;
}

void MakeDesk::refillThumbs(QWidget *row, const QStringList &thumbs)
{
    // The pictures that stay keep their widgets, loaded or on their way; the others go.
    auto *rl = static_cast<QHBoxLayout *>(row->layout());
    // A multi-hash, because two materials may have the same thumbnail url and each then needs a
    // widget of its own.
    QMultiHash<QString, NetImg *> had;
    while (QLayoutItem *item = rl->takeAt(0)) {
        // The trailing stretch has no widget, so the cast gives null and only the item goes; that
        // is why a stretch is added again below.
        if (auto *img = qobject_cast<NetImg *>(item->widget()))
            had.insert(img->property("thumb").toString(), img);
        delete item;
    }
    for (const QString &u : thumbs) {
        NetImg *img = nullptr;
        if (const auto it = had.find(u); it != had.end()) {
            img = it.value();
            had.erase(it);
        } else {
            img = thumbImg(u);
        }
        rl->addWidget(img);
        img->show();
    }
    rl->addStretch(1);
    for (NetImg *gone : std::as_const(had))
        kit::retire(gone);
    row->setProperty("thumbs", thumbs);
}

QWidget *MakeDesk::buildMakeButton(int card, const ProposalLook &look)
{
    QPointer<MakeDesk> self(this);
    std::function<void()> action;
    // A button that cannot be pressed gets no action at all. The action and the look are fixed
    // when the button is made, so bringProposalUpTo replaces the button when pressable or running
    // changes.
    if (look.pressable)
        action = [self, card] {
            if (!self)
                return;
            switch (card) {
            case 0:
                async::detach(self->makeVideo());
                break;
            case 1:
                async::detach(self->makeNote());
                break;
            case 2:
                async::detach(self->makePoster());
                break;
            default:
                self->makeGrowth();
            }
        };
    auto *button = new Clickable(
        primaryButton(look.running ? QStringLiteral("正在做…") : QStringLiteral("就做这个"), look.pressable, true), std::move(action));
    button->setObjectName(cardKey(card) + QStringLiteral("Make"));
    button->setProperty("pressable", look.pressable);
    return button;
}

MakeDesk::ProposalCard MakeDesk::buildProposalCard(int card, const ProposalLook &look)
{
    static const char32_t icons[4] = {0xe02c, 0xe410, 0xe3f4, 0xe922};
    static const QString titles[4] = {QStringLiteral("20 秒日常短片"), QStringLiteral("小红书图文"), QStringLiteral("介绍海报"),
                                      QStringLiteral("成长视频")};
    const QString &key = cardKey(card);
    auto *head = new QWidget;
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(8);
    QLabel *glyph = kit::text(Glyphs::text(icons[card]), 16, 400, AT::accent);
    glyph->setFont(Glyphs::font(16));
    hl->addWidget(glyph);
    QLabel *t = kit::text(titles[card], 14, 600, AT::text);
    t->setTextFormat(Qt::PlainText);
    hl->addWidget(t, 1);
    if (card == 3) {
        QPointer<MakeDesk> self(this);
        hl->addWidget(link(QStringLiteral("草稿 ›"), AT::textMut, QStringLiteral("makeDrafts"), [self] {
            if (self)
                async::detach(self->openGrowthDrafts());
        }));
    }
    ProposalCard c;
    QLabel *desc = kit::text(look.text, 12, 400, AT::textBody);
    desc->setTextFormat(Qt::PlainText);
    desc->setWordWrap(true);
    desc->setObjectName(key + QStringLiteral("Text"));
    c.text = desc;
    c.picker = card >= 2 ? buildCatPicker(card, look) : nullptr;
    c.thumbs = buildThumbs(card, look.thumbs);
    c.button = buildMakeButton(card, look);
    // Head and text sit at 0 and 1, and the rest follow in this order; bringProposalUpTo relies on
    // it when it puts in a part that was not there.
    c.parts = kit::column({head, desc, c.picker, c.thumbs, c.button}, 10);
    auto *box = new kit::Box(c.parts, kit::BoxLook{AT::whiteA03, AT::hairline, 16, 1}, QMargins(14, 14, 14, 14));
    box->setObjectName(key);
    c.box = box;
    return c;
}

bool MakeDesk::bringProposalUpTo(int card, const ProposalLook &now)
{
    ProposalCard &c = m_proposalCards[card];
    // was is what the card shows now, so the caller must store the new looks only after the cards
    // have been brought up to date.
    const ProposalLook &was = m_proposalLooks.at(card);
    auto *parts = static_cast<QBoxLayout *>(c.parts->layout());
    bool swapped = false;
    if (now.text != was.text)
        c.text->setText(now.text);
    // The parts in order: head, text, the cat picker, the thumbnails, the button.
    if (now.cats != was.cats || now.chosen != was.chosen) {
        // With cats before and after, the picker is refilled and unchanged chips stay. If the
        // chips appear or disappear, the whole picker is swapped, at 2, just below the text.
        if (c.picker && !now.cats.isEmpty())
            refillCatPicker(card, c.picker, now);
        else
            swapPart(parts, c.picker, card >= 2 ? buildCatPicker(card, now) : nullptr, 2);
        swapped = true;
    }
    if (now.thumbs != was.thumbs) {
        if (c.thumbs && !now.thumbs.isEmpty()) {
            refillThumbs(c.thumbs, now.thumbs);
        } else {
            // Below the picker when there is one: head 0, text 1, picker 2, thumbnails 3. Without
            // a picker they go to 2. This is why the picker is handled first.
            swapPart(parts, c.thumbs, buildThumbs(card, now.thumbs), c.picker ? 3 : 2);
        }
        swapped = true;
    }
    if (now.pressable != was.pressable || now.running != was.running) {
        swapPart(parts, c.button, buildMakeButton(card, now), parts->count());
        swapped = true;
    }
    return swapped;
}

QWidget *MakeDesk::buildRightBody()
{
    return scrolledColumn(QStringLiteral("makeRightScroll"), buildProposals());
}

void MakeDesk::redrawRightBody()
{
    auto *scroll = m_rightBodyHolder->findChild<QScrollArea *>(QStringLiteral("makeRightScroll"), Qt::FindDirectChildrenOnly);
    // Cards are updated in place only if all four are still alive in the scroll area on screen;
    // picker and thumbs may be null, the other parts may not.
    const bool kept = scroll && m_proposalColumn && scroll->isAncestorOf(m_proposalColumn) && m_proposalCards.size() == 4 &&
                      m_proposalLooks.size() == 4 && std::all_of(m_proposalCards.cbegin(), m_proposalCards.cend(), [](const ProposalCard &c) {
                          return c.box && c.parts && c.text && c.button;
                      });
    if (!kept) {
        if (scroll)
            refillScrolledColumn(scroll, buildProposals());
        else
            kit::setContent(m_rightBodyHolder, buildRightBody());
        return;
    }
    const QList<ProposalLook> looks = proposalLooks();
    bool swapped = false;
    // The call stands left of the || so that it runs for every card; the other way round, the
    // first swap would keep the cards after it from being updated.
    for (int i = 0; i < 4; ++i)
        swapped = bringProposalUpTo(i, looks.at(i)) || swapped;
    m_proposalLooks = looks;
    // A part put in lays out at once, as a column set anew would: a click or a look right
    // after the change finds it where it shows.
    if (swapped)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

QList<MakeDesk::ProposalLook> MakeDesk::proposalLooks() const
{
    const QList<MakeMaterial> videos = pickedVideos();
    const QList<MakeMaterial> photos = pickedPhotos();
    const QList<MakeCat> cats = pickedCats();
    // idle is false while a video or a note is being made, which disables all four buttons, not
    // just the running one.
    const bool idle = m_s.making.isEmpty();
    QList<std::pair<qint64, QString>> chips;
    // One cat needs no choice, so chips appear from two cats on.
    if (cats.size() >= 2)
        for (const MakeCat &c : cats)
            chips.append({c.id, c.name});

    ProposalLook video{videoProposalText(int(videos.size()), videoDaysOf(videos)), thumbsOf(videos), {}, {},
                       idle && videos.size() >= 2, m_s.making == QLatin1String("video")};
    // Photos lead: videos give the thumbnails only when no photo is picked. One photo or one video
    // is enough to make the button pressable.
    ProposalLook note{noteProposalText(int(photos.size()), int(videos.size())), thumbsOf(photos.isEmpty() ? videos : photos), {}, {},
                      idle && !(photos.isEmpty() && videos.isEmpty()), m_s.making == QLatin1String("note")};

    const std::optional<qint64> posterCat = posterChoice();
    // One thumbnail at most: the first photo that shows the chosen cat, or the first photo of all
    // while no cat is chosen.
    QStringList posterThumb;
    for (const MakeMaterial &m : photos)
        if (!posterCat || m.shows(*posterCat)) {
            posterThumb << m.thumb;
            break;
        }
    // running is fixed at false for poster and growth, as neither of them sets making.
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

QWidget *MakeDesk::buildProposals()
{
    // Looks and cards are filled together, so index i in one describes index i in the other;
    // redrawRightBody later compares new looks against these.
    m_proposalLooks = proposalLooks();
    m_proposalCards.clear();
    QList<QWidget *> cards;
    for (int i = 0; i < 4; ++i) {
        m_proposalCards << buildProposalCard(i, m_proposalLooks.at(i));
        cards << m_proposalCards.last().box.data();
    }
    QWidget *col = kit::column(cards, 12);
    col->layout()->setContentsMargins(14, 14, 14, 14);
    m_proposalColumn = col;
    return col;
}
