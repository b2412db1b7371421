/*
 * Turns the JSON result of an assistant tool into a chat card, in two stages. The first stage is
 * pure data: TxAgentCards::of picks a plan or draft card, or none, and the data structs produce
 * its texts. The second stage builds widgets from that data through the common frame in shell. A
 * tap on a card either prints the plan's ticket or goes through txAgentGo, which sends parameters
 * to the treatment view, where TxDesk::paramsOf reads them.
 */
#include "desktop/features/treatment/tx_agent_cards.h"

#include "shared/data/services/treatment/api_tx_repo.h"

#include <QJsonArray>
#include <QVariant>
#include <cmath>

namespace {

// Goes through QVariant because QJsonValue::toString gives an empty string for a number. The
// number 3 becomes "3" here, while null or a missing value becomes an empty string.
QString textOf(const QJsonValue &v)
{
    return v.toVariant().toString();
}

// Accepts an id as a number or as text. 12.9 is cut to 12 and " 12 " parses as 12, but the text
// "12.5" is no integer and gives none.
std::optional<qint64> idOf(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double x = v.toDouble();
        return std::isfinite(x) ? std::optional<qint64>(qint64(std::trunc(x))) : std::nullopt;
    }
    bool ok = false;
    const qint64 n = textOf(v).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// An explicit null counts as absent, so callers fall through to their next source or placeholder.
bool present(const QJsonObject &m, const char *key)
{
    return m.contains(QLatin1String(key)) && !m.value(QLatin1String(key)).isNull();
}

} // namespace

QString TxPlanCardData::heading() const
{
    return QString(QStringLiteral("已建方案 · ") + title);
}

QString TxDraftCardData::title() const
{
    const QString name = TxPhotoDraft::fromJson(draft).draft.name;
    return name.isEmpty() ? QStringLiteral("没读到病症名") : name;
}

QString TxDraftCardData::subtitle() const
{
    QStringList parts;
    if (present(draft, "times_per_day"))
        parts.append(QString(QStringLiteral("每天 ") + textOf(draft.value("times_per_day")) + QStringLiteral(" 次")));
    // Only days_max decides whether the days appear: a draft holding just a minimum shows none.
    // With times_per_day 3 and no days_max the result is "每天 3 次", without a separator.
    if (present(draft, "days_max"))
        parts.append(TxPhotoDraft::fromJson(draft).draft.daysText());
    return parts.join(QStringLiteral(" · "));
}

QStringList TxDraftCardData::lines() const
{
    QStringList out;
    const QJsonValue items = draft.value("items");
    if (!items.isArray())
        return out;
    // An entry that isn't an object reads as an empty one and still yields a line, so the number
    // of lines equals the number of items.
    for (const QJsonValue &v : items.toArray()) {
        const QJsonObject item = v.toObject();
        const QString rule = item.value("rule").toString();
        QString dose;
        // An unknown or missing rule is treated as a fixed dose. A per_kg item with mg_per_kg 10
        // reads "10 mg/kg"; without that value it says the amount wasn't read.
        if (rule == u"per_kg")
            dose = present(item, "mg_per_kg") ? QString(textOf(item.value("mg_per_kg")) + QStringLiteral(" mg/kg"))
                                              : QStringLiteral("量没读到");
        else if (rule == u"bands")
            dose = QStringLiteral("按体重分档");
        else
            dose = present(item, "fixed") ? textOf(item.value("fixed")) : QStringLiteral("量没读到");
        out.append(QString(item.value("name").toString() + QStringLiteral(" · ") + dose));
    }
    return out;
}

std::optional<QString> TxDraftCardData::warningLine() const
{
    if (warnings.isEmpty())
        return std::nullopt;
    return QString(QStringLiteral("有 ") + QString::number(warnings.size()) + QStringLiteral(" 处要你核对"));
}

