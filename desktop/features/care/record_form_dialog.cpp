/*
 * Shows a dialog that fills in a care record draft, checks it and sends it to the service. The
 * setters change the draft `m_d` and call `rebuild()`, which refills a fixed set of holder widgets
 * from it, so the sections are never patched in place. Free text is the exception: it lives in
 * text controllers and reaches the draft only when `submit()` starts. Picking pets, loading
 * to-dos, asking about parent bindings and saving are coroutines; each keeps a QPointer to the
 * dialog and checks it after waiting, before touching a member. A successful save pops the route
 * with true, which `show()` hands to its caller.
 */
#include "desktop/features/care/record_form_dialog.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/care_hooks.h"
#include "desktop/app/care/care_records.h"
#include "desktop/app/care/diet_memory.h"
#include "desktop/features/care/food_section.h"
#include "desktop/features/uploads/image_upload.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/time/clock.h"
#include "shared/domain/care/record_visibility.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace care;

namespace {

using kit::holder;
using kit::setContent;

// Shorter call to `kit::column` with a default spacing of 12. `petsSection()` passes a null entry
// for a part that is absent.
QWidget *column(const QList<QWidget *> &parts, int spacing = 12)
{
    return kit::column(parts, spacing);
}

QWidget *flow(const QList<QWidget *> &parts)
{
    auto *w = new QWidget;
    auto *l = new FlowLayout(w, 8, 8);
    for (QWidget *p : parts)
        l->addWidget(p);
    return w;
}

// Builds one pet pill; both callbacks may be empty. `onRemove` adds a small cross, while `onTap`
// wraps the whole pill, so the returned widget is then the Clickable and not the box.
QWidget *petChip(const QJsonObject &cat, qreal thumb, std::function<void()> onRemove, std::function<void()> onTap)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(4, 3, 10, 3);
    l->setSpacing(6);
    NetImg::Settings s;
    s.url = cat.value(QStringLiteral("thumb")).toString();
    s.width = thumb;
    s.height = thumb;
    // Half the side turns the square thumbnail into a circle: 22 gives a radius of 11.
    s.radius = thumb / 2;
    s.icon = Glyphs::text(Glyph::pets);
    l->addWidget(new NetImg(s));
    QString name = cat.value(QStringLiteral("name")).toString();
    if (name.isEmpty())
        name = QStringLiteral("未命名");
    l->addWidget(kit::text(name, 13, 500, AT::text));
    if (onRemove) {
        QLabel *x = Glyphs::label(Glyph::close, 12, AT::textDim);
        auto *c = new Clickable(x, std::move(onRemove));
        c->setObjectName(QStringLiteral("petChipRemove"));
        l->addWidget(c);
    }
    auto *box = new kit::Box(w, kit::BoxLook{AT::whiteA05, AT::hairline, 16, 1});
    box->setObjectName(QStringLiteral("petChip"));
    if (onTap) {
        auto *c = new Clickable(box, std::move(onTap));
        c->setObjectName(QStringLiteral("quickPickChip"));
        return c;
    }
    return box;
}

qint64 nowMs()
{
    return Clock::instance().now().toMSecsSinceEpoch();
}

} // namespace

// The arguments are taken by value because the coroutine uses them after waiting, when the
// caller's own copy may be gone.
QCoro::Task<bool> RecordFormDialog::show(QWidget *context, RecordFormArgs args)
{
    // The context widget can be destroyed while the types load, so it is held weakly and tested
    // before the dialog is opened.
    QPointer<QWidget> ctx(context);
    // The constructor needs the type list for the chips and for a new draft, so an empty list is
    // filled before the dialog is built.
    if (args.types.isEmpty()) {
        auto loading = care_api::eventTypes();
        args.types = co_await std::move(loading);
    }
    if (!ctx)
        co_return false;
    DialogBuilder build = [args](DialogRoute *route) -> QWidget * {
        return escDismissible(new RecordFormDialog(args, route));
    };
    auto showing = showDesktopDialog(ctx, build);
    const QVariant result = co_await std::move(showing);
    // Only a valid QVariant that holds a bool true counts as saved; a dialog that closes with no
    // result gives false.
    co_return result.isValid() && result.typeId() == QMetaType::Bool && result.toBool();
}

