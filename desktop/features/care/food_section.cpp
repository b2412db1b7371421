/*
 * Edits the food part of a care record and links a commercial food to an item the shop sells. Each
 * food kind has its own draft, and the widgets are thrown away and rebuilt from the current draft
 * after an edit, while typed name and grams live in text controllers that survive this. `resolve`
 * merges those texts into the draft for the owner to read. Separately, typing a commercial name
 * starts a delayed search whose answer may set the link; that side writes to the commercial draft
 * whichever kind is on screen, and redraws just its own row.
 */
#include "desktop/features/care/food_section.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/care/care_records.h"
#include "desktop/app/care/diet_memory.h"
#include "desktop/app/care/goods_catalog.h"
#include "desktop/features/care/goods_picker.h"
#include "desktop/features/care/protein_marks.h"
#include "desktop/features/uploads/image_upload.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/text/text.h"
#include "shared/domain/care/care_record.h"
#include "shared/domain/care/food_entry.h"
#include "shared/domain/food/protein_catalog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The draft key for a kind. -1 is the single draft of the exotic form, which has no kind.
int keyOf(std::optional<FoodKind> k)
{
    return k ? int(*k) : -1;
}

// A row of the kit's segments (wrapping), one per choice; the selected one is lit, none when no
// choice is selected. Each segment is named `name` and its index.
QWidget *segmentRow(const QList<std::pair<QString, bool>> &choices, std::function<void(int)> onTap, const QString &name)
{
    // The segment's index serves as its value, so a tap comes back as a number. `value` stays
    // empty when no choice is selected, which matches no option.
    QList<std::pair<QString, QString>> options;
    QString value;
    for (int i = 0; i < choices.size(); ++i) {
        options.append({QString::number(i), choices.at(i).first});
        if (choices.at(i).second)
            value = QString::number(i);
    }
    auto *row = new Segmented(options, value, [onTap](const QString &v) { onTap(v.toInt()); });
    // The segments are found by the names `Segmented` gives them and renamed, so that several rows
    // in one form can be told apart: with `meals:` the first is `meals:0`, which stands for one
    // meal.
    for (int i = 0; i < choices.size(); ++i)
        if (QWidget *segment = row->findChild<QWidget *>(QStringLiteral("segment_") + QString::number(i),
                                                          Qt::FindDirectChildrenOnly))
            segment->setObjectName(name + QString::number(i));
    return row;
}

QWidget *col(const QList<QWidget *> &parts, int spacing = 8)
{
    auto *w = new QWidget;
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    for (QWidget *p : parts)
        if (p)
            l->addWidget(p);
    return w;
}

// Shown, or about to be: a dialog hides its view while it slides in.
bool shownInItsDialog(QWidget *w)
{
    // `isVisibleTo` looks at the widgets between this one and `top`, not at whether `top` itself
    // is shown, so a dialog view hidden during its slide still counts as shown. Without a route
    // the window takes that place.
    DialogRoute *route = DialogRoute::of(w);
    QWidget *top = route && route->view() ? route->view() : w->window();
    return w == top || w->isVisibleTo(top);
}

QLabel *faint(const QString &text)
{
    QLabel *l = kit::text(text, 11, 400, AT::textFaint);
    l->setWordWrap(true);
    return l;
}

} // namespace

