/*
 * Shows one pet at a time as a profile card and moves through the pets by timer or by tapped
 * buttons. inputsChanged reads the settings and keeps the current index within the pets; buildTree
 * picks the grey, the filled or the empty body and adds the notes beneath. The index and the
 * unfolded flag are the shared state: tick, step and tapped change them and then refresh, so that
 * the card is built anew. syncTimer gives autoplay a full new period after a change of settings,
 * hover, running state or a step by hand.
 */
#include "desktop/features/storefront/pets/pc_cat_introduce.h"

#include "desktop/features/storefront/pc_centred_box.h"
#include "desktop/features/storefront/pc_module_header.h"
#include "desktop/features/storefront/pc_module_shell.h"
#include "desktop/features/storefront/pc_module_state.h"
#include "desktop/features/storefront/pc_photo_marks.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/pets/pc_pet_motion.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/pets/pet_settings.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QTimer>

#include <cmath>

namespace pc {

namespace intro_impl {

// A note's value: empty when absent or false, else the phone's text of it, trimmed.
QString noteText(const ojson::Map &note, const QString &key)
{
    const ojson::Value v = note.value(key);
    if (v.isNull() || (v.isBool() && !v.toBool()))
        return {};
    return text::trim(storefront::_jsString(v));
}

// Makes a node tappable. The tag is what tapped() compares, and hugging the child keeps the region
// from spreading over the rest of its row.
NodeP tapRegion(NodeP child, const QString &tag)
{
    NodeP b = box(std::move(child));
    b->hug = true;
    b->hitRegion = true;
    b->tag = tag;
    return b;
}

} // namespace intro_impl

PcCatIntroduce::PcCatIntroduce(QObject *parent) : PcLiveModule(parent)
{
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &PcCatIntroduce::tick);
}

PcCatIntroduce::~PcCatIntroduce() = default;

bool PcCatIntroduce::timerActive() const
{
    return m_timer->isActive();
}

int PcCatIntroduce::readMaxLines(const ojson::Value &v)
{
    const std::optional<double> n = storefront::toReal(v);
    // No number can be made of it, or it is NaN, which neither the clamp nor the cast to int could
    // handle.
    if (!n || std::isnan(*n))
        return 3;
    // Clamped while still a double, so a huge value is cut to 10 before the cast instead of
    // overflowing int. 0 gives 1 and 25 gives 10.
    return int(std::clamp<double>(storefront::jsRoundReal(*n), 1, 10));
}

int PcCatIntroduce::estimateLines(const QString &text, qreal width)
{
    // The text is 12 px in size and the body has 2 px of padding at each side, hence the 4. A 343
    // wide card holds 339 / 12 * 1.05, about 29.7 full-width characters. The floor of 8 keeps the
    // divisor positive on very narrow widths.
    const qreal perLine = std::max<qreal>(8, (width - 4) / 12 * 1.05);
    int lines = 0;
    for (const QStringView para : QStringView(text).split(u'\n')) {
        qreal w = 0;
        // Characters beyond ASCII count as full width, ASCII ones as half.
        for (const QChar c : para)
            w += c.unicode() > 127 ? 1 : 0.5;
        // Each paragraph starts on a line of its own and an empty one still takes a line. 60
        // Chinese characters on a 343 wide card come to 60 / 29.7 = 2.02, so 3 lines.
        lines += std::max(1, int(std::ceil(w / perLine)));
    }
    return lines;
}

QString PcCatIntroduce::pad(int n)
{
    return n >= 0 && n < 10 ? u"0"_qs + QString::number(n) : QString::number(n);
}

