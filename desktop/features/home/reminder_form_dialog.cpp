/*
 * Shows the form for creating or editing a to-do and resolves to true once it has been saved.
 * show() first sees to the event types, then puts the widget on a dialog route and waits for that
 * route's result. The user's choices live in member fields: a setter changes a field, and
 * rebuild() redraws the four holder sections from those fields. Taps reach the setters through
 * queued calls, because the rebuild replaces the very widget that was tapped. submit() turns
 * draft() into a request body, sends it, announces the change through RecordChanges and pops the
 * route.
 */
#include "desktop/features/home/reminder_form_dialog.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/hooks/care_hooks.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/home/home_cards.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/loose_json.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

namespace {

using kit::holder;
using kit::setContent;

// Lays the items out in rows that wrap. The height-for-width flag marks the height as depending on
// the width: the same chips need more rows in a narrow dialog than in a wide one.
QWidget *wrap(const QList<QWidget *> &items, int spacing = 8)
{
    auto *w = new QWidget;
    auto *flow = new FlowLayout(w, spacing, spacing);
    for (QWidget *i : items)
        flow->addWidget(i);
    QSizePolicy p = w->sizePolicy();
    p.setHeightForWidth(true);
    w->setSizePolicy(p);
    return w;
}

QWidget *column(const QList<QWidget *> &parts, int spacing = 8)
{
    return kit::column(parts, spacing);
}

// Serves two kinds of chip, told apart by which callback is set. A chosen pet passes onRemove and
// gets a small close button; a recent pet passes onTap and the whole chip becomes clickable. An
// empty std::function leaves that part out.
QWidget *petChip(const QString &thumb, const QString &name, int size, std::function<void()> onRemove,
                 std::function<void()> onTap)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(4, 3, 10, 3);
    h->setSpacing(6);
    h->addWidget(new NetImg(NetImg::Settings{.url = thumb,
                                             .width = qreal(size),
                                             .height = qreal(size),
                                             .radius = size / 2.0,
                                             .icon = Glyphs::text(Glyph::pets)}));
    h->addWidget(kit::text(name, 12, 500, AT::textBody));
    if (onRemove) {
        auto *x = new Clickable(Glyphs::label(Glyph::close, 12, AT::textDim), std::move(onRemove));
        x->setObjectName(QStringLiteral("reminder-cat-remove"));
        h->addWidget(x);
    }
    auto *box = new kit::Box(row, kit::BoxLook{.fill = AT::whiteA05, .outline = AT::whiteA08, .radius = 14});
    if (!onTap)
        return box;
    return new Clickable(box, std::move(onTap));
}

// The first of each pair is the value held in m_priority and put into the draft; the second is the
// label on the segment.
const QList<std::pair<QString, QString>> kPriorities{
    {QStringLiteral("low"), QStringLiteral("低")},
    {QStringLiteral("normal"), QStringLiteral("普通")},
    {QStringLiteral("high"), QStringLiteral("紧急")},
};

} // namespace

// The types and the reminder are taken by value, so they live in the coroutine frame and stay
// valid across the waits. The context is a bare pointer and needs the QPointer below for the same
// reason.
QCoro::Task<bool> ReminderFormDialog::show(QWidget *context, QList<QJsonObject> types,
                                           std::optional<QJsonObject> reminder)
{
    QPointer<QWidget> ctx(context);
    if (types.isEmpty()) {
        try {
            auto loading = Backend::list(QStringLiteral("/api/admin/common/events"));
            types = co_await std::move(loading);
        } catch (...) {
            // A failed load is not fatal: the form opens with no types, typeSection() then gives
            // no chips, and the user can still write a name.
            types.clear();
        }
    }
    // The context can be destroyed while the types are loading, and the dialog must not be opened
    // on a dead widget.
    if (!ctx)
        co_return false;
    DialogBuilder build = [types, reminder](DialogRoute *route) -> QWidget * {
        return escDismissible(new ReminderFormDialog(types, reminder, route));
    };
    auto showing = showDesktopDialog(ctx, build);
    const QVariant result = co_await std::move(showing);
    // submit() pops the route with a bool true. A route closed without a value, or with a value of
    // another type, counts as not saved.
    co_return result.isValid() && result.typeId() == QMetaType::Bool && result.toBool();
}