FoodSection::FoodSection(FoodSectionSeed seed, QWidget *parent) : QWidget(parent), m_seed(std::move(seed))
{
    setObjectName(QStringLiteral("FoodSection"));
    // An original without content counts as none, so the choices below fall through to the initial
    // food or the remembered kind.
    if (m_seed.original && m_seed.original->isEmpty())
        m_seed.original.reset();
    // An edited record shows what it holds; the food offered as a start for new records must not
    // fill its gaps.
    if (m_seed.isEdit)
        m_seed.initialFood.reset();
    m_recentCustom = DietMemory::recentCustom();
    // Remembers which pack photos came from the initial food, so that `rebuild` can mark them as
    // carried over for as long as one of them is still in the pack.
    if (m_seed.initialFood)
        m_inheritedPack = m_seed.initialFood->pack();
    // Foods tapped before a new record was opened are already ticked, so the picker starts open to
    // show them.
    m_proteinsOpen = !m_seed.isEdit && (!m_seed.initialProteins.isEmpty() || !m_seed.initialCustom.isEmpty());
    // The kept merchant type counts as absent while the main species is 5.
    m_exotic = ProteinCatalog::isExoticMewstead(Backend::targetSpecies() == 5 ? std::nullopt : Backend::merchantType());
    // The starting kind comes from the first source that has one: the record being edited, the
    // initial food, the kind remembered last, then commercial. The exotic form has no kind at all,
    // whatever the seeds say.
    if (m_exotic)
        m_kind.reset();
    else if (m_seed.original)
        m_kind = m_seed.original->effectiveKind();
    else if (m_seed.initialFood)
        m_kind = m_seed.initialFood->effectiveKind();
    else
        m_kind = DietMemory::lastKind().value_or(FoodKind::commercial);
    const std::optional<FoodKind> initialKind = m_kind;
    const QList<std::optional<FoodKind>> kinds = m_exotic ? QList<std::optional<FoodKind>>{std::nullopt}
                                                          : QList<std::optional<FoodKind>>{FoodKind::commercial,
                                                                                           FoodKind::homemade};
    // Fills one draft per kind the user can switch to. The original or the initial food goes to
    // the draft of its own effective kind and the other starts empty, so a homemade record leaves
    // the commercial draft blank. The single exotic draft takes either whatever its kind.
    for (const std::optional<FoodKind> &k : kinds) {
        FoodRecordExtra base = FoodRecordExtra::empty(k);
        FoodRecordExtra::Changes withKind;
        withKind.kind = k;
        if (!k)
            base = m_seed.original ? *m_seed.original : m_seed.initialFood ? *m_seed.initialFood : base;
        else if (m_seed.original && m_seed.original->effectiveKind() == k)
            base = m_seed.original->copyWith(withKind);
        else if (!m_seed.original && m_seed.initialFood && m_seed.initialFood->effectiveKind() == k)
            base = m_seed.initialFood->copyWith(withKind);
        // Foods tapped beforehand join the draft shown first and no other. If the form opens as
        // commercial with one protein tapped, switching to homemade shows that protein unticked.
        if (!m_seed.isEdit && k == initialKind &&
            (!m_seed.initialProteins.isEmpty() || !m_seed.initialCustom.isEmpty())) {
            FoodRecordExtra::Changes extra;
            extra.proteins = base.proteins() + m_seed.initialProteins;
            extra.custom = base.custom() + m_seed.initialCustom;
            base = base.copyWith(extra);
        }
        Draft d;
        d.extra = base;
        // The controllers belong to the section and not to the fields drawn over them, so text,
        // unlike the fields, outlives a rebuild.
        d.name = new TextController(base.displayName(), this);
        d.grams = new TextController(base.grams() ? FoodRecordExtra::formatNumber(*base.grams()) : QString(), this);
        connect(d.grams, &TextController::textChanged, this, [this, grams = d.grams](const QString &t) {
            // The filter: a text that does not fit goes back to the previous one.
            if (!food_entry::gramsTextAccepted(t)) {
                grams->setText(m_lastGrams);
                return;
            }
            m_lastGrams = t;
        });
        m_drafts.insert(keyOf(k), d);
    }
    // Sets the text the filter falls back to before anything is typed. One variable serves all
    // drafts, so it has to follow the draft on screen; `setKind` does the same.
    m_lastGrams = draft().grams->text();
    m_typed = new TextController(QString(), this);
    m_picker.input = m_typed;
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

// The constructor has inserted an entry for each kind the form offers, so the lookup finds one. In
// the exotic form that is key -1 alone, and its layout has no kind segments that could call
// `setKind`.
FoodSection::Draft &FoodSection::draft()
{
    return m_drafts[keyOf(m_kind)];
}

// Relies on the constructor's entry for `m_kind`, since a const lookup cannot insert one.
const FoodSection::Draft &FoodSection::draft() const
{
    return *m_drafts.find(keyOf(m_kind));
}

TextController *FoodSection::nameText() const
{
    return draft().name;
}

TextController *FoodSection::gramsText() const
{
    return draft().grams;
}

// Merges the typed name and grams into a copy of the draft, leaving the draft as it is. A text is
// written only where it differs from what the draft itself would display, so opening and saving
// without typing does not rewrite these fields.
FoodRecordExtra FoodSection::resolve() const
{
    const Draft &d = draft();
    FoodRecordExtra part = d.extra;
    const QString typedName = d.name->text().trimmed();
    if (typedName != part.displayName()) {
        FoodRecordExtra::Changes c;
        c.foodText = typedName;
        part = part.copyWith(c);
    }
    const QString grams = d.grams->text().trimmed();
    const QString shown = part.grams() ? FoodRecordExtra::formatNumber(*part.grams()) : QString();
    if (grams != shown) {
        FoodRecordExtra::Changes c;
        // A changed text that gives no number, such as an emptied box, clears the grams instead of
        // keeping the old amount.
        if (const std::optional<double> g = food_entry::gramsFromText(grams))
            c.grams = *g;
        else
            c.clearGrams = true;
        part = part.copyWith(c);
    }
    return part;
}

std::optional<QString> FoodSection::error() const
{
    return care::foodError(m_kind, resolve());
}

int FoodSection::packCount() const
{
    return int(draft().extra.pack().size());
}

void FoodSection::setCatCount(int n)
{
    if (n == m_cats)
        return;
    m_cats = n;
    // The number of cats decides the unit beside the grams, so a redraw is enough. No food value
    // changed, so `changed` is not emitted.
    rebuild();
}

// The common path for changes to ticks, style, meals and photos: update the current draft, redraw,
// then tell the owner. `changed` comes last, so a listener that calls `resolve` gets the new
// values.
void FoodSection::edit(const FoodRecordExtra::Changes &c)
{
    draft().extra = draft().extra.copyWith(c);
    rebuild();
    Q_EMIT changed();
}

void FoodSection::setKind(FoodKind kind)
{
    m_kind = kind;
    // The grams filter must now fall back to this draft's text. With 40 in the commercial box and
    // 120 in the homemade one, a refused key in the latter would otherwise put 40 there.
    m_lastGrams = draft().grams->text();
    m_picker.message.clear();
    rebuild();
    Q_EMIT changed();
}

void FoodSection::toggleProtein(const QString &code)
{
    QStringList p = draft().extra.proteins();
    if (p.contains(code))
        p.removeAll(code);
    else
        p.append(code);
    FoodRecordExtra::Changes c;
    c.proteins = p;
    edit(c);
}

void FoodSection::toggleCustom(const QString &name)
{
    QStringList custom = draft().extra.custom();
    // Unticking is tested first so that it still works with a full list. At the limit a further
    // food is ignored, with no redraw and no signal.
    if (custom.contains(name))
        custom.removeAll(name);
    else if (custom.size() < food_entry::kMaxCustomFoods)
        custom.append(name);
    else
        return;
    FoodRecordExtra::Changes c;
    c.custom = custom;
    edit(c);
}

void FoodSection::setStyle(FoodStyle style)
{
    FoodRecordExtra::Changes c;
    // A tap on the lit style clears it, which is the way back to no style.
    if (draft().extra.style() == style)
        c.clearStyle = true;
    else
        c.style = style;
    edit(c);
}

// Takes 1 to 6 for meals a day and -1 for free feeding. `selected` uses the same scale, with 0 for
// nothing chosen, which no segment sends. With 2 lit, tapping 2 clears the meals, tapping 3 sets
// three, and tapping -1 turns free feeding on; a second tap on -1 turns it off again.
void FoodSection::tapMeals(int value)
{
    const FoodRecordExtra &e = draft().extra;
    const int selected = e.free() ? -1 : e.meals().value_or(0);
    FoodRecordExtra::Changes c;
    if (value == selected) {
        c.clearMeals = true;
        c.free = false;
    } else if (value == -1) {
        c.free = true;
    } else {
        c.meals = value;
        c.free = false;
    }
    edit(c);
}

void FoodSection::addTyped(const QString &typed)
{
    FoodPicker::add(pickerSetup(), typed);
}

void FoodSection::setPickerOpen(bool open)
{
    // Focus is asked for only when the row goes from closed to open; calling this on an open row
    // leaves the focus where it is.
    m_picker.focusInput = open && !m_picker.open;
    m_picker.open = open;
    m_picker.message.clear();
    rebuild();
}

// A snapshot of the ticks for one build, with a pointer to `m_picker`, which stays in the section
// from one picker to the next. The callbacks check that the section still exists before they use
// it.
FoodPickerSetup FoodSection::pickerSetup()
{
    QPointer<FoodSection> self(this);
    return FoodPickerSetup{.proteins = draft().extra.proteins(),
                           .custom = draft().extra.custom(),
                           .recent = m_recentCustom,
                           .onProtein =
                               [self](const QString &code) {
                                   if (self)
                                       self->toggleProtein(code);
                               },
                           .onCustom =
                               [self](const QString &name) {
                                   if (self)
                                       self->toggleCustom(name);
                               },
                           .tileSize = 48,
                           .state = &m_picker,
                           .onStateChanged =
                               [self] {
                                   if (self)
                                       self->rebuild();
                               }};
}

QWidget *FoodSection::picker()
{
    return new FoodPicker(pickerSetup());
}

// The grams per cat: its framed box holds the input and the unit, "克", "克/只" for several cats.
QWidget *FoodSection::gramsField()
{
    const FoodRecordExtra &e = draft().extra;
    // Free feeding has no meals to measure by, so the amount is then asked per day instead of per
    // meal.
    auto *grams = new LabeledText(e.free() ? QStringLiteral("每天大约") : QStringLiteral("每顿多少"), draft().grams,
                                  LabeledTextSettings{.hint = QStringLiteral("选填"),
                                                      .numeric = true,
                                                      .suffix = m_cats >= 2 ? QStringLiteral("克/只") : QStringLiteral("克")});
    grams->setObjectName(QStringLiteral("gramsField"));
    grams->setFixedWidth(168);
    return grams;
}

QWidget *FoodSection::amountRow()
{
    const FoodRecordExtra &e = draft().extra;
    QList<std::pair<QString, bool>> meals;
    const int selected = e.free() ? -1 : e.meals().value_or(0);
    for (int m = 1; m <= 6; ++m)
        meals.append({QString::number(m), selected == m});
    meals.append({QStringLiteral("自由采食"), selected == -1});
    // Turns the segment index into the scale of `tapMeals`: index 0 is one meal, 5 is six, and 6,
    // the last, is free feeding as -1.
    QWidget *mealChips = segmentRow(meals, [this](int i) { tapMeals(i == 6 ? -1 : i + 1); }, QStringLiteral("meals:"));
    QWidget *gramsBox = gramsField();
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(16);
    l->addWidget(col({fieldLabel(QStringLiteral("每天几顿")), mealChips}, 0), 1, Qt::AlignTop);
    l->addWidget(gramsBox, 0, Qt::AlignTop);
    return row;
}

// Replaces all of the section's widgets with new ones drawn from the current draft. It often runs
// inside a tap handler of a widget in the old content, so that content is handed to `kit::retire`
// and not deleted on the spot.
void FoodSection::rebuild()
{
    if (m_content) {
        kit::retire(m_content);
    }
    // Both pointed into the content just retired. Only the commercial layout sets them again, and
    // a null holder is how `redrawGoods` knows there is no row to draw.
    m_pack = nullptr;
    m_goodsHolder = nullptr;
    const FoodRecordExtra &e = draft().extra;
    QList<QWidget *> parts;
    if (m_exotic) {
        parts << fieldLabel(QStringLiteral("吃什么")) << picker();
        parts << new LabeledText(QStringLiteral("叫什么"), draft().name,
                                 LabeledTextSettings{.hint = QStringLiteral("品牌 品名,可空 · 例:渴望 六种鱼")});
        QWidget *gramsBox = gramsField();
        auto *gramsRow = new QWidget;
        auto *grl = new QHBoxLayout(gramsRow);
        grl->setContentsMargins(0, 0, 0, 0);
        grl->addWidget(gramsBox);
        grl->addStretch(1);
        parts << gramsRow << faint(QStringLiteral("选了肉源才会进口粮档案;备注留空时会自动写成摘要"));
        m_content = accentSection(col(parts, 10), QStringLiteral("口粮"));
        layout()->addWidget(m_content);
        m_content->show();
        // The exotic form ends here, without pack photos, kinds or a shop item, so the goods
        // search is not hooked up for it.
        return;
    }
    parts << segmentRow({{QStringLiteral("成品粮"), m_kind == FoodKind::commercial},
                      {QStringLiteral("自制"), m_kind == FoodKind::homemade}},
                     [this](int i) { setKind(i == 0 ? FoodKind::commercial : FoodKind::homemade); },
                     QStringLiteral("kind:"));
    if (m_kind == FoodKind::commercial) {
        parts << new LabeledText(QStringLiteral("叫什么"), draft().name,
                                 LabeledTextSettings{.hint = QStringLiteral("品牌 / 品名")});
        m_goodsHolder = new QWidget;
        m_goodsHolder->setObjectName(QStringLiteral("foodGoodsHolder"));
        auto *gl = new QVBoxLayout(m_goodsHolder);
        gl->setContentsMargins(0, 0, 0, 0);
        parts << m_goodsHolder;
        parts << fieldLabel(QStringLiteral("包装照"));
        QPointer<FoodSection> self(this);
        ImageUploadFieldSettings ps;
        ps.urls = e.pack();
        ps.maxCount = 3;
        ps.tileSize = 72;
        ps.onAdded = [self](QString url) -> QCoro::Task<> {
            if (self) {
                FoodRecordExtra::Changes c;
                // The pack is read when the upload reports, not taken from this build, so photos
                // that arrive one after another are all kept.
                c.pack = self->draft().extra.pack() + QStringList{url};
                self->edit(c);
            }
            co_return;
        };
        ps.onRemove = [self](QString url) {
            if (!self)
                return;
            QStringList pack = self->draft().extra.pack();
            pack.removeAll(url);
            FoodRecordExtra::Changes c;
            c.pack = pack;
            self->edit(c);
        };
        ps.onReorder = [self](QStringList urls) {
            if (!self)
                return;
            FoodRecordExtra::Changes c;
            c.pack = urls;
            self->edit(c);
        };
        m_pack = new ImageUploadField(ps);
        parts << m_pack;
        bool inherited = false;
        for (const QString &u : e.pack())
            inherited = inherited || m_inheritedPack.contains(u);
        if (inherited)
            parts << faint(QStringLiteral("沿用上次"));
        parts << amountRow();
        const QString names = e.foodNames();
        auto *panel = new QWidget;
        auto *pl = new QHBoxLayout(panel);
        pl->setContentsMargins(0, 4, 0, 4);
        pl->addWidget(kit::text(QStringLiteral("含哪些肉"), 12, 500, AT::textBody));
        // Many foods never widen the dialog: the names are cut with an ellipsis.
        auto *summary = new ElidedText(
            m_proteinsOpen ? QStringLiteral("收起") : names.isEmpty() ? QStringLiteral("选填") : names, 12, 400,
            AT::textDim);
        summary->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        summary->setObjectName(QStringLiteral("proteinSummary"));
        pl->addWidget(summary, 1);
        // The caret points up while the picker is open.
        pl->addWidget(m_proteinsOpen ? Glyphs::label(Glyphs::text(char32_t(0xe5ce)), 12, AT::textDim)
                                     : Glyphs::label(Glyph::caretDown, 12, AT::textDim));
        auto *tap = new Clickable(panel, [this] {
            // Opening the panel changes the view and no value, so it redraws without emitting
            // `changed`.
            m_proteinsOpen = !m_proteinsOpen;
            rebuild();
        });
        tap->setObjectName(QStringLiteral("proteinPanel"));
        parts << tap;
        if (m_proteinsOpen)
            parts << picker() << faint(QStringLiteral("选了肉源才会进口粮档案"));
    } else {
        parts << fieldLabel(QStringLiteral("怎么做"));
        const QList<FoodStyle> styles{FoodStyle::raw, FoodStyle::lowtemp, FoodStyle::cooked};
        QList<std::pair<QString, bool>> chips;
        for (FoodStyle s : styles)
            chips.append({FoodRecordExtra::styleLabel(s), e.style() == s});
        parts << segmentRow(chips, [this, styles](int i) { setStyle(styles.at(i)); }, QStringLiteral("style:"));
        parts << fieldLabel(QStringLiteral("吃什么")) << picker() << amountRow();
    }
    m_content = accentSection(col(parts, 10), QStringLiteral("口粮"));
    layout()->addWidget(m_content);
    m_content->show();
    redrawGoods();
    // Switching from homemade to commercial on a visible form brings no show event, so the search
    // is hooked up here. During the constructor's rebuild the section is not visible yet, and
    // `showEvent` does it later.
    if (m_kind == FoodKind::commercial && isVisible() && shownInItsDialog(this))
        hookFoodGoods();
}

// ---- the commercial food's shop item ----

FoodSection::Draft &FoodSection::commercial()
{
    // Picks the commercial draft whatever kind is shown, so a search answer that arrives after a
    // switch to homemade does not write its link there. The exotic form has no such draft and
    // falls back to its single one.
    const auto it = m_drafts.find(keyOf(FoodKind::commercial));
    return it != m_drafts.end() ? *it : draft();
}

const FoodSection::Draft &FoodSection::commercial() const
{
    const auto it = m_drafts.constFind(keyOf(FoodKind::commercial));
    return it != m_drafts.cend() ? *it : draft();
}

std::optional<qint64> FoodSection::goodsId() const
{
    return commercial().extra.goodsId();
}

void FoodSection::showEvent(QShowEvent *)
{
    if (m_kind == FoodKind::commercial && shownInItsDialog(this))
        hookFoodGoods();
}

void FoodSection::hookFoodGoods()
{
    // Runs once per section although shows and rebuilds both call it; a second round of connects
    // would answer each name change twice.
    if (m_goodsHooked)
        return;
    m_goodsHooked = true;
    connect(commercial().name, &TextController::textChanged, this, [this] { onFoodNameChanged(); });
    connect(&GoodsCatalog::instance(), &GoodsCatalog::changed, this, [this] { redrawGoods(); });
    QPointer<FoodSection> self(this);
    // Waits until the show or rebuild that led here has returned, then checks again, as the
    // section may be gone or hidden by then. The first search is marked initial so that it runs
    // even for a name equal to the stored query.
    QTimer::singleShot(0, this, [self] {
        if (!self || !shownInItsDialog(self))
            return;
        async::detach(GoodsCatalog::instance().ensure());
        async::detach(self->queryFoodGoods(true));
    });
}

bool FoodSection::goodsSearchPending() const
{
    return m_foodNameTimer && m_foodNameTimer->isActive();
}

int FoodSection::goodsSearchDelayMs() const
{
    return m_foodNameTimer ? m_foodNameTimer->interval() : 0;
}

// Runs a waiting search now instead of after its delay; with none waiting it does nothing.
void FoodSection::flushGoodsSearch()
{
    if (!goodsSearchPending())
        return;
    m_foodNameTimer->stop();
    async::detach(queryFoodGoods(false));
}

void FoodSection::onFoodNameChanged()
{
    // Setting the text to a name already searched, as `linkFoodGoods` does, starts no new search.
    if (text::trim(commercial().name->text()) == m_goodsQuery)
        return;
    if (!m_foodNameTimer) {
        m_foodNameTimer = new QTimer(this);
        m_foodNameTimer->setSingleShot(true);
        m_foodNameTimer->setInterval(450);
        connect(m_foodNameTimer, &QTimer::timeout, this, [this] { async::detach(queryFoodGoods(false)); });
    }
    // Starting again resets the countdown, so the search follows the last key. With keys at 0, 200
    // and 400 ms, it runs once, at about 850 ms.
    m_foodNameTimer->start();
}

// Searches the shop for the typed name and settles the link from the answer. The name is kept in a
// local, because the text may change and the section may even be destroyed while the search is
// awaited; both are checked before the answer is used.
QCoro::Task<> FoodSection::queryFoodGoods(bool initial)
{
    QPointer<FoodSection> self(this);
    const QString name = text::trim(commercial().name->text());
    if (!initial && name == m_goodsQuery)
        co_return;
    m_goodsQuery = name;
    if (name.isEmpty()) {
        m_goodsMatches = QList<care::GoodsBrief>{};
        m_goodsSearching = false;
        // With the name emptied, a link that a search had made loses its basis, while one chosen
        // by hand stays.
        if (m_goodsAuto)
            unlinkFoodGoods();
        redrawGoods();
        co_return;
    }
    m_goodsSearching = true;
    redrawGoods();
    std::optional<QList<care::GoodsBrief>> answer;
    try {
        auto searching = care_api::matchFoodGoods(name);
        answer = co_await std::move(searching);
    } catch (...) {
        // A failed search is treated like one that found nothing. That differs from an answer
        // without a value, which marks the search as unsupported and hides the row when nothing is
        // linked.
        answer = QList<care::GoodsBrief>{};
    }
    if (!self)
        co_return;
    // Counts the answer even if the next check discards it.
    ++m_goodsAnswers;
    // A newer search owns the row once the name moved on.
    if (text::trim(commercial().name->text()) != name)
        co_return;
    m_goodsSearching = false;
    if (!answer) {
        m_goodsUnsupported = true;
        redrawGoods();
        co_return;
    }
    m_goodsMatches = answer;
    // Three cases keep the search from touching the link: the user refused one, the user or the
    // record set one, or an edited record has just been opened. In the last case, a record without
    // a link shows the match as an offer and stays unchanged until the user accepts it.
    const bool keepLink = m_goodsOptOut || (goodsId() && !m_goodsAuto) || (initial && m_seed.isEdit);
    if (!keepLink) {
        // The first match is linked and marked automatic, which lets a later search replace it, or
        // drop it when nothing matches any more.
        if (!answer->isEmpty()) {
            setGoodsId(answer->first().id);
            m_linkedGoods = answer->first();
            m_goodsAuto = true;
        } else if (m_goodsAuto) {
            unlinkFoodGoods();
        }
    }
    redrawGoods();
}

// Writes to the commercial draft without redrawing or emitting `changed`; callers redraw the row
// themselves.
void FoodSection::setGoodsId(std::optional<qint64> id)
{
    FoodRecordExtra::Changes c;
    if (id)
        c.goodsId = *id;
    else
        c.clearGoodsId = true;
    commercial().extra = commercial().extra.copyWith(c);
}

// A link made by hand. Clearing `m_goodsAuto` protects it from later searches, and clearing
// `m_goodsOptOut` takes back an earlier refusal. The item's name is filled in only if the name box
// is empty, so typed text is not overwritten.
void FoodSection::linkFoodGoods(const care::GoodsBrief &brief)
{
    setGoodsId(brief.id);
    m_linkedGoods = brief;
    m_goodsAuto = false;
    m_goodsOptOut = false;
    if (text::trim(commercial().name->text()).isEmpty()) {
        // The name change that follows finds its search done already.
        m_goodsQuery = text::trim(brief.name);
        commercial().name->setText(brief.name);
    }
    redrawGoods();
}

// Drops the link but records no refusal, so the next search may link again; `optOutFoodGoods` adds
// the refusal.
void FoodSection::unlinkFoodGoods()
{
    setGoodsId(std::nullopt);
    m_linkedGoods.reset();
    m_goodsAuto = false;
}

void FoodSection::optOutFoodGoods()
{
    unlinkFoodGoods();
    // From here on searches leave the link alone, until the user picks an item by hand.
    m_goodsOptOut = true;
    redrawGoods();
}

QCoro::Task<> FoodSection::pickFoodGoods()
{
    QPointer<FoodSection> self(this);
    auto picking = pickOneGoods(this, goodsId());
    const std::optional<care::GoodsBrief> picked = co_await std::move(picking);
    // A dialog closed without a choice leaves the link as it was, and the section may have gone
    // while the dialog was open.
    if (picked && self)
        self->linkFoodGoods(*picked);
}

// Finds name and details for the linked id, trying the item linked in this form, then the
// catalogue, then the latest matches. The remembered item counts only if its id still fits. No
// result does not mean no link: the row then shows a substitute title.
std::optional<care::GoodsBrief> FoodSection::linkedBrief() const
{
    const std::optional<qint64> id = goodsId();
    if (!id)
        return std::nullopt;
    if (m_linkedGoods && m_linkedGoods->id == *id)
        return m_linkedGoods;
    if (std::optional<care::GoodsBrief> b = catalogBrief(*id))
        return b;
    if (m_goodsMatches)
        for (const care::GoodsBrief &b : *m_goodsMatches)
            if (b.id == *id)
                return b;
    return std::nullopt;
}

bool FoodSection::goodsRowShown() const
{
    return m_goodsHolder && !m_goodsHolder->isHidden() && m_goodsHolder->layout()->count() > 0;
}

void FoodSection::redrawGoods()
{
    if (!m_goodsHolder)
        return;
    // `takeAt` hands over the layout item but not its widget, so the item is deleted here and the
    // widget retired separately.
    while (QLayoutItem *old = m_goodsHolder->layout()->takeAt(0)) {
        if (old->widget())
            kit::retire(old->widget());
        delete old;
    }
    QWidget *row = foodGoodsRow();
    m_goodsHolder->setVisible(row != nullptr);
    if (row) {
        m_goodsHolder->layout()->addWidget(row);
        row->show();
    }
}

QWidget *FoodSection::foodGoodsRow()
{
    const GoodsCatalog &catalog = GoodsCatalog::instance();
    const std::optional<qint64> id = goodsId();
    m_goodsRowText.clear();
    // With nothing linked, the row is left out if the search is unsupported or the loaded
    // catalogue is empty. An existing link keeps it, so that it can still be changed or removed.
    if (!id && (m_goodsUnsupported || (catalog.loaded() && catalog.goods()->isEmpty())))
        return nullptr;
    auto *hintLine = new QWidget;
    auto *hl = new QHBoxLayout(hintLine);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(8);
    hl->addWidget(fieldLabel(QStringLiteral("本店商品")));
    QLabel *hint = kit::text(QStringLiteral("关联了,家长在口粮本里能直接再来一包"), 11, 400, AT::textFaint);
    // Ignoring the text's own width lets the hint be squeezed, so it does not set a minimum width
    // for the form.
    hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hl->addWidget(hint, 1);

    auto smallButton = [](const QString &label, const QString &name, std::function<void()> tap) {
        auto *b = new Clickable(kit::text(label, 12, 500, AT::accent), std::move(tap));
        b->setObjectName(name);
        return b;
    };
    auto *line = new QWidget;
    auto *ll = new QHBoxLayout(line);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->setSpacing(10);
    QPointer<FoodSection> self(this);
    QWidget *pick = smallButton(id ? QStringLiteral("换一件") : QStringLiteral("从店里选"), QStringLiteral("food_goods_pick"),
                                [self] {
                                    if (self)
                                        async::detach(self->pickFoodGoods());
                                });
    if (!id) {
        ll->addWidget(Glyphs::label(Glyph::shop, 18, AT::textDim));
        const std::optional<care::GoodsBrief> candidate =
            m_goodsMatches && !m_goodsMatches->isEmpty() ? std::optional(m_goodsMatches->first()) : std::nullopt;
        const QString name = text::trim(commercial().name->text());
        QWidget *link = nullptr;
        // The order matters: a refusal hides search results, and a running search hides the
        // matches of the previous name. The link button appears just in the last case, with a
        // match that was found but not applied.
        if (m_goodsOptOut)
            m_goodsRowText = QStringLiteral("不关联本店商品");
        else if (m_goodsSearching)
            m_goodsRowText = QStringLiteral("正在按名字找店里的商品…");
        else if (name.isEmpty())
            m_goodsRowText = QStringLiteral("填了「叫什么」就按名字找店里卖的那件");
        else if (!candidate)
            m_goodsRowText = QStringLiteral("店里没找到同名的商品");
        else {
            m_goodsRowText = QStringLiteral("店里有卖:") + candidate->name;
            if (!candidate->meta().isEmpty())
                m_goodsRowText += QStringLiteral(" · ") + candidate->meta();
            // The item is captured by value, since a later search may replace `m_goodsMatches`
            // while this button is still on screen.
            link = smallButton(QStringLiteral("关联"), QStringLiteral("food_goods_link"), [self, b = *candidate] {
                if (self)
                    self->linkFoodGoods(b);
            });
        }
        QLabel *t = new ClampedText(m_goodsRowText, kit::uiFont(12, 400), AT::textBody, 2);
        t->setObjectName(QStringLiteral("food_goods_text"));
        ll->addWidget(t, 1);
        if (link)
            ll->addWidget(link);
        ll->addWidget(pick);
    } else {
        const std::optional<care::GoodsBrief> brief = linkedBrief();
        if (brief)
            ll->addWidget(goodsThumb(brief, 36));
        else
            ll->addWidget(Glyphs::label(Glyphs::text(char32_t(0xe1a1)), 20, AT::textDim));
        QString title;
        if (brief)
            title = brief->name.isEmpty() ? QStringLiteral("未命名商品") : brief->name;
        else if (!catalog.loaded() && (catalog.loading() || catalog.error().isEmpty()))
            title = QStringLiteral("本店商品 · 正在读名字…");
        else if (!catalog.loaded())
            title = QStringLiteral("本店商品(没读到名字)");
        else
            title = QStringLiteral("这件商品店里找不到了");
        m_goodsRowText = title;
        QList<QWidget *> lines;
        // One line each: a long shop name never widens the form.
        auto *tl = new ElidedText(title, 13, 500, AT::text);
        tl->setObjectName(QStringLiteral("food_goods_text"));
        lines << tl;
        if (brief && !brief->meta().isEmpty())
            lines << new ElidedText(brief->meta(), 11, 400, AT::textFaint);
        // Tells the user that a search chose this item, which is also the state in which a new
        // name can change it.
        if (m_goodsAuto) {
            QLabel *a = kit::text(QStringLiteral("按名字自动找到的,不对可以换"), 11, 400, AT::textFaint);
            a->setObjectName(QStringLiteral("food_goods_auto"));
            lines << a;
        }
        ll->addWidget(col(lines, 2), 1);
        ll->addWidget(pick);
        ll->addWidget(smallButton(QStringLiteral("不关联"), QStringLiteral("food_goods_unlink"), [self] {
            if (self)
                self->optOutFoodGoods();
        }));
    }
    auto *box = new kit::Box(line, kit::BoxLook{QColor(), AT::hairline, 10, 1}, QMargins(12, 8, 12, 8));
    box->setObjectName(QStringLiteral("food_goods_row"));
    return col({hintLine, box}, 6);
}
