/*
 * Builds and runs the form for one bookkeeping entry. show() opens it and waits for the answer;
 * the constructor fills the state from the given record, lays out the shell and starts loadCats().
 * Taps change m_type, m_catId or m_pets and then call rebuild(), which draws the category and pet
 * areas anew from that state. submit() turns the state into a request and tells RecordChanges the
 * result. Work that waits for the network or a picker holds a QPointer to the dialog, because the
 * dialog may be closed meanwhile.
 */
#include "desktop/features/finance/record_dialog.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/backend/failure_text.h"
#include "desktop/app/hooks/care_hooks.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/finance/bookkeeping_look.h"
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
#include "desktop/kit/text/clamped_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/finance/bookkeeping.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Runs `fn` on the dialog once the tap that asked for it is over.
template <typename F> std::function<void()> later(RecordDialog *d, F fn)
{
    QPointer<RecordDialog> self(d);
    return [self, fn] {
        // Queued because `fn` often ends in rebuild(), which replaces the very tile or chip whose
        // click handler is still running. The pointer is tested again inside, since the dialog may
        // close before the event is delivered.
        QMetaObject::invokeMethod(
            self.data(), [self, fn] { if (self) fn(self.data()); }, Qt::QueuedConnection);
    };
}

// The category with this id among the tops of both types and their subcategories.
std::optional<QJsonObject> categoryById(const std::optional<QList<QJsonObject>> &expense,
                                        const std::optional<QList<QJsonObject>> &income, qint64 id)
{
    // A list that has not been loaded is skipped, so a lookup during loading gives none rather
    // than failing. The match is returned as a copy and stays valid after the lists are replaced.
    for (const auto *list : {&expense, &income}) {
        if (!*list)
            continue;
        for (const QJsonObject &top : **list) {
            if (finance::idOf(top) == id)
                return top;
            for (const QJsonObject &sub : finance::subsOf(top))
                if (finance::idOf(sub) == id)
                    return sub;
        }
    }
    return std::nullopt;
}

// The id a create answers: {"data": {"id"}} or {"id"}.
qint64 createdId(const QJsonObject &answer)
{
    const QJsonObject data = answer.value(QStringLiteral("data")).toObject();
    const qint64 id = mapInt(data, QStringLiteral("id"));
    // An id that is not positive counts as missing. {"data": {"id": 7}} gives 7 from the inner
    // object; {"id": 7} has no inner object, so the outer id is read.
    return id > 0 ? id : mapInt(answer, QStringLiteral("id"));
}

// The day field shows a calendar day; a record's instant shows as its local day.
qint64 shownDay(qint64 recordDate)
{
    const std::optional<QDate> day = finance::recordDay(recordDate);
    // A value that cannot be turned into a day, or a day that cannot be encoded, is passed on
    // unchanged.
    return day ? CalendarDate::encode(*day).value_or(recordDate) : recordDate;
}

} // namespace

// Gives true only when the dialog was closed by pop(true), which submit() does after a plain save.
// The builder captures the record by value, so the caller's copy need not outlive the wait.
QCoro::Task<bool> RecordDialog::show(QWidget *context, std::optional<QJsonObject> record, bool copy)
{
    QPointer<QWidget> ctx(context);
    if (!ctx)
        co_return false;
    DialogBuilder build = [record, copy](DialogRoute *route) -> QWidget * {
        return escDismissible(new RecordDialog(record, copy, route));
    };
    auto showing = showDesktopDialog(ctx, build);
    const QVariant result = co_await std::move(showing);
    // The type is tested before the value because QVariant::toBool() also converts numbers and
    // strings. A dismissed dialog with no result therefore counts as not saved.
    co_return result.isValid() && result.typeId() == QMetaType::Bool && result.toBool();
}

