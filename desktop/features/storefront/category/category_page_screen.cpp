// The page settings screen of the category page editor and its phone preview.

#include "desktop/features/storefront/category/category_state.h"

#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/storefront/decor/decor_template_notice.h"
#include "desktop/kit/settings/pt_choices.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/settings/pt_save.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/links/cat_filter.h"
#include "desktop/theme/motion_curves.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <chrono>
#include <cmath>

using namespace storefront;

namespace {

// The glyphs of the page screen's layout and band rows.
constexpr char32_t kSubNavIcon = 0xE949;  // vertical_split
// These values are code points in the icon font. Glyphs::text() turns them into the string a PtRow
// shows as its icon, so a replacement must be a glyph that font contains.
constexpr char32_t kStyleIcon = 0xE8F0;   // view_module
constexpr char32_t kCountsIcon = 0xE242;  // format_list_numbered
constexpr char32_t kBandIcon = 0xE261;    // short_text
constexpr char32_t kCityIcon = 0xE0C8;    // location_on
constexpr char32_t kCertIcon = 0xE8E8;    // verified_user
constexpr char32_t kCountIcon = 0xE91D;   // pets

// Reads a JSON number as a whole number, cutting the fraction towards zero: 12.9 gives 12. Text
// such as "12", null, a missing key or a non-finite number gives nullopt, which countLine() treats
// as "leave this part out" rather than as 0.
std::optional<qint64> numberOf(const QJsonValue &v)
{
    if (!v.isDouble() || !std::isfinite(v.toDouble()))
        return std::nullopt;
    return qint64(std::trunc(v.toDouble()));
}

// The chevron of a choice row: pointing right while closed, down while open; a row that was just
// opened or closed turns it a quarter in 160 ms.
class ChoiceChevron : public QWidget {
public:
    // The page is built anew when a choice opens or closes, so this is a fresh widget that cannot
    // remember its former angle. `open` gives the angle to end at, and `turning` says whether to
    // arrive there from the opposite one: opening runs from 0 to 90, closing from 90 to 0.
    ChoiceChevron(bool open, bool turning)
    {
        setObjectName(QStringLiteral("choiceChevron"));
        setFixedSize(16, 16);
        // The chevron lies on a tappable row, so it lets mouse events through to what is beneath
        // it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_angle = open ? 90 : 0;
        if (turning && !AT::reduceMotion()) {
            auto *anim = new QVariantAnimation(this);
            // Start and end must hold the same type for QVariantAnimation to interpolate between
            // them. Both are floating point here; an int 90 on one side would break the turn.
            anim->setStartValue(open ? 0.0 : 90.0);
            anim->setEndValue(m_angle);
            anim->setDuration(160);
            anim->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
            // The first paint can come before the first animation step, so the angle goes back to
            // the start value. Otherwise the chevron would flash in its final position and then
            // jump back.
            m_angle = anim->startValue().toReal();
            connect(anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
                m_angle = v.toReal();
                setProperty("angle", m_angle);
                update();
            });
            anim->start(QAbstractAnimation::DeleteWhenStopped);
        }
        setProperty("angle", m_angle);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The origin moves to the centre for the rotation and then back, so the glyph turns about
        // its own middle and rect() can still be used for drawing. With y pointing down, a
        // positive 90 degrees is clockwise, which takes "right" to "down".
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(m_angle);
        p.translate(-width() / 2.0, -height() / 2.0);
        p.setFont(Glyphs::font(16));
        p.setPen(PT::t3());
        p.drawText(rect(), Qt::AlignCenter, ptglyph::chevronRight());
    }

private:
    qreal m_angle = 0;
};

} // namespace

// ---- page settings

void CategoryState::toggleChoice(const QString &key)
{
    // One string holds the open choice, so opening a row closes the other one, and a second tap on
    // the same row leaves none open.
    openChoice = openChoice == key ? QString() : key;
    // Set just around this rebuild: pageView() passes it to the chevron of the tapped row, which
    // then turns. Once it is cleared, later builds of the page draw that chevron at rest instead
    // of replaying the turn.
    turnedChoice = key;
    rebuild();
    turnedChoice.clear();
}

