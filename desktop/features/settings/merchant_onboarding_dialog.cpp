/*
 * Runs one form dialog in two modes: creating a merchant, or completing the species and business
 * mode of the current one. While m_loading is set, rebuild shows a spinner; afterwards it builds
 * the form once and redraws only the parts that depend on loaded lists or choices. The detached
 * loads and the choose methods share one pattern: store the result in a member, then call rebuild.
 * Submitting passes copies of the members to a free coroutine, which talks to the backend without
 * needing the dialog to stay alive. On failure the shell shows the error and the form stays open;
 * on success the route is popped and the workbench reloads.
 */
#include "desktop/features/settings/merchant_onboarding_dialog.h"

#include "desktop/features/settings/settings_layout.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/backend/failure_text.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/storage/storage_service.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Also serves as a marker: the constructor's text handler compares the shell's error with it to
// recognise this message, so both places must use the constant.
const QString kShortName = QStringLiteral("请输入至少 2 个字符的猫舍名称");

// At least two characters (code points) once trimmed.
bool nameIsLongEnough(const QString &typed)
{
    // Counting UTF-32 units instead of QString::size() keeps a lone emoji from passing: it takes
    // two UTF-16 units but is one code point.
    return text::trim(typed).toUcs4().size() >= 2;
}

// Used until the enum load brings a non-empty species list, and kept if it does not. The numbers
// are sent as target_species, and chooseSpecies and buildRest test them by value, so they cannot
// be renumbered freely.
const QList<OnboardingOption> &builtInSpecies()
{
    static const QList<OnboardingOption> options{
        {1, QStringLiteral("猫")}, {2, QStringLiteral("犬")}, {5, QStringLiteral("小宠")}, {3, QStringLiteral("爬宠")}};
    return options;
}

// The same fallback for the business modes; the numbers are sent as biz_mode.
const QList<OnboardingOption> &builtInBizModes()
{
    static const QList<OnboardingOption> options{{1, QStringLiteral("专业繁育")},
                                                 {2, QStringLiteral("宠物门店")},
                                                 {3, QStringLiteral("家庭养宠")},
                                                 {4, QStringLiteral("救助/收容")}};
    return options;
}

// Blanks alone count as nothing typed: "  " gives the fallback, while " 喵 " gives "喵".
QString orDefault(const QString &typed, const QString &fallback)
{
    const QString t = text::trim(typed);
    return t.isEmpty() ? fallback : t;
}

QLabel *plainLine(const QString &text, qreal px, const QColor &color)
{
    QLabel *l = kit::text(text, px, 400, color);
    // QLabel otherwise guesses from the content whether a text is markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

QWidget *sideBySide(QWidget *a, QWidget *b)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    l->addWidget(a, 1, Qt::AlignTop);
    l->addWidget(b, 1, Qt::AlignTop);
    return w;
}

// A breed chip: at rest as the kit's chips are; chosen, the selection colour behind it, an
// accent-tinted border and its name in bold.
QWidget *breedChip(const QString &name, bool chosen, std::function<void()> onTap)
{
    HoverBuilder *hover = kit::pieces::fadingHover([name, chosen](bool hovered) {
        // A chosen chip ignores the hover state, so it looks the same under the pointer; only an
        // unchosen one asks lookFor.
        const ChipW::Look l = chosen ? ChipW::Look{AT::selectWash, AT::accentBorder, AT::text, 700}
                                     : ChipW::lookFor(false, hovered, true);
        return new kit::Box(kit::text(name, 11, l.weight, l.label), {l.fill, l.border, 999, 1}, QMargins(12, 4, 12, 4));
    });
    auto *chip = new Clickable(hover, std::move(onTap));
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return chip;
}

// Whether the route still shows the dialog (not closed, not closing).
bool routeShows(const QPointer<DialogRoute> &route)
{
    return route && !route->isClosing();
}

