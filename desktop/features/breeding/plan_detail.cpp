/*
 * Builds the detail of one breeding plan: a card with both mates, the journey and the pregnancy
 * strip, and below it the timeline, the litter and the inbreeding figure. BreedingPlanDetail
 * checks the plan's id, loads the record through an AsyncBox and hands it to body(), which puts
 * the page together from the free functions above it. A change announced through RecordChanges
 * raises the box's refresh key, and the record is read again. The inbreeding block loads on its
 * own, so it needs no part of the plan but the two cats' ids. PlanDetailLower places it beside or
 * above the rest by width.
 */
#include "desktop/features/breeding/plan_detail.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/breeding_hooks.h"
#include "desktop/app/hooks/care_hooks.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/breeding/plan_requests.h"
#include "desktop/features/breeding/pregnancy_view.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/coi_look.h"
#include "desktop/kit/pieces/list_row.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/cat_tones.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/breeding/plan_analysis.h"
#include "shared/domain/breeding/plan_detail.h"
#include "shared/domain/cat/cat_display.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QPainterPath>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollArea>
#include <QtMath>
#include <QVBoxLayout>

#include <memory>

// The ink pictures live in the program's static library; their resources are registered on first use.
static void initInkArt()
{
    // The local static makes the registration run once, however many pictures call it. The
    // function stands outside the anonymous namespace because Q_INIT_RESOURCE doesn't work inside
    // one.
    static const bool done = [] {
        Q_INIT_RESOURCE(ink_art);
        return true;
    }();
    (void)done;
}

namespace {

// Amber leaves the switch and is returned at the end, which also gives a value outside the enum a
// colour. There is no default branch, so a compiler can warn when a new enumerator isn't handled.
QColor colorOf(DetailColor c)
{
    switch (c) {
    case DetailColor::emerald:
        return AT::emerald;
    case DetailColor::accent:
        return AT::accent;
    case DetailColor::rose:
        return AT::rose;
    case DetailColor::blue:
        return AT::blue;
    case DetailColor::amber:
        break;
    }
    return AT::amber;
}

// Record texts go through here as plain text: a cat's name that contains "<b>" is shown as typed,
// not read as markup by the label.
QLabel *line(const QString &text, qreal px, int weight, const QColor &color)
{
    QLabel *l = kit::text(text, px, weight, color);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// One line cut with an ellipsis at the width it is given; the whole text shows as its tool tip.
ElidedText *elided(const QString &text, qreal px, int weight, const QColor &color)
{
    auto *l = new ElidedText(text, px, weight, color);
    l->setToolTip(text);
    return l;
}

// Forwards to kit::column, so the blocks below can pass a braced list of widgets under a short
// name.
QWidget *column(const QList<QWidget *> &parts, int spacing)
{
    return kit::column(parts, spacing);
}

// One of the ink pictures of the breeding views, shown `width` units wide at the screen's density.
QLabel *inkPicture(const QString &path, int width)
{
    // Must come before the pixmap is loaded, or the resource path would not be found.
    initInkArt();
    auto *label = new QLabel;
    QPixmap pm(path);
    if (!pm.isNull()) {
        const qreal dpr = label->devicePixelRatioF();
        // Scales to physical pixels and then tags the pixmap with the density. At a ratio of 2, a
        // width of 150 gives 300 pixels that still take up 150 units, so the drawing stays sharp.
        // The height follows the picture's proportions.
        pm = pm.scaledToWidth(qRound(width * dpr), Qt::SmoothTransformation);
        pm.setDevicePixelRatio(dpr);
        label->setPixmap(pm);
    }
    // The width is fixed even if the picture could not be loaded, so the layout around it keeps
    // its shape.
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// The mist behind the plan's card: the ink wash, 420 units wide at the right edge at 40 %,
// clipped to the card's rounded corners, taking no clicks. It follows the card's size.
class InkMist : public QWidget {
public:
    InkMist(QWidget *card, qreal radius) : QWidget(card), m_radius(radius)
    {
        initInkArt();
        m_mist.load(QStringLiteral(":/assets/ink/mist.png"));
        setObjectName(QStringLiteral("planMist"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The mist is not in the card's layout, so nothing resizes it; it watches the card's own
        // events instead. The first geometry is set by hand, since a resize may not come until
        // later.
        card->installEventFilter(this);
        setGeometry(card->rect());
        // Goes to the bottom of the card's children, so the content is painted over it.
        lower();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(static_cast<QWidget *>(watched)->rect());
        // Returning false lets the card handle its resize as usual; the filter only listens.
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        // Also protects the division below, because a null image has a width of 0.
        if (m_mist.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.setClipPath(clip);
        p.setOpacity(0.4);
        const qreal w = 420;
        const qreal h = w * m_mist.height() / m_mist.width();
        // Anchored to the right edge at a fixed width. On a card 300 units wide the picture starts
        // at -120, so its left part falls outside and is cut off; it is never squeezed.
        p.drawImage(QRectF(width() - w, 0, w, h), m_mist);
    }

private:
    qreal m_radius;
    QImage m_mist;
};

// One dot of the journey rail with its ring.
class StageDot : public QWidget {
public:
    // 19 units hold the dot of 11 with 4 on each side, which puts its centre at 9.5.
    explicit StageDot(StageState state) : m_state(state) { setFixedSize(19, 19); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF dot(4, 4, 11, 11);
        // The current stage gets a soft halo: the dot's rectangle grown by 4 on each side is 0 to
        // 19, exactly the widget.
        if (m_state == StageState::current) {
            p.setPen(Qt::NoPen);
            p.setBrush(AT::accentSoft);
            p.drawEllipse(dot.adjusted(-4, -4, 4, 4));
        }
        // Only a finished stage is filled with the accent. The current one is hollow with an
        // accent ring of 2 units, and a pending one is hollow with a grey, thinner ring.
        const QColor fill = m_state == StageState::done ? AT::accent : AT::surface;
        const QColor ring = m_state == StageState::pending ? AT::zinc600 : AT::accent;
        p.setPen(QPen(ring, m_state == StageState::current ? 2.0 : 1.5));
        p.setBrush(fill);
        p.drawEllipse(dot);
    }

private:
    StageState m_state;
};

// The rail's line behind the dots.
class Rail : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(AT::whiteA10, 1));
        // The height of 9.5 is the centre of a StageDot placed at the top of the rail, so the
        // rail's layout must keep its top margin at 0. The dots are child widgets and are painted
        // after their parent, which leaves the line behind them.
        p.drawLine(QPointF(28, 9.5), QPointF(width() - 28, 9.5));
    }
};

// A timeline row's circle with the line that joins it to the next row.
class TimelineMark : public QWidget {
public:
    TimelineMark(QColor color) : m_color(std::move(color))
    {
        setFixedWidth(32);
        // Expands with the row, so the line drawn below the circle reaches the row's lower edge
        // whatever the height of the texts.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        auto *l = new QVBoxLayout(this);
        // Margins of 8 around an icon of 16 make up the width of 32 and centre the icon in the
        // circle painted below.
        l->setContentsMargins(8, 8, 8, 0);
        l->addWidget(Glyphs::label(Glyph::pets, 16, m_color), 0, Qt::AlignTop | Qt::AlignHCenter);
        l->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AT::whiteA10, 1));
        // Starts at the circle's lower edge, on its vertical axis, and runs to the bottom of the
        // widget.
        p.drawLine(QPointF(16, 32), QPointF(16, height()));
        p.setPen(Qt::NoPen);
        p.setBrush(kit::withAlpha(m_color, 0.10));
        p.drawEllipse(QRectF(0, 0, 32, 32));
    }

private:
    QColor m_color;
};

// A hairline filled by hand: one unit high and as wide as its layout makes it.
class Divider : public QWidget {
public:
    Divider() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), AT::whiteA05); }
};

