/*
 * Lists the stud-service deals under four counters and runs the actions that move each deal on. An
 * AsyncBox loads the list and hands it to content(), which builds the figures and one row per
 * deal, with the pills from actions() shown on hover. A pill or the create button starts a
 * detached coroutine that asks through a sheet or a confirmation, sends the request, and calls
 * reload() once it has succeeded. The coroutines outlive the tap that started them, so they hold
 * the view through a QPointer and test it after waiting, before touching the view again.
 */
#include "desktop/features/breeding/stud_service_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/breeding/plan_requests.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/list_row.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/breeding/stud_deals.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Ends in a slash, so "list", "create" or a deal's id can be appended directly.
const QString kBase = QStringLiteral("/api/admin/breeding/transaction/");

// Maps a deal's tone to its theme colour; neutral gives nullopt, so the tag and the row icon
// receive no tint. With no default label, a compiler that checks switches over enums can point out
// a tone added later.
std::optional<QColor> toneColor(StudTone tone)
{
    switch (tone) {
    case StudTone::emerald:
        return AT::emerald;
    case StudTone::rose:
        return AT::rose;
    case StudTone::zinc500:
        return AT::zinc500;
    case StudTone::zinc400:
        return AT::zinc400;
    case StudTone::neutral:
        break;
    }
    return std::nullopt;
}

// Today in Beijing as the encoded day number the date fields use, whatever time zone the machine
// is set to. It falls back to 0 if the date cannot be encoded.
qint64 todayDay()
{
    return CalendarDate::encode(CalendarDate::beijingToday()).value_or(0);
}

// Builds the URL of one deal. The id goes through pathSegment so that it stays a single segment,
// while the tail is appended as it is and must bring its own slash: id "7" with "/mating" ends in
// "transaction/7/mating".
QString dealPath(const QJsonObject &deal, const QString &tail = {})
{
    return kBase + net::pathSegment(mapStr(deal, QStringLiteral("id"))) + tail;
}

// Reads a form value as text; null, a missing key or a JSON number all become an empty string.
// Number fields read through here, such as the duration and the count, therefore have to arrive as
// strings, which is also how their initial values are given.
QString text(const QJsonObject &values, const char *key)
{
    const QJsonValue v = values.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

// Reads a date field's day number, or the fallback when the value is missing or is not a JSON
// number. A string holding digits is not parsed and gives the fallback too.
qint64 dayOf(const QJsonObject &values, const char *key, qint64 fallback)
{
    const QJsonValue v = values.value(QLatin1String(key));
    return v.isDouble() ? qint64(v.toDouble()) : fallback;
}

// Runs a request; its failure comes back as the facade's human text, which the sheet shows.
QCoro::Task<> send(QCoro::Task<QJsonObject> request)
{
    // The await has to stay inside the try, because the request's exception surfaces there and not
    // where the task was created.
    try {
        co_await std::move(request);
    } catch (...) {
        throw AppError(Backend::humanError(std::current_exception()));
    }
}

// A small action button for a deal's row. Hovering brightens the box, and also the label unless
// the pill is a danger one, whose label stays rose. Both child pointers are kept only to restyle
// them on hover.
class Pill : public QWidget {
public:
    Pill(const QString &label, bool danger, std::function<void()> onTap) : m_danger(danger)
    {
        auto *l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        m_label = kit::text(label, 11, 500, danger ? AT::readable(AT::rose) : AT::textBody);
        // leaveEvent() sets this same look again, so a change to the resting colours or radius has
        // to be made in both places.
        m_box = new kit::Box(m_label, kit::BoxLook{AT::surface, AT::hairline, 6, 1}, QMargins(8, 0, 8, 0));
        m_box->setFixedHeight(26);
        auto *c = new Clickable(m_box, std::move(onTap));
        c->setObjectName(QStringLiteral("studPill"));
        c->setAccessibleName(label);
        l->addWidget(c);
    }

protected:
    void enterEvent(QEnterEvent *) override
    {
        m_box->setLook(kit::BoxLook{AT::whiteA05, AT::whiteA20, 6, 1});
        if (!m_danger)
            kit::setColor(m_label, AT::text);
    }
    void leaveEvent(QEvent *) override
    {
        m_box->setLook(kit::BoxLook{AT::surface, AT::hairline, 6, 1});
        if (!m_danger)
            kit::setColor(m_label, AT::textBody);
    }

private:
    bool m_danger;
    QLabel *m_label;
    kit::Box *m_box;
};

} // namespace

