/*
 * Loads the merchant's profile, shows it as a form and saves what the user changed in it. load()
 * stores the profile and calls resetDraft(), which derives the draft that the controls edit;
 * phase() decides from the loading flag, the error and the stored object what rebuild() draws.
 * Pills, selects, chips and images write the draft and redraw the form, while typing copies the
 * text into the draft and refreshes just the save bar. save() sends the difference between stored
 * profile and draft, reads the profile again and starts a new draft from it. The text controllers
 * belong to the view, so their text outlives the form widgets that each redraw replaces.
 */
#include "desktop/features/settings/merchant_settings_view.h"

#include "desktop/features/settings/settings_layout.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/backend/failure_text.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/uploads/image_upload.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/storage/storage_service.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QScrollArea>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Stands in until the service's own list arrives, and stays when that list is empty, unreadable or
// cannot be fetched. The pills keep this order, which is not the numeric one: 5 comes before 3.
const QList<OnboardingOption> &profileSpecies()
{
    static const QList<OnboardingOption> options{{1, QStringLiteral("猫")},
                                                 {2, QStringLiteral("犬")},
                                                 {5, QStringLiteral("小宠")},
                                                 {3, QStringLiteral("爬宠")},
                                                 {10, QStringLiteral("综合")}};
    return options;
}

const QList<OnboardingOption> &profileBizModes()
{
    static const QList<OnboardingOption> options{{1, QStringLiteral("专业繁育")}, {2, QStringLiteral("宠物门店")}};
    return options;
}

// The options of one enumeration list; nothing when an entry's "value" is not a number
// (the whole answer is then left unused).
std::optional<QList<OnboardingOption>> profileOptions(const QJsonValue &list)
{
    QList<OnboardingOption> out;
    // toArray() of something that is not an array is empty, so a missing list gives an empty
    // result and not nullopt. load() tells the two apart: an empty list leaves that one member
    // alone, nullopt discards both lists.
    for (const QJsonValue &entry : list.toArray()) {
        if (!entry.isObject())
            continue;
        const QJsonObject map = entry.toObject();
        const QJsonValue value = map.value(QStringLiteral("value"));
        // This test has to come before the number test. An entry without a value is passed over,
        // while one with a value of the wrong kind, such as the text "2", rejects the list.
        if (value.isUndefined() || value.isNull())
            continue;
        if (!value.isDouble())
            return std::nullopt;
        // The cast cuts off fractions, so 2.7 becomes 2 and 0.5 becomes 0, which the next test
        // drops. For values 1, null, 0 and 3 the result holds 1 and 3.
        const qint64 v = qint64(value.toDouble());
        if (v == 0)
            continue;
        out.append({v, json::textForm(map.value(QStringLiteral("label")))});
    }
    return out;
}

// Equal stretch factors divide the width evenly among the parts, and the top alignment keeps a
// short column level with the head of a taller neighbour.
QWidget *hbox(const QList<QWidget *> &parts, int spacing = 16)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    for (QWidget *p : parts)
        l->addWidget(p, 1, Qt::AlignTop);
    return w;
}

QLabel *line(const QString &text, qreal px, int weight, const QColor &color)
{
    QLabel *l = kit::text(text, px, weight, color);
    // Failure messages pass through here; as plain text, one with angle brackets is shown as it
    // came and not read by QLabel as markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

QWidget *centred(const QList<QWidget *> &parts)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 48, 0, 48);
    col->setSpacing(12);
    for (QWidget *p : parts) {
        // Aligning the widget in the column does not centre the lines inside a label that wraps,
        // so labels are aligned on their own as well.
        if (auto *label = qobject_cast<QLabel *>(p))
            label->setAlignment(Qt::AlignHCenter);
        col->addWidget(p, 0, Qt::AlignHCenter);
    }
    return w;
}

QWidget *button(HoverBuilder *look, const QString &name, std::function<void()> onTap)
{
    // The name goes on the Clickable and not on the look inside it, so a lookup by name finds the
    // widget that takes the click.
    auto *c = new Clickable(look, std::move(onTap));
    c->setObjectName(name);
    return c;
}

} // namespace

