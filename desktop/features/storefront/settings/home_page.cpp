/*
 * Edits a shop's home page settings as a draft that reaches the service only when the user saves.
 * `HomePage::State` keeps `base`, the settings last loaded or saved, beside `draft`, what the form
 * shows; the page is dirty while the two differ. An edit replaces the draft through `set` and
 * refreshes the widgets in place, whereas undo returns to the base and builds the form anew.
 * `save` hands a copy of the draft to `runSave`, which makes it the new base on success. The
 * preview is drawn from the draft and so includes unsaved edits.
 */
#include "desktop/features/storefront/settings/home_page.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/storefront/preview_cats.h"
#include "desktop/app/storefront/settings_requests.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/storefront/page_previews/pc_home_preview.h"
#include "desktop/features/storefront/settings/settings_views.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/settings/pt_buttons.h"
#include "desktop/kit/settings/pt_choices.h"
#include "desktop/kit/settings/pt_input.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/settings/pt_save.h"
#include "shared/core/async/async.h"
#include "shared/domain/storefront/readers/settings_json.h"
#include "shared/domain/storefront/settings/brand_columns.h"
#include "shared/domain/storefront/settings/splash_draft.h"

#include <QHash>
#include <QPointer>
#include <QVBoxLayout>

using namespace storefront;

namespace {

// Read when the page loads and again before each write.
const QString kHomePath = QStringLiteral("/api/admin/merchant/theme/home");

struct ModeCard {
    QString key, title, text, badge;
};
// The order matters beyond display: `refresh` pairs `State::cards` with this list by index, and
// `build` creates the cards by walking it.
const QList<ModeCard> &modeCards()
{
    static const QList<ModeCard> cards{
        {QStringLiteral("auto"), QStringLiteral("自动"), QStringLiteral("首页没装修时用默认首页;装修过就用装修的"),
         QStringLiteral("默认")},
        {QStringLiteral("theme"), QStringLiteral("默认首页"), QStringLiteral("不管装没装修,买家都先看到默认首页"), QString()},
        {QStringLiteral("custom"), QStringLiteral("装修首页"), QStringLiteral("只用装修的内容,不用默认首页"), QString()},
    };
    return cards;
}

// The longest text an input accepts for this key, or 10 for a key that `homeTexts()` does not
// list.
int maxOf(const QString &key)
{
    for (const HomeText &t : homeTexts())
        if (t.key == key)
            return t.maxLength;
    return 10;
}

// Empty when the key is unknown or has no default wording; `textInput` then hints that an empty
// text leaves the piece out.
QString fallbackOf(const QString &key)
{
    for (const HomeText &t : homeTexts())
        if (t.key == key)
            return t.fallback;
    return {};
}

} // namespace

// Handlers of the widgets capture this as a plain `this`, relying on those widgets living inside
// the page that owns the state. `runSave` can outlast the page and therefore holds it weakly.
struct HomePage::State {
    QPointer<HomePage> self;
    HomeBundle bundle;
    HomeDraft base;
    HomeDraft draft;
    // Set from `save` until `runSave` has its result. It blocks a second save and undo, but not
    // further edits.
    bool saving = false;
    // Counts the undos. It becomes part of the form's object name, which tells one build from the
    // next.
    int epoch = 0;
    QPointer<PtPage> page;
    QPointer<PtGroup> sectionsGroup;
    QPointer<PtSaveBar> bar;
    QHash<QString, QPointer<PtInput>> inputs;
    QHash<QString, QPointer<PtSwitch>> switches;
    QList<QPointer<PtChoiceCard>> cards;
    QList<QPointer<pc::MiniPageView>> previews;
    // The sections' note as last set, kept so that `refresh` can tell whether it has to change.
    QString note;

    // Compares contents, not whether something was touched: typing a title and then typing the old
    // one back makes the page clean again.
    bool dirty() const { return !draft.sameAs(base); }