// The order matters here: the fields get their values first, then the holders are made and placed
// in the shell, and rebuild() fills them. loadMembers() comes last because it ends in another
// rebuild(), which needs those holders.
ReminderFormDialog::ReminderFormDialog(QList<QJsonObject> types, std::optional<QJsonObject> reminder,
                                       DialogRoute *route, QWidget *parent)
    : QWidget(parent), m_types(std::move(types)), m_reminder(std::move(reminder)), m_route(route)
{
    setObjectName(QStringLiteral("ReminderFormDialog"));
    const QDateTime now = Clock::instance().now();
    QString name;
    QString desc;
    if (m_reminder) {
        const QJsonObject &r = *m_reminder;
        m_typeId = mapInt(r, QStringLiteral("event_id"));
        name = mapStr(r, QStringLiteral("name"));
        desc = mapStr(r, QStringLiteral("desc"));
        const qint64 at = mapInt(r, QStringLiteral("event_time"));
        // A stored time below 1 counts as no date, and the form then starts from today's value as
        // a new reminder does.
        m_date = at >= 1 ? at : reminders::todayAt(now);
        m_priority = mapStr(r, QStringLiteral("priority"), QStringLiteral("normal"));
        m_assignee = mapInt(r, QStringLiteral("assignee_id"));
        m_cats = reminders::catsOf(r);
    } else {
        m_date = reminders::todayAt(now);
        // A new reminder starts on the first event type and borrows its name as the text.
        // chooseType() later recognises such a borrowed name and swaps it for the name of the
        // newly chosen type.
        if (!m_types.isEmpty()) {
            m_typeId = mapInt(m_types.first(), QStringLiteral("id"));
            name = mapStr(m_types.first(), QStringLiteral("name"));
        }
    }
    m_mode = reminders::initialRemindMode(m_reminder);
    m_customOffered = m_mode == u"custom";
    // Read once per dialog. quickPets() filters this list anew on each rebuild, so a removed pet
    // can turn up among the suggestions again.
    m_recent = RecentPets::load();
    m_name = new TextController(name, this);
    m_desc = new TextController(desc, this);

    m_typeHolder = holder();
    m_petsHolder = holder();
    m_timeHolder = holder();
    m_ownerHolder = holder();

    auto *nameField = new LabeledText(QStringLiteral("待办名称"), m_name,
                                      LabeledTextSettings{.hint = QStringLiteral("例:给阿花打第二针")});
    nameField->setObjectName(QStringLiteral("reminder-name"));
    auto *descField = new LabeledText(QStringLiteral("备注(可选)"), m_desc,
                                      LabeledTextSettings{.hint = QStringLiteral("补充说明…"), .lines = 3});
    descField->setObjectName(QStringLiteral("reminder-desc"));

    // The name and note fields sit directly in the body, beside the type holder and not inside it.
    // A rebuild therefore leaves them in place while the user is in the middle of typing.
    QWidget *body = column({accentSection(column({m_typeHolder, nameField, descField}, 12), QStringLiteral("待办内容")),
                            accentSection(m_petsHolder, QStringLiteral("关联宠物"),
                                          QStringLiteral("关联后可以逐只销账;不关联就是一条整体待办")),
                            accentSection(m_timeHolder, QStringLiteral("时间与提醒")),
                            accentSection(m_ownerHolder, QStringLiteral("优先级与负责人"))},
                           16);

    DialogShellSettings s;
    s.title = isEdit() ? QStringLiteral("编辑待办") : QStringLiteral("新建待办");
    s.icon = home::glyph(home::icon::bell);
    s.iconColor = AT::amber;
    s.children = {body};
    s.primaryLabel = isEdit() ? QStringLiteral("保存") : QStringLiteral("创建待办");
    s.width = 680;
    m_shell = new DialogShell(s);
    QPointer<ReminderFormDialog> self(this);
    // The m_busy test drops a second press of the primary button while a save is under way, which
    // would otherwise send the same reminder twice.
    m_shell->setOnPrimary([self] {
        if (self && !self->m_busy)
            async::detach(self->submit());
    });
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_shell);
    setMaximumWidth(680);
    rebuild();
    async::detach(loadMembers());
}