// The loader asks for the first page of 50 deals only. Adding the box to the layout makes it a
// child of the view, so it is deleted together with the view whose `this` its builder holds. The
// refresh key starts at 0, the same value as m_reloadToken.
StudServiceView::StudServiceView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("studServiceView"));
    auto *box = new AsyncBox<QList<QJsonObject>>(
        {.loader =
             [] {
                 return Backend::list(kBase + QStringLiteral("list"),
                                      QJsonObject{{QStringLiteral("page"), 1}, {QStringLiteral("page_size"), 50}});
             },
         .builder = [this](QWidget *, const QList<QJsonObject> &deals) { return content(deals); },
         .skeletonHeight = 280,
         .refreshKey = 0});
    m_box = box;
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(box);
}

// Makes the box load again by giving it a key it has not had before: the first call passes 1, the
// next 2. Passing an unchanged key would give the box nothing to react to.
void StudServiceView::reload()
{
    ++m_reloadToken;
    m_box->setRefreshKey(m_reloadToken);
}

// Builds the whole board from a loaded list; it stores nothing in the view, so each load can
// produce a fresh tree.
QWidget *StudServiceView::content(const QList<QJsonObject> &all)
{
    // Caps the rows at the page size even if more come back. The four figures are computed from
    // this same capped list, so they describe the rows on screen and not the deals beyond the
    // first page.
    const QList<QJsonObject> deals = all.mid(0, 50);
    QPointer<StudServiceView> self(this);
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("studContent"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    const StudFigures f = StudFigures::of(deals);
    QWidget *kpis = eqRow({kpiCard(QStringLiteral("进行中"), QString::number(f.active)),
                           kpiCard(QStringLiteral("待配种"), QString::number(f.waiting)),
                           kpiCard(QStringLiteral("已怀孕"), QString::number(f.pregnant)),
                           kpiCard(QStringLiteral("借配收入"), f.income)});
    kpis->setObjectName(QStringLiteral("studFigures"));
    l->addWidget(kpis);
    l->addSpacing(32);
    // The button's callback keeps a guarded pointer and does nothing once the view is gone. add()
    // is a coroutine, so it is detached to run on after the tap returns.
    l->addWidget(sectionLabel(QStringLiteral("借配往来"), addButton(QStringLiteral("新建借配"), [self] {
                                  if (self)
                                      async::detach(self->add());
                              })));
    l->addSpacing(16);
    if (deals.isEmpty()) {
        l->addWidget(emptyBento(QStringLiteral("还没有借配往来 · 点「新建借配」发起一笔")));
    } else {
        auto *list = new QWidget;
        auto *ll = new QVBoxLayout(list);
        ll->setContentsMargins(0, 0, 0, 0);
        ll->setSpacing(0);
        for (int i = 0; i < deals.size(); ++i) {
            const QJsonObject &d = deals.at(i);
            const StudStatus status = studStatus(mapInt(d, QStringLiteral("status")));
            auto *trailing = new QWidget;
            auto *tl = new QHBoxLayout(trailing);
            tl->setContentsMargins(0, 0, 0, 0);
            tl->setSpacing(8);
            const QString price = studPriceText(d);
            // A deal without a price text gets no label at all, which leaves the status tag alone
            // without an empty gap beside it.
            if (!price.isEmpty()) {
                QLabel *figure = kit::text(price, AT::monoStyle(AT::textBody, 12).font, AT::textBody);
                figure->setObjectName(QStringLiteral("studPrice"));
                tl->addWidget(figure);
            }
            QWidget *tag = tagW(status.label, toneColor(status.tone));
            tag->setObjectName(QStringLiteral("studStatus"));
            tl->addWidget(tag);
            ListRowSettings rs;
            rs.icon = Glyph::pairing;
            // The icon takes the same tone as the status tag, so the two change colour together.
            rs.tint = toneColor(status.tone);
            rs.title = studPair(d);
            rs.subtitle = studSubtitle(d);
            rs.trailing = trailing;
            // Null when the deal offers no actions; such a row simply has nothing to show on
            // hover.
            rs.hoverActions = actions(d);
            // A divider goes between rows and not after the last: with three deals, rows 0 and 1
            // have one and row 2 does not.
            rs.divider = i + 1 < deals.size();
            auto *row = new ListRowW(rs);
            row->setObjectName(QStringLiteral("studRow"));
            ll->addWidget(row);
        }
        l->addWidget(new Bento(list, 8, 24));
    }
    l->addSpacing(16);
    l->addWidget(hintFooter(QStringLiteral("借配:自家种公对外配种的往来记录")));
    l->addStretch(1);
    return w;
}

// Builds the pills for one deal. studActions() decides which are offered from the deal and the
// read-only state; this method only ties each label to its coroutine.
QWidget *StudServiceView::actions(const QJsonObject &deal)
{
    const QStringList pills = studActions(deal, Backend::readOnly());
    if (pills.isEmpty())
        return nullptr;
    QPointer<StudServiceView> self(this);
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("studActions"));
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    // The label is the key that picks the action, so these literals must match studActions()
    // exactly. The last branch takes whatever the others did not match and deletes, so a new label
    // needs its own branch above it. Each callback holds a copy of the deal, since the list it
    // came from does not outlive content().
    for (const QString &p : pills) {
        std::function<void()> tap;
        if (p == u"录入配种")
            tap = [self, deal] { if (self) async::detach(self->logMating(deal)); };
        else if (p == u"确认怀孕")
            tap = [self, deal] { if (self) async::detach(self->confirmPregnancy(deal)); };
        else if (p == u"确认生产")
            tap = [self, deal] { if (self) async::detach(self->confirmDelivery(deal)); };
        else if (p == u"标记失败")
            tap = [self, deal] { if (self) async::detach(self->close(deal, 5)); };
        else if (p == u"取消借配")
            tap = [self, deal] { if (self) async::detach(self->close(deal, 9)); };
        else
            tap = [self, deal] { if (self) async::detach(self->remove(deal)); };
        l->addWidget(new Pill(p, p == u"删除", tap));
    }
    return w;
}