// Creates the merchant, then switches to it, with a different outcome for each failure. If
// creation fails, the form stays open with the error. If only the switch fails, the merchant
// already exists, so the dialog closes as after a success and the toast carries the reason.
// Dialog, route, shell and window come as QPointers because each may be gone when an await
// returns, and the form is held by value in the coroutine's frame.
QCoro::Task<> runCreation(QPointer<MerchantOnboardingDialog> dialog, QPointer<DialogRoute> route,
                          QPointer<DialogShell> shell, QPointer<QWidget> window, MerchantCreation form)
{
    // A QCoro task runs at once up to its first suspension, so the shell is already busy, and an
    // earlier error cleared, when create returns.
    if (shell) {
        shell->setBusy(true);
        shell->setError({});
    }
    const QByteArray body = merchantCreationBody(form);
    bool switched = false;
    std::optional<QString> switchFailure;
    QString name = form.name;
    try {
        auto creating = Backend::createMerchant(body);
        const QJsonObject answer = co_await std::move(creating);
        const qint64 id = mapInt(answer, QStringLiteral("id"));
        name = mapStr(answer, QStringLiteral("mewstead_name"), form.name);
        // The default in the line above does not help when the answer carries an empty name, so
        // the typed one is put back here.
        if (name.isEmpty())
            name = form.name;
        // Without a positive id there is nothing to switch to: switched stays false and
        // switchFailure empty, which leads to the plain "created" toast and a reload without a new
        // name.
        if (id > 0) {
            try {
                auto switching = Backend::switchMerchant(id);
                co_await std::move(switching);
                switched = true;
            } catch (...) {
                // The merchant exists; the workbench stays with the one it has, and the toast says so.
                switchFailure = Backend::humanError(std::current_exception());
            }
        }
    } catch (...) {
        const QString text = Backend::humanError(std::current_exception());
        // The shell can still exist while its route is closing. Busy is lifted in either case, but
        // the error is set only where it can still be seen.
        if (shell) {
            shell->setBusy(false);
            if (routeShows(route))
                shell->setError(QStringLiteral("创建失败:") + text);
        }
        co_return;
    }
    // Once switched, every later request speaks for the new merchant: the
    // workbench follows it even when the dialog was closed meanwhile, or it would
    // show the new merchant's data under the old name. Without a switch the stored
    // merchant is still the old one, and so is the name. Closing drops only the toast.
    QPointer<WorkbenchController> controller(WorkbenchController::current());
    const std::optional<QString> newName = switched ? std::optional<QString>(name) : std::nullopt;
    if (routeShows(route) && dialog) {
        // The toasts below go on the window, not the dialog, because the dialog is on its way out
        // after this call.
        route->pop();
        if (window && switchFailure)
            toast(window,
                  QStringLiteral("猫舍「") + name + QStringLiteral("」已创建,但没能切换过去:") + *switchFailure +
                      QStringLiteral("。可在「切换猫舍」里再试"),
                  {.duration = 4000, .error = true});
        else if (window)
            toast(window, QStringLiteral("猫舍「") + name + QStringLiteral("」已创建"));
    }
    // Outside the block above on purpose: it must run for a closed dialog too.
    if (controller)
        controller->reloadForTenantChange(newName);
}

// Saves species and business mode for the current merchant, then lets the controller check the
// onboarding state again. Both steps are awaited before the dialog closes. Unlike runCreation, it
// stops once the route is gone: no toast and no reload follow.
QCoro::Task<> runCompletion(QPointer<DialogRoute> route, QPointer<DialogShell> shell, QPointer<QWidget> window,
                            qint64 species, qint64 bizMode)
{
    if (shell) {
        shell->setBusy(true);
        shell->setError({});
    }
    // Taken before the first await, so the check and the reload go to the controller that was
    // current when saving began; the QPointer turns null if that one is destroyed.
    QPointer<WorkbenchController> controller(WorkbenchController::current());
    try {
        const QJsonObject form{{QStringLiteral("target_species"), species}, {QStringLiteral("biz_mode"), bizMode}};
        auto setting = Backend::setMerchantType(form);
        co_await std::move(setting);
        if (controller) {
            auto checking = controller->checkMerchantOnboarding();
            co_await std::move(checking);
        }
    } catch (...) {
        const QString text = Backend::humanError(std::current_exception());
        if (shell) {
            shell->setBusy(false);
            if (routeShows(route))
                shell->setError(QStringLiteral("设置失败:") + text);
        }
        co_return;
    }
    if (!routeShows(route))
        co_return;
    route->pop();
    if (window)
        toast(window, QStringLiteral("经营类型已更新"));
    if (controller)
        controller->reloadForTenantChange();
}

} // namespace

