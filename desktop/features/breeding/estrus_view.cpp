/*
 * Shows the estrus cycles as counters and a list, and lets the user add or delete one. An AsyncBox
 * loads the cycles from the backend and passes them to content, which builds the whole page from
 * that list. Adding and deleting are coroutines that talk to the server and then call reload, so
 * the page shows the server's answer and no local edit. Since the view may be destroyed during any
 * wait, they hold a guarded pointer to it and test it before touching the view again.
 */
#include "desktop/features/breeding/estrus_view.h"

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
#include "shared/domain/breeding/estrus.h"
#include "shared/domain/cat/breeding_age.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The last tone leaves the switch and shares the final return, which also covers a value outside
// the enum. With no default label, compilers can warn when a new tone is not handled.
QColor toneColor(EstrusTone tone)
{
    switch (tone) {
    case EstrusTone::accent:
        return AT::accent;
    case EstrusTone::violet:
        return AT::violet;
    case EstrusTone::emerald:
        return AT::emerald;
    case EstrusTone::rose:
        return AT::rose;
    case EstrusTone::zinc500:
        return AT::zinc500;
    case EstrusTone::zinc400:
        break;
    }
    return AT::zinc400;
}

// The day number follows the calendar in Beijing, not the computer's own time zone, so near
// midnight it can differ from the local date. A date that cannot be encoded gives 0.
qint64 todayDay()
{
    return CalendarDate::encode(CalendarDate::beijingToday()).value_or(0);
}

} // namespace

EstrusView::EstrusView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("estrusView"));
    auto *box = new AsyncBox<QList<QJsonObject>>(
        {.loader = [] { return Backend::list(QStringLiteral("/api/admin/estrus/cycles")); },
         .builder = [this](QWidget *, const QList<QJsonObject> &cycles) { return content(cycles); },
         .skeletonHeight = 280,
         .refreshKey = 0});
    m_box = box;
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(box);
}

void EstrusView::reload()
{
    // The box was made with refresh key 0, and each reload gives it a number not used before; that
    // difference is what asks it to load again.
    ++m_reloadTick;
    m_box->setRefreshKey(m_reloadTick);
}