void PcCatIntroduce::inputsChanged()
{
    using namespace storefront;
    const ojson::Map &mod = module();
    const ojson::Map object = pcObjectOf(mod);
    m_remote = isRemoteLoadMode(object);
    m_pets = m_remote ? std::vector<NormalizedPet>{} : pcListPets(mod);
    m_fields = resolveModuleFields(mod);
    m_motion = resolveModuleMotion(mod);
    const ojson::Value facts = object.value(QStringLiteral("showFacts"));
    // Only a real boolean true turns the facts on; a number or a text such as "true" doesn't.
    m_showFacts = facts.isBool() && facts.toBool();
    m_maxLines = readMaxLines(object.value(QStringLiteral("introMaxLines")));
    m_actionText = resolveCardActionText(mod, toText(mod.value(QStringLiteral("key"))));
    // Filled afresh on every change, otherwise the notes would pile up.
    m_notes.clear();
    const ojson::Value bread = object.value(QStringLiteral("breadList"));
    if (bread.isList())
        for (const ojson::Value &item : bread.toList()) {
            if (!item.isMap())
                continue;
            const ojson::Map m = item.toMap();
            Note n{toText(m.value(QStringLiteral("icon"))), intro_impl::noteText(m, QStringLiteral("title")),
                   intro_impl::noteText(m, QStringLiteral("description"))};
            // An icon alone makes no note. notesBlock() relies on this: each note it draws has a
            // title or a description.
            if (!n.title.isEmpty() || !n.description.isEmpty())
                m_notes.push_back(std::move(n));
        }
    // Keeps the index usable by card() after pets were removed: at index 4 with three pets left it
    // becomes 2. The inner max keeps the upper bound at 0 for an empty list, as std::clamp needs
    // low not above high.
    m_index = std::clamp(m_index, 0, std::max(0, petCount() - 1));
    syncTimer();
}

// In remote mode the pets are empty, so the count alone keeps autoplay off there.
bool PcCatIntroduce::autoplayOn() const
{
    return m_motion.autoplay && petCount() >= 2 && !(m_hovering && m_motion.pauseOnTouch);
}

void PcCatIntroduce::syncTimer()
{
    // Stopped in every case, so a timer that may go on begins a full new period. `m_period` stays
    // 0 whenever autoplay rests.
    m_timer->stop();
    m_period = 0;
    if (!running() || !autoplayOn())
        return;
    m_period = pcAutoplayPeriod(m_motion);
    // `m_period` keeps the plain period for timerPeriod(); only the timer itself gets the scaled
    // one.
    m_timer->start(scaled(m_period));
}

void PcCatIntroduce::tick()
{
    // With fewer than two pets there is nothing to move to, and with none the remainder below
    // would divide by zero.
    if (petCount() < 2) {
        m_timer->stop();
        m_period = 0;
        return;
    }
    // Wraps from the last cat to the first and runs on.
    m_index = (m_index + 1) % petCount();
    // Each pet starts with its introduction folded, whatever the one before it showed.
    m_expanded = false;
    // The timer repeats by itself, so the period needs no restart here.
    refresh();
}

void PcCatIntroduce::step(int delta)
{
    const int next = m_index + delta;
    // Unlike autoplay, stepping by hand doesn't wrap. A step past either end changes nothing and
    // leaves the running period alone.
    if (next < 0 || next >= petCount())
        return;
    m_index = next;
    m_expanded = false;
    refresh();
    // Restarts the period, so the pet just chosen isn't replaced after only the rest of the old
    // one.
    syncTimer();
}

void PcCatIntroduce::hoverChanged(const std::optional<QPointF> &at)
{
    // Only the filled card carries this tag, so resting on the stepper, the notes or the grey body
    // doesn't pause anything.
    const Node *c = root() ? find(*root(), QStringLiteral("intro-card")) : nullptr;
    const bool inside = at && c && c->rect.contains(*at);
    if (inside == m_hovering)
        return;
    // Set before the timer is synced, because autoplayOn() reads it. On leaving the card a full
    // period starts, not what was left of it.
    m_hovering = inside;
    refresh();
    syncTimer();
}

bool PcCatIntroduce::tapped(const QString &tag, const Node &, const QPointF &)
{
    if (tag == u"intro-prev" || tag == u"intro-next") {
        // The splash goes first, while the button still has its tag: on reaching the last pet
        // "intro-next" is built without one.
        splash(tag);
        step(tag == u"intro-prev" ? -1 : 1);
        return true;
    }
    if (tag == u"intro-more") {
        splash(tag);
        m_expanded = !m_expanded;
        refresh();
        return true;
    }
    return false;
}

void PcCatIntroduce::runningChanged()
{
    syncTimer();
}