RecordDialog::RecordDialog(std::optional<QJsonObject> record, bool copy, DialogRoute *route, QWidget *parent)
    : QWidget(parent), m_route(route)
{
    setObjectName(QStringLiteral("RecordDialog"));
    m_r = record.value_or(QJsonObject());
    // A copy brings a record but is not an edit: it is sent as a new record, and the old id is not
    // used.
    m_isEdit = record.has_value() && !copy;
    m_type = int(mapInt(m_r, QStringLiteral("type")));
    m_catId = mapInt(m_r, QStringLiteral("category_id"));
    const qint64 now = Clock::instance().now().toMSecsSinceEpoch();
    const qint64 day = mapInt(m_r, QStringLiteral("record_date"));
    // A missing or null date is told apart from a stored 0, so a record without one starts at the
    // present moment instead of at the epoch.
    m_date = record && !json::isAbsent(m_r.value(QStringLiteral("record_date"))) ? day : now;
    m_amount = new TextController(finance::amountFieldText(m_r), this);
    m_note = new TextController(finance::noteOf(m_r), this);
    // A copy takes over type, category, amount, date and note but starts without pets.
    if (!copy)
        m_pets = finance::recordPets(m_r);

    m_typeHolder = kit::holder();
    m_petsHolder = kit::holder();
    QPointer<RecordDialog> self(this);
    auto *amount = new LabeledText(QStringLiteral("金额(元)"), m_amount, LabeledTextSettings{.numeric = true});
    amount->setObjectName(QStringLiteral("record-amount"));
    // shownDay() affects the display alone. m_date keeps the record's exact instant until the user
    // picks a day, so saving an edit of the note does not by itself move the record within its
    // day.
    auto *date = new LabeledDate(
        QStringLiteral("记账日期"), shownDay(m_date),
        [self](qint64 v) {
            if (self)
                QMetaObject::invokeMethod(
                    self.data(), [self, v] { if (self) self->setDate(v); }, Qt::QueuedConnection);
        },
        QStringLiteral("选择日期"));
    date->setObjectName(QStringLiteral("record-date"));
    auto *money = new QWidget;
    auto *mh = new QHBoxLayout(money);
    mh->setContentsMargins(0, 0, 0, 0);
    mh->setSpacing(16);
    mh->addWidget(amount, 1);
    mh->addWidget(date, 1);
    auto *note = new LabeledText(QStringLiteral("备注"), m_note,
                                 LabeledTextSettings{.hint = QStringLiteral("如:锦瑟疫苗第二针…"), .lines = 2});
    note->setObjectName(QStringLiteral("record-note"));

    QWidget *body = kit::column(
        {accentSection(m_typeHolder, QStringLiteral("类型与分类")), accentSection(money, QStringLiteral("金额与时间")),
         accentSection(kit::column({note, fieldLabel(QStringLiteral("关联宠物")), m_petsHolder}, 10),
                       QStringLiteral("备注与关联"))},
        16);

    DialogShellSettings s;
    s.title = m_isEdit ? QStringLiteral("编辑记账") : copy ? QStringLiteral("复制一笔") : QStringLiteral("记一笔");
    s.icon = Glyphs::text(char32_t(0xe8b0)); // receipt
    s.iconColor = m_type == 1 ? AT::emerald : AT::rose;
    s.children = {body};
    s.primaryLabel = m_isEdit ? QStringLiteral("保存") : QStringLiteral("入账");
    s.width = 680;
    // m_busy drops a click that arrives while a request is under way; without it a double click
    // could create two records.
    s.onPrimary = [self] {
        if (self && !self->m_busy)
            async::detach(self->submit(false));
    };
    // Saving and going on makes sense for new records and copies. An edit has one target, so it
    // gets no second button.
    if (!m_isEdit) {
        s.secondaryLabel = QStringLiteral("入账再记");
        s.onSecondary = [self] {
            if (self && !self->m_busy)
                async::detach(self->submit(true));
        };
    }
    m_shell = new DialogShell(s);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_shell);
    setMaximumWidth(680);
    // Must come after the holders and m_shell exist, because rebuild() fills the former and sets
    // the icon colour on the latter. loadCats() calls rebuild() itself before its first wait, so
    // it has the same need.
    rebuild();
    async::detach(loadCats());
}

// Replaces the contents of the two holders and leaves the amount, date and note fields alone, so
// text being typed survives a tap on a category or pet.
void RecordDialog::rebuild()
{
    kit::setContent(m_typeHolder, typeSection());
    kit::setContent(m_petsHolder, petsRow());
    m_shell->setIconColor(m_type == 1 ? AT::emerald : AT::rose);
    // The number of tiles and chips changes the height, so the route is asked to fit the dialog
    // again. The route may be null or already gone.
    if (m_route)
        m_route->fit();
}