// Keeps only objects with a non-zero value and a non-empty string label:
// [{"value":1,"label":"猫"},{"value":0,"label":"犬"},7] yields the first alone. Anything that is not
// an array yields an empty list, which loadEnum takes as a sign to keep the built-in options.
QList<OnboardingOption> onboardingOptions(const QJsonValue &list)
{
    QList<OnboardingOption> out;
    for (const QJsonValue &entry : list.toArray()) {
        if (!entry.isObject())
            continue;
        const QJsonObject map = entry.toObject();
        const qint64 value = mapInt(map, QStringLiteral("value"));
        const QJsonValue label = map.value(QStringLiteral("label"));
        if (value == 0 || !label.isString() || label.toString().isEmpty())
            continue;
        out.append({value, label.toString()});
    }
    return out;
}

// Builds the request body for both creation paths. Blank label and nickname fall back to 猫舍 and
// 崽崽, so callers may pass them as typed.
QByteArray merchantCreationBody(const MerchantCreation &form)
{
    ojson::Map body;
    body.insert(QStringLiteral("merchant_type"), QStringLiteral("personal"));
    body.insert(QStringLiteral("mewstead_type"), orDefault(form.label, QStringLiteral("猫舍")));
    body.insert(QStringLiteral("mewstead_name"), text::trim(form.name));
    body.insert(QStringLiteral("mewstead_short"), orDefault(form.nickname, QStringLiteral("崽崽")));
    body.insert(QStringLiteral("target_species"), form.species);
    body.insert(QStringLiteral("biz_mode"), form.bizMode);
    ojson::List breeds;
    for (qint64 id : form.breeds)
        breeds.append(id);
    // Sent even when no breed was picked, as an empty list, whereas the city key is left out when
    // there is no city.
    body.insert(QStringLiteral("main_breeds"), breeds);
    if (!form.city.isEmpty())
        body.insert(QStringLiteral("city"), form.city);
    return ojson::write(body);
}

QCoro::Task<> showMerchantOnboarding(QWidget *context, bool isCompletionMode)
{
    DialogBuilder builder = [isCompletionMode](DialogRoute *route) -> QWidget * {
        return escDismissible(new MerchantOnboardingDialog(route, isCompletionMode));
    };
    DialogOptions options;
    auto shown = showDesktopDialog(context, std::move(builder), options);
    co_await std::move(shown);
}

// The order of steps counts: the holder must exist before the shell takes it as its child, the
// shell before the name handler reads its error, and rebuild must fill the holder before a load
// can answer. The text controllers belong to the dialog rather than to the form's fields, so
// submit can read them at any time.
MerchantOnboardingDialog::MerchantOnboardingDialog(DialogRoute *route, bool isCompletionMode, QWidget *parent)
    : QWidget(parent), m_route(route), m_completion(isCompletionMode), m_speciesOptions(builtInSpecies()),
      m_bizOptions(builtInBizModes()), m_name(new TextController({}, this)),
      m_label(new TextController(QStringLiteral("猫舍"), this)),
      m_nickname(new TextController(QStringLiteral("崽崽"), this))
{
    setObjectName(QStringLiteral("MerchantOnboardingDialog"));
    setMaximumWidth(560);
    m_holder = kit::holder();
    DialogShellSettings s;
    s.title = m_completion ? QStringLiteral("完善经营类型") : QStringLiteral("完善猫舍信息");
    s.icon = Glyphs::text(Glyph::addCircle);
    s.width = 560;
    s.children = {m_holder};
    s.primaryLabel = m_completion ? QStringLiteral("保存") : QStringLiteral("确认并创建");
    s.onPrimary = [this] { submit(); };
    // Postponing is offered for creation alone; completion has just the save button.
    if (!m_completion) {
        s.secondaryLabel = QStringLiteral("稍后设置");
        s.onSecondary = [this] { createLater(); };
    }
    m_shell = new DialogShell(s);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_shell);
    // The name's error goes as soon as the name is long enough, whatever else was touched since
    // (a choice rebuilds the form, and the shell follows only the fields it saw at the error).
    connect(m_name, &TextController::textChanged, this, [this](const QString &typed) {
        // Comparing with the exact message leaves other errors standing, such as a failed
        // creation, while the name is being edited.
        if (m_shell->error() == kShortName && nameIsLongEnough(typed))
            m_shell->setError({});
    });
    rebuild();
    startLoads();
}

