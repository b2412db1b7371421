/*
 * Builds the pedigree tab and the deal tab of a cat's dossier. The pedigree tab turns the panel's
 * plans and offspring into rows and tiles that lead on to the plan or the kitten. The deal tab
 * picks one of four layouts by the record's category, and the layout for a sold cat also loads its
 * customers through an AsyncBox of its own. Everything else is read from the panel at build time,
 * so a change shows once the tab is built again. Edits are not done here: the buttons call the
 * panel's coroutines, detached, after testing that the panel still exists.
 */
#include "desktop/features/cats/dossier/dossier_pedigree_deal.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/cats/dossier/cat_detail_panel.h"
#include "desktop/theme/cat_tones.h"
#include "desktop/features/cats/dossier/dossier_kin_tags.h"
#include "desktop/features/cats/dossier/dossier_sections.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/list_row.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/rilo.h"
#include "shared/core/async/async.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/cat/cat_display.h"
#include "shared/domain/cat/cat_money.h"
#include "shared/domain/cat/dossier_facts.h"
#include "shared/domain/customers/customer_record.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

QWidget *faint(const QString &text)
{
    auto *l = kit::text(text, 12, 400, AT::textFaint);
    l->setWordWrap(true);
    return l;
}

// A kitten without a name falls back to "幼猫", and that same text serves as the label, the
// accessible name and the name handed to the view that opens.
QWidget *offspringTile(const QJsonObject &kitten)
{
    const QString name = mapStr(kitten, QStringLiteral("name"), QStringLiteral("幼猫"));
    const QString thumb = mapStr(kitten, QStringLiteral("thumb"));
    auto *w = new QWidget;
    w->setFixedWidth(72);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    // The cat's thumbnail as every cat tile shows it: a picture that is not a web address, or
    // does not load, shows the placeholder.
    auto *face = new NetImg({.url = thumb, .width = 56, .height = 56, .radius = 12, .fit = NetImg::Fit::Cover});
    face->setObjectName(QStringLiteral("dossier-offspring-thumb"));
    v->addWidget(face, 0, Qt::AlignHCenter);
    // Measured with the font the label is drawn in, against the tile's fixed width of 72, so the
    // name stays on one line. The accessible name below keeps the full text.
    auto *label = kit::text(QFontMetrics(kit::uiFont(12)).elidedText(name, Qt::ElideRight, 72), 12, 400, AT::textBody);
    label->setAlignment(Qt::AlignCenter);
    v->addWidget(label);
    // By its id: litter mates often share a name with a cat elsewhere in the register.
    const qint64 id = mapInt(kitten, QStringLiteral("id"));
    auto *tap = new Clickable(w, [id, name] { goCatById(id, name); });
    tap->setObjectName(QStringLiteral("dossier-offspring"));
    tap->setAccessibleName(name);
    return tap;
}

// A one-line value drawn at its size, or smaller when the width is short of it; it asks for no
// width of its own, so a long price never widens the dossier.
class ShrinkingValue : public QLabel {
public:
    ShrinkingValue(const QString &text, const QFont &font, const QColor &color) : QLabel(text)
    {
        setFont(font);
        // The colour is stored in the palette because paintEvent takes its pen from there.
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, color);
        setPalette(pal);
        setTextFormat(Qt::PlainText);
        // Ignored makes a layout disregard the width the label would ask for. The height is fixed
        // from the full-size font, so the card keeps its height when the text is drawn smaller.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(QFontMetrics(font).height());
    }

protected:
    // Replaces QLabel's own drawing and scales the font by the ratio of available to needed width.
    // A text 300 wide at 22 pixels in a label 150 wide is drawn at 22 * 150 / 300 = 11 pixels. The
    // result is cut to a whole number, which errs on the narrow side, and is at least 1. The font
    // has to be sized in pixels, because pixelSize() returns -1 for one sized in points.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QFont f = font();
        const qreal full = QFontMetricsF(f).horizontalAdvance(text());
        if (full > width() && full > 0)
            f.setPixelSize(std::max(1, int(f.pixelSize() * width() / full)));
        p.setFont(f);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

// A card with the label, a large value shrunk to fit and an optional sub-line.
QWidget *bigCard(const QString &label, const QString &value, const QString &sub, bool faintValue = false)
{
    auto *inner = new QWidget;
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    v->addWidget(kit::text(label, 11, 400, AT::textFaint));
    const QColor ink = faintValue ? AT::textFaint : AT::text;
    auto *value_ = new ShrinkingValue(value, AT::monoStyle(ink, 22, 500).font, ink);
    value_->setObjectName(QStringLiteral("dossier-big-value"));
    v->addWidget(value_);
    if (!sub.isEmpty()) {
        auto *s = kit::text(sub, 12, 400, AT::textDim);
        s->setObjectName(QStringLiteral("dossier-big-sub"));
        s->setWordWrap(true);
        v->addWidget(s);
    }
    return new kit::Box(inner, {AT::surface, AT::hairline, 12, 1}, QMargins(16, 14, 16, 14));
}