// `m_types` is set in the initializer list because the body below already passes it to `forNew`.
RecordFormDialog::RecordFormDialog(RecordFormArgs args, DialogRoute *route, QWidget *parent)
    : QWidget(parent), m_types(args.types), m_route(route)
{
    setObjectName(QStringLiteral("RecordFormDialog"));
    // A given record decides the mode: the draft is then loaded from it, and the preselected cats
    // and the initial type are not used.
    m_d = args.record ? CareRecordDraft::forEdit(*args.record, nowMs())
                      : CareRecordDraft::forNew(args.preselectedCats, args.initialEventId, m_types, nowMs());
    // Recent pets serve only the quick picks, which an edit does not show, so both lists stay
    // empty there.
    if (!m_d.isEdit) {
        m_recent = RecentPets::load();
        m_lastCombo = RecentPets::lastCombo();
    }
    // The controllers belong to the dialog and not to the fields that show them. `rebuild()`
    // creates the custom vaccine and deworming fields anew, and the typed text survives because it
    // sits here.
    m_descC = new TextController(m_d.desc, this);
    m_priceC = new TextController(m_d.price, this);
    m_customVaccineType = new TextController(m_d.customVaccineType, this);
    m_customVaccineName = new TextController(m_d.customVaccineName, this);
    m_customDewormType = new TextController(m_d.customDewormType, this);
    m_customDewormMedicine = new TextController(m_d.customDewormMedicine, this);

    // The holders are created once and keep their place in the layout; `rebuild()` only swaps what
    // is inside them.
    m_petsHolder = holder();
    m_todoHolder = holder();
    m_typesHolder = holder();
    m_vaccineHolder = holder();
    m_dewormHolder = holder();
    m_publishHolder = holder();

    m_date = new LabeledDate(
        QStringLiteral("记录日期"), m_d.date, [this](qint64 v) { setDate(v); }, QStringLiteral("选择日期"));
    auto *priceField = new LabeledText(QStringLiteral("花费(元,可选)"), m_priceC,
                                       LabeledTextSettings{.hint = QStringLiteral("0.00"), .numeric = true});
    auto *dateRow = new QWidget;
    auto *dl = new QHBoxLayout(dateRow);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->setSpacing(16);
    dl->addWidget(m_date, 1, Qt::AlignTop);
    dl->addWidget(priceField, 1, Qt::AlignTop);
    auto *descField = new LabeledText(QStringLiteral("记录内容"), m_descC,
                                      LabeledTextSettings{.hint = QStringLiteral("发生了什么…"), .lines = 4});
    QWidget *content = column({column({fieldLabel(QStringLiteral("事件类型")), m_typesHolder}, 0), dateRow, descField});

    // Unlike the vaccine and deworming sections, this one is built once and later only shown or
    // hidden, so its entries survive a switch to another type and back.
    m_food = new FoodSection(FoodSectionSeed{.original = m_d.storedFood(),
                                             .initialFood = args.initialFood,
                                             .initialProteins = args.initialProteins,
                                             .initialCustom = args.initialCustom,
                                             .isEdit = m_d.isEdit});
    m_food->setCatCount(int(m_d.cats.size()));
    // Pack photos in the food section use up part of the photo limit, so the upload field is
    // refreshed on every change; the route then refits the dialog to its new height.
    connect(m_food, &FoodSection::changed, this, [this] {
        refreshMedia();
        if (m_route)
            m_route->fit();
    });
    m_foodHolder = holder();
    // The cast relies on `holder()` giving its widget a QVBoxLayout.
    static_cast<QVBoxLayout *>(m_foodHolder->layout())->addWidget(m_food);

    // Both fields start with empty settings; their lists, limits and callbacks come from
    // `refreshMedia()`, which has to run after both exist.
    m_photoField = new ImageUploadField(ImageUploadFieldSettings{});
    m_videoField = new VideoUploadField(VideoUploadFieldSettings{});
    refreshMedia();
    QWidget *media = column({fieldLabel(QStringLiteral("图片")), m_photoField, fieldLabel(QStringLiteral("视频")),
                             m_videoField},
                            6);

    QWidget *body = column({accentSection(m_petsHolder, QStringLiteral("记录对象"),
                                          m_d.isEdit ? QStringLiteral("已保存的记录不能改关联宠物")
                                                     : QStringLiteral("可一次记多只;保存后会记住最近组合")),
                            m_todoHolder, accentSection(content, QStringLiteral("记录内容")), m_vaccineHolder,
                            m_dewormHolder, m_foodHolder,
                            accentSection(media, QStringLiteral("影像"),
                                          QStringLiteral("图片进记录相册,也会出现在宠物档案的「日常影像」里")),
                            accentSection(m_publishHolder, QStringLiteral("发布设置"))},
                           16);

    DialogShellSettings s;
    s.title = m_d.isEdit ? QStringLiteral("编辑日常记录") : QStringLiteral("新增日常记录");
    s.icon = Glyphs::text(Glyph::pets);
    s.children = {body};
    s.primaryLabel = m_d.isEdit ? QStringLiteral("保存") : QStringLiteral("保存记录");
    s.width = 720;
    m_shell = new DialogShell(s);
    // The form stays open while `submit()` runs detached, and further presses are ignored until a
    // failed save clears `m_saving`.
    m_shell->setOnPrimary([this] {
        if (!m_saving)
            async::detach(submit());
    });
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_shell);
    setMaximumWidth(720);

    // This has to follow all the construction above, as it uses every holder, the food section,
    // both upload fields and the shell's content.
    rebuild();
    // Only a new record can complete a to-do, so an edit does not load them. The form is already
    // usable at this point, and each load calls `rebuild()` when its answer arrives.
    if (!m_d.isEdit)
        async::detach(loadPending());
    async::detach(refreshParentBound());
}

