/*
 * Shows a product's freight settings in a small card and edits them in a dialog.
 * `GoodsDeliverySection` reads the settings from the goods record and opens the dialog, which
 * works on its own copy of template, weight and pickup until saved. Each change goes through a
 * method that updates the field, notes its key in `m_touched` if the user changed it, and redraws
 * the parts that depend on it. A successful save closes the dialog with true, and the section then
 * calls its `onChanged` callback. Loads and saves are coroutines, and their code checks that the
 * widget still exists before using it again.
 */
#include "desktop/features/shop/goods_delivery.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/shop/goods_requests.h"
#include "desktop/features/shop/shop_look.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_value.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Starts with a comma because it is attached directly to the refusal's own message to form one
// sentence.
const QString kRefusalSuffix = QStringLiteral(",这件商品请到网页后台或手机 App 里改");

// Plain text is forced because labels otherwise guess the format: a template name containing
// something like "<b>" must appear as typed and not be rendered.
QLabel *line(const QString &text, qreal px, const QColor &color)
{
    QLabel *l = kit::text(text, px, 400, color);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    return l;
}

} // namespace

// The order matters: the widgets are all created first, and the refresh calls at the end fill
// them. Those calls use the weight field, its line, the unit holder and the footer, so none of
// them may move above the creation of what they touch.
GoodsDeliveryDialog::GoodsDeliveryDialog(QString goodsId, shop::FreightForm form, QWidget *parent)
    : QWidget(parent), m_goodsId(std::move(goodsId)), m_form(std::move(form))
{
    setObjectName(QStringLiteral("goodsDeliveryDialog"));
    setFixedWidth(480);
    m_templateId = m_form.templateId;
    m_pickup = m_form.pickupEnabled;
    // The unit has to be settled before the weight field is made, because the field's starting
    // text is the stored weight expressed in that unit.
    m_unit = shop::defaultUnit(m_form.weight);

    auto *card = new shoplook::DialogCard(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    auto *l = new QVBoxLayout(card);
    l->setContentsMargins(24, 20, 24, 20);
    l->setSpacing(10);
    l->addWidget(kit::text(QStringLiteral("运费与配送"), 16, 600, AT::text));
    l->addWidget(line(QStringLiteral("下单时按商品的运费模板算运费;不同模板的商品分开算再相加"), 12, AT::textMut));

    auto *body = new QWidget;
    auto *bl = new QVBoxLayout(body);
    bl->setContentsMargins(0, 4, 0, 4);
    bl->setSpacing(10);
    bl->addWidget(kit::text(QStringLiteral("运费模板"), 13, 600, AT::textBody));
    auto *templates = new QWidget;
    m_templateBox = new QVBoxLayout(templates);
    m_templateBox->setContentsMargins(0, 0, 0, 0);
    m_templateBox->setSpacing(6);
    bl->addWidget(templates);

    auto *weightRow = new QHBoxLayout;
    weightRow->setSpacing(10);
    weightRow->addWidget(kit::text(QStringLiteral("重量"), 13, 600, AT::textBody));
    m_weight = new QLineEdit(shop::weightInput(m_form.weight, m_unit));
    m_weight->setObjectName(QStringLiteral("deliveryWeight"));
    m_weight->setPlaceholderText(QStringLiteral("选填"));
    acceptNumbersOnly(m_weight);
    m_weight->setMinimumHeight(34);
    // `textEdited` fires for typing but not for `setText`. That is why converting the text in
    // `switchUnit` does not mark the weight as changed by the user; `textChanged` would.
    connect(m_weight, &QLineEdit::textEdited, this, [this] {
        m_touched.insert(shop::kWeightKey);
        refreshWeightLine();
        rebuildFooter();
    });
    weightRow->addWidget(m_weight, 1);
    m_unitHolder = new QWidget;
    auto *uh = new QHBoxLayout(m_unitHolder);
    uh->setContentsMargins(0, 0, 0, 0);
    weightRow->addWidget(m_unitHolder);
    bl->addLayout(weightRow);
    m_weightLine = line(QString(), 12, AT::textDim);
    m_weightLine->setObjectName(QStringLiteral("deliveryWeightLine"));
    bl->addWidget(m_weightLine);

    auto *pickupRow = new QHBoxLayout;
    pickupRow->addWidget(kit::text(QStringLiteral("能到店自提"), 13, 600, AT::textBody), 1);
    // The switch shows what it is given: `setPickup` moves it.
    m_pickupSwitch = new PtSwitch(m_pickup, [this](bool on) { setPickup(on); });
    m_pickupSwitch->setObjectName(QStringLiteral("deliveryPickup"));
    pickupRow->addWidget(m_pickupSwitch);
    bl->addLayout(pickupRow);
    m_pickupLine = line(QString(), 12, AT::textDim);
    m_pickupLine->setObjectName(QStringLiteral("deliveryPickupLine"));
    bl->addWidget(m_pickupLine);

    QScrollArea *scroll = kit::scrollArea(QStringLiteral("deliveryBody"));
    scroll->setWidget(body);
    body->setAutoFillBackground(false); // setWidget turned it on
    m_bodyContent = body;
    m_bodyScroll = scroll;
    l->addWidget(scroll, 1);

    auto *footer = new QWidget;
    m_footer = new QVBoxLayout(footer);
    m_footer->setContentsMargins(0, 0, 0, 0);
    l->addWidget(footer);

    // Passing the current unit skips the conversion and just builds the unit control, so the
    // starting text stays as it is.
    switchUnit(m_unit);
    rebuildTemplates();
    refreshWeightLine();
    refreshPickupLine();
    rebuildFooter();
    // The two loads run independently, each redrawing only its own part, so the dialog can be used
    // while either is still under way.
    async::detach(loadTemplates());
    async::detach(loadShopPickup());
}

// Gives true only when the dialog was closed with a true result. Cancel passes false, and a close
// without a value leaves an invalid variant, which also counts as not saved.
QCoro::Task<bool> GoodsDeliveryDialog::show(QWidget *context, QString goodsId, shop::FreightForm form)
{
    auto showing = showDesktopDialog(context, [goodsId, form](DialogRoute *route) -> QWidget * {
        auto *dialog = new GoodsDeliveryDialog(goodsId, form);
        // `close` works through this route, so it has to be set before the user can reach a
        // button.
        dialog->setRoute(route);
        return escDismissible(dialog);
    });
    const QVariant result = co_await std::move(showing);
    co_return result.isValid() && result.toBool();
}

void GoodsDeliveryDialog::close(const QVariant &result)
{
    if (m_route)
        m_route->pop(result);
}

// Serves both the first load and the retry link. Clearing the error before redrawing is what
// brings the spinner back in place of the failure row.
QCoro::Task<> GoodsDeliveryDialog::loadTemplates()
{
    // The dialog may be closed while the request is running. The guarded pointer is checked after
    // the wait on both the success and the failure path, before any member is used.
    QPointer<GoodsDeliveryDialog> self(this);
    m_loadError.reset();
    rebuildTemplates();
    try {
        auto loading = loadShippingTemplates();
        QList<shop::TemplateRow> rows = co_await std::move(loading);
        if (!self)
            co_return;
        // Even an empty list counts as loaded: the optional now has a value, so `rebuildTemplates`
        // says there are no templates instead of showing the spinner.
        m_templates = rows;
    } catch (...) {
        if (!self)
            co_return;
        m_loadError = QStringLiteral("运费模板没加载出来");
    }
    rebuildTemplates();
    refreshWeightLine();
}

QCoro::Task<> GoodsDeliveryDialog::loadShopPickup()
{
    QPointer<GoodsDeliveryDialog> self(this);
    auto asking = loadPickupEnabled();
    const std::optional<bool> on = co_await std::move(asking);
    if (!self)
        co_return;
    // An unset value means the shop's setting is not known, which `refreshPickupLine` treats
    // differently from a definite false.
    m_shopPickup = on;
    refreshPickupLine();
}

// No id means the shop's default template. Picking the option already chosen does not mark the
// field, but a mark once set stays: going from 3 to 5 and back to 3 still counts as touched. The
// weight line follows because its hint depends on the template.
void GoodsDeliveryDialog::chooseTemplate(std::optional<qint64> id)
{
    if (id != m_templateId)
        m_touched.insert(shop::kTemplateKey);
    m_templateId = id;
    rebuildTemplates();
    refreshWeightLine();
}

void GoodsDeliveryDialog::switchUnit(const QString &unit)
{
    if (unit != m_unit) {
        // The conversion needs the old and the new unit together, so it has to come before
        // `m_unit` is overwritten.
        m_weight->setText(shop::convertWeightInput(m_weight->text(), m_unit, unit));
        m_unit = unit;
    }
    QLayout *uh = m_unitHolder->layout();
    // The old control may be the very one whose click is being handled, so it is hidden and
    // detached now but deleted later, once control is back in the event loop. The layout item is
    // deleted separately, since `takeAt` hands over its ownership.
    while (QLayoutItem *item = uh->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    auto *seg = new Segmented({{QStringLiteral("g"), QStringLiteral("克")}, {QStringLiteral("kg"), QStringLiteral("千克")}},
                              m_unit, [this](const QString &u) { switchUnit(u); });
    seg->setObjectName(QStringLiteral("deliveryUnit"));
    uh->addWidget(seg);
    seg->show();
    // What counts as a valid entry is judged together with the unit, so the message and the save
    // button are both worked out again.
    refreshWeightLine();
    rebuildFooter();
}

// Also the way the switch gets its new position, so the field and the switch change together. As
// with the template, switching back does not remove the mark.
void GoodsDeliveryDialog::setPickup(bool on)
{
    m_pickup = on;
    m_touched.insert(shop::kPickupKey);
    m_pickupSwitch->setValue(on);
}

// Draws one of three states: a spinner while nothing is loaded, the error with a retry link, or
// the options with a note on what applies now. Each way out calls `fitBody`, because the height
// differs between them.
void GoodsDeliveryDialog::rebuildTemplates()
{
    shoplook::clearLayout(m_templateBox);
    const auto add = [this](QWidget *w) {
        m_templateBox->addWidget(w);
        w->show();
    };
    if (!m_templates) {
        if (!m_loadError) {
            add(new Spinner(16));
            fitBody();
            return;
        }
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        QLabel *e = line(*m_loadError, 12, AT::rose);
        e->setObjectName(QStringLiteral("deliveryLoadError"));
        h->addWidget(e, 1);
        QPointer<GoodsDeliveryDialog> self(this);
        auto *retry = new Clickable(ghostButton(QStringLiteral("重试")), [self] {
            if (self)
                async::detach(self->loadTemplates());
        });
        retry->setObjectName(QStringLiteral("deliveryRetry"));
        h->addWidget(retry);
        add(row);
        fitBody();
        return;
    }
    const QList<shop::TemplateRow> &rows = *m_templates;
    for (const shop::TemplateOption &o : shop::templateOptions(rows, m_templateId, m_form.templateName)) {
        // Two empty optionals compare equal, so the shop-default option is the chosen one when no
        // template id is set.
        const bool chosen = o.templateId == m_templateId;
        auto *inner = new QWidget;
        auto *h = new QHBoxLayout(inner);
        h->setContentsMargins(0, 0, 0, 0);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(line(o.label, 13, AT::text));
        texts->addWidget(line(o.hint, 11.5, AT::textDim));
        h->addLayout(texts, 1);
        if (chosen)
            h->addWidget(Glyphs::label(Glyph::check, 16, AT::accent));
        kit::BoxLook look;
        look.fill = chosen ? AT::selectWash : QColor();
        look.outline = chosen ? AT::accent : AT::hairline;
        look.radius = 10;
        auto *box = new kit::Box(inner, look, QMargins(12, 8, 12, 8));
        const std::optional<qint64> id = o.templateId;
        auto *tap = new Clickable(box, [this, id] { chooseTemplate(id); });
        // The object name carries the id, for instance "tpl_12", or "tpl_default" for the option
        // without one, so each option can be found by name.
        tap->setObjectName(QStringLiteral("tpl_") + (id ? QString::number(*id) : QStringLiteral("default")));
        tap->setProperty("chosen", chosen);
        add(tap);
    }
    QString note;
    bool listed = false;
    for (const shop::TemplateRow &r : rows)
        listed = listed || (m_templateId && r.id == *m_templateId);
    const std::optional<shop::TemplateRow> effective = shop::effectiveTemplate(m_templateId, rows);
    // The order of these tests matters. With no templates at all, the first note wins even if an
    // id is set; a chosen id that is no longer listed comes next; and the name is read from
    // `effective` only after the branch before has ruled out an empty one.
    if (rows.isEmpty())
        note = QStringLiteral("还没有运费模板,现在下单都不收运费。运费模板在网页后台「运费模板」里建。");
    else if (m_templateId && !listed)
        note = QStringLiteral("这个模板已经不在了,保存会照旧带着它。");
    else if (!effective)
        note = QStringLiteral("没有默认模板,现在这件商品不收运费。");
    else
        note = QStringLiteral("现在按「") + effective->name + QStringLiteral("」算运费。");
    QLabel *n = line(note, 12, AT::textDim);
    n->setObjectName(QStringLiteral("deliveryTemplateNote"));
    add(n);
    fitBody();
}

// The body asks for its content's height plus 8, up to 460: content of 300 gives 308, while
// content of 600 gives 460 and the rest is scrolled.
void GoodsDeliveryDialog::fitBody()
{
    m_bodyContent->adjustSize();
    m_bodyScroll->setMinimumHeight(qMin(460, m_bodyContent->sizeHint().height() + 8));
}

// An invalid entry comes first and in red, then the amber hint that a weight is missing, then the
// neutral explanation. Only the red case also blocks saving, since the footer looks at validity
// alone.
void GoodsDeliveryDialog::refreshWeightLine()
{
    const QString error = shop::weightError(m_weight->text(), m_unit);
    m_weight->setProperty("error", !error.isEmpty());
    m_weight->setStyleSheet(error.isEmpty() ? QString() : QStringLiteral("QLineEdit { border: 1px solid %1; }").arg(AT::rose.name()));
    if (!error.isEmpty()) {
        m_weightLine->setText(error);
        kit::setColor(m_weightLine, AT::rose);
        return;
    }
    const shop::ParsedWeight parsed = shop::parseWeight(m_weight->text(), m_unit);
    // Until the templates have arrived an empty list stands in for them; `loadTemplates` calls
    // this method again at its end so the hint then reflects the real ones.
    const QString missing =
        shop::weightMissingHint(m_templateId, m_templates.value_or(QList<shop::TemplateRow>{}), parsed.grams);
    if (!missing.isEmpty()) {
        m_weightLine->setText(missing);
        kit::setColor(m_weightLine, AT::amber);
        return;
    }
    m_weightLine->setText(QStringLiteral("按重量计费的运费模板按「重量 × 件数」算;按件数计费的用不到"));
    kit::setColor(m_weightLine, AT::textDim);
}

void GoodsDeliveryDialog::refreshPickupLine()
{
    // Comparing the optional with false is true only if it holds false. While the setting is
    // unknown the ordinary text is shown, so the dialog does not claim that pickup is off.
    m_pickupLine->setText(m_shopPickup == false ? QStringLiteral("店里还没开到店自提,开了以后买家才看得到这一项。")
                                                : QStringLiteral("店里开了到店自提时,买家下单可以选到店取,不收运费"));
}

// Rebuilt as the user types, because the save button depends on the weight being valid, and around
// a save, when a spinner takes the button's place.
void GoodsDeliveryDialog::rebuildFooter()
{
    shoplook::clearLayout(m_footer);
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 8, 0, 0);
    h->setSpacing(8);
    h->addStretch(1);
    auto *cancel = new Clickable(ghostButton(QStringLiteral("取消")), [this] {
        // Cancel does nothing during a save, so the dialog stays open to report how it ended.
        if (!m_saving)
            close(QVariant(false));
    });
    cancel->setObjectName(QStringLiteral("deliveryCancel"));
    h->addWidget(cancel);
    if (m_saving) {
        h->addWidget(new Spinner(18));
    } else {
        const bool valid = shop::parseWeight(m_weight->text(), m_unit).valid;
        QWidget *look = primaryButton(QStringLiteral("保存"), valid);
        // With an invalid weight the button's look is added without the clickable wrapper, so
        // pressing it has no effect.
        QWidget *save = valid ? static_cast<QWidget *>(new Clickable(look, [this] { this->save(); })) : look;
        save->setObjectName(QStringLiteral("deliverySave"));
        save->setProperty("enabled", valid);
        h->addWidget(save);
    }
    m_footer->addWidget(row);
    row->show();
}

// The task runs at once up to its first wait, and `runSave` sets `m_saving` before that, so a
// second click finds it set and starts no second save.
void GoodsDeliveryDialog::save()
{
    if (!m_saving)
        async::detach(runSave());
}

QCoro::Task<> GoodsDeliveryDialog::runSave()
{
    // The weight is parsed again from the field, because the grams to send are not stored
    // anywhere; an invalid text ends the save with a message before anything is sent.
    const shop::ParsedWeight parsed = shop::parseWeight(m_weight->text(), m_unit);
    if (!parsed.valid) {
        toast(this, shop::weightError(m_weight->text(), m_unit), {.error = true});
        co_return;
    }
    const shop::FreightForm form{m_templateId, parsed.grams, m_pickup, m_form.templateName};
    m_saving = true;
    rebuildFooter();
    QPointer<GoodsDeliveryDialog> self(this);
    std::exception_ptr failure;
    QString refusal;
    try {
        // The touched keys go along with the full form, so the request code can tell which of
        // template, weight and pickup the user actually changed.
        auto saving = saveGoodsDelivery(m_goodsId, form, m_touched);
        co_await std::move(saving);
    } catch (const shop::DeliveryRefusal &e) {
        refusal = e.message();
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    // Comes after success and failure alike: if the dialog is gone, there is no footer to redraw
    // and nothing left to close.
    if (!self)
        co_return;
    if (!failure) {
        toast(this, QStringLiteral("运费与配送已保存"));
        close(QVariant(true));
        co_return;
    }
    // After a failure the dialog stays open with all entries kept, and redrawing the footer brings
    // the save button back for another try.
    m_saving = false;
    rebuildFooter();
    toast(this,
          refusal.isEmpty() ? QString(QStringLiteral("没保存上:") + Backend::humanError(failure)) : refusal + kRefusalSuffix,
          {.error = true});
}

// The settings are read from the goods record once, here. After a save the section does not update
// its own values; it relies on `onChanged` to tell its owner.
GoodsDeliverySection::GoodsDeliverySection(QString goodsId, QJsonObject goods, std::function<void()> onChanged,
                                           QWidget *parent)
    : QWidget(parent), m_goodsId(std::move(goodsId)), m_goods(std::move(goods)), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("goodsDeliverySection"));
    m_form = shop::readFreight(m_goods);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    QPointer<GoodsDeliverySection> self(this);
    auto *link = new Clickable(kit::text(QStringLiteral("改运费与配送"), 12, 500, AT::accent), [self] {
        if (self)
            async::detach(self->edit());
    });
    link->setObjectName(QStringLiteral("deliveryEdit"));
    l->addWidget(sectionLabel(QStringLiteral("运费与配送"), link));
    auto *card = new QWidget;
    m_card = new QVBoxLayout(card);
    m_card->setContentsMargins(0, 0, 0, 0);
    m_card->setSpacing(0);
    l->addWidget(new Bento(card, 16, 16));
    rebuild();
    async::detach(maybeLoadNames());
}