MerchantOnboardingDialog::~MerchantOnboardingDialog() = default;

bool MerchantOnboardingDialog::stillShown() const
{
    return routeShows(m_route);
}

// Starts the loads side by side, and they may finish in any order. The lambdas capture nothing and
// take the pointer as a parameter: parameters are copied into the coroutine's frame, while
// captures would live in lambda objects that are gone once this method returns.
void MerchantOnboardingDialog::startLoads()
{
    QPointer<MerchantOnboardingDialog> self(this);
    auto loadEnum = [](QPointer<MerchantOnboardingDialog> self) -> QCoro::Task<> {
        auto fetching = Backend::merchantTypesEnum();
        const QJsonObject answer = co_await std::move(fetching);
        // Needed after every await here: the dialog may have been deleted, or its route may be
        // closing, while the request ran.
        if (!self || !self->stillShown())
            co_return;
        const QList<OnboardingOption> species = onboardingOptions(answer.value(QStringLiteral("target_species")));
        const QList<OnboardingOption> modes = onboardingOptions(answer.value(QStringLiteral("biz_mode")));
        // An empty answer keeps the built-in options, so there is still something to choose from.
        if (!species.isEmpty())
            self->m_speciesOptions = species;
        if (!modes.isEmpty())
            self->m_bizOptions = modes;
        // Breeds or regions that arrived earlier are already in their members but hidden behind
        // the spinner; the rebuild that follows draws them too.
        self->m_loading = false;
        self->rebuild();
    };
    auto loadBreeds = [](QPointer<MerchantOnboardingDialog> self) -> QCoro::Task<> {
        QList<QJsonObject> breeds;
        try {
            auto fetching = Backend::breedStandards();
            breeds = co_await std::move(fetching);
        } catch (...) {
            // Breeds are optional, so a failure stays silent: the list remains empty and buildRest
            // leaves the section out.
            co_return;
        }
        if (!self || !self->stillShown())
            co_return;
        self->m_breedStandards = breeds;
        self->rebuild();
    };
    auto loadRegions = [](QPointer<MerchantOnboardingDialog> self) -> QCoro::Task<> {
        auto service = std::make_shared<RegionApiService>(Backend::client(), StorageService::storage());
        auto fetching = service->getRegions();
        const QList<ChinaRegion> regions = co_await std::move(fetching);
        if (!self || !self->stillShown())
            co_return;
        self->m_regions = regions;
        self->rebuild();
    };
    async::detach(loadEnum(self));
    // Only the creation form shows breed chips.
    if (!m_completion)
        async::detach(loadBreeds(self));
    // The region service works through this client; without one the province list stays empty.
    if (Backend::client())
        async::detach(loadRegions(self));
}

// Overseas regions are left out of the choices.
QStringList MerchantOnboardingDialog::provinceOptions() const
{
    QStringList out;
    for (const ChinaRegion &r : m_regions)
        if (!r.overseas)
            out << r.province;
    return out;
}

// Returns the cities of the first region with exactly this name. An unknown name, or a call before
// the regions have loaded, gives an empty list.
QStringList MerchantOnboardingDialog::citiesOf(const QString &province) const
{
    for (const ChinaRegion &r : m_regions)
        if (r.province == province)
            return r.cities;
    return {};
}

// Brings the dialog in line with the members and may be called after any change. The form with its
// text fields is built once; later calls replace only the contents of m_rest and m_selects, so an
// edit field keeps its text, cursor and focus while chips and selects are redrawn.
void MerchantOnboardingDialog::rebuild()
{
    if (m_loading) {
        auto *w = new QWidget;
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 24, 0, 24);
        l->addStretch();
        l->addWidget(new Spinner(20, 2));
        l->addStretch();
        kit::setContent(m_holder, w);
    } else {
        if (!m_form) {
            m_form = buildForm();
            kit::setContent(m_holder, m_form);
        }
        // Must follow the block above, because buildForm is what creates m_rest and m_selects.
        kit::setContent(m_rest, buildRest());
        // Null in completion mode, which has no address fields.
        if (m_selects)
            kit::setContent(m_selects, buildSelects());
        // The frame asks its parts anew before the route measures it (a part that grew inside it
        // tells its layout only when its own layout runs).
        for (QWidget *part : {m_rest, m_selects, m_form.data()})
            if (part && part->layout())
                part->layout()->activate();
    }
    // The route sizes the dialog by its content: it grows with the form.
    if (m_route)
        m_route->fit();
}