// Builds one half of the pair. A registered cat shows its photo, name and breed and opens its own
// page when clicked; an absent one shows a sex symbol and fixed texts. Blue stands for the sire
// and rose for the dam throughout.
QWidget *mateBig(const std::optional<QJsonObject> &cat, bool sire)
{
    const QColor color = sire ? AT::blue : AT::rose;
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    QWidget *inner;
    if (cat) {
        NetImg::Settings s;
        s.url = mapStr(*cat, QStringLiteral("thumb"));
        s.width = 58;
        s.height = 58;
        // A radius of 29 is half of 58, which makes the photo a circle of the same size as the
        // symbol used for an absent cat.
        s.radius = 29;
        s.icon = Glyphs::text(Glyph::pets);
        inner = new NetImg(s);
    } else {
        auto *circle = new kit::Box(Glyphs::label(sire ? Glyph::male : Glyph::female, 22, color),
                                    kit::BoxLook{kit::withAlpha(color, 0.08), QColor(), 29, 0});
        circle->setFixedSize(58, 58);
        inner = circle;
    }
    auto *ring = new kit::Box(inner, kit::BoxLook{QColor(), kit::withAlpha(color, 0.5), 35, 2}, QMargins(4, 4, 4, 4));
    l->addWidget(ring, 0, Qt::AlignHCenter);
    l->addSpacing(8);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(4);
    nameRow->addStretch(1);
    nameRow->addWidget(Glyphs::label(sire ? Glyph::male : Glyph::female, 11, color));
    // The two fallbacks differ: "—" is a registered cat without a name, "未登记" means there is no
    // cat at all.
    const QString name = cat ? mapStr(*cat, QStringLiteral("name"), QStringLiteral("—")) : QStringLiteral("未登记");
    // Name and breed keep to one line: a long one is cut, never widening its half of the row.
    ElidedText *n = elided(name, 13, 600, AT::text);
    // Asks for its text's width, centred between the stretches, and shrinks below it when the half is narrower.
    n->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    n->setMinimumWidth(1);
    // The upper limit is the text's own width plus one unit, so the two stretches can centre it
    // with its symbol: a text 52 units wide may take 53. The minimum of 1 is what lets a long name
    // be cut.
    n->setMaximumWidth(qCeil(n->fontMetrics().horizontalAdvance(name)) + 1);
    n->setObjectName(sire ? QStringLiteral("sireName") : QStringLiteral("damName"));
    nameRow->addWidget(n);
    nameRow->addStretch(1);
    l->addLayout(nameRow);
    l->addSpacing(2);
    ElidedText *second = elided(cat ? mapStr(*cat, QStringLiteral("variety"), QStringLiteral("—"))
                                    : (sire ? QStringLiteral("种公") : QStringLiteral("种母")),
                                11, 400, AT::textDim);
    second->setAlignment(Qt::AlignHCenter);
    l->addWidget(second);
    // Without a cat there is no page to open, so the plain widget is returned and nothing reacts
    // to a click.
    if (!cat)
        return w;
    const qint64 id = mapInt(*cat, QStringLiteral("id"));
    // The id and name are copied into the handler, because the record passed in does not outlive
    // this call.
    auto *c = new Clickable(w, [id, name] { goCatById(id, name); });
    c->setObjectName(sire ? QStringLiteral("sireBlock") : QStringLiteral("damBlock"));
    return c;
}