QWidget *button(const QString &label, GlyphMark icon, bool primary, std::function<void()> onTap)
{
    // The look only draws the button; the Clickable around it takes the tap and carries the
    // accessible name.
    HoverBuilder *look = primary ? primaryButton(label, true, false, icon) : ghostButton(label, true, icon);
    look->setFixedHeight(32);
    auto *c = new Clickable(look, std::move(onTap));
    c->setAccessibleName(label);
    return c;
}

} // namespace

// Describes one plan from the point of view of the cat catId: the partner is the other parent.
// With father 7 and mother 9, catId 7 gives the mother's name with the male glyph in blue, and
// catId 9 gives the father's name with the female glyph in rose. Only the father's id is compared,
// so an id that matches neither parent reads as the mother's side.
QWidget *breedingRecordRow(const QJsonObject &plan, qint64 catId)
{
    const QJsonObject father = plan.value(QStringLiteral("father")).toObject();
    const QJsonObject mother = plan.value(QStringLiteral("mother")).toObject();
    const bool sire = mapInt(father, QStringLiteral("id")) == catId;
    const QString partner = sire ? mapStr(mother, QStringLiteral("name"), QStringLiteral("母猫"))
                                 : mapStr(father, QStringLiteral("name"), QStringLiteral("种公"));
    // Parts that are missing are left out rather than shown empty. A day and 4 kittens give the
    // day, " · " and "4 仔"; a count of 0 leaves the day alone; with neither the subtitle is empty.
    QStringList sub;
    if (const QString day = mapDate(plan, QStringLiteral("plane_breeding_date")); !day.isEmpty())
        sub << day;
    if (const qint64 n = mapInt(plan, QStringLiteral("production_count")); n > 0)
        sub << QString::number(n) + QStringLiteral(" 仔");
    const CatStatusLabel status = cat_display::planDetailStatus(mapInt(plan, QStringLiteral("status")));
    const QString title = QStringLiteral("与 ") + partner;
    const QString planId = QString::number(mapInt(plan, QStringLiteral("id")));
    ListRowSettings s;
    s.icon = sire ? Glyph::male : Glyph::female;
    s.tint = sire ? AT::blue : AT::rose;
    s.title = title;
    s.subtitle = sub.join(QStringLiteral(" · "));
    s.trailing = tagW(status.text, catToneColor(status.tone));
    // Captures the id and title by value, since the plan is only a reference and the tap comes
    // later. The opened view gets the same title the row shows.
    s.onTap = [planId, title] {
        goView(QStringLiteral("breedingPlanDetail"), ViewParams{{QStringLiteral("id"), planId}, {QStringLiteral("name"), title}});
    };
    auto *row = new ListRowW(s);
    row->setObjectName(QStringLiteral("dossier-breeding-record"));
    // Joins title, subtitle, status and the cat's role with bars, so the role, which the row
    // otherwise shows only by glyph and colour, is also there as text.
    row->setAccessibleName(title + u'|' + s.subtitle + u'|' + status.text + (sire ? u"|sire" : u"|dam"));
    return row;
}

QWidget *dossierPedigreeTab(CatDetailPanel *panel)
{
    QPointer<CatDetailPanel> guard(panel);
    QList<QWidget *> main, side;
    main << dossier::section(QStringLiteral("血系"), dossierKinBlock(panel), {},
                             dossier::link(QStringLiteral("查看完整血统树"), dossier::icons::tree, [guard] {
                                 if (guard)
                                     async::detach(guard->runMenuEntry(QStringLiteral("pedigree")));
                             }));
    const QList<QJsonObject> plans = panel->myPlans();
    bool ok = false;
    // On a failed conversion toLongLong returns 0, so ok and not the number tells whether the id
    // is usable. The rows then get -1 in its place.
    const qint64 catId = panel->catId().toLongLong(&ok, 10);
    QWidget *records = nullptr;
    if (plans.isEmpty()) {
        records = faint(QStringLiteral("还没有繁育记录 · 建一个繁育计划就有了"));
    } else {
        records = new QWidget;
        auto *v = new QVBoxLayout(records);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        for (const QJsonObject &p : plans)
            v->addWidget(breedingRecordRow(p, ok ? catId : -1));
    }
    // The count appears only when there are plans; the empty list has its own sentence instead of
    // a zero. The offspring section below does the same.
    main << dossier::section(QStringLiteral("繁育记录"), records,
                             plans.isEmpty() ? QString() : QString::number(plans.size()) + QStringLiteral(" 条"));
    const QList<QJsonObject> &kittens = panel->offspring();
    QWidget *wall = nullptr;
    if (kittens.isEmpty()) {
        wall = faint(QStringLiteral("还没有后代记录 · 登记生产后自动出现"));
    } else {
        auto *box = new WrapBox(12);
        for (const QJsonObject &k : kittens)
            box->add(offspringTile(k));
        wall = box;
    }
    side << dossier::section(QStringLiteral("后代"), wall,
                             kittens.isEmpty() ? QString() : QString::number(kittens.size()) + QStringLiteral(" 只"));
    auto *tab = new dossier::TwoTrack(main, side);
    tab->setObjectName(QStringLiteral("dossier-tab-pedigree"));
    return tab;
}