QWidget *saveBarW(bool hasChanges, std::function<void()> onReset, std::function<void()> onSave, bool saving)
{
    // The null result reaches kit::setContent() through refreshSaveBar(); another caller has to
    // allow for it too.
    if (!hasChanges)
        return nullptr;
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("saveBar"));
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 8, 0, 0);
    l->setSpacing(10);
    l->addStretch();
    // `saving` is captured by value, so a bar is a snapshot of the moment it was built. When
    // m_saving flips, the bar must be built again or its buttons go on acting by the old state;
    // save() sees to that on each path that changes the flag.
    l->addWidget(button(ghostButton(QStringLiteral("撤销修改"), !saving), QStringLiteral("resetDraft"),
                        [saving, onReset] {
                            if (!saving)
                                onReset();
                        }));
    QWidget *saveLook = nullptr;
    if (saving) {
        auto *spin = new QWidget;
        auto *sl = new QHBoxLayout(spin);
        sl->setContentsMargins(16, 6, 16, 6);
        sl->addWidget(new Spinner(16, 2, AT::accent));
        saveLook = spin;
    } else {
        saveLook = primaryButton(QStringLiteral("保存变更"));
    }
    auto *save = new Clickable(saveLook, [saving, onSave] {
        if (!saving)
            onSave();
    });
    save->setObjectName(QStringLiteral("saveChanges"));
    l->addWidget(save);
    return w;
}

// The option lists are filled before anything is drawn, and m_loading starts as true, so the
// rebuild() at the end shows the skeleton rows. No request goes out until the view is first shown.
MerchantSettingsView::MerchantSettingsView(QWidget *parent)
    : QWidget(parent), m_speciesOptions(profileSpecies()), m_bizOptions(profileBizModes()),
      m_name(new TextController({}, this)), m_short(new TextController({}, this)),
      m_category(new TextController({}, this)), m_wechat(new TextController({}, this))
{
    setObjectName(QStringLiteral("MerchantSettingsView"));
    // The form scrolls; the save bar stays below it at the page's foot, so that a change made at
    // the top never leaves its bar below the fold.
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *scroll = kit::scrollArea(QStringLiteral("merchantScroll"), this);
    auto *content = new QWidget;
    auto *cl = new QVBoxLayout(content);
    cl->setContentsMargins(32, 32, 32, 32);
    m_body = kit::holder();
    cl->addWidget(m_body);
    scroll->setWidget(content);
    content->setAutoFillBackground(false); // after setWidget, which turns it on
    col->addWidget(scroll, 1);
    auto *foot = new QWidget;
    auto *fl = new QHBoxLayout(foot);
    fl->setContentsMargins(32, 0, 32, 16);
    m_saveBar = kit::holder();
    m_saveBar->setMaximumWidth(880);
    fl->addStretch();
    // The bar takes the available width up to its maximum of 880 and the stretches on both sides
    // share the rest. buildForm() lays out the form with the same numbers and the scroll content
    // has the same 32 side margins, which keeps the two in line; change them together.
    fl->addWidget(m_saveBar, 100);
    fl->addStretch();
    col->addWidget(foot);
    // The text fields keep their widgets while typing: only the save bar follows them.
    for (TextController *t : {m_name, m_short, m_category, m_wechat})
        connect(t, &TextController::textChanged, this, [this] {
            // Text set by syncFields() comes from the draft already and must not be read back
            // halfway through.
            if (!m_syncing) {
                readFields();
                refreshSaveBar();
            }
        });
    rebuild();
}

MerchantSettingsView::Phase MerchantSettingsView::phase() const
{
    // The order of these tests is the priority. A load in progress hides an earlier result, and an
    // error wins over a stored profile, which may still be held from an earlier load. An empty
    // JSON object counts as no profile, the same as none at all.
    if (m_loading)
        return Phase::loading;
    if (m_error)
        return Phase::failed;
    if (!m_stored || m_stored->isEmpty())
        return Phase::empty;
    return Phase::form;
}

bool MerchantSettingsView::shown() const
{
    // isVisible() is also false when a parent is hidden, so a view on a page that is not in front
    // counts as not shown. save() uses this to hold back its toasts there.
    return isVisible();
}

void MerchantSettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    // A show event comes each time the page returns to the front. The flag keeps that from
    // starting another first load and from adding a second connection to the scope, which would
    // reload twice for one signal.
    m_started = true;
    if (RevalidateScope *scope = RevalidateScope::of(this))
        connect(scope, &RevalidateScope::revalidated, this, [this] {
            // A quiet reload, unless it would throw away edits.
            if (!m_loading && !m_saving && changes().isEmpty())
                async::detach(load());
        });
    async::detach(load());
}