// Gives the top-level category that belongs to the current choice, or none while the list of the
// current type is not loaded. categoryGrid() uses it to decide which subcategories to open.
std::optional<QJsonObject> RecordDialog::selectedTop() const
{
    const auto &list = categories(m_type);
    if (!list)
        return std::nullopt;
    return finance::selectedTop(*list, m_catId);
}

QWidget *RecordDialog::typeSection()
{
    QPointer<RecordDialog> self(this);
    auto *types = new Segmented({{QStringLiteral("0"), QStringLiteral("支出")}, {QStringLiteral("1"), QStringLiteral("收入")}},
                                QString::number(m_type), [self](const QString &v) {
                                    // Queued for the same reason as in later(): setType() rebuilds
                                    // the section that holds this switch. The segment keys are the
                                    // type numbers as text, so toInt() gives the new type
                                    // directly.
                                    if (self)
                                        QMetaObject::invokeMethod(
                                            self.data(), [self, v] { if (self) self->setType(v.toInt()); },
                                            Qt::QueuedConnection);
                                });
    types->setObjectName(QStringLiteral("record-type"));
    return kit::column({types, categoryGrid()}, 12);
}

QWidget *RecordDialog::categoryGrid()
{
    // The states are tested in a fixed order: failure, not loaded, loaded but empty, then the
    // tiles. Failure comes first because a failed load leaves the lists unset, which would
    // otherwise look like loading without end.
    if (m_loadError) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("record-cats-error"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(10);
        // At most two lines, the second cut with an ellipsis.
        auto *text = new ClampedText(QStringLiteral("分类加载失败:") + plainFailureText(m_loadError), kit::uiFont(12), AT::rose, 2);
        text->setObjectName(QStringLiteral("record-cats-error-text"));
        h->addWidget(text, 1);
        // loadCats() clears the error before it asks again, so a tap here turns this row back into
        // placeholders at once.
        auto *retry = new Clickable(kit::text(QStringLiteral("重试"), 12, 500, AT::accent),
                                    later(this, [](RecordDialog *d) { async::detach(d->loadCats()); }));
        retry->setObjectName(QStringLiteral("record-cats-retry"));
        h->addWidget(retry);
        return row;
    }
    const auto &list = categories(m_type);
    // An unset list means still loading, while an empty one means the type has no categories. The
    // two must stay apart, or the hint to create a category would flash at each opening.
    if (!list) {
        QList<QWidget *> blocks;
        for (int i = 0; i < 6; ++i) {
            auto *b = new kit::Box(new QWidget, kit::BoxLook{.fill = AT::whiteA05, .radius = 10}, QMargins());
            b->setFixedSize(76, 32);
            b->setObjectName(QStringLiteral("record-cat-placeholder"));
            blocks << b;
        }
        return kit::flowRow(blocks, 8, 8);
    }
    if (list->isEmpty()) {
        QLabel *hint = kit::text(QStringLiteral("该类型下暂无分类,请先到「分类」新建"), 12, 400, AT::textDim);
        hint->setObjectName(QStringLiteral("record-cats-empty"));
        return hint;
    }
    const std::optional<QJsonObject> top = selectedTop();
    QList<QWidget *> tiles;
    for (const QJsonObject &c : *list) {
        const qint64 id = finance::idOf(c);
        // A top tile is lit when it is chosen itself or when selectedTop() names it. If that gives
        // 3 while m_catId is 12, a subcategory of 3, both tile 3 and the small tile 12 below are
        // lit.
        tiles << catTile(c, id == m_catId || (top && finance::idOf(*top) == id), false);
    }
    QList<QWidget *> parts{kit::flowRow(tiles, 8, 8)};
    // The panel of subcategories appears under the tiles only for the selected top, and only if it
    // has some. With nothing chosen the grid is a single row group.
    if (top) {
        const QList<QJsonObject> subs = finance::subsOf(*top);
        if (!subs.isEmpty()) {
            QList<QWidget *> small;
            for (const QJsonObject &s : subs)
                small << catTile(s, finance::idOf(s) == m_catId, true);
            auto *panel = new kit::Box(kit::flowRow(small, 6, 6), kit::BoxLook{.fill = AT::whiteA03, .outline = AT::whiteA08, .radius = 12},
                                       QMargins(10, 10, 10, 10));
            panel->setObjectName(QStringLiteral("record-subcats"));
            parts << panel;
        }
    }
    return kit::column(parts, 10);
}