// Returns null when the plan has no extras, and the caller then adds nothing, so no empty gap is
// left in the card.
QWidget *mateExtrasRow(const QJsonObject &plan)
{
    const QList<DetailChip> chips = mateExtras(plan);
    if (chips.isEmpty())
        return nullptr;
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("mateExtras"));
    auto *flow = new FlowLayout(w, 8, 8);
    w->setContentsMargins(20, 16, 20, 0);
    for (const DetailChip &chip : chips) {
        const QColor c = colorOf(chip.color);
        auto *inner = new QWidget;
        auto *il = new QHBoxLayout(inner);
        il->setContentsMargins(0, 0, 0, 0);
        il->setSpacing(5);
        il->addWidget(Glyphs::label(Glyph::pets, 11, c));
        QLabel *t = line(chip.text, 10, 500, AT::textBody);
        t->setObjectName(QStringLiteral("extraChip"));
        il->addWidget(t);
        flow->addWidget(new kit::Box(inner, kit::BoxLook{kit::withAlpha(c, 0.08), kit::withAlpha(c, 0.25), 12, 1},
                                     QMargins(10, 5, 10, 5)));
    }
    // The chips wrap like the buttons of the action bar, so the height is declared to follow the
    // width.
    QSizePolicy policy = w->sizePolicy();
    policy.setHeightForWidth(true);
    w->setSizePolicy(policy);
    return w;
}

// Lays out one column per stage given by journeyStages. The columns share the width equally and
// have no margins, which keeps each dot at the top, on the line that Rail paints.
QWidget *journeyRail(const QJsonObject &plan, qint64 status, qint64 days)
{
    auto *rail = new Rail;
    rail->setObjectName(QStringLiteral("journeyRail"));
    auto *l = new QHBoxLayout(rail);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    for (const JourneyStage &s : journeyStages(plan, status, days)) {
        auto *col = new QWidget;
        auto *cl = new QVBoxLayout(col);
        cl->setContentsMargins(0, 0, 0, 0);
        cl->setSpacing(0);
        cl->addWidget(new StageDot(s.state), 0, Qt::AlignHCenter);
        cl->addSpacing(4);
        QLabel *label = line(s.label, 11, 500, s.state == StageState::pending ? AT::textFaint : AT::textDim);
        kit::setLetterSpacing(label, 0.5);
        label->setAlignment(Qt::AlignHCenter);
        cl->addWidget(label);
        cl->addSpacing(3);
        QFont f = AT::monoStyle(AT::text, 12).font;
        f.setWeight(s.state == StageState::current ? QFont::DemiBold : QFont::Medium);
        f.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
        ElidedText *value = elided(s.value, 12, 500, s.state == StageState::pending ? AT::zinc600 : AT::text);
        // Replaces the font set by elided(): the value is monospaced, slightly tightened, and
        // heavier for the current stage.
        value->setFont(f);
        value->setAlignment(Qt::AlignHCenter);
        value->setObjectName(QStringLiteral("stageValue"));
        // Keeps the stage's state readable from outside the widget as a plain number.
        value->setProperty("state", int(s.state));
        cl->addWidget(value);
        l->addWidget(col, 1);
    }
    return rail;
}