// Records a mating through a form sheet. The sheet runs `submit` with the entered values, and an
// exception thrown there is the refusal shown to the user. The deal is taken by value so that it
// lives in the coroutine frame while the sheet is open.
QCoro::Task<> StudServiceView::logMating(QJsonObject deal)
{
    QPointer<StudServiceView> self(this);
    // Read once and used both as the field's initial day and as the fallback on submit. A sheet
    // left open past midnight therefore keeps the day it was opened with.
    const qint64 today = todayDay();
    const QString path = dealPath(deal, QStringLiteral("/mating"));
    // The captures belong to the lambda object and not to the frame of the coroutine it starts, so
    // path and today are read before the await and not after it.
    FormSubmit submit = [path, today](QJsonObject values) -> QCoro::Task<> {
        const std::optional<QJsonObject> body = studMatingBody(dayOf(values, "day", today), text(values, "time"),
                                                               text(values, "duration"), text(values, "notes"));
        // studMatingBody() yields nothing when the input cannot make a body, and the throw then
        // stops the submit before any request is sent.
        if (!body)
            throw AppError(QStringLiteral("配种时刻按 时:分 填写,例如 20:30"));
        auto sending = send(Backend::post(path, *body));
        co_await std::move(sending);
    };
    // The day and the hour of the business day: the body adds the hour to the day's Beijing midnight.
    const QString now =
        CalendarDate::beijingTime(Clock::instance().now().toMSecsSinceEpoch()).time().toString(QStringLiteral("HH:mm"));
    // The keys here are the ones `submit` reads back; renaming one on one side only would silently
    // turn its value into the fallback or an empty text.
    const QList<FieldSpec> fields{
        {QStringLiteral("day"), QStringLiteral("配种日期"), FieldKind::date, QJsonValue(today)},
        {QStringLiteral("time"), QStringLiteral("配种时刻"), FieldKind::text, QJsonValue(now), {}, QStringLiteral("例如 20:30")},
        {QStringLiteral("duration"), QStringLiteral("时长(分钟)"), FieldKind::number, QJsonValue(QString()), {},
         QStringLiteral("选填"), NumberRule{.whole = true}},
        {QStringLiteral("notes"), QStringLiteral("备注"), FieldKind::multiline, QJsonValue(QString()), {},
         QStringLiteral("选填")}};
    auto showing = showFormSheet(this, fields, submit, QStringLiteral("录入配种记录"),
                                 FormSheetOptions{.note = studPair(deal),
                                                  .submitLabel = QStringLiteral("确认录入"),
                                                  .successToast = QStringLiteral("已录入")});
    const bool saved = co_await std::move(showing);
    // A dismissed sheet gives false and leaves the list as it is. The view may have been closed
    // while the sheet was open, so `self` is tested first.
    if (self && saved)
        reload();
}