QList<std::pair<QString, QJsonValue>> MerchantSettingsView::changes() const
{
    if (!m_stored)
        return {};
    // Worked out anew at each call, so there is no separate "dirty" flag to keep in step with the
    // draft. The save bar, the quiet reload and save() all ask here.
    return merchantChanges(*m_stored, m_draft);
}

QCoro::Task<> MerchantSettingsView::load()
{
    // The view can be destroyed while a request is pending. After each co_await, `self` is tested
    // before a member is touched.
    QPointer<MerchantSettingsView> self(this);
    // Marks this run as the latest. If a second load starts while this one waits, the numbers
    // differ and this one leaves the stored profile, the draft and the phase to the newer run.
    const int generation = ++m_generation;
    // Must be read before the lines below change m_loading and m_error, since phase() depends on
    // both. From the form the reload is quiet: m_loading stays false and the form stays on screen.
    // From the error or the empty page it is not, so the skeleton rows appear.
    const bool quiet = phase() == Phase::form;
    m_loading = !quiet;
    m_error.reset();
    if (!quiet)
        rebuild();
    // Regions, merchant types and breed standards are extras: a failed request for one of them is
    // swallowed and its members keep what they had. Only the profile request can lead to the
    // failed phase.
    try {
        RegionApiService regions(Backend::client(), StorageService::storage());
        auto fetching = regions.getRegions();
        const QList<ChinaRegion> list = co_await std::move(fetching);
        if (!self)
            co_return;
        m_regions = list;
    } catch (...) {
    }
    QJsonObject profile;
    try {
        auto reading = Backend::obj(QStringLiteral("/api/admin/merchant"));
        profile = co_await std::move(reading);
    } catch (...) {
        const QString text = plainFailureText(std::current_exception());
        // An overtaken run must not put its error over the state that the newer run is building.
        if (!self || generation != m_generation)
            co_return;
        m_error = text;
        m_loading = false;
        rebuild();
        co_return;
    }
    if (!self)
        co_return;
    try {
        auto reading = Backend::obj(QStringLiteral("/api/admin/enums/merchant-types"));
        const QJsonObject types = co_await std::move(reading);
        if (!self)
            co_return;
        const auto species = profileOptions(types.value(QStringLiteral("target_species")));
        const auto modes = profileOptions(types.value(QStringLiteral("biz_mode")));
        // Both lists have to be readable before either is taken. With an empty species list and
        // two business modes, only m_bizOptions is replaced; with a text as one value in either
        // list, both members stay as they were.
        if (species && modes) {
            if (!species->isEmpty())
                m_speciesOptions = *species;
            if (!modes->isEmpty())
                m_bizOptions = *modes;
        }
    } catch (...) {
    }
    if (!self)
        co_return;
    try {
        auto reading = Backend::list(QStringLiteral("/api/admin/genetic/breed-standards"));
        const QList<QJsonObject> breeds = co_await std::move(reading);
        if (!self)
            co_return;
        m_breedStandards = breeds;
    } catch (...) {
    }
    // The last check stands directly before the profile is taken in. No co_await follows, so no
    // other load can come between this test and the redraw.
    if (!self || generation != m_generation)
        co_return;
    // This draft is only a test that the stored profile can be read, hence the empty province. The
    // one the form edits is made in resetDraft(), once the province is known.
    const auto draft = merchantDraftOf(profile, {});
    if (!draft) {
        // In the merchant's words: the stored field's name means nothing to them.
        m_error = QStringLiteral("猫舍资料里的主营品种读不出来");
        m_loading = false;
        rebuild();
        co_return;
    }
    // resetDraft() reads m_stored, and the redraw inside it asks phase(), so both members have to
    // be set before the call.
    m_stored = profile;
    m_loading = false;
    resetDraft();
}

void MerchantSettingsView::resetDraft()
{
    const QJsonObject stored = m_stored.value_or(QJsonObject{});
    const QString city = mapStr(stored, QStringLiteral("city"));
    QString province;
    // The province is derived from the stored city. If the region 浙江 lists 杭州, a stored city of 杭州
    // gives the province 浙江; the first region that lists the city wins.
    for (const ChinaRegion &r : std::as_const(m_regions))
        if (r.cities.contains(city)) {
            province = r.province;
            break;
        }
    // When the loaded regions do not have the city, for instance because their request failed, the
    // service's own lookup is tried. A province that still cannot be found stays empty.
    if (province.isEmpty() && !city.isEmpty())
        province = RegionApiService::provinceOfCity(city).value_or(QString());
    m_draft = merchantDraftOf(stored, province).value_or(MerchantDraft{});
    // The fields are filled before the redraw because later edits begin with readFields(): text
    // left over from the old draft would be copied straight back into the new one.
    syncFields();
    rebuild();
}