QWidget *pregnancyStrip(const PlanDetailFigures &f)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    // Only the printed day is limited, to 0 through 999: a day of -3 reads 0 and one of 1200 reads
    // 999. The bar uses the separate progress figure.
    QLabel *day = kit::text(QStringLiteral("第 ") + QString::number(std::clamp<qint64>(f.day, 0, 999)),
                            AT::monoStyle(AT::text, 18, 600).font, AT::text);
    day->setObjectName(QStringLiteral("stripDay"));
    l->addWidget(day);
    l->addWidget(kit::text(QStringLiteral(" / ") + QString::number(f.gestation) + QStringLiteral(" 天"),
                           AT::monoStyle(AT::textDim, 11).font, AT::textDim));
    l->addSpacing(16);
    l->addWidget(pregProgress(AT::accentLight, f.progress), 1);
    l->addSpacing(16);
    QLabel *due = line(f.dueText(), 11, 400, f.overdue ? AT::rose : AT::textDim);
    due->setObjectName(QStringLiteral("stripDue"));
    l->addWidget(due);
    auto *band = new kit::Box(w, kit::BoxLook{AT::whiteA03, QColor(), 12, 0}, QMargins(16, 12, 16, 12));
    band->setObjectName(QStringLiteral("pregnancyStrip"));
    return band;
}

// Lists the rows in the order timelineRows gives them, under a heading. With no rows, a short note
// takes their place, so the block is never just a heading.
QWidget *timelineBlock(const QJsonObject &plan)
{
    QList<QWidget *> parts{secHead(QStringLiteral("繁育时间线"))};
    const QList<TimelineRow> rows = timelineRows(plan);
    if (rows.isEmpty()) {
        QLabel *empty = line(QStringLiteral("还没有时间线记录 · 确认搭配后逐步补齐"), 12, 400, AT::textDim);
        empty->setAlignment(Qt::AlignHCenter);
        empty->setObjectName(QStringLiteral("timelineEmpty"));
        parts << empty;
    }
    for (const TimelineRow &r : rows) {
        auto *w = new QWidget;
        w->setObjectName(QStringLiteral("timelineRow"));
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(12);
        l->addWidget(new TimelineMark(colorOf(r.color)));
        auto *texts = new QVBoxLayout;
        // The gap of 24 between entries lies inside the row, below the texts, and not between
        // rows. The mark beside them stretches over it, so the joining line has no break.
        texts->setContentsMargins(0, 0, 0, 24);
        texts->setSpacing(2);
        QLabel *title = line(r.title, 13, 500, AT::text);
        title->setObjectName(QStringLiteral("timelineTitle"));
        texts->addWidget(title);
        QLabel *sub = line(r.subtitle, 12, 400, AT::textDim);
        sub->setObjectName(QStringLiteral("timelineSubtitle"));
        texts->addWidget(sub);
        texts->addWidget(kit::text(r.date, AT::monoStyle(AT::textFaint, 10).font, AT::textFaint));
        l->addLayout(texts, 1);
        parts << w;
    }
    // The spacing must stay 0, or the lines of neighbouring rows would no longer meet.
    QWidget *block = column(parts, 0);
    block->setObjectName(QStringLiteral("timelineBlock"));
    return block;
}

// After the birth the block's action opens a new cat's form with the litter's parents and birth
// day; a saved kitten tells the plan's change, and the detail reads the litter again.
QCoro::Task<> registerKitten(QPointer<QWidget> context, QJsonObject plan)
{
    // Both the window context and the lent form can be absent: the block may have been rebuilt,
    // and the hook may not be set. In either case nothing opens.
    const auto &open = BreedingServices::instance().registerKitten;
    if (!context || !open)
        co_return;
    const std::optional<QDate> born = CalendarDate::decodeLoose(plan.value(QStringLiteral("actual_production_date")));
    // A birth day that can't be read is passed on as 0.
    QJsonObject kitten{{QStringLiteral("birthday"), born ? *CalendarDate::encode(born) : 0}};
    for (const char *side : {"father", "mother"}) {
        const QString key = QString::fromLatin1(side);
        const QJsonObject parent = plan.value(key).toObject();
        // The plan's own father_id or mother_id comes first, and the id inside the nested parent
        // is the fallback: a plan without father_id whose father has the id 7 yields father_id 7.
        kitten.insert(key + QStringLiteral("_id"),
                      mapInt(plan, key + QStringLiteral("_id"), mapInt(parent, QStringLiteral("id"))));
        kitten.insert(key, parent);
    }
    auto opening = open(context, kitten);
    const bool saved = co_await std::move(opening);
    // The id comes from the coroutine's own copy of the plan, so it doesn't matter if the context
    // was destroyed while the form was open.
    const QString planId = mapStr(plan, QStringLiteral("id"));
    if (saved && !planId.isEmpty()) {
        auto telling = announcePlan(planId);
        co_await std::move(telling);
    }
}