// Gives nothing when the type is not a diet type, even if the hidden food section still holds
// entries, which keeps those entries out of the saved body.
std::optional<FoodRecordExtra> RecordFormDialog::foodPart() const
{
    // A type that is also a vaccine or deworming type still shows the food section, so its pack
    // photos and summary go into the body; only its extra keys give way to the other type's.
    if (!isDietType(typeName()))
        return std::nullopt;
    return m_food->resolve();
}

QString RecordFormDialog::error() const
{
    return m_shell->error();
}

// Looks at the holder's layout and not at the draft, so the answer reflects what the last
// `rebuild()` put there.
bool RecordFormDialog::todoStripShown() const
{
    return m_todoHolder->layout()->count() > 0;
}

QString RecordFormDialog::pendingPetsTip() const
{
    return m_d.isEdit ? QStringLiteral("已保存的记录不能改关联宠物") : QStringLiteral("可一次记多只;保存后会记住最近组合");
}

// Takes the same keys as `setChoice()`. A key without a free-text field, such as `vaccine_tag`,
// gives null.
TextController *RecordFormDialog::customText(const QString &key) const
{
    if (key == u"vaccine_type")
        return m_customVaccineType;
    if (key == u"vaccine_name")
        return m_customVaccineName;
    if (key == u"deworm_type")
        return m_customDewormType;
    if (key == u"deworm_medicine")
        return m_customDewormMedicine;
    return nullptr;
}

// No error is passed to the shell as an empty string, which is also what `error()` then returns.
void RecordFormDialog::setError(const std::optional<QString> &error)
{
    m_shell->setError(error.value_or(QString()));
}

// Brings every section in line with the draft. It often runs from a click on a widget it is about
// to replace, so click handlers should make the setter that leads here their last step.
void RecordFormDialog::rebuild()
{
    // The match is worked out first because a change of pets, type or date can make the strip
    // appear, change or go away.
    const std::optional<QJsonObject> match = m_d.refreshTodoMatch();
    setContent(m_petsHolder, petsSection());
    setContent(m_todoHolder, match ? todoStrip(*match) : nullptr);
    setContent(m_typesHolder, typeChips());
    const QString name = typeName();
    setContent(m_vaccineHolder, isVaccineType(name) ? vaccineSection() : nullptr);
    setContent(m_dewormHolder, isDewormType(name) ? dewormSection() : nullptr);
    // Hidden and not emptied, since the section itself holds the food entries.
    m_foodHolder->setVisible(isDietType(name));
    m_food->setCatCount(int(m_d.cats.size()));
    setContent(m_publishHolder, publishSection());
    // The photo limit depends on the type, so the upload fields are updated here as well.
    refreshMedia();
    // Fitting comes last, once the new content is in place. The route pointer turns null when the
    // route is destroyed.
    if (m_route)
        m_route->fit();
}

QWidget *RecordFormDialog::petsSection()
{
    QList<QWidget *> chips;
    for (const QJsonObject &cat : m_d.cats) {
        // Stays empty for an edit, which gives pills without a cross because the pets of a saved
        // record are fixed.
        std::function<void()> remove;
        if (!m_d.isEdit) {
            // The handler keeps only the id, which is what `removeCat()` matches on.
            const qint64 id = looseInt(cat.value(QStringLiteral("id")));
            remove = [this, id] { removeCat(id); };
        }
        chips << petChip(cat, 22, remove, {});
    }
    if (!m_d.isEdit) {
        auto *add = new QWidget;
        auto *al = new QHBoxLayout(add);
        al->setContentsMargins(10, 5, 12, 5);
        al->setSpacing(4);
        al->addWidget(Glyphs::label(Glyph::plus, 13, AT::accent));
        al->addWidget(kit::text(m_d.cats.isEmpty() ? QStringLiteral("选择宠物") : QStringLiteral("添加"), 13, 500,
                                AT::accent));
        auto *box = new kit::Box(add, kit::BoxLook{AT::accentSoft, AT::accentBorder, 16, 1});
        auto *c = new Clickable(box, [this] { async::detach(addCats()); });
        c->setObjectName(QStringLiteral("addPets"));
        chips << c;
    }
    return column({flow(chips), m_d.isEdit ? nullptr : quickPick()}, 10);
}