    // Joins two sources: the mode, the sections and the texts come from the draft and follow each
    // edit, while the shop's name, pictures, figures and cats come from the bundle loaded with the
    // page.
    pc::HomePreview preview() const
    {
        const QJsonObject &m = bundle.merchant;
        const QJsonObject &s = bundle.splash;
        pc::HomePreview p;
        p.mode = draft.mode;
        p.coverUrl = firstUrl(m.value(QStringLiteral("background_image")));
        // Without a background picture the first cat for sale lends its thumbnail; with neither,
        // the address stays empty.
        if (p.coverUrl.isEmpty() && !bundle.saleCats.isEmpty())
            p.coverUrl = bundle.saleCats.first().thumb;
        p.avatarUrl = strOf(m.value(QStringLiteral("mewstead_avatar")));
        const QString brandCn = strOf(s.value(QStringLiteral("brand_cn")));
        const QString shop = strOf(m.value(QStringLiteral("mewstead_name")));
        // The splash page's brand name wins over the shop's own name. With `brand_cn` empty and
        // `mewstead_name` "猫舍" the preview says "猫舍"; with both empty it says "店名".
        p.name = !brandCn.isEmpty() ? brandCn : !shop.isEmpty() ? shop : QStringLiteral("店名");
        p.nameEn = strOf(s.value(QStringLiteral("brand_en")));
        p.infoLine = homeBrandLine(s);
        const QJsonValue showSlogan = s.value(QStringLiteral("show_slogan"));
        const QString slogan = strOf(s.value(QStringLiteral("slogan")));
        // Only an explicit boolean `false` hides the slogan. A missing `show_slogan`, or one of
        // another type, counts as shown. A slogan that `isLegacySlogan` recognises is left out
        // either way.
        p.slogan = (showSlogan.isBool() && !showSlogan.toBool()) || isLegacySlogan(slogan) ? QString() : slogan;
        for (const HomeSection &sec : homeSections())
            p.sections.insert(sec.key, draft.shown(sec.key));
        for (const HomeText &t : homeTexts())
            p.titles.insert(t.key, draft.title(t.key));
        p.voiceA = draft.text(QStringLiteral("voiceA"));
        p.voiceB = draft.text(QStringLiteral("voiceB"));
        p.contactLine = draft.title(QStringLiteral("contactLine"));
        p.contactBtn = draft.title(QStringLiteral("contactBtn"));
        for (const auto &[value, label] : homeFigures(bundle.counts, s, storefrontSettingsYear()))
            p.stats.append({value, label});
        // `mid` returns what there is when the list is shorter, so fewer cats need no special
        // case.
        p.saleCats = bundle.saleCats.mid(0, 4);
        p.kingCats = bundle.kingCats.mid(0, 2);
        return p;
    }

    QString noteText() const
    {
        return draft.mode == u"custom"
                   ? QStringLiteral("现在用的是装修首页,这些分段先不出;改成「自动」或「默认首页」才用得上。")
                   : QStringLiteral("标题空着就用默认叫法;没数据的段自动不出。");
    }

    void refresh()
    {
        // Another mode moves the cards' selection and turns the sections' note in place: the form
        // stays as it is (its focus, its scroll, the selection's move), built anew only by undo.
        for (int i = 0; i < cards.size() && i < modeCards().size(); ++i)
            if (cards[i])
                cards[i]->setSelected(modeCards()[i].key == draft.mode);
        // The note depends on the mode alone and has two wordings. Going from "auto" to "theme"
        // leaves it untouched; going from "theme" to "custom" replaces it.
        if (noteText() != note) {
            note = noteText();
            if (sectionsGroup)
                sectionsGroup->setNote(note);
        }
        for (auto it = inputs.cbegin(); it != inputs.cend(); ++it)
            if (it.value())
                it.value()->setValue(draft.text(it.key()));
        for (auto it = switches.cbegin(); it != switches.cend(); ++it)
            if (it.value())
                it.value()->setValue(draft.shown(it.key()));
        for (const QPointer<pc::MiniPageView> &v : std::as_const(previews))
            if (v)
                v->rebuild();
        if (bar) {
            bar->setDirty(dirty());
            bar->setBusy(saving);
        }
        refreshUndo();
    }