void MerchantSettingsView::syncFields()
{
    // Without the flag, a change reported by the first setText() would run readFields() while the
    // other three fields still hold old text. With a new short name "B" in the draft and "A" still
    // in its field, the draft would be turned back to "A".
    m_syncing = true;
    m_name->setText(m_draft.name);
    m_short->setText(m_draft.shortName);
    m_category->setText(m_draft.category);
    m_wechat->setText(m_draft.wechat);
    m_syncing = false;
}

void MerchantSettingsView::readFields()
{
    m_draft.name = m_name->text();
    m_draft.shortName = m_short->text();
    m_draft.category = m_category->text();
    m_draft.wechat = m_wechat->text();
}

QCoro::Task<> MerchantSettingsView::save()
{
    QPointer<MerchantSettingsView> self(this);
    readFields();
    // A snapshot: the request body and the number in the success toast both come from it, not from
    // the draft as it may be later.
    const auto changed = changes();
    if (changed.isEmpty() || m_saving)
        co_return;
    // The name to check is the value about to be sent if the name is among the changes, otherwise
    // the text in the field. The check runs whatever was changed, so a blank name also stops a
    // save that only touches the WeChat number.
    QString name = m_name->text();
    QJsonObject body;
    for (const auto &[key, value] : changed) {
        body.insert(key, value);
        if (key == QLatin1String("mewstead_name"))
            name = value.toString();
    }
    if (text::trim(name).isEmpty()) {
        toast(this, QStringLiteral("猫舍名称不能为空"), {.error = true});
        co_return;
    }
    // The contains() test is needed because a missing key also reads as an empty array; without
    // it, each save that leaves the breeds alone would ask whether to clear them.
    if (body.contains(QStringLiteral("main_breeds")) && body.value(QStringLiteral("main_breeds")).toArray().isEmpty()) {
        ConfirmOptions o;
        o.message = QStringLiteral("保存后将移除全部主营品种记录。");
        o.confirmLabel = QStringLiteral("清空");
        auto asking = confirmDialog(this, QStringLiteral("清空主营品种?"), o);
        const bool yes = co_await std::move(asking);
        if (!self || !yes)
            co_return;
    }
    // Set after the confirmation, so a user who declines finds the bar and the draft just as they
    // were.
    m_saving = true;
    refreshSaveBar();
    try {
        auto putting = Backend::put(QStringLiteral("/api/admin/merchant/update"), QJsonValue(body));
        co_await std::move(putting);
        if (!self)
            co_return;
        // A view the stage hid meanwhile still takes the saved profile in, or it would come
        // back with its save bar stuck and the saved edits shown as changes.
        if (shown())
            toast(this, QStringLiteral("已保存(") + QString::number(changed.size()) + QStringLiteral(" 项变更)"));
        auto reading = Backend::obj(QStringLiteral("/api/admin/merchant"));
        const QJsonObject again = co_await std::move(reading);
        if (!self)
            co_return;
        // The saving flag falls before resetDraft(), whose redraw builds the save bar from it. The
        // new stored profile has to be in place as well, since the new draft is derived from it
        // and compared with it.
        m_stored = again;
        m_saving = false;
        resetDraft();
        // Every view that names the cattery (the shop page's store name, the tickets) follows.
        if (WorkbenchController *c = WorkbenchController::current())
            c->merchantRenamed(json::textOrEmpty(again.value(QStringLiteral("mewstead_name"))));
    } catch (...) {
        const QString text = plainFailureText(std::current_exception());
        if (!self)
            co_return;
        m_saving = false;
        // The draft is left alone after a failure, so the edits are still there and the bar offers
        // to save them again.
        refreshSaveBar();
        if (shown())
            toast(this, QStringLiteral("保存失败:") + text, {.error = true});
    }
}

void MerchantSettingsView::chooseProvince(const QString &province)
{
    readFields();
    m_draft.province = province;
    // The cities on offer are those of the chosen province, so a city picked under the previous
    // one cannot stay.
    m_draft.city.clear();
    rebuild();
}

void MerchantSettingsView::chooseCity(const QString &city)
{
    readFields();
    m_draft.city = city;
    rebuild();
}