// Makes one tile for either level. `small` marks a subcategory: a smaller glyph, text and margin,
// and no caret.
QWidget *RecordDialog::catTile(const QJsonObject &category, bool selected, bool small)
{
    const QColor color = finance::catColor(category.value(QStringLiteral("color")));
    auto *inner = new QWidget;
    auto *h = new QHBoxLayout(inner);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(6);
    h->addWidget(finance::catGlyphLabel(finance::catIcon(category.value(QStringLiteral("icon_code"))), small ? 13 : 15, color));
    QLabel *name = kit::text(mapStr(category, QStringLiteral("name"), QStringLiteral("分类")), small ? 12 : 13,
                             selected ? 500 : 400, selected ? AT::text : AT::textBody);
    // The name is user data. Plain text keeps QLabel from reading markup in it, which its
    // automatic format would do.
    name->setTextFormat(Qt::PlainText);
    h->addWidget(name);
    // The caret tells the user that choosing this top opens a second level.
    if (!small && !finance::subsOf(category).isEmpty())
        h->addWidget(Glyphs::label(Glyph::caretDown, 12, AT::textDim));
    QColor fill = color, border = color;
    // A selected tile is tinted with the category's own colour, 16 % for the fill and 60 % for the
    // frame; the others share one neutral look.
    fill.setAlphaF(0.16);
    border.setAlphaF(0.6);
    const kit::BoxLook look = selected ? kit::BoxLook{.fill = fill, .outline = border, .radius = 10}
                                       : kit::BoxLook{.fill = AT::whiteA03, .outline = AT::whiteA08, .radius = 10};
    auto *box = new kit::Box(inner, look, small ? QMargins(8, 4, 10, 4) : QMargins(10, 7, 12, 7));
    // The tap captures the id by value. `category` is a reference into a list that loadCats() may
    // replace before the tap comes.
    const qint64 id = finance::idOf(category);
    auto *tap = new Clickable(box, later(this, [id](RecordDialog *d) { d->chooseCategory(id); }));
    tap->setObjectName(QStringLiteral("record-cat-") + QString::number(id));
    tap->setProperty("selected", selected);
    return tap;
}

QWidget *RecordDialog::petsRow()
{
    QList<QWidget *> chips;
    for (const QJsonObject &pet : m_pets) {
        // Read here as a value because the remove handler runs long after this loop's `pet`
        // reference has ended.
        const qint64 id = mapInt(pet, QStringLiteral("id"));
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(4, 3, 8, 3);
        h->setSpacing(6);
        h->addWidget(new NetImg(NetImg::Settings{.url = mapStr(pet, QStringLiteral("thumb")),
                                                 .width = 20,
                                                 .height = 20,
                                                 .radius = 6,
                                                 .icon = Glyphs::text(Glyph::pets)}));
        QLabel *name = kit::text(mapStr(pet, QStringLiteral("name"), QStringLiteral("猫")), 12, 500, AT::textBody);
        name->setTextFormat(Qt::PlainText);
        h->addWidget(name);
        auto *x = new Clickable(Glyphs::label(Glyph::close, 12, AT::textDim),
                                later(this, [id](RecordDialog *d) { d->removePet(id); }));
        x->setObjectName(QStringLiteral("record-pet-remove"));
        h->addWidget(x);
        auto *chip = new kit::Box(row, kit::BoxLook{.fill = AT::whiteA05, .outline = AT::whiteA08, .radius = 14});
        chip->setObjectName(QStringLiteral("record-pet"));
        chips << chip;
    }
    // The add chip depends on a picker having been registered in CareServices. Without one the row
    // shows just the pets already linked, which can still be removed.
    if (CareServices::instance().pickCat) {
        auto *add = new QWidget;
        auto *ah = new QHBoxLayout(add);
        ah->setContentsMargins(10, 5, 12, 5);
        ah->setSpacing(4);
        ah->addWidget(Glyphs::label(Glyph::plus, 13, AT::accent));
        ah->addWidget(kit::text(QStringLiteral("添加"), 12, 500, AT::accent));
        auto *pick = new Clickable(new kit::Box(add, kit::BoxLook{.outline = AT::accentBorder, .radius = 14}),
                                   later(this, [](RecordDialog *d) { async::detach(d->pickPet()); }));
        pick->setObjectName(QStringLiteral("record-pet-add"));
        chips << pick;
    }
    return kit::flowRow(chips, 8, 8);
}