QString ReminderFormDialog::error() const
{
    return m_shell->error();
}

// Runs detached while the form is already usable. m_assignee does not depend on its outcome, so an
// edit whose member list fails to load still saves the assignee it came with.
QCoro::Task<> ReminderFormDialog::loadMembers()
{
    QPointer<ReminderFormDialog> self(this);
    QList<QJsonObject> members;
    try {
        auto loading = Backend::list(QStringLiteral("/api/admin/structure/members"));
        members = co_await std::move(loading);
    } catch (...) {
        co_return; // the owner field keeps only "不指派"
    }
    // The dialog may have been closed during the request; from here on members are reached through
    // the guarded pointer.
    if (!self)
        co_return;
    self->m_members = members;
    self->rebuild();
}

// Redraws the four sections together, since one choice can alter several parts: a new date changes
// the hint, and an added pet changes both the chosen chips and the suggestions. The route is
// fitted afterwards because the content may have grown or shrunk.
void ReminderFormDialog::rebuild()
{
    setContent(m_typeHolder, typeSection());
    setContent(m_petsHolder, petsSection());
    setContent(m_timeHolder, timeSection());
    setContent(m_ownerHolder, ownerSection());
    if (m_route)
        m_route->fit();
}

namespace {
// Runs `fn` on the dialog once the tap that asked for it is over.
template <typename F> std::function<void()> later(ReminderFormDialog *d, F fn)
{
    // The queued call lets the chip's own tap handler return before the rebuild replaces that
    // chip. The pointer is tested again on delivery, as the dialog may have closed in between.
    QPointer<ReminderFormDialog> self(d);
    return [self, fn] {
        QMetaObject::invokeMethod(
            self.data(), [self, fn] { if (self) fn(self.data()); }, Qt::QueuedConnection);
    };
}
} // namespace

QWidget *ReminderFormDialog::typeSection()
{
    // Without types there is nothing to choose from, so the holder gets no content and the section
    // begins with the name field.
    if (m_types.isEmpty())
        return nullptr;
    QList<QWidget *> chips;
    for (const QJsonObject &t : m_types) {
        const qint64 id = mapInt(t, QStringLiteral("id"));
        auto *chip = new ChipW(mapStr(t, QStringLiteral("name"), QStringLiteral("事件")), id == m_typeId,
                               later(this, [id](ReminderFormDialog *d) { d->chooseType(id); }));
        chip->setObjectName(QStringLiteral("reminder-type-") + QString::number(id));
        chips << chip;
    }
    return column({fieldLabel(QStringLiteral("事件类型")), wrap(chips)}, 0);
}