bool PcCatIntroduce::ageGateOpen(const storefront::NormalizedPet &pet) const
{
    const ojson::Value v = pet.isShowAge;
    // Only false or the number 0 hides the age. An absent value or a text, even "0", leaves it to
    // the module's own age setting.
    const bool off = (v.isBool() && !v.toBool()) || (v.isNumber() && v.toDouble() == 0);
    return m_fields.age && !off;
}

NodeP PcCatIntroduce::buildTree(const ojson::Map &mod, const PcScope &scope, qreal width)
{
    // The 75 is the photo's height in percent of its width, the same as the 0.75 in card() and
    // remote().
    PcModuleShellParams params = pcPetShellParams(mod, petCount(), u"profile"_qs, qint64(75), qint64(216));
    params.status = loadStatus();
    return pcPetShell(params, scope, [this, params](const PcScope &inner, std::optional<qreal> w) {
        const qreal bodyW = w.value_or(343);
        std::vector<NodeP> parts;
        if (m_remote) {
            parts.push_back(remote(inner, bodyW));
        } else if (!m_pets.empty()) {
            parts.push_back(card(inner, bodyW));
            if (petCount() >= 2) {
                parts.push_back(gapNode(0, 6));
                parts.push_back(stepper(inner));
            }
        } else {
            PcModuleStateParams s = pcPetEmptyState(params, u"还没有可展示的宠物"_qs, u"在下方「添加一项」里选择宠物,或把加载模式改成远程按分类展示。"_qs, u"去选择宠物"_qs);
            NodeP empty = pcModuleState(s, inner, bodyW);
            empty->tag = QStringLiteral("intro-empty");
            parts.push_back(empty);
        }
        // Outside the choice above, so the notes follow every kind of body.
        if (!m_notes.empty()) {
            parts.push_back(gapNode(0, 16));
            parts.push_back(notesBlock(inner));
        }
        return column(parts, 0, Align::Stretch);
    }, width);
}

NodeP PcCatIntroduce::card(const PcScope &scope, qreal width) const
{
    // Needs at least one pet: buildTree calls this only then, and inputsChanged has clamped the
    // index.
    const storefront::NormalizedPet &pet = m_pets[size_t(m_index)];
    NodeP photo = pet.thumb.isEmpty() ? box() : picture(pet.thumb);
    photo->height = width * 0.75;
    photo->fill = scope.tokens.track;
    photo->radius = 6;
    photo->clip = true;
    photo->tag = QStringLiteral("photo");

    NodeP name = textNode(pet.name.isEmpty() ? QStringLiteral("未命名") : pet.name,
                          pcSerifStyle(scope.palette.ink, 15, std::nullopt, 0, 700), 1, false);
    name->flex = 1;
    name->tag = QStringLiteral("name");
    std::vector<NodeP> idParts{name};
    if (m_fields.status && !pet.categoryText.isEmpty()) {
        NodeP cat = textNode(pet.categoryText, pcSansStyle(scope.palette.muted, 11), 1, false);
        cat->tag = QStringLiteral("category");
        idParts.push_back(gapNode(10, 0));
        idParts.push_back(cat);
    }
    std::vector<NodeP> text{row(idParts, 0, Align::Baseline)};
    const QStringList meta = pcMetaParts(pet, m_fields);
    if (!meta.isEmpty()) {
        NodeP line = pcMetaLine(meta, scope);
        line->tag = QStringLiteral("meta");
        text.push_back(gapNode(0, 4));
        text.push_back(line);
    }
    if (!pet.introduce.isEmpty()) {
        // Unfolded, the limit is passed as 0, meaning no limit.
        NodeP intro = textNode(pet.introduce, pcSansStyle(scope.palette.muted, 12, 1.75), m_expanded ? 0 : m_maxLines);
        intro->tag = QStringLiteral("introduce");
        text.push_back(gapNode(0, 10));
        text.push_back(intro);
        // Measured against the folded limit even when unfolded, otherwise the label to fold it
        // again would vanish. With a limit of 3, an estimate of 3 lines gets no label and 4 gets
        // one. The estimate only decides on this label; it doesn't cut the text.
        if (estimateLines(pet.introduce, width) > m_maxLines) {
            NodeP label = textNode(m_expanded ? QStringLiteral("收起") : QStringLiteral("展开"),
                                   pcSansStyle(scope.palette.accent, 12, 1.4), 1, false);
            label->tag = QStringLiteral("more-label");
            NodeP more = column({label}, 0, Align::Start);
            more->height = 24;
            more->main = Align::Center;
            NodeP hit = intro_impl::tapRegion(more, QStringLiteral("intro-more"));
            text.push_back(row({hit}, 0, Align::Start));
        }
    }
    // Null when there is nothing to show. Whether it is there also sets the space above the entry
    // row.
    NodeP facts = factsRow(pet, scope);
    if (facts)
        text.push_back(facts);
    if (NodeP enter = enterRow(bool(facts), scope))
        text.push_back(enter);
    NodeP body = column(text, 0, Align::Stretch);
    body->padding = QMarginsF(2, 0, 2, 0);
    NodeP c = column({photo, gapNode(0, 14), body}, 0, Align::Stretch);
    c->tag = QStringLiteral("intro-card");
    return c;
}