// The first half is always there, with the sale day or a note that it was not registered. The
// place follows only if known, province before city, joined by a space: province "浙江" and city
// "杭州" add " · 去了 浙江 杭州", and a city alone adds " · 去了 杭州".
QString dossierSoldNote(const QJsonObject &record)
{
    const QString day = mapDate(record, QStringLiteral("sold_at"));
    QString note = day.isEmpty() ? QStringLiteral("成交日未登记") : QStringLiteral("成交于 ") + day;
    QStringList place;
    for (const char *key : {"buyer_province", "buyer_city"})
        if (const QString p = mapStr(record, QLatin1String(key)); !p.isEmpty())
            place << p;
    if (!place.isEmpty())
        note += QStringLiteral(" · 去了 ") + place.join(u' ');
    return note;
}

namespace {

// The 家长 of a cat gone home: the customers whose file binds it as a pet, each opening that
// file; with none, the invitation to complete the deal. A bind or unbind in a customer's file
// reads them again.
QWidget *parentsSection(qint64 catId, std::function<void()> editSaleInfo)
{
    auto *box = new AsyncBox<QList<QJsonObject>>(
        {.loader = [catId]() -> QCoro::Task<QList<QJsonObject>> {
             // A coroutine lambda reaches its captures through the lambda object, which may be
             // gone once the coroutine has been suspended. This copy lives in the coroutine's own
             // frame, so it can still be read after the co_await.
             const qint64 cat = catId;
             // Asks for a single page of 30 rows; no further page is fetched.
             const QJsonObject query{{QStringLiteral("cat_id"), cat}, {QStringLiteral("page_num"), 0},
                                     {QStringLiteral("page_size"), 30}};
             auto loading = Backend::list(QStringLiteral("/api/admin/users"), query);
             const QList<QJsonObject> rows = co_await std::move(loading);
             // The builder sees what parentsOfPet returns for this cat, not the raw answer, so an
             // answer with rows can still end in the invitation.
             co_return customers::parentsOfPet(rows, cat);
         },
         .builder = [editSaleInfo](QWidget *, const QList<QJsonObject> &parents) -> QWidget * {
             if (parents.isEmpty())
                 return new EmptyState({.rilo = Rilo::mail(), .title = QStringLiteral("还没有登记家长"),
                                        .actionLabel = QStringLiteral("补成交信息"), .onAction = editSaleInfo, .compact = true});
             QList<QWidget *> rows;
             for (qsizetype i = 0; i < parents.size(); ++i) {
                 const QJsonObject &c = parents.at(i);
                 const QString id = QString::number(mapInt(c, QStringLiteral("id")));
                 const QString name = customers::userName(c);
                 ListRowSettings s;
                 s.icon = Glyph::person;
                 s.title = name;
                 // The phone number is put on the row only in the form maskPhone returns.
                 s.subtitle = customers::maskPhone(mapStr(c, QStringLiteral("phone")));
                 s.onTap = [id, name] { goView(QStringLiteral("userDetail"), {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}}); };
                 // A line under each row but the last: with three parents, rows 0 and 1 have one.
                 s.divider = i + 1 < parents.size();
                 auto *row = new ListRowW(s);
                 row->setObjectName(QStringLiteral("dossier-parent"));
                 rows << row;
             }
             return kit::column(rows, 0);
         },
         .skeletonHeight = 56,
         .loadKey = catId});
    box->setObjectName(QStringLiteral("dossier-parents"));
    // The lambda below is copied into two connections. Sharing one counter gives each event a
    // number not used before; with a counter per copy, a change followed by a removal would both
    // hand the box the key 1.
    auto refreshes = std::make_shared<int>(0);
    const auto again = [box, refreshes](const QString &kind) {
        // Events for other kinds of record are ignored, so editing a cat, for instance, does not
        // load the customers again.
        if (kind == RecordChanges::customer)
            box->setRefreshKey(++*refreshes);
    };
    // The box is the context object of both connections, so Qt drops them when it is destroyed and
    // the plain pointer in the lambda is not used after that.
    QObject::connect(&RecordChanges::instance(), &RecordChanges::changed, box, again);
    QObject::connect(&RecordChanges::instance(), &RecordChanges::removed, box, again);
    return box;
}

} // namespace