void RecordDialog::setType(int type)
{
    // Tapping the current type again must not go on, since the lines below would throw away the
    // chosen category.
    if (type == m_type)
        return;
    m_type = type;
    m_catId = 0; // a category never belongs to the other type
    rebuild();
}

// Both levels store their choice in the same m_catId. Tapping the parent after a subcategory
// therefore moves the record back to the parent itself.
void RecordDialog::chooseCategory(qint64 id)
{
    m_catId = id;
    rebuild();
}

void RecordDialog::setDate(qint64 value)
{
    m_date = value;
    rebuild();
}

void RecordDialog::addPet(const QJsonObject &cat)
{
    const qint64 id = mapInt(cat, QStringLiteral("id"));
    // Pets are told apart by id. Picking one that is already linked changes nothing and does not
    // mark the pets as touched.
    for (const QJsonObject &p : std::as_const(m_pets))
        if (mapInt(p, QStringLiteral("id")) == id)
            return;
    m_pets << cat;
    m_petsTouched = true;
    rebuild();
}

// Sets the touched flag as well, so that submit() turns sendPets on even when the last pet was
// removed and the list is now empty.
void RecordDialog::removePet(qint64 id)
{
    m_pets.erase(std::remove_if(m_pets.begin(), m_pets.end(),
                                [id](const QJsonObject &p) { return mapInt(p, QStringLiteral("id")) == id; }),
                 m_pets.end());
    m_petsTouched = true;
    rebuild();
}

QCoro::Task<> RecordDialog::pickPet()
{
    QPointer<RecordDialog> self(this);
    // The hook is copied out first, so the function being run stays alive during the wait even if
    // the registered one is replaced.
    const auto pick = CareServices::instance().pickCat;
    if (!pick)
        co_return;
    auto picking = pick(this, QStringLiteral("关联宠物"));
    const std::optional<QJsonObject> cat = co_await std::move(picking);
    // After the wait the dialog may be gone, and none means the user picked no cat. Members are
    // reached through `self` from here on.
    if (!self || !cat)
        co_return;
    self->addPet(*cat);
}

// Loads the categories of both types, at opening and again from the retry link. Switching the type
// later needs no request, because both lists are already held.
QCoro::Task<> RecordDialog::loadCats()
{
    QPointer<RecordDialog> self(this);
    // Cleared and redrawn before the requests, so a retry shows the placeholders while it waits.
    m_loadError = nullptr;
    rebuild();
    // Both types at once; each failure is caught so that the other is still awaited.
    auto expense = Backend::list(QStringLiteral("/api/admin/accounting/categories"),
                                 QJsonObject{{QStringLiteral("type"), QStringLiteral("0")}});
    auto income = Backend::list(QStringLiteral("/api/admin/accounting/categories"),
                                QJsonObject{{QStringLiteral("type"), QStringLiteral("1")}});
    std::exception_ptr failure;
    QList<QJsonObject> expenseList, incomeList;
    try {
        expenseList = co_await std::move(expense);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        incomeList = co_await std::move(income);
    } catch (...) {
        // If both requests fail, the first error, that of the expense list, is the one shown.
        if (!failure)
            failure = std::current_exception();
    }
    if (!self)
        co_return;
    // The lists are taken together or not at all. If just one request fails, the result of the
    // other is dropped and the retry asks for both again.
    if (failure) {
        self->m_loadError = failure;
    } else {
        self->m_expense = expenseList;
        self->m_income = incomeList;
    }
    self->rebuild();
}