// Offers pets that are not chosen yet: the rest of the last combination in one chip, and up to
// eight recent pets one by one. With neither left it returns null, so the heading does not stand
// alone.
QWidget *RecordFormDialog::quickPick()
{
    const QList<qint64> chosenList = m_d.catIds();
    const QSet<qint64> chosen(chosenList.begin(), chosenList.end());
    QList<RecentPet> suggestions;
    for (const RecentPet &p : m_recent)
        if (!chosen.contains(p.id) && suggestions.size() < 8)
            suggestions << p;
    // The chip's label counts the whole last combination, but a tap adds only the missing pets.
    // With a last combination of 1, 2, 3 and pet 2 already chosen, it says 3 and adds 1 and 3.
    QList<RecentPet> missing;
    for (const RecentPet &p : m_lastCombo)
        if (!chosen.contains(p.id))
            missing << p;
    if (suggestions.isEmpty() && missing.isEmpty())
        return nullptr;
    QList<QWidget *> parts{kit::text(QStringLiteral("猜你想记"), 12, 500, AT::textDim)};
    if (!missing.isEmpty()) {
        const QString label = QStringLiteral("上次组合 · ") + QString::number(m_lastCombo.size()) + QStringLiteral(" 只");
        auto *chip = new ChipW(label, false, [this, missing] {
            // The current pets are read at the tap, while `missing` dates from when the chip was
            // built. They agree because `setCats()` rebuilds this row on every change, and that
            // keeps a pet from being added twice.
            QList<QJsonObject> cats = m_d.cats;
            for (const RecentPet &p : missing)
                cats << p.toCat();
            setCats(cats);
        });
        chip->setObjectName(QStringLiteral("lastCombo"));
        parts << chip;
    }
    for (const RecentPet &p : suggestions)
        parts << petChip(p.toCat(), 18, {}, [this, p] {
            QList<QJsonObject> cats = m_d.cats;
            cats << p.toCat();
            setCats(cats);
        });
    QWidget *w = flow(parts);
    w->setObjectName(QStringLiteral("quickPick"));
    return w;
}

// Tells which to-do the record matches and what saving will do to it. The switch writes
// `completeTodo`, and the note follows through the rebuild.
QWidget *RecordFormDialog::todoStrip(const QJsonObject &todo)
{
    QString name = todo.value(QStringLiteral("name")).toString();
    if (name.isEmpty())
        name = QStringLiteral("未命名");
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(12, 10, 12, 10);
    l->setSpacing(10);
    l->addWidget(Glyphs::label(Glyph::checkCircle, 16, AT::amber), 0, Qt::AlignTop);
    auto *line = new ElidedText(QStringLiteral("这条记录对应待办「") + name + QStringLiteral("」"), 13, 600, AT::text);
    line->setObjectName(QStringLiteral("todoLine"));
    const QList<qint64> recordCats = m_d.catIds();
    // Both counts weigh the to-do's cats against the record's cats. `submit()` uses the same two
    // functions for its toast, so the note and the toast should change together.
    const qsizetype done = care::todoCatsToConfirm(todo, recordCats).size();
    const qsizetype left = care::todoCatsLeft(todo, recordCats).size();
    QLabel *sub = kit::text(m_d.completeTodo ? care::linkedTodoNote(done, left) : QStringLiteral("仅记录,不动这条待办"),
                            11, 400, AT::textDim);
    sub->setObjectName(QStringLiteral("todoNote"));
    l->addWidget(column({line, sub}, 2), 1);
    auto *sw = new SwitchMark(m_d.completeTodo, AT::amber, 0.7, [this](bool on) { setCompleteTodo(on); });
    sw->setObjectName(QStringLiteral("todoSwitch"));
    l->addWidget(sw, 0, Qt::AlignVCenter);
    QColor fill = AT::amber;
    fill.setAlphaF(0.10);
    QColor outline = AT::amber;
    outline.setAlphaF(0.35);
    auto *box = new kit::Box(w, kit::BoxLook{fill, outline, 12, 1});
    box->setObjectName(QStringLiteral("todoStrip"));
    return box;
}

QWidget *RecordFormDialog::typeChips()
{
    QList<QWidget *> chips;
    for (const QJsonObject &t : m_types) {
        const qint64 id = looseInt(t.value(QStringLiteral("id")));
        QString name = t.value(QStringLiteral("name")).toString();
        if (name.isEmpty())
            name = QStringLiteral("事件");
        auto *chip = new ChipW(name, id == m_d.eventId, [this, id] { pickType(id); });
        chip->setObjectName(QStringLiteral("typeChip"));
        chips << chip;
    }
    return flow(chips);
}