QWidget *ReminderFormDialog::petsSection()
{
    QList<QWidget *> chips;
    for (const QJsonObject &cat : m_cats) {
        const qint64 id = mapInt(cat, QStringLiteral("id"));
        // The callback carries the pet's id and not its position, so it still means the same pet
        // if m_cats has changed by the time it runs.
        chips << petChip(mapStr(cat, QStringLiteral("thumb")), mapStr(cat, QStringLiteral("name"), QStringLiteral("未命名")),
                         22, later(this, [id](ReminderFormDialog *d) { d->removeCat(id); }), {});
    }
    auto *add = new QWidget;
    auto *ah = new QHBoxLayout(add);
    ah->setContentsMargins(10, 5, 12, 5);
    ah->setSpacing(4);
    ah->addWidget(Glyphs::label(Glyph::plus, 13, AT::accent));
    ah->addWidget(kit::text(m_cats.isEmpty() ? QStringLiteral("选择宠物") : QStringLiteral("添加"), 12, 500, AT::accent));
    auto *pick = new Clickable(new kit::Box(add, kit::BoxLook{.outline = AT::accentBorder, .radius = 14}),
                               later(this, [](ReminderFormDialog *d) { async::detach(d->pickPets()); }));
    pick->setObjectName(QStringLiteral("reminder-pick"));
    chips << pick;
    QList<QWidget *> parts{wrap(chips)};
    // The suggestion row, heading included, is left out when no recent pet remains to offer.
    const QList<RecentPet> quick = quickPets();
    if (!quick.isEmpty()) {
        QList<QWidget *> qs;
        for (const RecentPet &p : quick) {
            auto *chip = petChip(p.thumb, p.name, 18, {}, later(this, [p](ReminderFormDialog *d) { d->addQuickPet(p); }));
            chip->setObjectName(QStringLiteral("reminder-quick-") + QString::number(p.id));
            qs << chip;
        }
        parts << column({kit::text(QStringLiteral("最近记过"), 11, 400, AT::textDim), wrap(qs, 6)}, 6);
    }
    return column(parts, 10);
}

QWidget *ReminderFormDialog::timeSection()
{
    QPointer<ReminderFormDialog> self(this);
    auto *date = new LabeledDate(
        QStringLiteral("事件日期"), m_date,
        [self](qint64 v) {
            if (self)
                QMetaObject::invokeMethod(
                    self.data(), [self, v] { if (self) self->setDate(v); }, Qt::QueuedConnection);
        },
        QStringLiteral("选择日期"));
    date->setObjectName(QStringLiteral("reminder-date"));
    QList<std::pair<QString, QString>> options;
    for (const QString &m : modeChoices())
        options << std::pair{m, reminders::remindModeLabel(m)};
    auto *modes = new Segmented(options, m_mode, [self](const QString &m) {
        if (self)
            QMetaObject::invokeMethod(
                self.data(), [self, m] { if (self) self->setMode(m); }, Qt::QueuedConnection);
    });
    modes->setObjectName(QStringLiteral("reminder-modes"));
    auto *hint = kit::text(remindHint(), 12, 400, AT::textDim);
    hint->setObjectName(QStringLiteral("reminder-hint"));
    return column({date, fieldLabel(QStringLiteral("提醒时点")), modes, hint}, 8);
}

QWidget *ReminderFormDialog::ownerSection()
{
    QPointer<ReminderFormDialog> self(this);
    QList<std::pair<QString, QString>> options(kPriorities.begin(), kPriorities.end());
    auto *prio = new Segmented(options, m_priority, [self](const QString &p) {
        if (self)
            QMetaObject::invokeMethod(
                self.data(), [self, p] { if (self) self->setPriority(p); }, Qt::QueuedConnection);
    });
    // The select works with labels, not ids. Its options come from assigneeOptions() and its
    // answer goes to chooseAssignee(), which finds the member again by the same memberLabel()
    // call, so both sides must keep using that function.
    auto *select = new LabeledSelect(QStringLiteral("负责人"), assigneeValue(), assigneeOptions(), assigneePlaceholder(),
                                     [self](const QString &label) {
                                         if (self)
                                             QMetaObject::invokeMethod(
                                                 self.data(), [self, label] { if (self) self->chooseAssignee(label); },
                                                 Qt::QueuedConnection);
                                     });
    select->setObjectName(QStringLiteral("reminder-owner"));
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(16);
    h->addWidget(column({fieldLabel(QStringLiteral("优先级")), prio}, 0), 1);
    h->addWidget(select, 1);
    return row;
}

QStringList ReminderFormDialog::modeChoices() const
{
    QStringList out = reminders::kRemindModes;
    if (m_mode == u"custom")
        out << QStringLiteral("custom");
    return out;
}