// Tries the sources in order: no id means the shop default, then the name stored with the goods,
// then the loaded list. With id 12 and an empty list it says "模板 12"; with a list that lacks 12 it
// says the template no longer exists.
QString GoodsDeliverySection::templateText() const
{
    if (!m_form.templateId)
        return QStringLiteral("用店铺默认模板");
    if (!m_form.templateName.isEmpty())
        return m_form.templateName;
    for (const shop::TemplateRow &r : m_rows)
        if (r.id == *m_form.templateId)
            return r.name;
    if (m_rows.isEmpty())
        return QStringLiteral("模板 ") + QString::number(*m_form.templateId);
    return QStringLiteral("这个模板已经不在了");
}

void GoodsDeliverySection::rebuild()
{
    shoplook::clearLayout(m_card);
    const QString weight = shop::weightText(m_form.weight);
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("运费模板"), templateText()},
        {QStringLiteral("重量"), weight.isEmpty() ? QStringLiteral("没填") : weight},
        {QStringLiteral("到店自提"), m_form.pickupEnabled ? QStringLiteral("能到店自提") : QStringLiteral("只发快递")}};
    for (int i = 0; i < rows.size(); ++i) {
        auto *r = new QWidget;
        auto *h = new QHBoxLayout(r);
        h->setContentsMargins(0, 6, 0, 6);
        h->addWidget(kit::text(rows.at(i).first, 12, 400, AT::textDim));
        h->addStretch(1);
        QLabel *v = line(rows.at(i).second, 13, AT::textBody);
        v->setWordWrap(false);
        v->setObjectName(QStringLiteral("deliveryValue"));
        h->addWidget(v);
        m_card->addWidget(r);
        r->show();
        // Lines are drawn between rows but not after the last, so three rows get two.
        if (i + 1 < rows.size()) {
            QWidget *rule = kit::rule(AT::hairline);
            m_card->addWidget(rule);
            rule->show();
        }
    }
}