// Closes the tiles whatever happens next. When nothing is to be saved, the rebuild is what makes
// the closing visible. Tapping the layout already shown is skipped only if doc.subNavExplicit()
// holds too; otherwise the value is saved even though the page looks the same.
void CategoryState::pickSubNav(const QString &value)
{
    openChoice.clear();
    if (!canEdit() || (value == doc.subNav() && doc.subNavExplicit())) {
        rebuild();
        return;
    }
    async::detach(savePage(CatPageChange{CatPageChange::Kind::subNav, {}, value}));
}

// Works like pickSubNav(), but judges for itself whether the shown style is really stored:
// styleType() must be exactly "card" or "list". If it is absent or holds other text while style()
// reports "card", a tap on the "card" tile is still saved.
void CategoryState::pickStyle(const QString &value)
{
    openChoice.clear();
    const bool stored = doc.styleType() && (*doc.styleType() == u"card" || *doc.styleType() == u"list");
    if (!canEdit() || (value == doc.style() && stored)) {
        rebuild();
        return;
    }
    async::detach(savePage(CatPageChange{CatPageChange::Kind::styleType, {}, value}));
}

// `key` is one of the flags that pageView() builds rows for: "enabled", "show_city", "show_cred"
// or "show_count". The value goes out as it is, without a comparison with the current one.
void CategoryState::setBand(const QString &key, bool value)
{
    if (!canEdit())
        return;
    async::detach(savePage(CatPageChange{CatPageChange::Kind::band, key, value}));
}

// The stored flag has the opposite sense to the switch: on writes 0 and off writes 1. Readers test
// hiddenTotal() != 1, so a value other than 1 counts as "show the numbers".
void CategoryState::setShowCounts(bool on)
{
    if (!canEdit())
        return;
    async::detach(savePage(CatPageChange{CatPageChange::Kind::hiddenTotal, {}, on ? 0 : 1}));
}