void MerchantSettingsView::chooseSpecies(qint64 value)
{
    readFields();
    // The chosen breeds are kept when the species changes. Their chips are drawn for species 1
    // alone, so going to another species and back shows the same selection again.
    m_draft.species = value;
    rebuild();
}

void MerchantSettingsView::chooseBizMode(qint64 value)
{
    readFields();
    m_draft.bizMode = value;
    rebuild();
}

void MerchantSettingsView::toggleBreed(qint64 id)
{
    readFields();
    // A chip shown selected takes its id out whole: a stored list may hold it twice.
    if (m_draft.breeds.contains(id))
        m_draft.breeds.removeAll(id);
    else
        m_draft.breeds.append(id);
    rebuild();
}

void MerchantSettingsView::refreshSaveBar()
{
    // Outside the form phase the condition is false, so the bar goes away during a load that shows
    // the skeleton and on the error and empty pages, even if a draft is still held.
    QWidget *bar = saveBarW(
        phase() == Phase::form && !changes().isEmpty(), [this] { resetDraft(); }, [this] { async::detach(save()); },
        m_saving);
    kit::setContent(m_saveBar, bar);
}

void MerchantSettingsView::rebuild()
{
    refreshSaveBar();
    switch (phase()) {
    case Phase::loading:
        kit::setContent(m_body, skeletonRows(320));
        return;
    case Phase::failed: {
        QWidget *retry = button(ghostButton(QStringLiteral("重试")), QStringLiteral("retry"),
                                [this] { async::detach(load()); });
        // Reading *m_error is valid here because phase() answers `failed` only while the error is
        // set.
        kit::setContent(m_body, centred({line(QStringLiteral("加载失败:") + *m_error, 13, 400, AT::textDim), retry}));
        return;
    }
    case Phase::empty: {
        QPointer<MerchantSettingsView> self(this);
        QWidget *create = button(primaryButton(QStringLiteral("创建猫舍")), QStringLiteral("createMerchant"), [self] {
            if (self)
                async::detach(showMerchantOnboarding(self));
        });
        kit::setContent(m_body, centred({Glyphs::label(Glyph::shop, 40, AT::textDim),
                                         line(QStringLiteral("还没有猫舍档案"), 16, 600, AT::textBody),
                                         line(QStringLiteral("创建后即可配置资料、品牌与顾客端展示"), 13, 400, AT::textDim),
                                         create}));
        return;
    }
    case Phase::form:
        kit::setContent(m_body, buildForm());
        return;
    }
}