QString ReminderFormDialog::remindHint() const
{
    if (m_mode == u"off")
        return QStringLiteral("不推送提醒,只在待办列表里出现");
    // draft() takes the stored notify_time from the same field, with 0 for a new reminder. The
    // time announced here and the one that is saved thus start from the same date, mode and stored
    // value.
    const qint64 stored = m_reminder ? mapInt(*m_reminder, QStringLiteral("notify_time")) : 0;
    return QStringLiteral("将于 ") + reminders::fmtDateTime(reminders::remindMs(m_date, m_mode, stored)) +
           QStringLiteral(" 推送");
}

QList<RecentPet> ReminderFormDialog::quickPets() const
{
    // Chosen ids go into a set first, so the pass over the recent pets needs one lookup per pet.
    // With 10 recent pets of which 1 is chosen, 9 qualify and the first 8 are returned.
    QSet<qint64> chosen;
    for (const QJsonObject &c : m_cats)
        chosen.insert(mapInt(c, QStringLiteral("id")));
    QList<RecentPet> out;
    for (const RecentPet &p : m_recent)
        if (!chosen.contains(p.id) && out.size() < 8)
            out << p;
    return out;
}

QStringList ReminderFormDialog::assigneeOptions() const
{
    QStringList out{QStringLiteral("不指派")};
    for (const QJsonObject &m : m_members)
        if (const auto label = reminders::memberLabel(m_members, reminders::adminIdOf(m)))
            out << *label;
    return out;
}

// The list is empty before the members arrive and stays so after a failed load; both cases show
// the text for no members.
QString ReminderFormDialog::assigneePlaceholder() const
{
    return m_members.isEmpty() ? QStringLiteral("暂无成员") : QStringLiteral("不指派");
}

std::optional<QString> ReminderFormDialog::assigneeValue() const
{
    return reminders::memberLabel(m_members, m_assignee);
}

// The chosen type decides the icon, even when its icon is empty. The reminder's own icon is used
// when no loaded type matches, for example after the types failed to load.
QString ReminderFormDialog::iconOfEvent() const
{
    for (const QJsonObject &t : m_types)
        if (mapInt(t, QStringLiteral("id")) == m_typeId)
            return mapStr(t, QStringLiteral("icon"));
    return m_reminder ? mapStr(*m_reminder, QStringLiteral("icon")) : QString();
}

// A snapshot of the current fields and text controllers. It checks nothing itself; submit() leaves
// that to reminderBody().
reminders::ReminderDraft ReminderFormDialog::draft() const
{
    reminders::ReminderDraft d;
    d.name = m_name->text();
    d.desc = m_desc->text();
    d.icon = iconOfEvent();
    d.date = m_date;
    d.mode = m_mode;
    d.storedNotify = m_reminder ? mapInt(*m_reminder, QStringLiteral("notify_time")) : 0;
    for (const QJsonObject &c : m_cats)
        d.catIds << mapInt(c, QStringLiteral("id"));
    d.eventId = m_typeId;
    d.priority = m_priority;
    d.assigneeId = m_assignee;
    return d;
}

// Changes the type and replaces the name only if the user has not written one of their own,
// meaning that it is blank or equals the name of a known type. With types 疫苗 and 驱虫, a name of 疫苗
// becomes 驱虫 when the second is tapped, while 给阿花打第二针 is kept. The loop runs to the end because it
// looks for two things: the new type's name and a match with the present text.
void ReminderFormDialog::chooseType(qint64 id)
{
    QString typeName;
    bool nameIsAType = m_name->text().trimmed().isEmpty();
    for (const QJsonObject &t : m_types) {
        if (mapInt(t, QStringLiteral("id")) == id)
            typeName = mapStr(t, QStringLiteral("name"));
        if (mapStr(t, QStringLiteral("name")) == m_name->text().trimmed())
            nameIsAType = true;
    }
    m_typeId = id;
    if (nameIsAType)
        m_name->setText(typeName);
    rebuild();
}

void ReminderFormDialog::setMode(const QString &mode)
{
    m_mode = mode;
    rebuild();
}

void ReminderFormDialog::setPriority(const QString &priority)
{
    m_priority = priority;
    rebuild();
}