namespace {
// Label and value are the same string, so the draft stores exactly the text shown on the segment.
QList<std::pair<QString, QString>> pills(const QStringList &choices)
{
    QList<std::pair<QString, QString>> out;
    for (const QString &c : choices)
        out.append({c, c});
    return out;
}

// The kit's segments, one per choice, wrapping onto further rows; the one of `value` is selected
// (none when no choice has that value).
QWidget *choiceRow(const QList<std::pair<QString, QString>> &options, const QString &value,
                   std::function<void(const QString &)> onPick)
{
    return new Segmented(options, value, std::move(onPick));
}
} // namespace

// Each pick goes through `setChoice()` and its rebuild, which is how the custom text fields below
// come and go. A choice not made yet is passed as an empty value, so no segment is selected.
QWidget *RecordFormDialog::vaccineSection()
{
    QList<QWidget *> parts;
    parts << fieldLabel(QStringLiteral("疫苗类型"))
          << choiceRow(pills(vaccineTypeChoices()), m_d.vaccineType.value_or(QString()),
                           [this](const QString &v) { setChoice(QStringLiteral("vaccine_type"), v); });
    // An unset optional never equals `kCustomChoice`, so the field appears only after that choice
    // has been picked.
    if (m_d.vaccineType == kCustomChoice)
        parts << new LabeledText(QStringLiteral("自定义类型"), m_customVaccineType,
                                 LabeledTextSettings{.hint = QStringLiteral("例:猫三联")});
    parts << fieldLabel(QStringLiteral("疫苗名称"))
          << choiceRow(pills(vaccineNameChoices()), m_d.vaccineName.value_or(QString()),
                           [this](const QString &v) { setChoice(QStringLiteral("vaccine_name"), v); });
    if (m_d.vaccineName == kCustomChoice)
        parts << new LabeledText(QStringLiteral("自定义名称"), m_customVaccineName,
                                 LabeledTextSettings{.hint = QStringLiteral("疫苗商品名")});
    parts << fieldLabel(QStringLiteral("针次"))
          << choiceRow(pills(vaccineDoseChoices()), m_d.vaccineTag.value_or(QString()),
                           [this](const QString &v) { setChoice(QStringLiteral("vaccine_tag"), v); });
    parts << remindRow(QStringLiteral("下次疫苗提醒"));
    QWidget *w = accentSection(column(parts, 8), QStringLiteral("疫苗信息"));
    w->setObjectName(QStringLiteral("vaccineSection"));
    return w;
}

// Works like `vaccineSection()` without a dose row. Its reminder row edits the same `remindOn` and
// `remindDays`, so a type name that counts as both kinds shows one setting in two places.
QWidget *RecordFormDialog::dewormSection()
{
    QList<QWidget *> parts;
    parts << fieldLabel(QStringLiteral("驱虫类型"))
          << choiceRow(pills(dewormTypeChoices()), m_d.dewormType.value_or(QString()),
                           [this](const QString &v) { setChoice(QStringLiteral("deworm_type"), v); });
    if (m_d.dewormType == kCustomChoice)
        parts << new LabeledText(QStringLiteral("自定义类型"), m_customDewormType,
                                 LabeledTextSettings{.hint = QStringLiteral("例:体内外同驱")});
    parts << fieldLabel(QStringLiteral("驱虫药品"))
          << choiceRow(pills(dewormMedicineChoices()), m_d.dewormMedicine.value_or(QString()),
                           [this](const QString &v) { setChoice(QStringLiteral("deworm_medicine"), v); });
    if (m_d.dewormMedicine == kCustomChoice)
        parts << new LabeledText(QStringLiteral("自定义药品"), m_customDewormMedicine,
                                 LabeledTextSettings{.hint = QStringLiteral("药品名")});
    parts << remindRow(QStringLiteral("下次驱虫提醒"));
    QWidget *w = accentSection(column(parts, 8), QStringLiteral("驱虫信息"));
    w->setObjectName(QStringLiteral("dewormSection"));
    return w;
}

// Returns just the tile while the reminder is off; the intervals appear once it is on.
QWidget *RecordFormDialog::remindRow(const QString &label)
{
    auto *tile = new ToggleTile(Glyph::calendar, label, m_d.remindOn, [this](bool on) { setRemind(on); });
    tile->setObjectName(QStringLiteral("remindTile"));
    if (!m_d.remindOn)
        return tile;
    // Segments carry strings, so the day count travels as decimal text: 30 becomes "30" here, and
    // `toInt()` turns it back into 30 on a pick. A stored count outside the offered intervals
    // selects none.
    QList<std::pair<QString, QString>> options;
    for (const auto &[days, text] : remindIntervals())
        options.append({QString::number(days), text});
    auto *row = new QWidget;
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    l->addWidget(kit::text(QStringLiteral("间隔"), 12, 500, AT::textDim));
    l->addWidget(choiceRow(options, QString::number(m_d.remindDays),
                               [this](const QString &v) { setRemind(true, v.toInt()); }));
    l->addStretch(1);
    return column({tile, row}, 8);
}