// Shows the litter's kittens as rows that lead to their pages, or a picture with a note when there
// are none. The button for registering a kitten is separate from that choice: it depends only on
// the birth day, so a born litter without kittens has it too.
QWidget *offspringBlock(const QJsonObject &plan, const QList<QJsonObject> &kittens)
{
    // Born (a birth day is recorded): kittens are registered from here.
    auto holder = std::make_shared<QPointer<QWidget>>();
    // The button is made before the block it needs as context. Its handler therefore shares a
    // holder that is filled once the block exists, at the end of this function. The holder keeps a
    // QPointer, so it turns null when the block is destroyed.
    QWidget *add = CalendarDate::decodeLoose(plan.value(QStringLiteral("actual_production_date")))
                       ? addButton(QStringLiteral("登记幼崽"), [holder, plan] { async::detach(registerKitten(*holder, plan)); })
                       : nullptr;
    if (add)
        add->setObjectName(QStringLiteral("registerKitten"));
    QList<QWidget *> parts{secHead(QStringLiteral("本窝后代"), add,
                                   kittens.isEmpty() ? QString() : QString::number(kittens.size()) + QStringLiteral(" 只"))};
    for (int i = 0; i < kittens.size(); ++i) {
        const QJsonObject &k = kittens.at(i);
        const QString name = mapStr(k, QStringLiteral("name"), QStringLiteral("幼猫"));
        ListRowSettings s;
        s.icon = Glyph::pets;
        s.tint = AT::blue;
        s.title = name;
        s.subtitle = mapStr(k, QStringLiteral("variety"), QStringLiteral("—"));
        // A line follows each row but the last: with three kittens, rows 0 and 1 have one and row
        // 2 has none.
        s.divider = i + 1 < kittens.size();
        const qint64 id = mapInt(k, QStringLiteral("id"));
        s.onTap = [id, name] { goCatById(id, name); };
        auto *row = new ListRowW(s);
        row->setObjectName(QStringLiteral("kittenRow"));
        parts << row;
    }
    if (kittens.isEmpty()) {
        auto *empty = new QWidget;
        auto *el = new QVBoxLayout(empty);
        el->setContentsMargins(0, 14, 0, 14);
        el->setSpacing(8);
        QLabel *cat = inkPicture(QStringLiteral(":/assets/ink/empty_cat.png"), 150);
        cat->setFixedHeight(120);
        cat->setObjectName(QStringLiteral("emptyLitterCat"));
        el->addWidget(cat, 0, Qt::AlignHCenter);
        // The plan's own text about the offspring is preferred; the standard hint is only the
        // fallback.
        const QString note = mapStr(plan, QStringLiteral("descendant"), QStringLiteral("生产后在这里登记幼崽,自动挂进母亲档案"));
        QLabel *n = line(note, 12, 400, AT::textDim);
        n->setAlignment(Qt::AlignHCenter);
        n->setWordWrap(true);
        n->setObjectName(QStringLiteral("offspringEmpty"));
        el->addWidget(n);
        parts << empty;
    }
    QWidget *block = column(parts, 0);
    block->setObjectName(QStringLiteral("offspringBlock"));
    *holder = block;
    return block;
}

// Fills the inbreeding block once its request has answered. The headline is rated with the same
// thresholds that chose the number of generations to ask for.
QWidget *coiContent(const std::optional<CoiResult> &result, const SpeciesCoi &thresholds)
{
    // An answer without a usable result gets a message of its own, so a missing figure can't be
    // taken for a coefficient of zero.
    if (!result) {
        QLabel *l = line(QStringLiteral("近亲系数没算出来"), 12, 400, AT::textDim);
        l->setObjectName(QStringLiteral("coiUnreadable"));
        return l;
    }
    const CoiResult &r = *result;
    const DeskCoiLook look = DeskCoiLook::ofResult(r, thresholds);
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(coiHeadline(look, 32));
    l->addSpacing(6);
    QLabel *note = line(coiResultNote(r), 12, 400, AT::textDim);
    note->setWordWrap(true);
    note->setObjectName(QStringLiteral("coiNote"));
    l->addWidget(note);
    // Tells the reader that the figure is bounded: the pedigree goes further back than the
    // generations counted here.
    if (r.deeperExists) {
        l->addSpacing(4);
        QLabel *deeper = line(QStringLiteral("谱里还有更早的祖先 · 这里按 ") + QString::number(r.generations)
                                  + QStringLiteral(" 代算"),
                              11, 400, AT::textFaint);
        deeper->setObjectName(QStringLiteral("coiDeeperNote"));
        l->addWidget(deeper);
    }
    if (!r.commonAncestors.isEmpty()) {
        l->addSpacing(14);
        QLabel *label = line(QStringLiteral("共同祖先"), 11, 500, AT::textDim);
        kit::setLetterSpacing(label, 1.2);
        l->addWidget(label);
        l->addSpacing(4);
        for (const CommonAncestorDisplay &a : r.commonAncestors) {
            auto *row = new QWidget;
            row->setObjectName(QStringLiteral("coiAncestor"));
            auto *rl = new QHBoxLayout(row);
            rl->setContentsMargins(0, 4, 0, 4);
            rl->setSpacing(8);
            rl->addWidget(Glyphs::label(Glyph::pets, 12, AT::zinc600));
            rl->addWidget(column({elided(a.name.isEmpty() ? QStringLiteral("—") : a.name, 12, 400, AT::zinc300),
                                  elided(coiAncestorWhere(a), 10, 400, AT::textFaint)},
                                 0),
                          1);
            // The contribution is already a percentage and is not multiplied: 6.25 prints as 6.25%
            // and 12.5 as 12.50%.
            rl->addWidget(kit::text(QString::number(a.contribution, 'f', 2) + QStringLiteral("%"),
                                    AT::monoStyle(AT::textDim, 11, 500).font, AT::textDim));
            l->addWidget(row);
        }
    }
    return w;
}