QWidget *MerchantSettingsView::buildForm()
{
    QPointer<MerchantSettingsView> self(this);
    // Each image slot holds at most one picture, so adding replaces the list and removing empties
    // it. The setters capture `this` directly and rely on the callbacks testing `self` first. The
    // logo is a single text in the draft; urls.value(0) turns the emptied list into an empty text.
    auto imageField = [self](const QStringList &urls, const QString &name, std::function<void(QStringList)> set) {
        ImageUploadFieldSettings s;
        s.urls = urls;
        s.maxCount = 1;
        s.tileSize = 96;
        // The body awaits nothing; it is a coroutine because the callback has to return a task.
        s.onAdded = [self, set](QString url) -> QCoro::Task<> {
            if (self) {
                set({url});
                self->rebuild();
            }
            co_return;
        };
        s.onRemove = [self, set](QString) {
            if (self) {
                set({});
                self->rebuild();
            }
        };
        auto *field = new ImageUploadField(s);
        field->setObjectName(name);
        return field;
    };

    // Brand card.
    QWidget *logo = kit::column({fieldLabel(QStringLiteral("店铺 Logo")),
                                 imageField(m_draft.logo.isEmpty() ? QStringList{} : QStringList{m_draft.logo},
                                            QStringLiteral("logo"),
                                            [this](QStringList urls) { m_draft.logo = urls.value(0); })},
                                0);
    logo->setFixedWidth(120);
    auto text = [](const QString &label, TextController *c, const QString &name, const QString &hint = {}) {
        auto *t = new LabeledText(label, c, {.hint = hint});
        t->setObjectName(name);
        return t;
    };
    QStringList provinces;
    // Overseas regions are not offered for choosing. The city lookup below goes through all
    // regions, so a stored overseas city still gets the list of its own region.
    for (const ChinaRegion &r : std::as_const(m_regions))
        if (!r.overseas)
            provinces << r.province;
    QStringList cities;
    for (const ChinaRegion &r : std::as_const(m_regions))
        if (r.province == m_draft.province) {
            cities = r.cities;
            break;
        }
    // An empty text becomes nullopt, meaning nothing chosen, so that it is not passed on as a
    // selected option with an empty name.
    auto *province = new LabeledSelect(
        QStringLiteral("所在省份"), m_draft.province.isEmpty() ? std::nullopt : std::optional<QString>(m_draft.province),
        provinces, QStringLiteral("请选择"), [this](const QString &p) { chooseProvince(p); });
    province->setObjectName(QStringLiteral("province"));
    auto *city = new LabeledSelect(
        QStringLiteral("所在城市"), m_draft.city.isEmpty() ? std::nullopt : std::optional<QString>(m_draft.city), cities,
        m_draft.province.isEmpty() ? QStringLiteral("先选省份") : QStringLiteral("请选择"),
        [this](const QString &c) { chooseCity(c); });
    city->setObjectName(QStringLiteral("city"));
    QWidget *fields = kit::column(
        {hbox({text(QStringLiteral("猫舍名称 *"), m_name, QStringLiteral("name")),
               text(QStringLiteral("简称 / 后缀"), m_short, QStringLiteral("short"))}),
         hbox({text(QStringLiteral("主营类目"), m_category, QStringLiteral("category"), QStringLiteral("如:猫舍")),
               text(QStringLiteral("微信号"), m_wechat, QStringLiteral("wechat"))}),
         hbox({province, city}),
         line(QStringLiteral("填了城市,买家在岚屿 App 里才看得到你的所在地 —— 同城的更愿意来当面看猫"), 12, 400,
              AT::textDim)},
        12);
    auto *brand = new QWidget;
    auto *bl = new QHBoxLayout(brand);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->setSpacing(24);
    bl->addWidget(logo, 0, Qt::AlignTop);
    bl->addWidget(fields, 1);

    // Business positioning.
    QList<QWidget *> positioning{
        hbox({kit::column({fieldLabel(QStringLiteral("主营物种")),
                           optionPills(m_speciesOptions, m_draft.species, QStringLiteral("species"),
                                       [this](qint64 v) { chooseSpecies(v); })},
                          0),
              kit::column({fieldLabel(QStringLiteral("经营模式")),
                           optionPills(m_bizOptions, m_draft.bizMode, QStringLiteral("bizMode"),
                                       [this](qint64 v) { chooseBizMode(v); })},
                          0)})};
    // Breed chips need species 1 and a loaded list of standards. Without them the section ends
    // after the pills, and the breeds in the draft stay as they are.
    if (m_draft.species == 1 && !m_breedStandards.isEmpty()) {
        QList<QWidget *> chips;
        for (const QJsonObject &b : std::as_const(m_breedStandards)) {
            const qint64 id = mapInt(b, QStringLiteral("id"));
            QString label = mapStr(b, QStringLiteral("standard_name_zh"));
            // A standard without a Chinese name is labelled with its English one.
            if (label.isEmpty())
                label = mapStr(b, QStringLiteral("standard_name_en"));
            auto *chip = new ChipW(label, m_draft.breeds.contains(id), [this, id] { toggleBreed(id); });
            chip->setObjectName(QStringLiteral("breed_") + QString::number(id));
            chips << chip;
        }
        positioning << fieldLabel(QStringLiteral("主营品种(已选 ") + QString::number(m_draft.breeds.size()) +
                                  QStringLiteral(")"))
                    << wrappingRow(chips);
    }

    // Material images.
    QWidget *material = hbox(
        {kit::column({fieldLabel(QStringLiteral("微信二维码")),
                      imageField(m_draft.qrcode, QStringLiteral("qrcode"), [this](QStringList urls) { m_draft.qrcode = urls; })},
                     0),
         kit::column({fieldLabel(QStringLiteral("店铺背景图")),
                      imageField(m_draft.background, QStringLiteral("background"),
                                 [this](QStringList urls) { m_draft.background = urls; })},
                     0)});

    auto *form = kit::column({secBlock(QStringLiteral("品牌名片"), brand),
                              secBlock(QStringLiteral("经营定位"), kit::column(positioning, 12)),
                              secBlock(QStringLiteral("素材"), material),
                              hintFooter(QStringLiteral("名称必填 · 只保存改动过的内容"))},
                             24);
    form->setMaximumWidth(880);
    auto *outer = new QWidget;
    auto *ol = new QHBoxLayout(outer);
    ol->setContentsMargins(0, 0, 0, 0);
    ol->addStretch();
    ol->addWidget(form, 100);
    ol->addStretch();
    return outer;
}