// Builds the lasting frame and, as a side effect, sets m_rest and m_selects to empty holders that
// rebuild then fills. Completion mode gets only the intro line and m_rest.
QWidget *MerchantOnboardingDialog::buildForm()
{
    QList<QWidget *> parts;
    parts << plainLine(m_completion ? QStringLiteral("请完善经营信息,我们将为你提供更精准的定制化功能。")
                                    : QStringLiteral("简单几步,为你的猫舍定制专属工作台。"),
                       13, AT::textDim);
    if (!m_completion) {
        auto *name = new LabeledText(QStringLiteral("* 猫舍名称"), m_name, {.hint = QStringLiteral("例如:XX 猫舍")});
        name->setObjectName(QStringLiteral("merchantName"));
        parts << accentSection(name, QStringLiteral("基础信息"));
    }
    m_rest = kit::holder();
    parts << m_rest;
    m_selects = nullptr;
    if (!m_completion) {
        auto *label = new LabeledText(QStringLiteral("对外展示标签"), m_label, {.hint = QStringLiteral("如:猫舍")});
        label->setObjectName(QStringLiteral("displayLabel"));
        auto *nick = new LabeledText(QStringLiteral("对宠物的爱称"), m_nickname, {.hint = QStringLiteral("如:崽崽")});
        nick->setObjectName(QStringLiteral("petNickname"));
        m_selects = kit::holder();
        parts << accentSection(kit::column({label, nick, m_selects}, 12), QStringLiteral("个性化(选填)"),
                               QStringLiteral("主要用于展示给你的客户,后续可随时修改"));
    }
    return kit::column(parts, 14);
}

// Builds fresh widgets from the members on each call, so the highlighted pills and chips reflect
// the current choice without being updated in place.
QWidget *MerchantOnboardingDialog::buildRest()
{
    QList<QWidget *> parts;
    parts << accentSection(optionPills(m_speciesOptions, m_species, QStringLiteral("species"),
                                       [this](qint64 v) { chooseSpecies(v); }),
                           QStringLiteral("主营物种"), QStringLiteral("更多物种支持持续开发中"));
    if (!m_completion && m_species == 1) {
        QList<QWidget *> chips;
        // as_const keeps the range-for from detaching, and so deep-copying, a list that is
        // implicitly shared.
        for (const QJsonObject &b : std::as_const(m_breedStandards)) {
            const qint64 id = mapInt(b, QStringLiteral("id"));
            const QString zh = mapStr(b, QStringLiteral("standard_name_zh"));
            // Without an id a chip could not be toggled, and without a Chinese name it would have
            // no text.
            if (id == 0 || zh.isEmpty())
                continue;
            QWidget *chip = breedChip(zh, m_breeds.contains(id), [this, id] { toggleBreed(id); });
            chip->setObjectName(QStringLiteral("breed_") + QString::number(id));
            chips << chip;
        }
        // No section for a list that gives no chip at all.
        if (!chips.isEmpty())
            parts << accentSection(wrappingRow(chips), QStringLiteral("主营品种(可多选)"));
    }
    parts << accentSection(optionPills(m_bizOptions, m_bizMode, QStringLiteral("bizMode"),
                                       [this](qint64 v) { chooseBizMode(v); }),
                           QStringLiteral("经营模式"));
    return kit::column(parts, 14);
}

// Both selects are rebuilt together because the city choices depend on the province. An empty
// member means nothing chosen and becomes nullopt; while no province is set, the city field's hint
// asks for one first.
QWidget *MerchantOnboardingDialog::buildSelects()
{
    const QStringList provinces = provinceOptions();
    auto *province = new LabeledSelect(
        QStringLiteral("所在省份"), m_province.isEmpty() ? std::nullopt : std::optional<QString>(m_province),
        provinces, QStringLiteral("请选择"), [this](const QString &p) { chooseProvince(p); });
    province->setObjectName(QStringLiteral("province"));
    auto *city = new LabeledSelect(
        QStringLiteral("所在城市"), m_city.isEmpty() ? std::nullopt : std::optional<QString>(m_city),
        citiesOf(m_province), m_province.isEmpty() ? QStringLiteral("先选省份") : QStringLiteral("请选择"),
        [this](const QString &c) { chooseCity(c); });
    city->setObjectName(QStringLiteral("city"));
    return sideBySide(province, city);
}