// Builds the whole settings screen from the current state, and a change appears through another
// build. Callbacks hold a weak pointer and lock it when they run, so widgets do not keep the state
// alive and a late tap after its end does nothing.
QWidget *CategoryState::pageView()
{
    std::weak_ptr<CategoryState> weak = weak_from_this();
    auto self = [weak] { return weak.lock(); };
    // Taken once for this build and used to disable controls. The handlers ask canEdit() again,
    // because the answer may have changed since the widgets were made.
    const bool edit = canEdit();
    QList<QWidget *> parts;
    parts << new PtIntro({.text = QStringLiteral("买家在小程序「种群」里看到的样子。改了当场生效。"),
                          .status = new PtSaveStatus(saver.get())});
    parts << new DecorTemplateNotice(QStringLiteral("list"), bundle.templateRow);
    auto *catsRow = new PtRow({.title = QStringLiteral("分类"),
                               .subtitle = QStringLiteral("一级、二级分类和横幅"),
                               .value = QString::number(catCount()) + QStringLiteral(" 个"),
                               .onTap = [self] {
                                   if (auto s = self())
                                       s->go(QStringLiteral("list"));
                               },
                               .chevron = true});
    catsRow->setObjectName(QStringLiteral("pageCatsRow"));
    parts << new PtGroup({.title = QStringLiteral("分类"), .rows = {catsRow}});
    parts << new PtGroupLabel(QStringLiteral("版式"), 18);

    struct Tile {
        QString value, title, subtitle, badge, layout;
    };
    // Returns the row alone, or the row followed by its tiles when this choice is open. The lambda
    // borrows locals by reference and is used only inside this function; the tap handlers outlive
    // the call, so they capture copies. The row stays tappable without edit rights, which lets a
    // reader open the choice and look, while the tiles are disabled.
    auto choiceRow = [&](char32_t icon, const QString &key, const QString &title, const QString &sub, const QString &value,
                         const QList<Tile> &tiles, const QString &selected, std::function<void(QString)> pick,
                         const QString &note) {
        QList<QWidget *> out;
        auto *r = new PtRow({.icon = Glyphs::text(icon),
                             .title = title,
                             .subtitle = sub,
                             .value = value,
                             .trailing = new ChoiceChevron(openChoice == key, turnedChoice == key),
                             .onTap = [self, key] {
                                 if (auto s = self())
                                     s->toggleChoice(key);
                             },
                             .chevron = false});
        r->setObjectName(QStringLiteral("choice_") + key);
        out << r;
        if (openChoice == key) {
            QList<QWidget *> tileWidgets;
            for (const Tile &t : tiles) {
                auto *w = new PtChoiceTile({.title = t.title,
                                            .subtitle = t.subtitle,
                                            .selected = t.value == selected,
                                            .badge = t.badge,
                                            .thumbnail = t.layout,
                                            .disabled = !edit,
                                            .onTap = edit ? std::function<void()>([pick, v = t.value] { pick(v); })
                                                          : std::function<void()>()});
                w->setObjectName(QStringLiteral("tile_") + t.value);
                tileWidgets << w;
            }
            auto *tilesBox = new PtChoiceTiles(tileWidgets, note);
            tilesBox->setObjectName(QStringLiteral("tiles_") + key);
            out << tilesBox;
        }
        return out;
    };
    const QString subNav = doc.subNav();
    QList<QWidget *> layoutRows;
    layoutRows << choiceRow(kSubNavIcon, QStringLiteral("subnav"), QStringLiteral("二级分类放哪"), QString(),
                            subNav == u"side" ? QStringLiteral("左侧竖栏") : QStringLiteral("上方横排"),
                            {{QStringLiteral("side"), QStringLiteral("左侧竖栏"), QStringLiteral("项多时更好找"),
                              QStringLiteral("默认"), QStringLiteral("side")},
                             {QStringLiteral("top"), QStringLiteral("上方横排"), QStringLiteral("项少时更省地方"), QString(),
                              QStringLiteral("top")}},
                            subNav,
                            [self](QString v) {
                                if (auto s = self())
                                    s->pickSubNav(v);
                            },
                            QStringLiteral("分类本身不变,只换买家看到的排法。"));
    const QString style = doc.style();
    layoutRows << choiceRow(kStyleIcon, QStringLiteral("style"), QStringLiteral("猫的排法"), QStringLiteral("二级分类放左侧时也照这个排"),
                            style == u"list" ? QStringLiteral("单列") : QStringLiteral("两列"),
                            {{QStringLiteral("card"), QStringLiteral("两列"), QStringLiteral("一行两只,照片大"), QString(),
                              QStringLiteral("grid2")},
                             {QStringLiteral("list"), QStringLiteral("单列"), QStringLiteral("一行一只,信息全"), QString(),
                              QStringLiteral("list1")}},
                            style,
                            [self](QString v) {
                                if (auto s = self())
                                    s->pickStyle(v);
                            },
                            QString());
    // The same test as in preview(), so the switch and the phone agree. Tapping the row sends the
    // opposite of this captured value, just as the switch would.
    const bool countsOn = doc.hiddenTotal() != 1;
    auto *countSwitch = new PtSwitch(countsOn, edit ? std::function<void(bool)>([self](bool on) {
        if (auto s = self())
            s->setShowCounts(on);
    })
                                                    : std::function<void(bool)>());
    countSwitch->setObjectName(QStringLiteral("countsSwitch"));
    layoutRows << new PtRow({.icon = Glyphs::text(kCountsIcon),
                             .title = QStringLiteral("显示数量"),
                             .trailing = countSwitch,
                             .onTap = edit ? std::function<void()>([self, countsOn] {
                                 if (auto s = self())
                                     s->setShowCounts(!countsOn);
                             })
                                           : std::function<void()>(),
                             .enabled = edit});
    parts << new PtCard(layoutRows);

    // The line under the shop name.
    const bool enabled = doc.bandOn(QStringLiteral("enabled"));
    // Builds a row with a switch for one flag. Without `onTap`, a tap on the row flips the switch,
    // and the row is disabled when it cannot be edited or is dimmed. With `onTap` the row leads
    // elsewhere and stays enabled: with "enabled" off, the city switch is dead, yet its row still
    // opens the page where the city is filled in.
    auto bandRow = [&](char32_t icon, const QString &title, const QString &key, const QString &subtitle, bool dim,
                       std::optional<QColor> subColor = std::nullopt, std::function<void()> onTap = {}) {
        const bool on = doc.bandOn(key);
        const bool live = edit && !dim;
        auto *sw = new PtSwitch(on, live ? std::function<void(bool)>([self, key](bool v) {
            if (auto s = self())
                s->setBand(key, v);
        })
                                         : std::function<void(bool)>());
        sw->setObjectName(QStringLiteral("band_") + key);
        std::function<void()> tap = onTap;
        if (!tap && live)
            tap = [self, key, on] {
                if (auto s = self())
                    s->setBand(key, !on);
            };
        auto *r = new PtRow({.icon = Glyphs::text(icon),
                             .title = title,
                             .subtitle = subtitle,
                             .subColor = subColor,
                             .trailing = sw,
                             .onTap = tap,
                             .enabled = onTap ? true : live});
        r->setObjectName(QStringLiteral("bandRow_") + key);
        return r;
    };
    // A row whose text is edited on another page. Empty text shows a gold "未填 ›" as a prompt,
    // other text gets the same arrow appended, and `focus` names the field to go to.
    auto sourceRow = [&](char32_t icon, const QString &title, const QString &key, const QString &text, const QString &focus) {
        const QString sub = text.isEmpty() ? QStringLiteral("未填 ›") : text + QStringLiteral(" ›");
        return bandRow(icon, title, key, sub, !enabled, text.isEmpty() ? std::optional<QColor>(PT::gold()) : std::nullopt,
                       [focus] {
                           // The nonce makes two taps on the same row send different arguments, so
                           // the second does not look like a repeat of the first. Microseconds
                           // since the epoch are near 1.8e15, below 2^53 (about 9.0e15), so a
                           // double holds them exactly.
                           goView(QStringLiteral("brandSplash"),
                                  QJsonObject{{QStringLiteral("focus"), focus},
                                              {QStringLiteral("nonce"), double(std::chrono::duration_cast<std::chrono::microseconds>(
                                                                        std::chrono::system_clock::now().time_since_epoch())
                                                                        .count())}});
                       });
    };
    const QString counts = countLine();
    QList<QWidget *> bandRows;
    bandRows << bandRow(kBandIcon, QStringLiteral("显示这一行"), QStringLiteral("enabled"), QString(), false);
    bandRows << sourceRow(kCityIcon, QStringLiteral("城市"), QStringLiteral("show_city"), cityTextOf(bundle.splash, bundle.merchant),
                          QStringLiteral("location"));
    bandRows << sourceRow(kCertIcon, QStringLiteral("资质"), QStringLiteral("show_cred"), certTextOf(bundle.splash, bundle.merchant),
                          QStringLiteral("cert"));
    // Two settings rule this line, so the subtitle first explains when the page-wide count switch
    // suppresses it, then shows the real numbers, then a general text if no numbers are known. The
    // switch itself is dimmed only by the master flag.
    bandRows << bandRow(kCountIcon, QStringLiteral("在册 · 待售"), QStringLiteral("show_count"),
                        !countsOn ? QStringLiteral("「显示数量」关着,这行也不出")
                                  : (counts.isEmpty() ? QStringLiteral("按店里实际只数") : counts),
                        !enabled);
    parts << new PtGroup({.title = QStringLiteral("店名下那行小字"),
                          .rows = bandRows,
                          .note = enabled ? QStringLiteral("点城市、资质去开屏里改;开关只管这一行显不显示。没填所在地时用宠舍资料里的城市。")
                                          : QStringLiteral("「显示这一行」关着,下面三项都不出。点城市、资质去开屏里改。")});

    return catScreenColumn(parts);
}