NodeP PcCatIntroduce::factsRow(const storefront::NormalizedPet &pet, const PcScope &scope) const
{
    if (!m_showFacts)
        return nullptr;
    std::vector<std::pair<QString, QString>> facts;
    // The birthday gives the age away, so it obeys the same gate; the level isn't bound to it.
    if (ageGateOpen(pet) && !pet.birthdayText.isEmpty())
        facts.push_back({QStringLiteral("出生日期"), pet.birthdayText});
    if (!pet.levelText.isEmpty())
        facts.push_back({QStringLiteral("定级"), pet.levelText});
    if (facts.empty())
        return nullptr;
    std::vector<NodeP> cols;
    for (size_t i = 0; i < facts.size(); ++i) {
        NodeP label = textNode(facts[i].first, pcSansStyle(scope.tokens.faint, 10, 1.4, 0, 400), 1, false);
        NodeP value = textNode(facts[i].second, pcSansStyle(scope.palette.ink, 13, 1.4, 0, 400), 1, false);
        value->tag = QStringLiteral("fact-value");
        NodeP col = column({label, gapNode(0, 4), value}, 0, Align::Stretch);
        col->tag = QStringLiteral("fact");
        // The first fact has no rule before it. A later one comes with a 1 px rule and 12 px of
        // space, and all take an equal flex share of the row.
        if (i == 0) {
            col->flex = 1;
            cols.push_back(col);
            continue;
        }
        NodeP rule = box();
        rule->width = 1;
        rule->fill = scope.palette.line;
        NodeP inset = row({rule, gapNode(12, 0), col}, 0, Align::Stretch);
        col->flex = 1;
        inset->flex = 1;
        cols.push_back(inset);
    }
    NodeP r = row(cols, 0, Align::Stretch);
    r->padding = QMarginsF(0, 12, 0, 12);
    r->margin = QMarginsF(0, 14, 0, 0);
    r->tag = QStringLiteral("intro-facts");
    return r;
}

NodeP PcCatIntroduce::enterRow(bool afterFacts, const PcScope &scope) const
{
    if (m_actionText.isEmpty())
        return nullptr;
    NodeP label = textNode(m_actionText, pcSansStyle(scope.palette.ink, 13, 1.4), 1, false);
    label->flex = 1;
    label->tag = QStringLiteral("enter-text");
    NodeP r = row({label, pcChevron(12, scope.palette.accent)}, 0, Align::Center);
    r->minHeight = 44;
    // The facts row already ends with 12 px of padding, so little is added after it; without it
    // the full 12 is needed here.
    r->margin = QMarginsF(0, afterFacts ? 2 : 12, 0, 0);
    r->tag = QStringLiteral("intro-enter");
    return r;
}

NodeP PcCatIntroduce::stepButton(const QString &glyph, bool enabled, const QString &tag, const PcScope &scope) const
{
    NodeP g = textNode(glyph, pcSansStyle(scope.palette.ink, 20, 1.0, 0, 300), 1, false);
    NodeP b = pcCentredBox(g, 44, 44);
    // At an end the button is only dimmed: it gets neither a tag nor a hit region, so it can't be
    // tapped, but it keeps its 44 px and the counter doesn't shift.
    if (!enabled) {
        b->opacity = 0.35;
        return b;
    }
    return intro_impl::tapRegion(b, tag);
}