// Builds a fresh page for one loaded list; nothing in it is updated later. The button handlers
// capture the guarded pointer, not the view itself, and test it at the click.
QWidget *EstrusView::content(const QList<QJsonObject> &cycles)
{
    QPointer<EstrusView> self(this);
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("estrusContent"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    const EstrusCounts n = EstrusCounts::of(cycles);
    QWidget *kpis = eqRow({kpiCard(QStringLiteral("监测中"), QString::number(n.monitoring)),
                           kpiCard(QStringLiteral("已转孕期"), QString::number(n.pregnant)),
                           kpiCard(QStringLiteral("已结束"), QString::number(n.ended)),
                           kpiCard(QStringLiteral("确认怀孕"), QString::number(n.confirmed))});
    kpis->setObjectName(QStringLiteral("estrusCounters"));
    l->addWidget(kpis);
    l->addSpacing(32);
    QWidget *add = addButton(QStringLiteral("新建发情周期"), [self] {
        if (self)
            async::detach(self->add());
    });
    add->setObjectName(QStringLiteral("estrusAdd"));
    l->addWidget(sectionLabel(QStringLiteral("发情周期记录"), add));
    l->addSpacing(16);
    if (cycles.isEmpty()) {
        l->addWidget(emptyBento(QStringLiteral("还没有发情记录 · 点「新建发情周期」开始监测")));
    } else {
        auto *list = new QWidget;
        auto *ll = new QVBoxLayout(list);
        ll->setContentsMargins(0, 0, 0, 0);
        ll->setSpacing(0);
        for (int i = 0; i < cycles.size(); ++i) {
            const QJsonObject &c = cycles.at(i);
            const EstrusTag status = estrusStatus(c);
            const EstrusTag result = estrusResult(c);
            auto *trailing = new QWidget;
            auto *tl = new QHBoxLayout(trailing);
            tl->setContentsMargins(0, 0, 0, 0);
            tl->setSpacing(0);
            // A cycle without a result text gets only its status tag.
            if (!result.text.isEmpty()) {
                QWidget *r = tagW(result.text, toneColor(result.tone));
                r->setObjectName(QStringLiteral("estrusResult"));
                r->setProperty("text", result.text);
                tl->addWidget(r);
                tl->addSpacing(8);
            }
            QWidget *s = tagW(status.text, toneColor(status.tone));
            s->setObjectName(QStringLiteral("estrusStatus"));
            s->setProperty("text", status.text);
            tl->addWidget(s);
            tl->addSpacing(12);
            QLabel *bin = Glyphs::label(Glyph::close, 14, AT::zinc600);
            // The label is created with the close glyph for its font, size and colour, then its
            // text is replaced by the delete glyph's code point.
            bin->setText(Glyphs::text(char32_t(0xe872))); // delete
            // The cycle is captured by value, so the handler has its own copy once the loaded list
            // is gone.
            auto *del = new Clickable(bin, [self, c] {
                if (self)
                    async::detach(self->remove(c));
            });
            del->setObjectName(QStringLiteral("estrusDelete"));
            tl->addWidget(del);
            ListRowSettings rs;
            rs.icon = Glyph::pets;
            rs.tint = toneColor(status.tone);
            rs.title = estrusTitle(c);
            rs.subtitle = estrusDates(c);
            rs.trailing = trailing;
            // A divider under every row but the last: with three rows, i = 2 gives 3 < 3, which is
            // false.
            rs.divider = i + 1 < cycles.size();
            auto *row = new ListRowW(rs);
            row->setObjectName(QStringLiteral("estrusRow"));
            ll->addWidget(row);
        }
        l->addWidget(new Bento(list, 8, 24));
    }
    l->addSpacing(16);
    l->addWidget(hintFooter(QStringLiteral("发情数据为繁育计划提供配种时机依据")));
    l->addStretch(1);
    return w;
}

// Loads the cats for the mother field, shows the form, and reloads if it was saved. If the cats
// cannot be loaded it ends without opening the form.
QCoro::Task<> EstrusView::add()
{
    QPointer<EstrusView> self(this);
    QList<QJsonObject> cats;
    try {
        auto loading = loadFormHerd();
        cats = co_await std::move(loading);
    } catch (...) {
        co_return;
    }
    // The view may have gone while the cats were loading, and the form needs it as its parent.
    if (!self)
        co_return;
    // Both forms of today are taken once, so the choices offered, the default date and the check
    // on submit agree even if midnight passes while the form is open.
    const qint64 today = todayDay();
    const QDate day = CalendarDate::beijingToday();
    FormSubmit submit = [today, day, cats](QJsonObject values) -> QCoro::Task<> {
        bool ok = false;
        const QJsonValue chosen = values.value(QStringLiteral("mother_id"));
        // The select field delivers the id as a string. "12" becomes 12; a missing choice, "12a"
        // or "0" all end in the error below, before anything is sent.
        const qint64 mother = chosen.isString() ? chosen.toString().toLongLong(&ok, 10) : 0;
        if (!ok || mother <= 0)
            throw AppError(QStringLiteral("请选择母猫"));
        // The age rule is applied again to the chosen cat, and a non-empty refusal stops the
        // submit with its own wording. A cat not found in the loaded list passes this loop
        // unchecked.
        for (const QJsonObject &cat : cats)
            if (mapInt(cat, QStringLiteral("id")) == mother)
                if (const QString refused = breeding_age::refusal(cat, day); !refused.isEmpty())
                    throw ValidationException(refused);
        const QJsonValue start = values.value(QStringLiteral("start_date"));
        // A start date that is not a number, such as a cleared field, falls back to today.
        const QJsonObject body{{QStringLiteral("mother_id"), mother},
                               {QStringLiteral("start_date"), start.isDouble() ? start : QJsonValue(today)}};
        auto posting = Backend::post(QStringLiteral("/api/admin/estrus/cycles"), body);
        co_await std::move(posting);
    };
    FieldSpec mother{QStringLiteral("mother_id"), QStringLiteral("母猫"), FieldKind::select, QJsonValue()};
    mother.options = estrusMotherChoices(cats, day);
    const QList<FieldSpec> fields{
        mother, {QStringLiteral("start_date"), QStringLiteral("开始日期"), FieldKind::date, QJsonValue(today)}};
    auto showing = showFormSheet(this, fields, submit, QStringLiteral("新建发情周期"),
                                 FormSheetOptions{.submitLabel = QStringLiteral("创建")});
    const bool saved = co_await std::move(showing);
    // A form closed without saving changes nothing, so the list is not loaded again.
    if (self && saved)
        reload();
}

// Asks first, then deletes. The cycle is taken by value because the coroutine goes on using it
// after its waits, when the row that started it may no longer exist.
QCoro::Task<> EstrusView::remove(QJsonObject cycle)
{
    QPointer<EstrusView> self(this);
    ConfirmOptions o;
    o.message = estrusTitle(cycle);
    auto asking = confirmDialog(this, QStringLiteral("删除发情周期?"), o);
    const bool go = co_await std::move(asking);
    if (!self || !go)
        co_return;
    bool ok = true;
    try {
        // The id is encoded as a single path segment, so a character such as a slash in it cannot
        // change which address is called.
        const QString path = QStringLiteral("/api/admin/estrus/cycles/") + net::pathSegment(mapStr(cycle, QStringLiteral("id")));
        auto deleting = Backend::del(path);
        co_await std::move(deleting);
    } catch (...) {
        // The failure is only noted here and reported after the check below, because the toast
        // needs a view that still exists.
        ok = false;
    }
    if (!self)
        co_return;
    // On failure the row stays and the list is not reloaded, so the user can try again.
    if (!ok) {
        toast(this, QStringLiteral("删除失败"), {.error = true});
        co_return;
    }
    toast(this, QStringLiteral("已删除"));
    reload();
}

QWidget *estrusView(QWidget *context, const ViewParams &)
{
    return new EstrusView(context);
}