    // The way an edit enters the draft: the function gets the current draft and returns the next
    // one. There is no read-only check here, because `build` withholds handlers or disables inputs
    // for such accounts and `HomePage::set` checks by itself.
    void set(const std::function<HomeDraft(const HomeDraft &)> &edit)
    {
        draft = edit(draft);
        refresh();
    }

    // Makes an input bound to one text of the draft and files it under its key, where `refresh`
    // finds it. The key also sets the hint and the length limit.
    PtInput *textInput(const QString &key, const QString &label, bool canEdit)
    {
        const QString fallback = fallbackOf(key);
        auto *in = new PtInput({.value = draft.text(key),
                                .hint = fallback.isEmpty() ? QStringLiteral("不写就不出") : fallback,
                                .maxLength = maxOf(key),
                                .onCommit = [this, key](const QString &t) {
                                    set([&](const HomeDraft &d) { return d.withText(key, t); });
                                },
                                .enabled = canEdit,
                                .label = label,
                                .live = true});
        in->setObjectName(QStringLiteral("home_") + key);
        inputs.insert(key, in);
        return in;
    }

    // Creates the whole form from the current draft, first for the constructor and then for each
    // undo. It needs `self` to be set and the page to have a layout.
    void build()
    {
        if (!self)
            return;
        // After an undo the old widgets still exist for a moment. Emptying the lists first makes
        // sure `refresh` reaches only the new ones.
        inputs.clear();
        switches.clear();
        cards.clear();
        previews.clear();
        const bool canEdit = !accountReadOnly();

        QList<QWidget *> groups;
        groups << new PtIntro({.text = QStringLiteral("买家打开小程序看到的第一页。改完点「保存并同步」才生效。")});
        groups << new PtGroupLabel(QStringLiteral("首页用哪个"), 18);
        for (const ModeCard &c : modeCards()) {
            std::function<void()> onTap;
            // The outer lambda copies the key because it lives as long as the card. The inner one
            // may capture by reference, since `set` calls it before returning.
            if (canEdit)
                onTap = [this, key = c.key] { set([&](const HomeDraft &d) { return d.withMode(key); }); };
            auto *card = new PtChoiceCard(
                {.title = c.title, .subtitle = c.text, .selected = draft.mode == c.key, .badge = c.badge, .onTap = onTap});
            card->setObjectName(QStringLiteral("homeMode_") + c.key);
            cards.append(card);
            groups << card;
        }

        QList<QWidget *> sectionRows;
        for (const HomeSection &sec : homeSections()) {
            std::function<void(bool)> onSwitch;
            if (canEdit)
                onSwitch = [this, key = sec.key](bool on) {
                    set([&](const HomeDraft &d) { return d.withSection(key, on); });
                };
            // A titled section uses the same key for its switch and for its title; the two widgets
            // do not clash because they are filed in separate maps.
            auto *sw = new PtSwitch(draft.shown(sec.key), onSwitch);
            sw->setObjectName(QStringLiteral("homeSwitch_") + sec.key);
            switches.insert(sec.key, sw);
            sectionRows << new PtRow({.title = sec.label,
                                      .subtitle = sec.sub,
                                      .field = sec.titled ? textInput(sec.key, sec.label + QStringLiteral("标题"), canEdit)
                                                          : nullptr,
                                      .trailing = sw,
                                      .enabled = canEdit});
        }
        // Stored before the group is made, so the next `refresh` compares with the note actually
        // on screen.
        note = noteText();
        sectionsGroup = new PtGroup({.title = QStringLiteral("默认首页的分段"), .rows = sectionRows, .note = note});
        groups << sectionsGroup;

        groups << new PtGroup(
            {.title = QStringLiteral("舍话"),
             .rows = {new PtRow({.title = QStringLiteral("第一句"),
                                 .field = textInput(QStringLiteral("voiceA"), QStringLiteral("第一句"), canEdit),
                                 .enabled = canEdit}),
                      new PtRow({.title = QStringLiteral("第二句"),
                                 .field = textInput(QStringLiteral("voiceB"), QStringLiteral("第二句"), canEdit),
                                 .enabled = canEdit})},
             .note = QStringLiteral("每句最多 20 个字。两句都不写就不出这一段。")});
        groups << new PtGroup(
            {.title = QStringLiteral("联系"),
             .rows = {new PtRow({.title = QStringLiteral("说明"),
                                 .field = textInput(QStringLiteral("contactLine"), QStringLiteral("说明"), canEdit),
                                 .enabled = canEdit}),
                      new PtRow({.title = QStringLiteral("按钮"),
                                 .field = textInput(QStringLiteral("contactBtn"), QStringLiteral("按钮"), canEdit),
                                 .enabled = canEdit})}});

        auto *saveBar = new PtSaveBar({.dirty = dirty(),
                                       .busy = saving,
                                       .resetLabel = QStringLiteral("撤销修改"),
                                       .onSave = [this] { save(); },
                                       .onReset = [this] { undo(); }});
        bar = saveBar;
        refreshUndo();

        PtPageSettings ps;
        ps.groups = groups;
        ps.caption = QStringLiteral("预览 · 和买家看到的一样");
        ps.bar = saveBar;
        // `PtPage` gets a function, not a finished view. Each view it makes is added to
        // `previews`, so `refresh` can redraw them all.
        ps.preview = [this]() -> QWidget * {
            auto *view = new pc::MiniPageView([this] { return preview().build(); });
            view->setObjectName(QStringLiteral("homePreview"));
            previews.append(view);
            return view;
        };
        // `undo` runs from a button inside the old form. Deleting the form here would destroy that
        // button in the middle of its own click, so it is hidden now and deleted when control
        // returns to the event loop.
        if (page) {
            page->hide();
            page->deleteLater();
        }
        page = new PtPage(std::move(ps), self);
        // "home/0" for the first form, "home/1" after the first undo.
        page->setObjectName(QStringLiteral("home/") + QString::number(epoch));
        self->layout()->addWidget(page);
        // On screen at once, in the old one's place (the layout would show it a turn later).
        page->show();
    }