// Shows at most one hint above the scope rows: the one about parents comes first, then the note on
// types that are private by default.
QWidget *RecordFormDialog::publishSection()
{
    const int scope = m_d.scope();
    QList<QWidget *> parts;
    parts << fieldLabel(QStringLiteral("公开范围 · ") + recordScope(scope).label);

    // Collects the names of the record's own cats that are known to be bound. Ids left in
    // `m_parentBound` from cats removed since then have no effect, because the loop walks the
    // draft's cats.
    QStringList bound;
    for (const QJsonObject &cat : m_d.cats) {
        if (!m_parentBound.contains(looseInt(cat.value(QStringLiteral("id")))))
            continue;
        const QString name = cat.value(QStringLiteral("name")).toString();
        bound << (name.isEmpty() ? QStringLiteral("这只猫") : name);
    }
    const std::optional<QString> hint = parentScopeHint(bound, int(m_d.cats.size()), scope != 0);
    // Cleared on each build so that `publishHint()` never returns the text of an earlier state.
    m_publishHint.clear();
    if (hint) {
        m_publishHint = *hint;
        auto *row = new QWidget;
        auto *l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(6);
        QLabel *mark = Glyphs::label(Glyph::warning, 13, AT::amber);
        mark->setObjectName(QStringLiteral("publishHintMark"));
        l->addWidget(mark);
        l->addWidget(kit::text(*hint, 12, 500, AT::amber), 1);
        parts << row;
    } else if (scope == 0 && isPrivateByDefaultType(typeName())) {
        // Reached only when there is no parent hint and scope 0 is in force, so the note
        // disappears as soon as another scope is picked.
        m_publishHint = QStringLiteral("生病、看病、给药、住院、康复、异常默认只有宠舍内部看得到");
        auto *row = new QWidget;
        auto *l = new QHBoxLayout(row);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(6);
        QLabel *mark = Glyphs::label(Glyph::info, 13, AT::textFaint);
        mark->setObjectName(QStringLiteral("publishHintMark"));
        l->addWidget(mark);
        l->addWidget(kit::text(m_publishHint, 12, 400, AT::textFaint), 1);
        parts << row;
    }
    for (const RecordScope &s : recordVisibilityScopes()) {
        const bool selected = s.value == scope;
        auto *row = new QWidget;
        auto *l = new QHBoxLayout(row);
        l->setContentsMargins(10, 8, 10, 8);
        l->setSpacing(10);
        auto *mark = new QLabel;
        mark->setFixedSize(14, 14);
        // A radius of 7 on a 14 by 14 label draws a round radio mark, filled only when selected.
        mark->setStyleSheet(QStringLiteral("border-radius: 7px; border: 2px solid %1; background: %2;")
                                .arg(selected ? AT::accent.name() : AT::zinc500.name(),
                                     selected ? AT::accent.name() : QStringLiteral("transparent")));
        l->addWidget(mark);
        QLabel *name = kit::text(s.label, 13, selected ? 600 : 500, selected ? AT::text : AT::textBody);
        // The fixed width lines up the descriptions of all rows.
        name->setFixedWidth(72);
        l->addWidget(name);
        l->addWidget(new ElidedText(s.description, 12, 400, AT::textDim), 1);
        auto *box = new kit::Box(row, kit::BoxLook{selected ? AT::accentSoft : QColor(), selected ? AT::accentBorder
                                                                                                 : AT::hairline,
                                                   10, 1});
        // Copied into a plain int because the handler outlives the loop's reference.
        const int value = s.value;
        auto *c = new Clickable(box, [this, value] { pickScope(value); });
        c->setObjectName(QStringLiteral("scopeRow%1").arg(value));
        parts << c;
    }
    return column(parts, 8);
}

// Hands both upload fields their lists, limits and callbacks from the draft. The callbacks change
// the draft and call this again, so the fields show the draft's lists and keep none of their own.
// The form is not rebuilt for this.
void RecordFormDialog::refreshMedia()
{
    // An upload can finish after the dialog has closed, so the callbacks hold it weakly and then
    // drop the result.
    QPointer<RecordFormDialog> self(this);
    ImageUploadFieldSettings ps;
    ps.urls = m_d.photos;
    // A diet record shares nine photos between the packs and this field: four pack photos leave
    // room for five, and ten would give -1, which is clamped to 0. Photos already in the draft are
    // not trimmed when the limit drops.
    ps.maxCount = isDietType(typeName()) && m_food ? std::clamp(9 - m_food->packCount(), 0, 9)
                                                   : m_d.photoLimit(std::nullopt);
    ps.onAdded = [self](QString url) -> QCoro::Task<> {
        if (self) {
            self->m_d.photos.append(url);
            self->refreshMedia();
        }
        co_return;
    };
    ps.onRemove = [self](QString url) {
        if (self) {
            // Removal goes by URL, so a URL that is listed twice disappears completely.
            self->m_d.photos.removeAll(url);
            self->refreshMedia();
        }
    };
    ps.onReorder = [self](QStringList urls) {
        if (self) {
            self->m_d.photos = urls;
            self->refreshMedia();
        }
    };
    m_photoField->setSettings(ps);
    VideoUploadFieldSettings vs;
    vs.videos = m_d.videos;
    vs.maxCount = 3;
    vs.onAdded = [self](QJsonObject video) -> QCoro::Task<> {
        if (self) {
            self->m_d.videos.append(video);
            self->refreshMedia();
        }
        co_return;
    };
    vs.onRemove = [self](QJsonObject video) {
        if (!self)
            return;
        const QString url = video.value(QStringLiteral("url")).toString();
        // Videos are matched by their URL and not by the whole object, so other fields may differ
        // between the field's copy and the draft's.
        self->m_d.videos.removeIf([&url](const QJsonObject &v) { return v.value(QStringLiteral("url")).toString() == url; });
        self->refreshMedia();
    };
    m_videoField->setSettings(vs);
}