// Gives the embedded form its outer margin of 24 and, if asked, a scroll area. The margin is set
// on the content in both cases, so inside a scroll area it moves with the page.
QWidget *scrollShellOf(QWidget *content, bool scrollable)
{
    content->setContentsMargins(24, 24, 24, 24);
    if (!scrollable)
        return content;
    QScrollArea *scroll = kit::scrollArea(QStringLiteral("planDetailScroll"));
    // The scroll area takes ownership of the content here.
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turned it on
    return scroll;
}

} // namespace

// Turns the exception of net::pathSegment into an empty optional, so callers can ask whether an id
// is usable before building a page or a request. path() does not use this and lets the exception
// through.
std::optional<QString> planPathId(const QString &planId)
{
    try {
        return net::pathSegment(planId);
    } catch (...) {
        return std::nullopt;
    }
}

// Builds the heading and a box that asks the service for the pair's coefficient. Both ids should
// be real ones; body() calls it only when each is at least 1.
QWidget *planCoiBlock(qint64 sireId, qint64 damId)
{
    // Read once and copied into both functions below, so the request and the rating can't work
    // from different settings.
    const SpeciesCoi thresholds = coiThresholds();
    auto *box = new AsyncBox<std::optional<CoiResult>>(
        {.loader =
             [sireId, damId, thresholds]() -> QCoro::Task<std::optional<CoiResult>> {
                 // The pair and the depth of the pedigree travel in the body, not in the path.
                 const QJsonObject body = coiPairBody(sireId, damId, thresholds.generations());
                 auto posting = Backend::post(QStringLiteral("/api/admin/cat/0/breeding-check"), body);
                 const QJsonObject answer = co_await std::move(posting);
                 co_return parseCoiResult(answer);
             },
         .builder = [thresholds](QWidget *, const std::optional<CoiResult> &r) { return coiContent(r, thresholds); },
         .skeletonHeight = 90,
         .loadKey = QString(QString::number(sireId) + u'-' + QString::number(damId))});
    QWidget *block = column({secHead(QStringLiteral("近亲系数 COI")), static_cast<QWidget *>(box)}, 0);
    block->setObjectName(QStringLiteral("coiBlock"));
    return block;
}

// Holds two parts, the stacked main blocks and the inbreeding block, and only rearranges them. The
// second may be null. It starts stacked, and the first resize corrects that if there is room.
PlanDetailLower::PlanDetailLower(QList<QWidget *> main, QWidget *coi, QWidget *parent)
    : QWidget(parent), m_left(column(main, 30)), m_coi(coi)
{
    setObjectName(QStringLiteral("planDetailLower"));
    auto *l = new QBoxLayout(QBoxLayout::TopToBottom, this);
    l->setContentsMargins(0, 0, 0, 0);
    arrange(false);
}

// Rebuilds the layout for one of the two forms. The wide form uses the inbreeding block without a
// test, so it may be asked for only when that block exists; resizeEvent sees to this.
void PlanDetailLower::arrange(bool wide)
{
    // The cast holds because the constructor installs a QBoxLayout; replacing it with another kind
    // of layout would break this method.
    auto *l = static_cast<QBoxLayout *>(layout());
    // Deletes the layout's items only. The widgets remain children of this one and are added again
    // below, so their state and loaded data survive the change.
    while (QLayoutItem *item = l->takeAt(0))
        delete item;
    m_wide = wide;
    if (wide) {
        l->setDirection(QBoxLayout::LeftToRight);
        l->setSpacing(32);
        l->addWidget(m_left, 1, Qt::AlignTop);
        // At the limit of 800 units the side column takes 300 and the gap 32, which leaves 468 for
        // the main blocks.
        m_coi->setFixedWidth(300);
        l->addWidget(m_coi, 0, Qt::AlignTop);
        return;
    }
    l->setDirection(QBoxLayout::TopToBottom);
    l->setSpacing(30);
    if (m_coi) {
        // A fixed width sets both the minimum and the maximum, so both must be released, or the
        // block would stay 300 wide when stacked.
        m_coi->setMinimumWidth(0);
        m_coi->setMaximumWidth(QWIDGETSIZE_MAX);
        l->addWidget(m_coi);
    }
    l->addWidget(m_left);
}