QWidget *dossierDealTab(CatDetailPanel *panel)
{
    QPointer<CatDetailPanel> guard(panel);
    const QJsonObject &r = panel->record();
    const qint64 category = mapInt(r, QStringLiteral("category"));
    auto editPrice = [guard] {
        if (guard)
            async::detach(guard->editPrice());
    };
    auto editSaleInfo = [guard] {
        if (guard)
            async::detach(guard->editSaleInfo());
    };
    // Used by two layouts: for a cat on sale it chooses between the price and "未定价", and in the
    // last branch it chooses the title.
    const bool priced = dossier_facts::priced(r);
    QWidget *tab = nullptr;
    // The category decides the layout: 1 shows the asking price and the sale button, 5 the
    // finished sale and the customers, 2 and 3 a pointer to the breeding module. Any other number
    // falls through to the invitation to set a price.
    if (category == 1) {
        QList<QWidget *> main, side;
        main << dossier::section(
            QStringLiteral("在售"),
            bigCard(QStringLiteral("标价"), priced ? cat_money::yuan(mapStr(r, QStringLiteral("price"))) : QStringLiteral("未定价"),
                    priced ? QStringLiteral("小程序按发布设置对外展示") : QStringLiteral("定价后才好上架")),
            {}, dossier::link(QStringLiteral("改价"), dossier::icons::price, editPrice));
        auto *sale = new QWidget;
        auto *v = new QVBoxLayout(sale);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(12);
        auto *note = kit::text(QStringLiteral("登记成交会同时:改分类为已有家长、写入成交日与成交价、供年度总结与足迹统计。"), 12, 400,
                               AT::textDim);
        note->setWordWrap(true);
        v->addWidget(note);
        v->addWidget(button(QStringLiteral("登记成交"), GlyphMark(dossier::kRegisterSaleGlyph), true,
                            [guard, category] {
                                // The category is captured as it was when the tab was built, which
                                // in this branch is 1.
                                if (guard)
                                    async::detach(guard->registerSale(category));
                            }),
                     0, Qt::AlignLeft);
        side << dossier::section(QStringLiteral("成交"), sale);
        tab = new dossier::TwoTrack(main, side);
    } else if (category == 5) {
        QList<QWidget *> main, side;
        // Kept as text so that an empty value can be told from an amount. Empty gives "未登记" in
        // faint ink, and anything else goes through yuan().
        const QString sold = mapStr(r, QStringLiteral("sold_price"));
        main << dossier::section(QStringLiteral("成交"),
                                 bigCard(QStringLiteral("成交价"), sold.isEmpty() ? QStringLiteral("未登记") : cat_money::yuan(sold),
                                         dossierSoldNote(r), sold.isEmpty()),
                                 {}, dossier::link(QStringLiteral("补录"), dossier::icons::note, editSaleInfo));
        // The id comes from the record itself as a number, and also serves as the load key of the
        // box.
        side << dossier::section(QStringLiteral("家长"), parentsSection(mapInt(r, QStringLiteral("id")), editSaleInfo));
        tab = new dossier::TwoTrack(main, side);
    } else if (category == 2 || category == 3) {
        tab = new EmptyState({.rilo = Rilo::mail(), .title = QStringLiteral("种猫不上架"),
                              .body = QStringLiteral("借配与配对意向在繁育模块。"), .actionLabel = QStringLiteral("去繁育"),
                              .onAction = [] { goView(QStringLiteral("breedingPlans")); }});
    } else {
        tab = new EmptyState({.rilo = Rilo::mail(),
                              .title = priced ? QStringLiteral("已定价,未上架") : QStringLiteral("还没定价"),
                              .body = QStringLiteral("定价后才好对外展示。"), .actionLabel = QStringLiteral("定价"),
                              .onAction = editPrice});
    }
    // Each of the four branches sets tab, and a new one has to do so too, as the pointer is used
    // here without a test.
    tab->setObjectName(QStringLiteral("dossier-tab-deal"));
    return tab;
}