std::optional<QJsonObject> TxAgentCards::map(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

std::optional<TxAgentCard> TxAgentCards::of(const QString &tool, const QJsonValue &result)
{
    const std::optional<QJsonObject> r = map(result);
    if (!r)
        return std::nullopt;
    // A missing card becomes an empty object, so the lookups below need no check of their own and
    // find nothing.
    const QJsonObject card = map(r->value("card")).value_or(QJsonObject());
    if (tool == u"create_treatment") {
        // Only a JSON true counts, in either place; the text "true" or the number 1 doesn't ask
        // for printing.
        const bool print = r->value("print") == QJsonValue(true) || card.value("print") == QJsonValue(true);
        // The result's own id wins over the card's. For {"plan_id": null, "card": {"plan_id":
        // "42", "print": true}} the null is passed over, "42" parses to 42 and a plan card
        // follows.
        const QJsonValue rawId = present(*r, "plan_id") ? r->value("plan_id") : card.value("plan_id");
        const std::optional<qint64> id = rawId.isUndefined() || rawId.isNull() ? std::nullopt : idOf(rawId);
        if (!print || !id)
            return std::nullopt;
        QString title;
        if (present(*r, "title"))
            title = textOf(r->value("title"));
        else if (present(card, "title"))
            title = textOf(card.value("title"));
        else
            title = QStringLiteral("已建方案");
        return TxPlanCardData{*id, title, present(*r, "summary") ? textOf(r->value("summary")) : QString()};
    }
    if (tool == u"read_treatment_prescription") {
        if (card.value("kind").toString() != u"treatment_recipe_draft")
            return std::nullopt;
        std::optional<QJsonObject> draft = map(card.value("draft"));
        if (!draft)
            draft = map(r->value("draft"));
        if (!draft)
            return std::nullopt;
        // The card's warnings win as soon as the key exists, even when the list is empty; the
        // result's own list is read only without that key.
        const QJsonValue w = card.contains("warnings") ? card.value("warnings") : r->value("warnings");
        QStringList warnings;
        if (w.isArray()) {
            for (const QJsonValue &e : w.toArray())
                warnings.append(textOf(e));
        }
        return TxDraftCardData{*draft, warnings};
    }
    return std::nullopt;
}

// ---- the card widgets

#include "desktop/app/treatment/tx_printing.h"
#include "desktop/app/workbench/view_intent.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/treatment/tx_desk.h"
#include "desktop/features/treatment/tx_kit.h"
#include "desktop/features/treatment/tx_one_line.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QLabel>
#include <QPainter>

namespace {

// The card frame: kicker, title, subtitle (up to three lines), the card's lines, the buttons.
void shell(QWidget *host, const QList<QWidget *> &buttons, const QList<QWidget *> &lines, const QString &kicker,
           const QString &subtitle, const QString &title)
{
    // A widget takes a layout only while it has none, so a card that is built again must be
    // cleared before it comes here.
    auto *v = new QVBoxLayout(host);
    v->setContentsMargins(12, 10, 12, 10);
    v->setSpacing(4);
    v->addWidget(txLab(kicker, AT::textDim, 10.5));
    QLabel *t = txLab(title, AT::text, 13);
    // The title can come from a tool's result; plain text keeps QLabel from detecting markup in it
    // and rendering that.
    t->setTextFormat(Qt::PlainText);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    t->setObjectName(QStringLiteral("tx-card-title"));
    v->addWidget(t);
    if (!subtitle.isEmpty()) {
        auto *s = new ClampedText(subtitle, kit::uiFont(11.5), AT::textDim, 3);
        s->setObjectName(QStringLiteral("tx-card-subtitle"));
        v->addWidget(s);
    }
    for (QWidget *l : lines)
        v->addWidget(l);
    auto *row = new QWidget;
    // The buttons wrap in a narrow chat, so the row's height depends on its width. The size policy
    // has to announce this for the outer layout to take it into account.
    QSizePolicy policy = row->sizePolicy();
    policy.setHeightForWidth(true);
    row->setSizePolicy(policy);
    auto *flow = new FlowLayout(row, 6, 6);
    flow->setContentsMargins(0, 4, 0, 0);
    for (QWidget *b : buttons)
        flow->addWidget(b);
    v->addWidget(row);
}

// The rounded box with a hairline border around a card.
void paintFrame(QWidget *card)
{
    QPainter p(card);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::card());
    // The half pixel inset centres the 1 px pen inside the widget. On a card 200 wide the outline
    // runs from 0.5 to 199.5, so the stroke fills whole pixels and isn't clipped at the edge.
    p.drawRoundedRect(QRectF(card->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

} // namespace

void txAgentGo(QJsonObject params)
{
    WorkbenchController *c = WorkbenchController::current();
    if (!c)
        return;
    // Set before the dispatch, so that whatever handles the intent already finds the assistant as
    // its origin.
    c->navOrigin = QStringLiteral("agent");
    // The time stamp makes repeated taps differ: TxDesk::reapplies compares "t", and without a new
    // value a second tap on the same card would look like no change.
    params.insert(QStringLiteral("t"), QString::number(QDateTime::currentMSecsSinceEpoch() * 1000));
    c->dispatch(ViewIntent{QStringLiteral("treatment"), params, ViewSource::agent});
}

// The widget is created without a parent, so the caller has to place it in a parent or delete it.
QWidget *TxAgentCards::widgetOf(const QString &tool, const QJsonValue &result)
{
    const std::optional<TxAgentCard> card = of(tool, result);
    if (!card)
        return nullptr;
    if (const auto *plan = std::get_if<TxPlanCardData>(&*card))
        return new TxPlanCard(*plan);
    return new TxDraftCard(std::get<TxDraftCardData>(*card));
}

TxPlanCard::TxPlanCard(TxPlanCardData data, QWidget *parent) : QWidget(parent), m_data(std::move(data))
{
    setObjectName(QStringLiteral("tx-plan-card"));
    rebuild();
}

void TxPlanCard::paintEvent(QPaintEvent *)
{
    paintFrame(this);
}

void TxDraftCard::paintEvent(QPaintEvent *)
{
    paintFrame(this);
}

// Builds the whole content anew from m_data and m_busy, and runs at construction and on both sides
// of a print. While busy the print button gets an empty tap.
void TxPlanCard::rebuild()
{
    txClearContent(this);
    QPointer<TxPlanCard> self(this);
    TxTap tap;
    if (!m_busy) {
        tap = [self] {
            if (self)
                async::detach(self->print());
        };
    }
    QWidget *print = txBtn(m_busy ? QStringLiteral("正在打…") : QStringLiteral("打印小票"), TxBtnKind::primary, tap, {}, 26);
    print->setObjectName(QStringLiteral("tx-card-print"));
    // The lambda holds a copy of the id and not the card, so it doesn't depend on the card's
    // lifetime.
    const qint64 id = m_data.planId;
    QWidget *open = txBtn(QStringLiteral("看方案"), TxBtnKind::ghost, [id] { txAgentGo(QJsonObject{{"plan", id}}); },
                          {}, 26);
    open->setObjectName(QStringLiteral("tx-card-open"));
    shell(this, {print, open}, {}, QStringLiteral("已建"), m_data.summary, m_data.heading());
}

QCoro::Task<> TxPlanCard::print()
{
    if (m_busy)
        co_return;
    // Set before the first suspension, so a second call made while the ticket is being fetched or
    // printed returns at once.
    m_busy = true;
    rebuild();
    QPointer<TxPlanCard> self(this);
    try {
        auto fetching = ApiTxRepo::instance().planTicket(m_data.planId);
        const TreatmentTicket ticket = co_await std::move(fetching);
        // The card may be destroyed while the coroutine is suspended; no member may be touched
        // after a co_await until this check has passed.
        if (!self)
            co_return;
        auto printing = TxPrinting::print(QPointer<QObject>(this), TxPrintPrefs::eachLayout(), {ticket});
        const TxPrintDone done = co_await std::move(printing);
        if (!self)
            co_return;
        // Cancelling is the user's own choice and isn't shown as an error.
        const bool fine = done.outcome == TicketPrintOutcome::done || done.outcome == TicketPrintOutcome::cancelled;
        toast(this, QString(QString::number(done.pages) + QStringLiteral(" 张小票") + TxPrinting::phrase(done)),
              ToastOptions{.error = !fine});
    } catch (...) {
        if (self)
            toast(self, txError(std::current_exception()), ToastOptions{.error = true});
    }
    // Success and failure both arrive here, so the button becomes usable again after either.
    if (!self)
        co_return;
    m_busy = false;
    rebuild();
}

// The content is built once, as nothing on this card changes later. The item lines come first and
// the warning count, if there is one, last.
TxDraftCard::TxDraftCard(TxDraftCardData data, QWidget *parent) : QWidget(parent), m_data(std::move(data))
{
    setObjectName(QStringLiteral("tx-draft-card"));
    QList<QWidget *> lines;
    for (const QString &line : m_data.lines()) {
        QLabel *l = txLab(line, std::nullopt, 11.5);
        l->setTextFormat(Qt::PlainText);
        lines.append(l);
    }
    if (const auto w = m_data.warningLine()) {
        QLabel *l = txLab(*w, AT::amber, 11.5);
        l->setObjectName(QStringLiteral("tx-card-warnings"));
        lines.append(l);
    }
    // The button keeps its own copy of the draft. The desk turns these two parameters into a
    // "newRecipe" command and opens the recipes page.
    const TxDraftCardData d = m_data;
    QWidget *use = txBtn(QStringLiteral("用这个建方子"), TxBtnKind::primary, [d] {
        txAgentGo(QJsonObject{{"draft", d.draft}, {"warnings", QJsonArray::fromStringList(d.warnings)}});
    }, {}, 26);
    use->setObjectName(QStringLiteral("tx-card-use"));
    shell(this, {use}, lines, QStringLiteral("处方草稿 · 还没存"), m_data.subtitle(), m_data.title());
}