// ---- preview

QString CategoryState::shopName() const
{
    // A missing, non-text or blank name ends up empty here and is replaced by a placeholder.
    // kicker() compares against this result, so it may be comparing with the placeholder.
    const QString name = text::trim(bundle.merchant.value(QStringLiteral("mewstead_name")).toString());
    return name.isEmpty() ? QStringLiteral("店名") : name;
}

// Joins brand, city and certificate text with " · ", skipping what is empty or switched off, so no
// stray separators appear. With the master flag off the result is empty, whatever the other flags
// say.
QString CategoryState::kicker() const
{
    if (!doc.bandOn(QStringLiteral("enabled")))
        return {};
    QStringList parts;
    const QString brand = text::trim(bundle.splash.value(QStringLiteral("brand_cn")).toString());
    // A brand equal to the shop name, ignoring case, would repeat the line above it: brand "Mimi"
    // with shop "MIMI" is dropped.
    if (!brand.isEmpty() && brand.compare(shopName(), Qt::CaseInsensitive) != 0)
        parts << brand;
    if (doc.bandOn(QStringLiteral("show_city"))) {
        const QString city = cityTextOf(bundle.splash, bundle.merchant);
        if (!city.isEmpty())
            parts << city;
    }
    if (doc.bandOn(QStringLiteral("show_cred"))) {
        const QString cert = certTextOf(bundle.splash, bundle.merchant);
        if (!cert.isEmpty())
            parts << cert;
    }
    return parts.join(QStringLiteral(" · "));
}