void PlanDetailLower::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // 800 counts as wide and 799 does not. Without an inbreeding block the answer is always false,
    // so the main blocks keep the full width.
    const bool wide = m_coi && e->size().width() >= 800;
    // The layout is rebuilt only when the limit is crossed, not at every step while the window is
    // dragged.
    if (wide != m_wide)
        arrange(wide);
}

// Sets up the frame, the loading and the listening; the page itself is built by body() when the
// record arrives. Standing alone, it has a link back and no outer margin. Embedded, it drops the
// link and gets the margin from scrollShellOf. The scrollable flag counts only when embedded.
BreedingPlanDetail::BreedingPlanDetail(QString planId, bool embedded, bool scrollable, QWidget *parent)
    : QWidget(parent), m_planId(std::move(planId))
{
    setObjectName(QStringLiteral("breedingPlanDetail"));
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(16);
    if (!embedded)
        col->addWidget(new BackLink(QStringLiteral("返回")), 0, Qt::AlignLeft);
    // Worked out once here, so the loader needs only this value and not the widget. An unusable id
    // doesn't stop the construction; the loader throws instead and the box handles it as a failed
    // load.
    const std::optional<QString> segment = planPathId(m_planId);
    auto *box = new AsyncBox<QJsonObject>(
        {.loader =
             [segment]() -> QCoro::Task<QJsonObject> {
                 if (!segment)
                     throw std::runtime_error("这个计划打不开了");
                 auto loading = Backend::obj(QStringLiteral("/api/admin/cat/planes/detail/") + *segment);
                 co_return co_await std::move(loading);
             },
         .builder = [this](QWidget *, const QJsonObject &plan) { return body(plan); },
         .placeholder = [](QWidget *parent) { return skeletonDossier(parent); },
         .loadKey = m_planId,
         .refreshKey = 0});
    m_box = box;
    col->addWidget(box);
    col->addStretch(1);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(embedded ? scrollShellOf(content, scrollable) : content);
    // The plan written here or elsewhere: read again in place.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this, [this](const QString &kind, const QString &id) {
        // An announcement without an id is taken to concern every plan, so it reloads this one
        // too. The connection has this widget as its context and ends with it.
        if (kind == RecordChanges::breedingPlan && (id == m_planId || id.isEmpty()))
            reload();
    });
}

// Returns a copy of the loaded plan, or nothing while the box has no value. The cast relies on the
// constructor storing an AsyncBox of exactly this type in m_box.
std::optional<QJsonObject> BreedingPlanDetail::record() const
{
    const auto *box = static_cast<const AsyncBox<QJsonObject> *>(m_box);
    if (const QJsonObject *v = box->value())
        return *v;
    return std::nullopt;
}

// Joins a request prefix, which must end in a slash, with the escaped id. It throws when the id
// can't be a path segment, so callers must expect that.
QString BreedingPlanDetail::path(const char *prefix) const
{
    return QLatin1String(prefix) + net::pathSegment(m_planId);
}

// The counter only rises, so each call hands the box a key it hasn't had before; repeating the
// same key would not count as a change.
void BreedingPlanDetail::reload()
{
    ++m_reloadToken;
    m_box->setRefreshKey(m_reloadToken);
}