    // "撤销修改" only while there is something to undo.
    void refreshUndo()
    {
        if (bar)
            bar->resetButton()->setHandler(dirty() && !saving ? std::function<void()>([this] { undo(); })
                                                              : std::function<void()>());
    }

    // Does nothing during a save, because `base` may be about to change to the draft that was
    // sent.
    void undo()
    {
        if (saving || !dirty())
            return;
        draft = base;
        // Raised before `build`, which puts the number into the new form's name.
        ++epoch;
        build();
    }

    void save();
};

namespace {

// Sends one draft. `sent` is a copy, so edits made while the requests run do not alter what is
// written. The pointers are weak because the page may be closed in the meantime.
QCoro::Task<> runSave(std::weak_ptr<HomePage::State> weak, QPointer<HomePage> self, HomeDraft sent)
{
    std::exception_ptr failure;
    try {
        QCoro::Task<QJsonObject> reading = Backend::obj(kHomePath);
        // The body is made from the document as it stands now, not as it was when the page loaded.
        // If this read fails, the exception skips the write and nothing is stored.
        const QJsonObject fresh = co_await std::move(reading);
        QCoro::Task<QJsonObject> writing = Backend::put(kHomePath, QJsonValue(sent.body(fresh)));
        co_await std::move(writing);
    } catch (...) {
        // Kept for later so that success and failure share the steps below, above all the reset of
        // `saving`.
        failure = std::current_exception();
    }
    const std::shared_ptr<HomePage::State> st = weak.lock();
    // With the page gone there is nothing to update or to show a message on. The write itself may
    // have gone through all the same.
    if (!st || !self)
        co_return;
    st->saving = false;
    // If "A" was sent and the user has typed "B" since, the base becomes "A", the draft stays "B"
    // and the page is still dirty. After a failure both stay as they were, so the user can save
    // again.
    if (!failure)
        st->base = sent; // what the service now holds; newer edits stay dirty
    st->refresh();
    if (failure)
        toast(self, ptErrorText(failure), {.error = true});
    else
        toast(self, QStringLiteral("已同步,买家端即时生效"));
}

} // namespace