void ReminderFormDialog::setDate(qint64 dayValue)
{
    m_date = dayValue;
    rebuild();
}

void ReminderFormDialog::chooseAssignee(const QString &label)
{
    // 0 stands for nobody. A label that matches no member leaves the earlier choice as it was.
    if (label == u"不指派") {
        m_assignee = 0;
    } else {
        for (const QJsonObject &m : m_members)
            if (reminders::memberLabel(m_members, reminders::adminIdOf(m)) == label) {
                m_assignee = reminders::adminIdOf(m);
                break;
            }
    }
    rebuild();
}

void ReminderFormDialog::addQuickPet(const RecentPet &pet)
{
    m_cats << pet.toCat();
    rebuild();
}

void ReminderFormDialog::removeCat(qint64 id)
{
    // Removes each entry with this id, so a pet that is in the list twice goes in one tap.
    m_cats.erase(std::remove_if(m_cats.begin(), m_cats.end(),
                                [id](const QJsonObject &c) { return mapInt(c, QStringLiteral("id")) == id; }),
                 m_cats.end());
    rebuild();
}

QCoro::Task<> ReminderFormDialog::pickPets()
{
    QPointer<ReminderFormDialog> self(this);
    const auto &pick = CareServices::instance().pickCats;
    // The picker is a hook that may be unset; the tap then does nothing.
    if (!pick)
        co_return;
    auto picking = pick(this, QStringLiteral("关联宠物(可选)"), m_cats);
    const std::optional<QList<QJsonObject>> chosen = co_await std::move(picking);
    // No value means the picker gave no choice and the pets stay as they are. An empty list is a
    // real answer and clears them.
    if (!self || !chosen)
        co_return;
    self->m_cats = *chosen;
    self->rebuild();
}

// Fields are used directly up to the first wait and through the guarded pointer after it, because
// the dialog can be closed while the request is running.
QCoro::Task<> ReminderFormDialog::submit()
{
    QPointer<ReminderFormDialog> self(this);
    const std::optional<QJsonObject> body = reminders::reminderBody(draft());
    // A draft that gives no body stops here, before the form is marked busy, so the user can fill
    // in the name and press the button again.
    if (!body) {
        m_shell->setError(QStringLiteral("请填写待办名称"));
        co_return;
    }
    m_busy = true;
    m_shell->setError(QString());
    m_shell->setBusy(true);
    // An edit knows its id beforehand. For a new reminder it stays 0 until the server's answer
    // supplies it, and if the answer has none the change is announced with an empty id.
    qint64 id = m_reminder ? mapInt(*m_reminder, QStringLiteral("id")) : 0;
    try {
        if (m_reminder) {
            const QString path = QStringLiteral("/api/admin/common/event/reminds/detail/") +
                                 net::pathSegment(QString::number(id));
            auto sending = Backend::put(path, *body);
            co_await std::move(sending);
        } else {
            auto sending = Backend::post(QStringLiteral("/api/admin/common/event/add"), *body);
            const QJsonObject answer = co_await std::move(sending);
            // An answer of {"data": {"id": 7}} gives 7. A missing or non-object data reads as an
            // empty object, so nothing throws here.
            id = mapInt(answer.value(QStringLiteral("data")).toObject(), QStringLiteral("id"));
        }
    } catch (...) {
        const QString text = Backend::humanError(std::current_exception());
        if (self) {
            // Unlocks the button and keeps the form open with what was entered, so the save can be
            // tried again.
            self->m_busy = false;
            self->m_shell->setBusy(false);
            self->m_shell->setError(QStringLiteral("保存失败:") + text);
        }
        co_return;
    }
    // Every view of the open to-dos follows (the home's to-do cards hold their own copy).
    RecordChanges::instance().tell(RecordChanges::reminder, id > 0 ? QString::number(id) : QString());
    // The announcement above does not depend on the dialog, since the reminder is saved even if
    // the form was closed meanwhile. Popping with true is what makes show() answer true.
    if (self && self->m_route)
        self->m_route->pop(true);
}