// Builds the whole page from one record and keeps no widget in a member, so a reload can replace
// the page entirely. The order matters at a few points: the mist needs the finished card, and the
// lower part needs to know first whether there is an inbreeding block.
QWidget *BreedingPlanDetail::body(const QJsonObject &plan)
{
    // The time is read once per build, so the day, the progress and the due text all describe the
    // same moment.
    const qint64 nowMs = Clock::instance().now().toMSecsSinceEpoch();
    const qint64 status = mapInt(plan, QStringLiteral("status"));
    const PlanDetailFigures f = PlanDetailFigures::of(plan, nowMs);

    auto *cardContent = new QWidget;
    auto *cl = new QVBoxLayout(cardContent);
    cl->setContentsMargins(0, 0, 0, 0);
    cl->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setSpacing(16);
    const CatStatusLabel label = cat_display::planDetailStatus(status);
    // A status without a label gets no tag; the stretch after it still keeps the buttons at the
    // right.
    if (!label.text.isEmpty()) {
        QWidget *tag = tagW(label.text, catToneColor(label.tone));
        tag->setObjectName(QStringLiteral("statusTag"));
        tag->setProperty("text", label.text);
        auto *tagColumn = new QVBoxLayout; // the tag sits 4 units below the top, beside the action bar
        tagColumn->setContentsMargins(0, 4, 0, 0);
        tagColumn->addWidget(tag);
        tagColumn->addStretch(1);
        header->addLayout(tagColumn);
    }
    header->addStretch(1);
    header->addWidget(actionBar(plan), 0, Qt::AlignTop | Qt::AlignRight);
    cl->addLayout(header);
    cl->addSpacing(18);
    auto *mates = new QHBoxLayout;
    mates->setSpacing(12);
    // A parent counts as registered only if it is a JSON object. Null or a missing key gives an
    // empty optional, which mateBig shows as the unregistered half.
    const QJsonValue mother = plan.value(QStringLiteral("mother"));
    const QJsonValue father = plan.value(QStringLiteral("father"));
    mates->addWidget(mateBig(mother.isObject() ? std::optional(mother.toObject()) : std::nullopt, false), 1);
    QLabel *seal = inkPicture(QStringLiteral(":/assets/ink/paw_seal.png"), 34);
    seal->setObjectName(QStringLiteral("pawSeal"));
    mates->addWidget(seal, 0, Qt::AlignVCenter);
    mates->addWidget(mateBig(father.isObject() ? std::optional(father.toObject()) : std::nullopt, true), 1);
    cl->addLayout(mates);
    // The declaration doubles as the test: mateExtrasRow returns null when there is nothing to
    // show.
    if (QWidget *extras = mateExtrasRow(plan))
        cl->addWidget(extras);
    cl->addSpacing(22);
    cl->addWidget(new Divider);
    cl->addSpacing(20);
    cl->addWidget(journeyRail(plan, status, f.day));
    // The strip is left out, with its spacing, when the figures say it doesn't apply to this
    // status.
    if (f.showsStrip(status)) {
        cl->addSpacing(18);
        cl->addWidget(pregnancyStrip(f));
    }
    auto *card = new Bento(cardContent, 24, 24);
    card->setObjectName(QStringLiteral("planCard"));
    // Not stored, because the card is its parent and deletes it. The radius must match the 24
    // given to the card, or the wash would show at the corners.
    new InkMist(card, 24);
    // Keeps the card from growing taller than its content needs when the page has height to spare.
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    const QList<QJsonObject> kittens = litterKittens(plan);
    QList<QWidget *> main{timelineBlock(plan), offspringBlock(plan, kittens)};
    // The litter's diet is the care area's section, lent through its hook.
    const auto &litterDiet = CareServices::instance().litterDietSection;
    // The section appears only for a litter with kittens and only if the hook is set. The hook may
    // still answer with null, which is why its result is tested before it is added.
    if (!kittens.isEmpty() && litterDiet) {
        QList<QJsonObject> cats;
        for (const QJsonObject &k : kittens)
            cats << QJsonObject{{QStringLiteral("id"), k.value(QStringLiteral("id"))},
                                {QStringLiteral("name"), k.value(QStringLiteral("name"))},
                                {QStringLiteral("thumb"), k.value(QStringLiteral("thumb"))}};
        if (QWidget *diet = litterDiet(mapStr(plan, QStringLiteral("id")), cats))
            main << diet;
    }
    // An absent parent gives 0, which fails the test below. With a dam of 5 and no sire the ids
    // are 0 and 5, no coefficient is requested, and the lower part stays in one column.
    const qint64 sire = father.isObject() ? mapInt(father.toObject(), QStringLiteral("id")) : 0;
    const qint64 dam = mother.isObject() ? mapInt(mother.toObject(), QStringLiteral("id")) : 0;
    QWidget *coi = sire >= 1 && dam >= 1 ? planCoiBlock(sire, dam) : nullptr;

    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("planDetailBody"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(30);
    l->addWidget(card);
    l->addWidget(new PlanDetailLower(main, coi));
    l->addStretch(1);
    return w;
}

// The entry for a page of its own. It tests the id before building anything, so an empty or
// unusable one leads to a page with a link back and an explanation, and no request is sent.
QWidget *breedingPlanDetailView(QWidget *context, const ViewParams &params)
{
    const QString id = mapStr(params, QStringLiteral("id"));
    if (!id.isEmpty() && planPathId(id))
        return new BreedingPlanDetail(id, false, true, context);
    auto *w = new QWidget(context);
    w->setObjectName(QStringLiteral("breedingPlanMissing"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(16);
    l->addWidget(new BackLink(QStringLiteral("返回")), 0, Qt::AlignLeft);
    l->addWidget(emptyBento(QStringLiteral("这个计划打不开了 · 可能已被删除,回计划列表看看"),
                            EmptyBentoOptions{.rilo = QStringLiteral("offline")}));
    l->addStretch(1);
    return w;
}

// The entry for showing a plan inside another view: no link back and no scroll area, so the
// surrounding view has to provide the scrolling. The id is not tested here; an unusable one
// surfaces as a failed load.
QWidget *breedingPlanDetailPanel(QWidget *context, const QString &planId)
{
    return new BreedingPlanDetail(planId, true, false, context);
}