// The template list is needed only when an id came without a name, so in other cases no request is
// made. The card is already drawn by then, and `rebuild` replaces the id with the name once the
// list arrives.
QCoro::Task<> GoodsDeliverySection::maybeLoadNames()
{
    if (!m_form.templateId || !m_form.templateName.isEmpty())
        co_return;
    QPointer<GoodsDeliverySection> self(this);
    try {
        auto loading = loadShippingTemplates();
        QList<shop::TemplateRow> rows = co_await std::move(loading);
        if (!self)
            co_return;
        m_rows = rows;
        rebuild();
    } catch (...) {
        // The row names the template by its id.
    }
}

QCoro::Task<> GoodsDeliverySection::edit()
{
    // Checked before the dialog opens, so a read-only account is told at once instead of after
    // filling in the form.
    if (Backend::readOnly()) {
        toast(this, QStringLiteral("只读账号,无编辑权限"), {.error = true});
        co_return;
    }
    QPointer<GoodsDeliverySection> self(this);
    auto editing = GoodsDeliveryDialog::show(this, m_goodsId, m_form);
    const bool saved = co_await std::move(editing);
    // The section may have been destroyed while the dialog was open, so the guarded pointer is
    // tested before the member. The callback is tested too, because calling an empty
    // `std::function` throws.
    if (saved && self && self->m_onChanged)
        self->m_onChanged();
}
