/*
 * Turns taps and typed text into one filter draft and hands its query and link text to a callback.
 * The constructor makes the text fields and four empty holders once; rebuild() then fills the
 * holders from the draft and the loaded lists, so a redraw never replaces a field the user is
 * typing in. loadOptions() runs detached and redraws twice: after varieties, levels and tags, and
 * again after the colours. Until a list is set its place shows a loading line. Handlers change the
 * draft before they redraw, because chips and segments take their selected state from it.
 */
#include "desktop/features/storefront/link_picker/cat_filter_form.h"

#include "desktop/app/backend/backend.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/links/cat_filter.h"
#include "shared/domain/storefront/readers/settings_json.h"

#include <QBoxLayout>
#include <QFrame>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>

namespace storefront {

namespace {

// The numbers are the ids that the category chips put into the draft's set. The list is built on
// the first call and lives until the program ends, so the returned reference stays valid.
const QList<std::pair<qint64, QString>> &catCategories()
{
    static const QList<std::pair<qint64, QString>> list{
        {0, QStringLiteral("成长期")}, {1, QStringLiteral("待售崽崽")}, {2, QStringLiteral("现役")},
        {3, QStringLiteral("预备役")}, {4, QStringLiteral("退役")},     {5, QStringLiteral("已有家长")},
    };
    return list;
}

QWidget *section(const QString &label, QWidget *body)
{
    return kit::column({fieldLabel(label), body}, 0);
}

QWidget *loadingLine()
{
    return kit::text(QStringLiteral("加载中…"), 12, 400, AT::textFaint);
}

LabeledText *field(const QString &label, TextController *ctl, const QString &hint, bool numeric,
                   std::function<void(const QString &)> onChanged)
{
    auto *f = new LabeledText(label, ctl, {.hint = hint, .numeric = numeric, .onChanged = std::move(onChanged)});
    return f;
}

QWidget *sideBySide(QWidget *a, QWidget *b)
{
    auto *w = new QWidget;
    auto *lay = new QHBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(12);
    // Equal stretch factors give both fields the same share of the spare width.
    lay->addWidget(a, 1);
    lay->addWidget(b, 1);
    return w;
}

} // namespace

// Accepts the id as a number or as text. 12 and " 12 " both give 12, a fraction such as 3.7 is cut
// to 3, and text that is no decimal number gives 0, as does a missing id. Such an entry still
// becomes a chip.
CatFilterForm::Option CatFilterForm::optionOf(const QJsonObject &row)
{
    Option o;
    const QJsonValue id = row.value(u"id");
    if (id.isDouble()) {
        o.id = json::isInteger(id) ? id.toInteger() : static_cast<qint64>(id.toDouble());
    } else if (id.isString()) {
        bool ok = false;
        const qint64 v = text::trim(id.toString()).toLongLong(&ok, 10);
        o.id = ok ? v : 0;
    }
    o.label = json::textOrEmpty(row.value(u"name"));
    if (o.label.isEmpty())
        o.label = QStringLiteral("未命名");
    return o;
}

// The draft is restored first because the controllers below take their starting texts from it. The
// order further down matters too: holders and price rows must exist before rebuild() fills or
// shows them.
CatFilterForm::CatFilterForm(const QJsonValue &initial, Done onDone, QWidget *parent)
    : QWidget(parent), m_draft(CatFilterDraft::restored(initial)), m_onDone(std::move(onDone))
{
    setObjectName(QStringLiteral("catFilterForm"));
    // Starts empty, unlike the other controllers: it holds a colour still being typed, while
    // chosen colours live in the draft's list. The form is the parent of all six controllers, so
    // they last as long as it does.
    m_customColor = new TextController({}, this);
    m_number = new TextController(m_draft.number, this);
    m_name = new TextController(m_draft.name, this);
    m_priceValue = new TextController(m_draft.priceValue, this);
    m_priceLow = new TextController(m_draft.priceLow, this);
    m_priceHigh = new TextController(m_draft.priceHigh, this);

    // These holders keep their places in the layout while rebuild() swaps what is inside them.
    m_top = kit::holder();
    m_colors = kit::holder();
    m_lower = kit::holder();
    m_price = kit::holder();

    auto *note = new kit::Box(kit::text(QStringLiteral("设置分类筛选条件,买家点击后跳转到符合条件的崽崽列表页"), 12, 400, AT::textDim),
                              {AT::whiteA05, QColor(), 10, 1}, QMargins(12, 10, 12, 10));
    qobject_cast<QLabel *>(note->child())->setWordWrap(true);

    auto *custom = field(QStringLiteral("上面没有的花色"), m_customColor, QStringLiteral("写好点「加上」"), false,
                         [this](const QString &t) { m_draft.customColor = t; });
    custom->setObjectName(QStringLiteral("customColor"));
    auto *add = new Clickable(ghostButton(QStringLiteral("加上")), [this] {
        m_draft.customColor = m_customColor->text();
        // Blank or space-only input stops here, so neither the draft's colours nor the field
        // changes.
        if (text::trim(m_draft.customColor).isEmpty())
            return;
        m_draft.addCustomColor();
        m_customColor->setText({});
        // The chips are drawn from the draft, so a redraw is needed for a newly added colour to
        // appear among them.
        rebuild();
    });
    add->setObjectName(QStringLiteral("addColor"));
    auto *customRow = new QWidget;
    auto *customLay = new QHBoxLayout(customRow);
    customLay->setContentsMargins(0, 0, 0, 0);
    customLay->setSpacing(8);
    customLay->addWidget(custom, 1);
    customLay->addWidget(add, 0, Qt::AlignBottom);

    auto *number = field(QStringLiteral("编号"), m_number, {}, false, [this](const QString &t) { m_draft.number = t; });
    number->setObjectName(QStringLiteral("number"));
    auto *name = field(QStringLiteral("名称"), m_name, {}, false, [this](const QString &t) { m_draft.name = t; });
    name->setObjectName(QStringLiteral("name"));
    auto *low = field(QStringLiteral("最低价"), m_priceLow, {}, true, [this](const QString &t) { m_draft.priceLow = t; });
    low->setObjectName(QStringLiteral("priceLow"));
    auto *high = field(QStringLiteral("最高价"), m_priceHigh, {}, true, [this](const QString &t) { m_draft.priceHigh = t; });
    high->setObjectName(QStringLiteral("priceHigh"));
    auto *value = field(QStringLiteral("价格值"), m_priceValue, {}, true, [this](const QString &t) { m_draft.priceValue = t; });
    value->setObjectName(QStringLiteral("priceValue"));
    // Both price rows are built once and kept as members, so that syncPriceFields() can switch
    // between them without losing typed prices.
    m_rangeRow = sideBySide(low, high);
    m_valueRow = value;

    auto *body = kit::column({note, m_top, section(QStringLiteral("花色"), kit::column({m_colors, customRow}, 8)), m_lower,
                              sideBySide(number, name), m_price, m_rangeRow, m_valueRow},
                             16);
    body->setContentsMargins(20, 16, 20, 16);
    auto *scroll = kit::scrollArea(QStringLiteral("catFilterScroll"));
    scroll->setWidget(body);
    // Lets the body follow the width of the viewport instead of keeping its own size hint.
    scroll->setWidgetResizable(true);

    auto *rule = new QFrame;
    rule->setFixedHeight(1);
    rule->setStyleSheet({});
    // A plain widget does not paint its palette background unless this is set; the one-pixel line
    // is nothing but that background.
    rule->setAutoFillBackground(true);
    QPalette pal = rule->palette();
    pal.setColor(QPalette::Window, AT::hairline);
    rule->setPalette(pal);

    auto *confirmButton = new Clickable(primaryButton(QStringLiteral("设置分类链接"), true, true), [this] { confirm(); });
    confirmButton->setObjectName(QStringLiteral("confirmFilter"));
    auto *foot = new QWidget;
    auto *footLay = new QVBoxLayout(foot);
    footLay->setContentsMargins(20, 12, 20, 12);
    footLay->addWidget(confirmButton);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    // Only the scroll area stretches, so the confirm button stays in view below it however long
    // the form grows.
    lay->addWidget(scroll, 1);
    lay->addWidget(rule);
    lay->addWidget(foot);

    // The first pass draws the form with its loading lines, so it is usable before any list has
    // arrived; loadOptions() redraws it later.
    rebuild();
    async::detach(loadOptions());
}

// Serves categories, varieties, levels and tags alike: the pointer to member says which id set of
// the draft the chips read and toggle. It returns null for an empty list, which callers must allow
// for.
QWidget *CatFilterForm::chipSection(const QString &label, const std::optional<QList<Option>> &options,
                                    std::set<qint64> CatFilterDraft::*set, const QString &name)
{
    // An unset optional means the answer is still awaited, which is different from an answer with
    // no entries.
    if (!options)
        return section(label, loadingLine());
    if (options->isEmpty())
        return nullptr; // an empty list hides its section, label included
    QList<QWidget *> chips;
    for (const Option &o : *options) {
        const qint64 id = o.id;
        // The prefix keeps equal ids of different lists apart: variety 3 is "variety-3" and tag 3
        // is "tag-3".
        const QString chipName = name + u'-' + QString::number(id);
        // A tap turns the chip in place (it eases into its look, and keeps the pointer's hover).
        auto *chip = new ChipW(o.label, (m_draft.*set).count(id) > 0, [this, set, id, chipName] {
            toggleIn(m_draft.*set, id);
            // The chip is looked up by name at tap time, since its pointer does not exist yet when
            // the handler is created. Its look is then read back from the set, so the two cannot
            // disagree.
            if (ChipW *c = findChild<ChipW *>(chipName))
                c->setSelected((m_draft.*set).count(id) > 0);
        });
        chip->setObjectName(chipName);
        chips << chip;
    }
    return section(label, kit::flowRow(chips));
}

// Shows the service's colours first, then chosen colours missing from that list, so that a
// restored or hand-written choice can still be seen and removed. With 橘 (3) listed and 橘 and 黑
// chosen, the chips read "橘  3" and "黑".
QWidget *CatFilterForm::colorChips()
{
    if (!m_usedColors)
        return loadingLine();
    QList<UsedColor> shown = *m_usedColors;
    for (const QString &c : m_draft.colors) {
        const bool listed = std::any_of(shown.cbegin(), shown.cend(), [&](const UsedColor &u) { return u.name == c; });
        // A count of 0 makes the label below leave the number out.
        if (!listed)
            shown << UsedColor{c, 0};
    }
    if (shown.isEmpty()) {
        auto *l = kit::text(QStringLiteral("猫的档案里还没填花色,也可以在下面直接写一个"), 12, 400, AT::textFaint);
        l->setObjectName(QStringLiteral("noColors"));
        l->setWordWrap(true);
        return l;
    }
    QList<QWidget *> chips;
    for (const UsedColor &u : shown) {
        const QString label = u.count > 0 ? u.name + QStringLiteral("  ") + QString::number(u.count) : u.name;
        const QString color = u.name;
        auto *chip = new ChipW(label, m_draft.colors.contains(color), [this, color] {
            // The draft changes first; both branches below draw from it. Reading m_usedColors here
            // is valid because chips are only made once it is set, and it is never unset again.
            m_draft.toggleColor(color);
            // A colour the service lists keeps its chip and turns in place; a chosen extra one
            // leaves the list when it is let go.
            const bool listed = std::any_of(m_usedColors->cbegin(), m_usedColors->cend(),
                                            [&](const UsedColor &c) { return c.name == color; });
            ChipW *c = findChild<ChipW *>(QStringLiteral("color-") + color);
            if (listed && c)
                c->setSelected(m_draft.colors.contains(color));
            else
                rebuild();
        });
        chip->setObjectName(QStringLiteral("color-") + color);
        chips << chip;
    }
    return kit::flowRow(chips);
}

// Redraws everything that depends on the draft or on the loaded lists. The typed fields lie
// outside the four holders and keep their text and cursor.
void CatFilterForm::rebuild()
{
    // No chosen sex is an empty string here, which is the key of the "全部" segment; the handler
    // maps it back to an unset value.
    const QString sexValue = m_draft.sex ? QString::number(*m_draft.sex) : QString();
    auto *sex = new Segmented({{QString(), QStringLiteral("全部")}, {QStringLiteral("1"), QStringLiteral("公")},
                               {QStringLiteral("2"), QStringLiteral("母")}},
                              sexValue, [this](const QString &v) {
                                  if (v.isEmpty())
                                      m_draft.sex.reset();
                                  else
                                      m_draft.sex = v.toLongLong();
                                  rebuild();
                              });
    sex->setObjectName(QStringLiteral("sex"));
    // The fixed categories are turned into options so that they go through the same chip code as
    // the loaded lists. They are never unset, so this section has no loading state.
    QList<Option> categories;
    for (const auto &[id, label] : catCategories())
        categories << Option{id, label};
    kit::setContent(m_top, kit::column({section(QStringLiteral("性别"), sex),
                                        chipSection(QStringLiteral("分类"), categories, &CatFilterDraft::categories,
                                                    QStringLiteral("category")),
                                        chipSection(QStringLiteral("品种"), m_varieties, &CatFilterDraft::varieties,
                                                    QStringLiteral("variety"))},
                                       16));
    kit::setContent(m_colors, colorChips());
    QWidget *levels = chipSection(QStringLiteral("定级"), m_levels, &CatFilterDraft::levels, QStringLiteral("level"));
    QWidget *tags = chipSection(QStringLiteral("标签"), m_tags, &CatFilterDraft::tags, QStringLiteral("tag"));
    // When both lists are empty the holder gets no content at all instead of a column with nothing
    // in it.
    kit::setContent(m_lower, levels || tags ? kit::column({levels, tags}, 16) : nullptr);

    auto *price = new Segmented({{QStringLiteral("empty"), QStringLiteral("不限")},
                                 {QStringLiteral("range"), QStringLiteral("区间")},
                                 {QStringLiteral("greater"), QStringLiteral("大于")},
                                 {QStringLiteral("less"), QStringLiteral("小于")},
                                 {QStringLiteral("equal"), QStringLiteral("等于")}},
                                m_draft.priceCondition, [this](const QString &v) {
                                    m_draft.priceCondition = v;
                                    rebuild();
                                });
    price->setObjectName(QStringLiteral("priceCondition"));
    kit::setContent(m_price, section(QStringLiteral("价格"), price));
    // Needed after each redraw, because the segment handler changes only the draft and leaves the
    // price rows to this call.
    syncPriceFields();
}

// Shows at most one price row: "range" the pair of limits, "greater", "less" and "equal" the
// single value, and "empty" neither. Hiding a row does not clear its text in the draft.
void CatFilterForm::syncPriceFields()
{
    const QString &c = m_draft.priceCondition;
    m_rangeRow->setVisible(c == u"range");
    m_valueRow->setVisible(c == u"greater" || c == u"less" || c == u"equal");
}

void CatFilterForm::confirm()
{
    // Takes the text straight from the controller, so a colour typed but not yet added is in the
    // draft when the query is made.
    m_draft.customColor = m_customColor->text();
    const QJsonObject query = m_draft.query();
    // The link text is derived from the same query object that is handed over, so the two describe
    // the same filter.
    const QString link = catFilterLinkText(query);
    if (m_onDone)
        m_onDone(link, query);
}

// Runs on while the form may be closed, so `self` is tested after the awaits and before any member
// is touched.
QCoro::Task<> CatFilterForm::loadOptions()
{
    QPointer<CatFilterForm> self(this);
    // QCoro tasks start when they are created, so all three requests are under way before the
    // first is awaited.
    auto varieties = Backend::list(QStringLiteral("/api/admin/cat/varieties"));
    auto levels = Backend::list(QStringLiteral("/api/admin/cat/levels"));
    auto tags = Backend::list(QStringLiteral("/api/admin/cat/tags"));
    QList<QList<QJsonObject>> lists;
    bool failed = false;
    // Each task is awaited even after an earlier one has failed. The order here fixes the indexes
    // used below: 0 varieties, 1 levels, 2 tags.
    for (QCoro::Task<QList<QJsonObject>> *t : {&varieties, &levels, &tags}) {
        try {
            QList<QJsonObject> rows = co_await std::move(*t);
            lists << rows;
        } catch (...) {
            // A failed request adds no entry, which would shift the later indexes. The flag
            // therefore makes all three lists empty, and `lists` is not indexed at all.
            failed = true;
        }
    }
    if (!self)
        co_return;
    auto options = [&](int i) {
        QList<Option> out;
        if (!failed)
            for (const QJsonObject &row : lists.at(i))
                out << optionOf(row);
        return out;
    };
    // Set even after a failure: an empty list hides its section, while an unset one would show the
    // loading line for good.
    m_varieties = options(0);
    m_levels = options(1);
    m_tags = options(2);
    rebuild();

    QList<UsedColor> used;
    try {
        const QJsonObject query{{"used", 1}};
        const QJsonObject answer = co_await Backend::obj(QStringLiteral("/api/admin/cat-colors"), query);
        for (const QJsonObject &row : json::mapElements(answer.value(u"used"))) {
            // Entries without a colour name are skipped, since the name is both the label and the
            // value put into the draft.
            const QString name = strOf(row.value(u"color"));
            if (name.isEmpty())
                continue;
            bool ok = false;
            // A count that does not parse becomes 0, and the chip then shows the name alone.
            const qint64 count = strOf(row.value(u"count")).toLongLong(&ok, 10);
            used << UsedColor{name, ok ? count : 0};
        }
    } catch (...) {
        // Drops rows read before the failure, so the result is either the whole answer or nothing.
        used.clear();
    }
    if (!self)
        co_return;
    // After a failure this is set but empty, so the loading line gives way to the draft's own
    // colours or to the hint that there are none.
    m_usedColors = used;
    rebuild();
}

} // namespace storefront