// Confirms a pregnancy with a single date. studPregnancyBody() always gives a body, so there is no
// refusal step here, unlike the mating and delivery forms.
QCoro::Task<> StudServiceView::confirmPregnancy(QJsonObject deal)
{
    QPointer<StudServiceView> self(this);
    const qint64 today = todayDay();
    const QString path = dealPath(deal, QStringLiteral("/pregnancy"));
    FormSubmit submit = [path, today](QJsonObject values) -> QCoro::Task<> {
        auto sending = send(Backend::post(path, studPregnancyBody(dayOf(values, "day", today))));
        co_await std::move(sending);
    };
    const QList<FieldSpec> fields{{QStringLiteral("day"), QStringLiteral("确认日期"), FieldKind::date, QJsonValue(today)}};
    auto showing = showFormSheet(this, fields, submit, QStringLiteral("确认怀孕"),
                                 FormSheetOptions{.note = studPair(deal),
                                                  .submitLabel = QStringLiteral("确认怀孕"),
                                                  .successToast = QStringLiteral("已确认怀孕")});
    const bool saved = co_await std::move(showing);
    if (self && saved)
        reload();
}

// Records the birth with its day and the number born. The count is prefilled with "1", and
// clearing it can make studDeliveryBody() yield nothing, which is answered with a message and no
// request.
QCoro::Task<> StudServiceView::confirmDelivery(QJsonObject deal)
{
    QPointer<StudServiceView> self(this);
    const qint64 today = todayDay();
    const QString path = dealPath(deal, QStringLiteral("/delivery"));
    FormSubmit submit = [path, today](QJsonObject values) -> QCoro::Task<> {
        const std::optional<QJsonObject> body = studDeliveryBody(dayOf(values, "day", today), text(values, "count"));
        if (!body)
            throw AppError(QStringLiteral("请填写生产数量"));
        auto sending = send(Backend::post(path, *body));
        co_await std::move(sending);
    };
    const QList<FieldSpec> fields{{QStringLiteral("day"), QStringLiteral("生产日期"), FieldKind::date, QJsonValue(today)},
                                  {QStringLiteral("count"), QStringLiteral("生产数量"), FieldKind::number,
                                   QJsonValue(QStringLiteral("1")), {}, {}, NumberRule{.whole = true}}};
    auto showing = showFormSheet(this, fields, submit, QStringLiteral("确认生产"),
                                 FormSheetOptions{.note = studPair(deal),
                                                  .submitLabel = QStringLiteral("确认生产"),
                                                  .successToast = QStringLiteral("已确认生产")});
    const bool saved = co_await std::move(showing);
    if (self && saved)
        reload();
}

// Ends a deal by setting its status: 5 marks it failed, and any other value takes the cancel
// wording. The pills pass 5 or 9. There is no form to show an error in, so the result of the
// request is reported by a toast.
QCoro::Task<> StudServiceView::close(QJsonObject deal, qint64 status)
{
    QPointer<StudServiceView> self(this);
    const bool fail = status == 5;
    ConfirmOptions o;
    o.message = studPair(deal);
    o.confirmLabel = fail ? QStringLiteral("标记失败") : QStringLiteral("取消借配");
    o.cancelLabel = QStringLiteral("返回");
    auto asking = confirmDialog(this, fail ? QStringLiteral("标记为失败?") : QStringLiteral("取消这笔借配?"), o);
    const bool go = co_await std::move(asking);
    // Declining leaves the deal untouched and says nothing.
    if (!self || !go)
        co_return;
    // Carries the error text out of the handler so that the view can be tested once, after the
    // request, for both outcomes. Empty means success.
    QString failure;
    try {
        auto putting = Backend::put(dealPath(deal, QStringLiteral("/status")), studStatusBody(status));
        co_await std::move(putting);
    } catch (...) {
        failure = Backend::humanError(std::current_exception());
    }
    // The status may already have changed on the server by now; only the toast and the reload are
    // dropped when the view is gone.
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        toast(this, failure, {.error = true});
        co_return;
    }
    toast(this, fail ? QStringLiteral("已标记失败") : QStringLiteral("已取消"));
    reload();
}