// The id has to be set first, because `typeName()` reads it from the draft and the default scope
// must follow the new type.
void RecordFormDialog::pickType(qint64 eventId)
{
    m_d.eventId = eventId;
    m_d.applyDefaultScopeForType(typeName());
    rebuild();
}

// Goes through the draft's own method and not a plain assignment, as the draft holds the rules on
// scope; the rebuild then redraws the rows and the hint.
void RecordFormDialog::pickScope(int scope)
{
    m_d.pickScope(scope);
    rebuild();
}

// The date field sits outside the holders, so `rebuild()` does not touch it and it has to be set
// here. The rebuild is still needed to match the to-dos against the new date.
void RecordFormDialog::setDate(qint64 value)
{
    m_d.date = value;
    m_date->setValue(value);
    rebuild();
}

// Every change of pets should come through here. The form is redrawn at once with the bindings
// known so far, and the parent hint catches up when the new answer arrives.
void RecordFormDialog::setCats(const QList<QJsonObject> &cats)
{
    m_d.cats = cats;
    rebuild();
    async::detach(refreshParentBound());
}

// Edits a copy and passes it to `setCats()`, so the quick picks, the to-do match and the parent
// hint all follow.
void RecordFormDialog::removeCat(qint64 id)
{
    QList<QJsonObject> cats = m_d.cats;
    cats.removeIf([id](const QJsonObject &c) { return looseInt(c.value(QStringLiteral("id"))) == id; });
    setCats(cats);
}

void RecordFormDialog::setCompleteTodo(bool on)
{
    m_d.completeTodo = on;
    rebuild();
}

// The `value` reference may belong to the row that was clicked, so it is copied into the draft
// before the rebuild replaces that row. An unknown field changes nothing.
void RecordFormDialog::setChoice(const QString &field, const QString &value)
{
    if (field == u"vaccine_type")
        m_d.vaccineType = value;
    else if (field == u"vaccine_name")
        m_d.vaccineName = value;
    else if (field == u"vaccine_tag")
        m_d.vaccineTag = value;
    else if (field == u"deworm_type")
        m_d.dewormType = value;
    else if (field == u"deworm_medicine")
        m_d.dewormMedicine = value;
    rebuild();
}

// Without `days` the interval is kept, so turning the reminder off and on again brings back the
// earlier choice.
void RecordFormDialog::setRemind(bool on, std::optional<int> days)
{
    m_d.remindOn = on;
    if (days)
        m_d.remindDays = *days;
    rebuild();
}

// Does nothing when no picker is installed in the services. The picker receives the current pets,
// and its answer replaces the whole list and is not added to it; no answer leaves the pets as they
// are.
QCoro::Task<> RecordFormDialog::addCats()
{
    CareServices &services = CareServices::instance();
    if (!services.pickCats)
        co_return;
    QPointer<RecordFormDialog> self(this);
    auto picking = services.pickCats(this, QStringLiteral("选择要记录的宠物"), m_d.cats);
    const std::optional<QList<QJsonObject>> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    setCats(*picked);
}

// The to-do strip can first appear with the rebuild at the end, as `refreshTodoMatch()` then has a
// list to work on.
QCoro::Task<> RecordFormDialog::loadPending()
{
    QPointer<RecordFormDialog> self(this);
    auto loading = care_api::pendingTodos();
    const QList<QJsonObject> todos = co_await std::move(loading);
    if (!self)
        co_return;
    m_d.pendingTodos = todos;
    rebuild();
}