// Gives "在册 12 只 · 待售 5 只" for total_show 12 and total_sale 5. A missing total drops its half, and
// a total of 0 is still printed. No switch is consulted here: preview() does that, while
// pageView() wants the text regardless.
QString CategoryState::countLine() const
{
    QStringList parts;
    if (const std::optional<qint64> n = numberOf(counts.value(QStringLiteral("total_show"))))
        parts << QStringLiteral("在册 ") + QString::number(*n) + QStringLiteral(" 只");
    if (const std::optional<qint64> n = numberOf(counts.value(QStringLiteral("total_sale"))))
        parts << QStringLiteral("待售 ") + QString::number(*n) + QStringLiteral(" 只");
    return parts.join(QStringLiteral(" · "));
}

// Turns the state into the plain data the phone preview draws, using the same texts and flags as
// the settings screen. The cats come from previewCats as they stand; they are not filtered here.
pc::CategoryPreview CategoryState::preview() const
{
    pc::CategoryPreview p;
    const bool countsOn = doc.hiddenTotal() != 1;
    p.kicker = kicker();
    p.shopName = shopName();
    // The count line needs all three switches: the band itself, its count part and the page-wide
    // "show counts".
    if (doc.bandOn(QStringLiteral("enabled")) && doc.bandOn(QStringLiteral("show_count")) && countsOn)
        p.countLine = countLine();
    p.showPlanLink = bundle.breedingPlanOn;
    const int active = activeIdx();
    for (int i = 0; i < catCount(); ++i) {
        const ojson::Map c = catAt(i);
        if (hidden(c))
            continue;
        // Rings leave out hidden categories, so a list index is not a ring index. The size before
        // the append is the place this ring will take: with categories A, B (hidden) and C, and C
        // active at index 2, activeRing becomes 1.
        if (i == active)
            p.activeRing = int(p.rings.size());
        const ojson::Value title = c.value(QStringLiteral("title"));
        const ojson::Value badge = c.value(QStringLiteral("badge"));
        // groupCount() takes the index in the full list, not the ring's place. Null titles and
        // badges become empty text instead of going through textForm().
        p.rings.append(pc::MiniRing{title.isNull() ? QString() : text::trim(ojson::textForm(title)), thumbOf(c),
                                    groupCount(i), badge.isNull() ? QString() : text::trim(ojson::textForm(badge))});
    }
    p.showCounts = countsOn;
    p.subNav = doc.subNav();
    // Sub-categories are passed on only for the active category and only while its switch is on;
    // otherwise the list stays empty even if some are stored.
    if (active >= 0 && subOn(active)) {
        const QList<ojson::Map> list = subs(active);
        for (int k = 0; k < list.size(); ++k) {
            const ojson::Value name = list[k].value(QStringLiteral("name"));
            p.subs.append(pc::MiniSub{name.isNull() ? QString() : text::trim(ojson::textForm(name)), subCount(active, k)});
        }
    }
    p.style = doc.style();
    p.cats = previewCats;
    return p;
}