void HomePage::State::save()
{
    if (saving)
        return;
    // Set before the coroutine starts, since it runs at once up to its first suspension. The
    // refresh then shows the bar as busy and takes the undo handler away.
    saving = true;
    refresh();
    async::detach(runSave(self->m_state, self, draft));
}

// Order counts here: `build` returns early without `self` and adds the form to the page's layout,
// so both must exist before it is called. Base and draft start equal, so a new page is clean.
HomePage::HomePage(HomeBundle bundle, QWidget *parent) : QWidget(parent), m_state(std::make_shared<State>())
{
    State &s = *m_state;
    s.self = this;
    s.bundle = std::move(bundle);
    s.base = HomeDraft::fromRaw(s.bundle.home);
    s.draft = s.base;
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    s.build();
}

HomePage::~HomePage() = default;

const HomeDraft &HomePage::base() const { return m_state->base; }
const HomeDraft &HomePage::draft() const { return m_state->draft; }
bool HomePage::dirty() const { return m_state->dirty(); }
bool HomePage::saving() const { return m_state->saving; }
int HomePage::epoch() const { return m_state->epoch; }
void HomePage::set(const std::function<HomeDraft(const HomeDraft &)> &edit)
{
    if (accountReadOnly())
        return;
    m_state->set(edit);
}
void HomePage::save() { m_state->save(); }
void HomePage::undo() { m_state->undo(); }
PtSaveBar *HomePage::saveBar() const { return m_state->bar; }
// Null for a key that has no input.
PtInput *HomePage::input(const QString &key) const { return m_state->inputs.value(key); }
QString HomePage::groupNote() const { return m_state->note; }

namespace {

QCoro::Task<HomeBundle> loadHome()
{
    // All start together; only the home document can fail the load.
    QCoro::Task<QJsonObject> home = Backend::obj(kHomePath);
    QCoro::Task<QJsonObject> merchant = safeObj(QStringLiteral("/api/admin/merchant"));
    QCoro::Task<QJsonObject> splash = safeObj(QStringLiteral("/api/admin/merchant/theme/intro-splash"));
    QCoro::Task<QJsonObject> counts = safeObj(QStringLiteral("/api/mini/shop/category/counts"));
    // As many cats as the preview shows of each kind: four of category 1 and two of category 2.
    QCoro::Task<QList<MiniCat>> sale = fetchPreviewCats(QJsonObject{{QStringLiteral("category"), 1}}, 4);
    QCoro::Task<QList<MiniCat>> kings = fetchPreviewCats(QJsonObject{{QStringLiteral("category"), 2}}, 2);
    HomeBundle b;
    b.merchant = co_await std::move(merchant);
    b.splash = co_await std::move(splash);
    b.counts = co_await std::move(counts);
    b.saleCats = co_await std::move(sale);
    b.kingCats = co_await std::move(kings);
    // Started first but awaited last, so a failure of the home document is thrown here, once the
    // other answers are in.
    b.home = co_await std::move(home);
    co_return b;
}

} // namespace

QWidget *miniThemeView(QWidget *context)
{
    return new PtLoader<HomeBundle>(
        loadHome,
        [](QWidget *, const HomeBundle &b, std::function<void()>) -> QWidget * { return new HomePage(b); },
        QStringLiteral("首页设置"), context);
}
