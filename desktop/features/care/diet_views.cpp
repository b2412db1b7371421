/*
 * Draws two diet views: the summary of a single cat and the table of a litter, with one row per
 * food and one column per kitten. In both, an outer section owns an AsyncBox that loads a summary
 * and builds a content widget from it. The content redraws itself from its copy when the
 * unrecorded proteins are folded in or out; that flag lives in the outer section, so it survives a
 * reload. Taps turn into a DietSeed for the record form. The litter section refreshes itself after
 * a save, while the cat summary waits for its owner to call `setParams`.
 */
#include "desktop/features/care/diet_views.h"

#include "desktop/app/backend/backend.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/data/services/care/cat_diet_api_service.h"
#include "shared/domain/care/care_record.h"
#include "shared/domain/care/diet_marks.h"
#include "shared/domain/food/protein_catalog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Food names are free text, so the label shows them literally and never reads them as rich text.
QLabel *dietLabel(const QString &text, qreal px, int weight, const QColor &color)
{
    QLabel *l = kit::text(text, px, weight, color);
    l->setTextFormat(Qt::PlainText);
    return l;
}

QFont monoFont(qreal px, int weight = 500)
{
    QFont f = kit::uiFont(px, weight);
    f.setFamilies(AT::withSansFallback({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")}));
    return f;
}

QWidget *linkText(const QString &label, std::function<void()> tap, const QString &name)
{
    auto *c = new Clickable(dietLabel(label, 12, 600, AT::accent), std::move(tap));
    c->setObjectName(name);
    return c;
}

// A soft gold square holding a picture.
class GoldBox : public QWidget {
public:
    // The layout makes the child part of this box and centres it, so a picture smaller than the
    // box gets an even gold margin.
    GoldBox(QWidget *child, int size, qreal radius) : m_radius(radius)
    {
        setFixedSize(size, size);
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(child, 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AT::goldSoft());
        p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    qreal m_radius;
};

// Picks the most telling picture there is: the first pack photo, else the first protein, else the
// mark of the first custom food, else a plain glyph. Each result is 44 px square, so the titles
// beside them line up.
QWidget *currentThumb(const FoodRecordExtra &food)
{
    if (!food.pack().isEmpty()) {
        NetImg::Settings s;
        s.url = food.pack().first();
        s.width = 44;
        s.height = 44;
        s.radius = 10;
        s.fit = NetImg::Fit::Cover;
        auto *img = new NetImg(s);
        img->setFixedSize(44, 44);
        return img;
    }
    // Sorting first makes the choice depend on the catalogue's order, not on the order in which
    // the proteins were entered.
    const QStringList codes = ProteinCatalog::sortCodes(food.proteins());
    QWidget *inner = nullptr;
    if (!codes.isEmpty())
        inner = new ProteinImage(codes.first(), 28);
    else if (!food.custom().isEmpty())
        inner = new CustomFoodMark(food.custom().first(), 44);
    else
        inner = Glyphs::label(Glyphs::text(char32_t(0xe56c)), 20, AT::textDim); // restaurant
    return new GoldBox(inner, 44, 10);
}

// Works on its own copy, so the stored summary keeps its order. The sort is stable: counts A 2, B
// 5, C 2 give B, A, C, with A still before C.
template <typename Stat> QList<Stat> byCount(QList<Stat> stats)
{
    std::stable_sort(stats.begin(), stats.end(), [](const Stat &a, const Stat &b) { return a.count > b.count; });
    return stats;
}

QWidget *column(QList<QWidget *> parts, int spacing)
{
    return kit::column(parts, spacing);
}

QWidget *hairline()
{
    return kit::rule(AT::hairline);
}

} // namespace

// Joins up to three parts with a dot: the food names, the number of cats and the amount. A part
// without content is left out, so the result can be empty and the caller then adds no second line.
QString dietCurrentSubLine(const DietCurrentFood &item, std::optional<int> litterSize)
{
    QStringList parts;
    const QString title = item.food.shortLabel().isEmpty() ? QStringLiteral("口粮") : item.food.shortLabel();
    const QString names = item.food.foodNames();
    // The title falls back to the same short label in the list, so names equal to it would only
    // say the same thing twice.
    if (!names.isEmpty() && names != title)
        parts << names;
    // Without a litter size, as for a single cat, no number of cats is shown. For a litter of 4, a
    // count of 4 or more reads "全窝 4 只" and 3 reads "3 只"; with a litter size of 0 the plain count
    // is used.
    if (litterSize && item.cats && *item.cats > 0) {
        if (*litterSize >= 1 && *item.cats >= *litterSize)
            parts << QStringLiteral("全窝 ") + QString::number(*litterSize) + QStringLiteral(" 只");
        else
            parts << QString::number(*item.cats) + QStringLiteral(" 只");
    }
    if (!item.food.amountText().isEmpty())
        parts << item.food.amountText();
    return parts.join(QStringLiteral(" · "));
}

// A fresh list shows up to three foods as being eaten now; an old one shows just its first entry
// as the latest. Five items thus give three rows or one. An empty list would leave a bare heading,
// so both callers check for that first.
QWidget *dietCurrentList(const QList<DietCurrentFood> &items, bool fresh, std::optional<int> litterSize,
                         std::function<void(const FoodRecordExtra &)> onTap)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("DietCurrentList"));
    w->setMaximumWidth(600);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    QLabel *head = dietLabel(fresh ? QStringLiteral("在吃") : QStringLiteral("最近一次"), 12, 600, AT::textDim);
    head->setObjectName(QStringLiteral("dietCurrentHead"));
    l->addWidget(head);
    const int shown = std::min<int>(int(items.size()), fresh ? 3 : 1);
    for (int i = 0; i < shown; ++i) {
        const DietCurrentFood &item = items.at(i);
        auto *row = new QWidget;
        auto *rl = new QHBoxLayout(row);
        rl->setContentsMargins(6, 6, 10, 6);
        rl->setSpacing(10);
        rl->addWidget(currentThumb(item.food));
        const QString title = item.food.shortLabel().isEmpty() ? QStringLiteral("口粮") : item.food.shortLabel();
        QLabel *t = dietLabel(title, 13, 600, AT::text);
        t->setObjectName(QStringLiteral("dietCurrentTitle"));
        const QString sub = dietCurrentSubLine(item, litterSize);
        QLabel *s = sub.isEmpty() ? nullptr : dietLabel(sub, 11, 400, AT::textDim);
        if (s)
            s->setObjectName(QStringLiteral("dietCurrentSub"));
        rl->addWidget(column({t, s}, 2), 1);
        QLabel *when = kit::text(QString(), monoFont(11, 400), AT::textFaint);
        when->setText(monthDay(item.at));
        rl->addWidget(when);
        // The tap outlives the list passed in by reference, so it needs its own copy of the food.
        const FoodRecordExtra food = item.food;
        // An empty `onTap` is passed on as an empty function. Wrapped in the lambda it would look
        // callable and throw at the first tap.
        auto *tap = new Interactive(row, InteractiveSettings{.onTap = onTap ? std::function<void()>([onTap, food] { onTap(food); })
                                                                            : std::function<void()>(),
                                                             .hoverFill = true,
                                                             .pressScale = true,
                                                             .radius = 10});
        tap->setObjectName(QStringLiteral("dietCurrentRow"));
        l->addWidget(tap);
    }
    return w;
}

// ---- a cat's summary ----

class DietSummaryContent : public QWidget {
public:
    // Keeps its own copy of the summary, so folding can redraw without another request. The body
    // is held weakly because it is only needed when a tap comes.
    DietSummaryContent(DietSummaryBody *body, CatDietSummary summary) : m_body(body), m_summary(std::move(summary))
    {
        setObjectName(QStringLiteral("DietSummaryContent"));
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        rebuild();
    }

private:
    // Reads the action at the time of the tap, so one set after construction still works. Without
    // a body or an action the tap does nothing.
    void record(DietSeed seed)
    {
        if (m_body && m_body->m_onRecord)
            async::detach(m_body->m_onRecord(std::move(seed)));
    }

    void rebuild()
    {
        if (m_inner)
            kit::retire(m_inner);
        const bool canWrite = !Backend::readOnly();
        QPointer<DietSummaryContent> self(this);
        // Turns a seed into a tap handler, or into an empty one in a read-only session. The tiles
        // are then still drawn, but carry no action.
        const auto act = [self, canWrite](DietSeed seed) -> std::function<void()> {
            if (!canWrite)
                return {};
            return [self, seed] {
                if (self)
                    self->record(seed);
            };
        };
        QList<QWidget *> parts;
        const CatDietSummary &s = m_summary;
        // The hint line appears only if all three lists are empty. Current food alone, or tiles
        // alone, already counts as content.
        if (s.proteins.isEmpty() && s.custom.isEmpty() && s.current.isEmpty()) {
            auto *line = new QWidget;
            auto *ll = new QHBoxLayout(line);
            ll->setContentsMargins(0, 0, 0, 0);
            ll->setSpacing(8);
            ll->addWidget(dietLabel(QStringLiteral("还没有口粮记录"), 12, 400, AT::textDim));
            if (canWrite)
                ll->addWidget(linkText(QStringLiteral("记口粮 ›"), act(DietSeed::empty()), QStringLiteral("dietRecord")));
            ll->addStretch(1);
            parts << line;
        } else {
            const bool tiles = !s.proteins.isEmpty() || !s.custom.isEmpty();
            if (!s.current.isEmpty()) {
                std::function<void(const FoodRecordExtra &)> onTap;
                if (canWrite)
                    onTap = [self](const FoodRecordExtra &food) {
                        if (self)
                            self->record(DietSeed{.food = food});
                    };
                // No litter size is passed, which keeps the number of cats out of the lines.
                parts << dietCurrentList(s.current, s.currentIsFresh(), std::nullopt, onTap);
                // The rule separates two blocks, so it is drawn only when tiles follow.
                if (tiles)
                    parts << hairline();
            }
            if (tiles) {
                const QList<ProteinStat> proteins = byCount(s.proteins);
                const QList<CustomFoodStat> custom = byCount(s.custom);
                // Proteins and custom foods count together: three proteins and one custom food
                // read "记录中出现 4 种".
                QLabel *caption = dietLabel(QStringLiteral("记录中出现 ") + QString::number(proteins.size() + custom.size()) +
                                            QStringLiteral(" 种"),
                                        12, 500, AT::textDim);
                caption->setObjectName(QStringLiteral("dietCaption"));
                parts << caption;
                auto *run = new QWidget;
                auto *rl = new FlowLayout(run, 12, 12);
                // Collects protein codes only. Custom foods have no code, so they play no part in
                // finding what is still unrecorded.
                QStringList recorded;
                for (const ProteinStat &p : proteins) {
                    recorded << p.code;
                    rl->addWidget(proteinTile(p.code, monthDay(p.lastAt), false, false, 56, act(DietSeed{.code = p.code})));
                }
                for (const CustomFoodStat &c : custom)
                    rl->addWidget(customFoodTile(c.name, monthDay(c.lastAt), false, 56, act(DietSeed{.custom = c.name})));
                parts << run;
                const QStringList unrecorded = diet_marks::unrecordedCodes(offeredProteinCodes(), recorded);
                if (!unrecorded.isEmpty()) {
                    const bool open = m_body && m_body->m_showUnrecorded;
                    parts << linkText(open ? QStringLiteral("收起未记录")
                                           : QStringLiteral("未记录 ") + QString::number(unrecorded.size()) +
                                                 QStringLiteral(" 种 ›"),
                                      [self] {
                                          if (!self || !self->m_body)
                                              return;
                                          // The flag is changed on the body because a reload
                                          // builds a new content widget, which would otherwise
                                          // start folded. The rebuild retires the very link that
                                          // is being tapped, so nothing may follow it here.
                                          self->m_body->m_showUnrecorded = !self->m_body->m_showUnrecorded;
                                          self->rebuild();
                                      },
                                      QStringLiteral("dietUnrecorded"));
                    if (open) {
                        auto *ghosts = new QWidget;
                        ghosts->setObjectName(QStringLiteral("dietGhosts"));
                        auto *gl = new FlowLayout(ghosts, 12, 12);
                        // These tiles have no date to show. A tap opens the form with that protein
                        // filled in, which is how a first record of it can start.
                        for (const QString &code : unrecorded)
                            gl->addWidget(proteinTile(code, std::nullopt, true, false, 56, act(DietSeed{.code = code})));
                        parts << ghosts;
                    }
                }
            }
        }
        m_inner = column(parts, 12);
        m_layout->addWidget(m_inner);
        // On a redraw the parent is already visible, and a child added then needs an explicit
        // show.
        m_inner->show();
    }

    QPointer<DietSummaryBody> m_body;
    CatDietSummary m_summary;
    QVBoxLayout *m_layout;
    QWidget *m_inner = nullptr;
};

// The box may call the loader and the builder long after this constructor, so both hold the body
// weakly. The cat id serves as the load key and the version as the refresh key, the two values
// that `setParams` changes later.
DietSummaryBody::DietSummaryBody(QString catId, int version, DietRecordAction onRecord, QWidget *parent)
    : QWidget(parent), m_catId(std::move(catId)), m_version(version), m_onRecord(std::move(onRecord))
{
    setObjectName(QStringLiteral("DietSummaryBody"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    QPointer<DietSummaryBody> self(this);
    auto *box = new AsyncBox<CatDietSummary>(
        {.loader =
             [self]() -> QCoro::Task<CatDietSummary> {
                 // Read at load time, not captured, so a load after `setParams` asks for the new
                 // cat. The capture is used only before the await, since the coroutine frame does
                 // not hold the lambda itself.
                 const QString id = self ? self->m_catId : QString();
                 auto loading = Backend::diet()->getCatSummary(id);
                 CatDietSummary out = co_await std::move(loading);
                 co_return out;
             },
         .builder = [self](QWidget *, const CatDietSummary &summary) -> QWidget * {
             return new DietSummaryContent(self, summary);
         },
         .skeletonHeight = 72,
         .loadKey = m_catId,
         .refreshKey = m_version});
    m_box = box;
    l->addWidget(box);
}

// Another cat changes the load key, the same cat only the refresh key. From cat "7" at version 2,
// ("7", 3) refreshes in place, while ("8", 3) loads anew.
void DietSummaryBody::setParams(QString catId, int version)
{
    const bool otherCat = catId != m_catId;
    // Must be set before the box is told, because the loader takes the id from this member.
    m_catId = std::move(catId);
    m_version = version;
    if (otherCat)
        m_box->setLoadKey(m_catId);
    else
        m_box->setRefreshKey(version);
}

// ---- a litter ----

namespace {

// Header, protein rows, custom rows and the table width all build on these two widths. The columns
// line up only as long as each row uses them.
constexpr int kFirstColumn = 150;
constexpr int kCell = 56;

// A null child gives a blank cell of the same size, which keeps the cells after it in their
// columns. Left-aligned content gets an inset of 8 px, the same as in the first column.
QWidget *cell(QWidget *child, int width, int height, Qt::Alignment align = Qt::AlignCenter)
{
    auto *w = new QWidget;
    w->setFixedSize(width, height);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(align & Qt::AlignLeft ? 8 : 0, 0, 0, 0);
    if (child)
        l->addWidget(child, 1, align);
    return w;
}

// Zero and below show as a faint dot, so the real counts stand out in a wide table.
QLabel *countText(qint64 n)
{
    if (n < 1)
        return dietLabel(QStringLiteral("·"), 12, 400, AT::textFaint);
    QLabel *l = kit::text(QString(), monoFont(12, 500), AT::text);
    l->setText(QString::number(n));
    return l;
}

// A grid row with its hairline bottom border.
class MatrixRow : public QWidget {
public:
    // The fixed height also sets the height of the whole table, which the scroll area takes its
    // own height from.
    explicit MatrixRow(int height) { setFixedHeight(height); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Fills the last pixel line: y 39 in a row 40 px high. The cells bring no background of
        // their own, so the line runs through under all columns.
        p.fillRect(QRectF(0, height() - 1, width(), 1), AT::hairline);
    }
};

// Ids come as text or as numbers, while the counts are looked up by text. 12 becomes "12", a
// fraction is cut off, and other kinds of value give an empty string.
QString textOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(qint64(v.toDouble()));
    return {};
}

} // namespace

class LitterBody : public QWidget {
public:
    // Holds the section weakly and the summary as a copy, so folding redraws without a request.
    LitterBody(LitterDietSection *section, PlaneDietSummary summary) : m_section(section), m_summary(std::move(summary))
    {
        setObjectName(QStringLiteral("LitterBody"));
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        rebuild();
    }

private:
    // The handler goes through the section, because that is what knows the kittens and refreshes
    // the table after a save. Read-only sessions get an empty handler.
    std::function<void()> act(DietSeed seed, bool canWrite)
    {
        if (!canWrite)
            return {};
        QPointer<LitterDietSection> section(m_section);
        return [section, seed] {
            if (section)
                async::detach(section->record(seed));
        };
    }

    // Returns the row and hands out its layout through `layout`, which must not be null. Margins
    // and spacing are zero, so cell widths add up exactly to the table width.
    MatrixRow *startRow(int height, QHBoxLayout **layout)
    {
        auto *row = new MatrixRow(height);
        auto *l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        *layout = l;
        return row;
    }

    // Builds the tappable first column. A ghost row has a fainter name and a note that nothing is
    // recorded yet.
    QWidget *firstCell(QWidget *picture, const QString &name, bool ghost, std::function<void()> tap)
    {
        auto *w = new QWidget;
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(8, 0, 4, 0);
        l->setSpacing(6);
        l->addWidget(picture);
        // A long custom food name is cut with an ellipsis at the column's edge.
        auto *n = new ElidedText(name, 12, 500, ghost ? AT::textFaint : AT::textBody);
        n->setObjectName(QStringLiteral("rowName"));
        l->addWidget(n, 1);
        if (ghost)
            l->addWidget(dietLabel(QStringLiteral("未记录"), 10, 400, AT::textFaint));
        // The content and the wrapper around it get the same fixed size, so neither a long name
        // nor the wrapper can push the count columns aside.
        w->setFixedSize(kFirstColumn, 40);
        auto *i = new Interactive(w, InteractiveSettings{.onTap = std::move(tap), .hoverFill = true, .radius = 8});
        i->setFixedSize(kFirstColumn, 40);
        return i;
    }

    void rebuild()
    {
        if (m_inner)
            kit::retire(m_inner);
        const bool canWrite = !Backend::readOnly();
        const PlaneDietSummary &s = m_summary;
        // The columns come from the kittens given to the section, not from the cats named in the
        // summary.
        const QList<QJsonObject> kittens = m_section ? m_section->m_kittens : QList<QJsonObject>{};
        QList<QWidget *> parts;
        if (s.proteins.isEmpty() && s.custom.isEmpty() && s.current.isEmpty()) {
            auto *line = new QWidget;
            auto *ll = new QHBoxLayout(line);
            ll->setContentsMargins(0, 0, 0, 0);
            ll->setSpacing(8);
            ll->addWidget(dietLabel(QStringLiteral("这窝还没有口粮记录"), 12, 400, AT::textDim));
            if (canWrite)
                ll->addWidget(linkText(QStringLiteral("记给全窝 ›"), act(DietSeed::empty(), true), QStringLiteral("litterRecord")));
            ll->addStretch(1);
            parts << line;
        } else {
            const bool matrix = !s.proteins.isEmpty() || !s.custom.isEmpty();
            if (!s.current.isEmpty()) {
                // The cats listed in the summary decide what a whole litter is; the given kittens
                // stand in only if that list is empty. With 5 cats there and 4 kittens here, a
                // food for 4 cats reads "4 只", not "全窝".
                const int litter = s.catIds.isEmpty() ? int(kittens.size()) : int(s.catIds.size());
                std::function<void(const FoodRecordExtra &)> onTap;
                if (canWrite) {
                    // The food comes with the tap, so `act`, which fixes its seed beforehand, does
                    // not fit here.
                    QPointer<LitterDietSection> section(m_section);
                    onTap = [section](const FoodRecordExtra &food) {
                        if (section)
                            async::detach(section->record(DietSeed{.food = food}));
                    };
                }
                parts << dietCurrentList(s.current, s.currentIsFresh(), litter, onTap);
            }
            if (matrix)
                parts << grid(kittens, canWrite);
        }
        m_inner = column(parts, 16);
        m_layout->addWidget(m_inner);
        m_inner->show();
    }

    // Builds the table from the top: header, proteins by count, custom foods by count, then the
    // unrecorded proteins if unfolded. The rows are separate layouts, not one grid, and line up
    // only through their fixed cell widths.
    QWidget *grid(const QList<QJsonObject> &kittens, bool canWrite)
    {
        const PlaneDietSummary &s = m_summary;
        // Maps cat id to protein code to count. A cat or code that is missing reads as 0 further
        // down and shows as a dot.
        QHash<QString, QMap<QString, qint64>> index;
        for (const CatProteinCounts &c : s.matrix)
            index.insert(c.catId, c.counts);
        // Same order as the header columns. The rows walk this list, so each count lands under its
        // own kitten.
        QStringList kittenIds;
        for (const QJsonObject &k : kittens)
            kittenIds << textOf(k.value(QStringLiteral("id")));

        auto *table = new QWidget;
        table->setObjectName(QStringLiteral("litterMatrix"));
        auto *tl = new QVBoxLayout(table);
        tl->setContentsMargins(0, 0, 0, 0);
        tl->setSpacing(0);
        QHBoxLayout *hl = nullptr;
        MatrixRow *head = startRow(48, &hl);
        hl->addWidget(cell(dietLabel(QStringLiteral("肉源 / 幼崽"), 11, 500, AT::textDim), kFirstColumn, 48, Qt::AlignLeft | Qt::AlignVCenter));
        for (const QJsonObject &k : kittens) {
            NetImg::Settings ns;
            ns.url = k.value(QStringLiteral("thumb")).toString();
            ns.width = 22;
            ns.height = 22;
            ns.radius = 11;
            ns.icon = Glyphs::text(Glyph::pets);
            auto *img = new NetImg(ns);
            img->setFixedSize(22, 22);
            // A column is just 56 px wide, so the header uses a shortened name.
            QLabel *name = dietLabel(diet_marks::kittenShortName(k.value(QStringLiteral("name")).toString()), 10, 500, AT::textDim);
            name->setAlignment(Qt::AlignHCenter);
            name->setObjectName(QStringLiteral("kittenName"));
            auto *col = new QWidget;
            auto *cl = new QVBoxLayout(col);
            cl->setContentsMargins(2, 4, 2, 4);
            cl->setSpacing(2);
            cl->addWidget(img, 0, Qt::AlignHCenter);
            cl->addWidget(name);
            col->setFixedSize(kCell, 48);
            hl->addWidget(col);
        }
        hl->addWidget(cell(dietLabel(QStringLiteral("合计"), 11, 500, AT::textDim), kCell, 48));
        tl->addWidget(head);

        QStringList recorded;
        // Used for recorded and unrecorded proteins alike. It captures by reference, which is fine
        // because it is called only while `grid` runs.
        const auto proteinRow = [&](const QString &code, bool ghost) {
            QHBoxLayout *rl = nullptr;
            MatrixRow *row = startRow(40, &rl);
            row->setObjectName((ghost ? QStringLiteral("ghostRow:") : QStringLiteral("proteinRow:")) + code);
            rl->addWidget(firstCell(new ProteinImage(code, 22, ghost), ProteinCatalog::nameOf(code), ghost,
                                    act(DietSeed{.code = code}, canWrite)));
            qint64 total = 0;
            for (const QString &id : kittenIds) {
                const qint64 n = index.value(id).value(code, 0);
                // The total adds up the kittens shown, not the count in the summary. Counts of 3,
                // none and 2 appear as 3, a dot and 2 with a total of 5; a negative count would
                // show as a dot and add nothing.
                total += std::max<qint64>(n, 0);
                rl->addWidget(cell(countText(n), kCell, 40));
            }
            // A ghost row gets a blank total, but its cell stays so that the row keeps its full
            // width.
            QLabel *t = ghost ? nullptr : kit::text(QString::number(total), monoFont(12, 500), AT::text);
            if (t)
                t->setObjectName(QStringLiteral("rowTotal"));
            rl->addWidget(cell(t, kCell, 40));
            tl->addWidget(row);
        };
        for (const ProteinStat &p : byCount(s.proteins)) {
            recorded << p.code;
            proteinRow(p.code, false);
        }
        for (const CustomFoodStat &c : byCount(s.custom)) {
            QHBoxLayout *rl = nullptr;
            MatrixRow *row = startRow(40, &rl);
            row->setObjectName(QStringLiteral("customRow:") + c.name);
            rl->addWidget(firstCell(new GoldBox(new CustomFoodMark(c.name, 22), 22, 6), c.name, false,
                                    act(DietSeed{.custom = c.name}, canWrite)));
            // The summary gives custom foods no count per kitten, only how many cats had them. If
            // that is absent or below 1, the cell stays blank.
            QLabel *covered = c.catsCovered && *c.catsCovered >= 1
                                  ? dietLabel(QString::number(*c.catsCovered) + QStringLiteral(" 只记过"), 11, 400, AT::textFaint)
                                  : nullptr;
            if (covered)
                covered->setObjectName(QStringLiteral("covered"));
            // One cell spans all kitten columns, which puts the total under its heading: 168 px
            // for three kittens.
            rl->addWidget(cell(covered, kCell * int(std::max<qsizetype>(kittens.size(), 1)), 40));
            // Taken from the summary as it is, unlike the protein rows, which add up their cells.
            QLabel *t = kit::text(QString::number(c.count), monoFont(12, 500), AT::text);
            t->setObjectName(QStringLiteral("rowTotal"));
            rl->addWidget(cell(t, kCell, 40));
            tl->addWidget(row);
        }
        const QStringList unrecorded = diet_marks::unrecordedCodes(offeredProteinCodes(), recorded);
        const bool open = m_section && m_section->m_showUnrecorded;
        // Comes after the custom foods, so unfolding adds rows at the bottom and leaves those
        // above in place.
        if (open)
            for (const QString &code : unrecorded)
                proteinRow(code, true);
        // First column, one cell for each kitten and one for the total: with four kittens 150 + 5
        // * 56 = 430 px.
        table->setFixedWidth(kFirstColumn + kCell * int(kittens.size() + 1));

        auto *scroll = new QScrollArea;
        kit::scrollLook(scroll);
        scroll->setWidget(table);
        table->setAutoFillBackground(false); // setWidget turned it on
        // The table keeps its fixed width and scrolls sideways when the view is narrower, instead
        // of being squeezed.
        scroll->setWidgetResizable(false);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // There is no vertical scroll bar, so the area has to be tall enough for all rows. A
        // header and three rows make 48 + 3 * 40 = 168, plus 14 px below them, where the
        // horizontal bar goes: 182.
        scroll->setFixedHeight(table->sizeHint().height() + 14);
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        scroll->viewport()->setAutoFillBackground(false);
        QList<QWidget *> parts{scroll};
        if (!unrecorded.isEmpty()) {
            QPointer<LitterBody> self(this);
            parts << linkText(open ? QStringLiteral("收起未记录")
                                   : QStringLiteral("未记录 ") + QString::number(unrecorded.size()) + QStringLiteral(" 种 ›"),
                              [self] {
                                  if (!self || !self->m_section)
                                      return;
                                  // Kept on the section for the same reason as in the cat summary:
                                  // the next reload replaces this widget, and the table should
                                  // stay unfolded.
                                  self->m_section->m_showUnrecorded = !self->m_section->m_showUnrecorded;
                                  self->rebuild();
                              },
                              QStringLiteral("litterUnrecorded"));
        }
        return column(parts, 8);
    }

    QPointer<LitterDietSection> m_section;
    PlaneDietSummary m_summary;
    QVBoxLayout *m_layout;
    QWidget *m_inner = nullptr;
};

// The kittens given here serve three purposes: the number in the heading, the table columns and
// the cats handed to the record form.
LitterDietSection::LitterDietSection(QString planeId, QList<QJsonObject> kittens, QWidget *parent)
    : QWidget(parent), m_planeId(std::move(planeId)), m_kittens(std::move(kittens))
{
    setObjectName(QStringLiteral("LitterDietSection"));
    // The form is opened through this member, so another function can be put in its place;
    // `record` uses whatever it holds at the time of the call.
    opener = openDietRecord;
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    QPointer<LitterDietSection> self(this);
    l->addWidget(secHead(QStringLiteral("口粮"),
                         addButton(QStringLiteral("记给全窝"),
                                   [self] {
                                       // Without a seed the form opens for the whole litter with
                                       // no food chosen through a tap.
                                       if (self)
                                           async::detach(self->record());
                                   }),
                         QString::number(m_kittens.size()) + QStringLiteral(" 只")));
    auto *box = new AsyncBox<PlaneDietSummary>(
        {.loader =
             [self]() -> QCoro::Task<PlaneDietSummary> {
                 const QString raw = self ? self->m_planeId : QString();
                 // A plan id goes into the path only as a plain positive number.
                 const std::optional<QString> id = care::pathId(QJsonValue(raw));
                 // Thrown before a request is made, so a plan id that does not pass ends as a
                 // failed load and never reaches the service.
                 if (!id)
                     throw std::runtime_error("这窝的计划编号不对,没有读口粮");
                 auto loading = Backend::diet()->getPlaneSummary(*id);
                 PlaneDietSummary out = co_await std::move(loading);
                 co_return out;
             },
         .builder = [self](QWidget *, const PlaneDietSummary &summary) -> QWidget * {
             return new LitterBody(self, summary);
         },
         .skeletonHeight = 72,
         .loadKey = m_planeId,
         .refreshKey = m_version});
    m_box = box;
    l->addWidget(box);
}

// Cuts each kitten down to the three fields passed to the form: the id through `mapId`, the name
// with "幼猫" in place of an empty one, and the thumb, which may be empty.
QList<QJsonObject> LitterDietSection::cats() const
{
    QList<QJsonObject> out;
    for (const QJsonObject &k : m_kittens) {
        const QString name = k.value(QStringLiteral("name")).toString();
        const QString thumb = k.value(QStringLiteral("thumb")).toString();
        out.append(QJsonObject{{QStringLiteral("id"), mapId(k)},
                               {QStringLiteral("name"), name.isEmpty() ? QStringLiteral("幼猫") : name},
                               {QStringLiteral("thumb"), thumb}});
    }
    return out;
}

// Opens the form for all kittens, whichever row or button was tapped; the seed decides only the
// food. The section may be deleted while the form is open, so it is checked before anything is
// written.
QCoro::Task<> LitterDietSection::record(DietSeed seed)
{
    QPointer<LitterDietSection> self(this);
    auto opening = opener(this, cats(), std::move(seed));
    const bool saved = co_await std::move(opening);
    if (saved && self) {
        // A new number makes the box reload the summary in place. When the form closes without
        // saving, the version stays and nothing is fetched.
        ++m_version;
        m_box->setRefreshKey(m_version);
    }
}