// Stores the species and, when creating, refills the label and nickname to match, replacing what
// those fields hold. For example, 2 gives 犬舍 and 狗狗.
void MerchantOnboardingDialog::chooseSpecies(qint64 value)
{
    m_species = value;
    if (!m_completion) {
        QString label, nickname;
        if (value == 1) {
            label = QStringLiteral("猫舍");
            nickname = QStringLiteral("崽崽");
        } else if (value == 2) {
            label = QStringLiteral("犬舍");
            nickname = QStringLiteral("狗狗");
        } else if (value == 3 || value == 5) {
            label = QStringLiteral("宠舍");
            nickname = QStringLiteral("宝贝");
        } else {
            // Reached only for species outside the built-in four. The names come from the option's
            // label: one labelled 鸟 gives 鸟舍 and 鸟.
            for (const OnboardingOption &o : std::as_const(m_speciesOptions))
                if (o.value == value) {
                    if (!o.label.isEmpty()) {
                        label = o.label + QStringLiteral("舍");
                        nickname = o.label;
                    }
                    break;
                }
        }
        // A value that is not in the options, or has an empty label, leaves both fields as they
        // are.
        if (!label.isEmpty()) {
            m_label->setText(label);
            m_nickname->setText(nickname);
        }
    }
    // The spinner has no choices to redraw; the rebuild that ends the loading reads m_species
    // anyway.
    if (!m_loading)
        rebuild();
}

void MerchantOnboardingDialog::chooseBizMode(qint64 value)
{
    m_bizMode = value;
    if (!m_loading)
        rebuild();
}

// removeOne reports whether the id was there, so one call serves both directions and no id enters
// twice. The list keeps the order of picking: from 4, 7, toggling 4 leaves 7, and toggling it
// again gives 7, 4, the order sent as main_breeds.
void MerchantOnboardingDialog::toggleBreed(qint64 id)
{
    if (!m_breeds.removeOne(id))
        m_breeds.append(id);
    rebuild();
}

void MerchantOnboardingDialog::chooseProvince(const QString &province)
{
    m_province = province;
    // The old city belongs to the former province; if kept, it would be sent with the form
    // although the new list may not offer it.
    m_city.clear();
    rebuild();
}

void MerchantOnboardingDialog::chooseCity(const QString &city)
{
    m_city = city;
    rebuild();
}

// Only the name is checked here. Label and nickname go on as typed, since merchantCreationBody
// trims them and fills in defaults.
void MerchantOnboardingDialog::submit()
{
    if (m_completion) {
        complete();
        return;
    }
    const QString name = text::trim(m_name->text());
    if (!nameIsLongEnough(name)) {
        m_shell->setError(kShortName);
        return;
    }
    create(MerchantCreation{.name = name,
                            .label = m_label->text(),
                            .nickname = m_nickname->text(),
                            .species = m_species,
                            .bizMode = m_bizMode,
                            .breeds = m_breeds,
                            .city = m_city});
}

// Needs no length check, as the fixed name has four characters. Fields not set here take
// MerchantCreation's own defaults.
void MerchantOnboardingDialog::createLater()
{
    // A fixed body, whatever was typed or chosen.
    create(MerchantCreation{.name = QStringLiteral("我的猫舍")});
}

void MerchantOnboardingDialog::create(MerchantCreation form)
{
    // The window is looked up now, while the dialog is alive, because the toast appears after the
    // route has been popped.
    QPointer<QWidget> top(m_route ? m_route->window() : window());
    async::detach(runCreation(QPointer<MerchantOnboardingDialog>(this), m_route, QPointer<DialogShell>(m_shell),
                              top, std::move(form)));
}

// Species and mode are passed by value, so the request carries what was chosen at the moment of
// saving.
void MerchantOnboardingDialog::complete()
{
    QPointer<QWidget> top(m_route ? m_route->window() : window());
    async::detach(runCompletion(m_route, QPointer<DialogShell>(m_shell), top, m_species, m_bizMode));
}