// Finds out which chosen cats are bound to a parent, for the hint in `publishSection()`. Ids below
// 1 are left out of the request.
QCoro::Task<> RecordFormDialog::refreshParentBound()
{
    QList<qint64> ids;
    for (qint64 id : m_d.catIds())
        if (id >= 1)
            ids << id;
    QPointer<RecordFormDialog> self(this);
    if (ids.isEmpty()) {
        // With nothing to ask about, the form is rebuilt only if there were old bindings to clear.
        if (!m_parentBound.isEmpty()) {
            m_parentBound.clear();
            rebuild();
        }
        co_return;
    }
    QSet<qint64> bound;
    try {
        auto asking = care_api::parentBound(ids);
        bound = co_await std::move(asking);
    } catch (...) {
        co_return; // the hint keeps what it showed
    }
    // Checked only after a good answer, since the failure path above touches no member.
    if (!self)
        co_return;
    m_parentBound = bound;
    rebuild();
}

// Runs in three stages: read and validate the form, save using local copies only, then report to
// the form if it still exists.
QCoro::Task<> RecordFormDialog::submit()
{
    // Nothing waits between this check and the line that sets `m_saving`, so two calls cannot both
    // get through to the save.
    if (m_saving)
        co_return;
    // Typed text is not written to the draft while typing, so it has to be fetched before
    // `validate()` and `collect()` read it.
    m_d.desc = m_descC->text();
    m_d.price = m_priceC->text();
    m_d.customVaccineType = m_customVaccineType->text();
    m_d.customVaccineName = m_customVaccineName->text();
    m_d.customDewormType = m_customDewormType->text();
    m_d.customDewormMedicine = m_customDewormMedicine->text();
    const QString name = typeName();
    const std::optional<FoodRecordExtra> food = foodPart();
    // The food section's own error counts only for a diet type; otherwise entries in the hidden
    // section could block the save with a message about something not on screen.
    if (const std::optional<QString> invalid = m_d.validate(name, isDietType(name) ? m_food->error() : std::nullopt)) {
        setError(invalid);
        co_return;
    }
    m_saving = true;
    setError(std::nullopt);
    m_shell->setBusy(true);
    // Set only for a new record whose switch is on. Its presence later decides both the call that
    // completes the to-do and the choice of toast.
    const std::optional<QJsonObject> linked =
        !m_d.isEdit && m_d.completeTodo ? m_d.currentTodoMatch() : std::optional<QJsonObject>();
    const QJsonObject body = m_d.collect(name, food, linked);
    const std::optional<FoodKind> foodKind = m_food->kind();
    // Everything needed after the wait is copied beforehand, because the dialog and its draft may
    // be destroyed while the request runs.
    const CareRecordDraft draft = m_d;
    QPointer<RecordFormDialog> self(this);
    // The toast is attached to the window, which is also held weakly as it can close during the
    // save.
    QPointer<QWidget> context(window());
    std::exception_ptr failure;
    bool confirmed = true;
    try {
        // Only an edit passes an id; a new record is sent without one.
        const std::optional<QJsonValue> id =
            draft.isEdit ? std::optional<QJsonValue>(draft.record.value(QStringLiteral("id"))) : std::nullopt;
        auto saving = care_api::saveRecord(id, body);
        co_await std::move(saving);
        // These steps follow the save, so a save that throws leaves the recent pets and the to-do
        // untouched.
        if (!draft.isEdit) {
            RecentPets::record(draft.cats);
            if (linked) {
                auto completing = care_api::completeTodo(*linked, draft.catIds());
                confirmed = co_await std::move(completing);
            }
        }
        // Custom food entries are counted for edits too, but the last kind is remembered only from
        // new records, so correcting an old one does not change it.
        if (food && !food->isEmpty()) {
            if (!draft.isEdit && foodKind)
                DietMemory::setLastKind(foodKind);
            DietMemory::bumpCustom(food->custom());
        }
    } catch (...) {
        // Kept for later, as it can be shown only once the dialog is known to be still there.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // Only a failure unlocks the form, with all entries kept for another try. After a success
        // `m_saving` stays true, so the button cannot save the same record again while the dialog
        // closes.
        m_saving = false;
        m_shell->setBusy(false);
        setError(QStringLiteral("保存失败:") + Backend::humanError(failure));
        co_return;
    }
    // The toast says what the to-do now is: done, done for the record's cats with others
    // still open, or not marked at all.
    if (linked && context)
        toast(context, confirmed ? linkedTodoToast(linked->value(QStringLiteral("name")).toString(),
                                                   todoCatsToConfirm(*linked, draft.catIds()).size(),
                                                   todoCatsLeft(*linked, draft.catIds()).size())
                                 : kTodoNotConfirmedToast);
    else if (!draft.isEdit && food && !food->isEmpty() && context)
        toast(context, QStringLiteral("已记给 ") + QString::number(draft.cats.size()) + QStringLiteral(" 只 · ") +
                           food->shortLabel());
    // The true passed here is the value that `show()` unpacks and returns.
    if (m_route)
        m_route->pop(true);
}