// Deletes a deal after a confirmation that spells out what goes with it. The request and its error
// handling follow the same steps as close().
QCoro::Task<> StudServiceView::remove(QJsonObject deal)
{
    QPointer<StudServiceView> self(this);
    const qint64 matings = mapInt(deal, QStringLiteral("mating_count"));
    ConfirmOptions o;
    // The second line depends on the recorded matings: with a count of 2 it says those 2 matings
    // are deleted too, and with 0 it only says the step cannot be undone.
    o.message = studPair(deal) + u'\n'
                + (matings < 1 ? QStringLiteral("此操作不可撤销。")
                               : QString(QStringLiteral("已录入的 ") + QString::number(matings)
                                         + QStringLiteral(" 次配种会一起删除,此操作不可撤销。")));
    auto asking = confirmDialog(this, QStringLiteral("删除借配记录 NO.") + mapStr(deal, QStringLiteral("id")) + QStringLiteral("?"), o);
    const bool go = co_await std::move(asking);
    if (!self || !go)
        co_return;
    QString failure;
    try {
        auto deleting = Backend::del(dealPath(deal));
        co_await std::move(deleting);
    } catch (...) {
        failure = Backend::humanError(std::current_exception());
    }
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        toast(this, failure, {.error = true});
        co_return;
    }
    toast(this, QStringLiteral("已删除"));
    reload();
}

// Creates a deal. The herd is loaded before the sheet opens because the stud choices are built
// from it.
QCoro::Task<> StudServiceView::add()
{
    QPointer<StudServiceView> self(this);
    QList<QJsonObject> cats;
    try {
        auto loading = loadFormHerd();
        cats = co_await std::move(loading);
    } catch (...) {
        // If the herd cannot be loaded, the action ends here and no sheet opens.
        co_return;
    }
    if (!self)
        co_return;
    FormSubmit submit = [](QJsonObject values) -> QCoro::Task<> {
        StudCreateForm f;
        f.studCatId = text(values, "stud_cat_id");
        f.type = text(values, "transaction_type");
        f.price = text(values, "price");
        f.deposit = text(values, "deposit");
        f.clientName = text(values, "client_name");
        f.clientContact = text(values, "client_contact");
        f.damName = text(values, "dam_name");
        f.memo = text(values, "memo");
        // The fees are checked before the body is built, so a refused fee is reported first even
        // when no stud has been chosen either.
        if (const std::optional<QString> refused = studFeeRefusal(f))
            throw ValidationException(*refused);
        // An untouched stud select holds null, which text() turns into an empty id. The body is
        // ready-made JSON text, so it is sent with postJsonText() where the other forms post an
        // object.
        const std::optional<QByteArray> body = studCreateBody(f);
        if (!body)
            throw AppError(QStringLiteral("请选择种公"));
        auto sending = send(Backend::postJsonText(kBase + QStringLiteral("create"), *body));
        co_await std::move(sending);
    };
    FieldSpec stud{QStringLiteral("stud_cat_id"), QStringLiteral("种公"), FieldKind::select, QJsonValue()};
    stud.options = studChoices(cats, CalendarDate::beijingToday());
    // Preselects "1", the cash deal. The option values are strings because text() would read a
    // number as empty.
    FieldSpec type{QStringLiteral("transaction_type"), QStringLiteral("交易类型"), FieldKind::select, QJsonValue(QStringLiteral("1"))};
    type.options = {{QStringLiteral("1"), QStringLiteral("现金交易")},
                    {QStringLiteral("2"), QStringLiteral("分窝")},
                    {QStringLiteral("3"), QStringLiteral("免费/置换")}};
    // Shorthand for the plain fields, which all start empty. Keys must stay within Latin-1, while
    // labels and hints are decoded as UTF-8 because they hold Chinese text.
    const auto field = [](const char *key, const char *label, FieldKind kind, const char *hint) {
        return FieldSpec{QLatin1String(key), QString::fromUtf8(label), kind, QJsonValue(QString()), {}, QString::fromUtf8(hint)};
    };
    const QList<FieldSpec> fields{stud,
                                  type,
                                  field("price", "借配费", FieldKind::number, "0"),
                                  field("deposit", "定金", FieldKind::number, "0"),
                                  field("client_name", "客户姓名", FieldKind::text, "选填"),
                                  field("client_contact", "联系方式", FieldKind::text, "选填"),
                                  field("dam_name", "母猫名字", FieldKind::text, "选填"),
                                  field("memo", "备注", FieldKind::text, "选填")};
    auto showing = showFormSheet(this, fields, submit, QStringLiteral("新建借配"),
                                 FormSheetOptions{.submitLabel = QStringLiteral("创建")});
    const bool saved = co_await std::move(showing);
    if (self && saved)
        reload();
}

QWidget *studServiceView(QWidget *context, const ViewParams &)
{
    return new StudServiceView(context);
}