// Checks the form, sends it, announces the saved record and then closes or clears the dialog.
// `again` chooses between the last two. What is needed after the wait is copied into locals first,
// because the dialog may be destroyed before the answer comes.
QCoro::Task<> RecordDialog::submit(bool again)
{
    QPointer<RecordDialog> self(this);
    finance::RecordDraft draft;
    draft.type = m_type;
    draft.categoryId = m_catId;
    draft.amountText = m_amount->text();
    draft.note = m_note->text();
    draft.recordDate = m_date;
    for (const QJsonObject &p : std::as_const(m_pets))
        draft.petIds << mapInt(p, QStringLiteral("id"));
    // An edit sends the pets only when it read them or the user changed them.
    draft.sendPets = !m_isEdit || finance::holdsPets(m_r) || m_petsTouched;
    // The draft holds just the ids; the whole pet objects are kept for the record built after the
    // answer.
    const QList<QJsonObject> pets = m_pets;
    const auto body = finance::recordBody(draft);
    // recordBody() answers either a request body or a text that says why the input is refused. A
    // refusal is shown in the shell and nothing is sent, so the buttons stay usable.
    if (const QString *refusal = std::get_if<QString>(&body)) {
        m_shell->setError(*refusal);
        co_return;
    }
    // Set before the first wait, so that a click handled during the request already finds it.
    m_busy = true;
    m_shell->setError(QString());
    m_shell->setBusy(true);
    const QJsonObject sent = std::get<QJsonObject>(body);
    const bool edit = m_isEdit;
    const QJsonObject before = m_r;
    QJsonObject answer;
    try {
        if (edit) {
            // The id becomes part of the path, so it goes through pathSegment() first. It is read
            // as text from the original record, not from the form.
            const QString path = QStringLiteral("/api/admin/accounting/records/") +
                                 net::pathSegment(json::textOrEmpty(m_r.value(QStringLiteral("id"))));
            auto sending = Backend::put(path, sent);
            answer = co_await std::move(sending);
        } else {
            auto sending = Backend::post(QStringLiteral("/api/admin/accounting/records"), sent);
            answer = co_await std::move(sending);
        }
    } catch (...) {
        // The text is made here because std::current_exception() gives the failure only while it
        // is being handled.
        const QString text = plainFailureText(std::current_exception());
        // The fields are left as typed and the buttons are released, so the user can correct the
        // input or try again.
        if (self) {
            self->m_busy = false;
            self->m_shell->setBusy(false);
            self->m_shell->setError(QStringLiteral("保存失败:") + text);
        }
        co_return;
    }
    // Every view that shows bookkeeping records follows the save, also one of "入账再记" that
    // the dialog's answer (false after a cancel) does not report.
    const qint64 id = edit ? mapInt(before, QStringLiteral("id")) : createdId(answer);
    QJsonObject saved;
    // Without an id the announcement goes out with an empty record, and a list then reloads
    // instead of patching a row.
    if (id > 0) {
        // The sent values are laid over the earlier record, so fields the form does not send
        // survive. With {"id": 5, "amount": 10, "x": 1} before and {"amount": 12} sent, the result
        // is {"id": 5, "amount": 12, "x": 1}.
        saved = edit ? before : QJsonObject{};
        for (auto it = sent.begin(); it != sent.end(); ++it)
            saved.insert(it.key(), it.value());
        saved.insert(QStringLiteral("id"), id);
        // The request names pets by id while a record also carries them as objects under "pets".
        // Without this step an edited record would be announced with its former pets.
        if (sent.contains(QStringLiteral("pet_ids"))) {
            QJsonArray shown;
            for (const QJsonObject &p : pets)
                shown.append(p);
            saved.insert(QStringLiteral("pets"), shown);
        }
        // List rows draw the category from these three fields, and the request refers to it by id.
        // They are looked up in the dialog's own lists, which exist only as long as the dialog
        // does.
        if (self)
            if (const auto c = categoryById(self->m_expense, self->m_income, mapInt(sent, QStringLiteral("category_id")))) {
                saved.insert(QStringLiteral("category_name"), c->value(QStringLiteral("name")));
                saved.insert(QStringLiteral("category_color"), c->value(QStringLiteral("color")));
                saved.insert(QStringLiteral("category_icon_code"), c->value(QStringLiteral("icon_code")));
            }
    }
    // Announced before the check of `self`, so a save that finished after the dialog was closed
    // still reaches the other views.
    RecordChanges::instance().tell(RecordChanges::financeRecord, id > 0 ? QString::number(id) : QString(), saved);
    if (!self)
        co_return;
    if (!again) {
        // This value becomes the true that show() returns. m_busy stays set on this path, so a
        // click while the dialog is closing sends nothing more.
        if (self->m_route)
            self->m_route->pop(true);
        co_return;
    }
    toast(self, QStringLiteral("已入账,继续记下一笔"));
    self->m_busy = false;
    self->m_shell->setBusy(false);
    // Clears just what differs from one entry to the next. m_type, m_catId and m_date are left as
    // they are, and so the next record starts from them.
    self->m_amount->setText(QString());
    self->m_note->setText(QString());
    self->m_pets.clear();
    self->rebuild();
}