NodeP PcCatIntroduce::stepper(const PcScope &scope) const
{
    // The index counts from 0 and the display from 1: the first of twelve reads "01 / 12".
    NodeP current = textNode(pad(m_index + 1), pcSerifStyle(scope.palette.ink, 13, 1.0), 1, false);
    current->tag = QStringLiteral("step-current");
    NodeP sep = textNode(QStringLiteral("/"), pcSansStyle(scope.tokens.faint, 11, 1.0), 1, false);
    NodeP total = textNode(pad(petCount()), pcSansStyle(scope.palette.muted, 12, 1.0, 0.5), 1, false);
    total->tag = QStringLiteral("step-count");
    NodeP counter = row({current, gapNode(4, 0), sep, gapNode(4, 0), total}, 0, Align::Baseline);
    counter->padding = QMarginsF(4, 0, 4, 0);
    NodeP r = row({filler(), stepButton(QStringLiteral("‹"), m_index > 0, QStringLiteral("intro-prev"), scope),
                   counter, stepButton(QStringLiteral("›"), m_index < petCount() - 1, QStringLiteral("intro-next"), scope), filler()},
                  0, Align::Center);
    r->tag = QStringLiteral("intro-stepper");
    return r;
}

NodeP PcCatIntroduce::notesBlock(const PcScope &scope) const
{
    std::vector<NodeP> parts{textNode(QStringLiteral("模块说明"), pcSansStyle(scope.palette.ink, 12, std::nullopt, 0, 500))};
    for (const Note &n : m_notes) {
        std::vector<NodeP> cells;
        if (!n.icon.isEmpty()) {
            NodeP icon = picture(n.icon);
            icon->contain = true;
            icon->width = 18;
            icon->height = 18;
            icon->margin = QMarginsF(0, 2, 8, 0);
            cells.push_back(icon);
        }
        std::vector<NodeP> texts;
        if (!n.title.isEmpty())
            texts.push_back(textNode(n.title, pcSansStyle(scope.palette.ink, 13, 1.5, 0, 500)));
        if (!n.description.isEmpty()) {
            // The gap belongs between the two texts, so a note without a title doesn't start with
            // it.
            if (!texts.empty())
                texts.push_back(gapNode(0, 3));
            texts.push_back(textNode(n.description, pcSansStyle(scope.palette.muted, 12, 1.7, 0, 400)));
        }
        NodeP col = column(texts, 0, Align::Stretch);
        col->flex = 1;
        cells.push_back(col);
        NodeP r = row(cells, 0, Align::Start);
        r->padding = QMarginsF(0, 10, 0, 10);
        r->tag = QStringLiteral("note");
        parts.push_back(r);
    }
    NodeP col = column(parts, 0, Align::Stretch);
    col->tag = QStringLiteral("intro-notes");
    return col;
}

NodeP PcCatIntroduce::remote(const PcScope &scope, qreal width) const
{
    // Takes off the 2 px of padding at each side, as `bars` sets below. A 343 wide body leaves
    // 339, and the shorter last bar is 62 % of that, about 210.
    const qreal inner = width - 4;
    NodeP enter = row({pcSkeletonBar(scope, 64, 12, 4)}, 0, Align::Center);
    enter->minHeight = 44;
    enter->margin = QMarginsF(0, 12, 0, 0);
    NodeP bars = column({pcSkeletonBar(scope, 88, 16, 4), gapNode(0, 10), pcSkeletonBar(scope, 146, 11, 4), gapNode(0, 12),
                         pcSkeletonBar(scope, inner, 11, 4), gapNode(0, 8), pcSkeletonBar(scope, inner * 0.62, 11, 4), enter},
                        0, Align::Start);
    bars->padding = QMarginsF(2, 0, 2, 0);
    NodeP block = column({pcSkeletonBar(scope, std::nullopt, width * 0.75, 6), gapNode(0, 14), bars}, 0, Align::Stretch);
    block->tag = QStringLiteral("intro-remote");
    NodeP note = textNode(QStringLiteral("远程分类 · 买家打开时才按分类载入猫咪,这里先用灰块示意"), pcSansStyle(scope.palette.muted, 11, 1.5), 1, false);
    note->tag = QStringLiteral("remote-note");
    return column({block, gapNode(0, 14), note}, 0, Align::Stretch);
}

} // namespace pc
