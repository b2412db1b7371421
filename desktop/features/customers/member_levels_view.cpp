/*
 * Lists the membership levels and creates, edits and deletes them through the backend. The
 * constructor's AsyncBox loads the records and has list() turn them into rows; the head's button
 * and the icons in a row start add(), edit() and remove() through queued calls. add() and edit()
 * share the form from fields() and a submit step that refuses bad input by throwing and warns
 * about a repeated name. After a successful change the coroutine first announces it through
 * RecordChanges and then, if the view still exists, calls refresh() to load the list again.
 */
#include "desktop/features/customers/member_levels_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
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
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/errors.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/customers/member_levels.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace customers;

MemberLevelsView::MemberLevelsView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("memberLevelsView"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    QPointer<MemberLevelsView> self(this);
    auto *head = new QWidget;
    auto *h = new QHBoxLayout(head);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(sectionLabel(QStringLiteral("会员等级配置")), 1);
    QWidget *addW = addButton(QStringLiteral("新建等级"), [self] {
        // Queued, so add() starts from the event loop once the click has been handled. The view
        // can go away between the click and the delivery, hence the second test of self inside.
        if (self)
            QMetaObject::invokeMethod(
                self.data(), [self] { if (self) async::detach(self->add()); }, Qt::QueuedConnection);
    });
    addW->setObjectName(QStringLiteral("levels-add"));
    h->addWidget(addW);
    v->addWidget(head);
    v->addSpacing(16);
    // The head and the hint stay outside the box, so a reload leaves the add button in place, also
    // while the list is loading or empty.
    auto *box = new AsyncBox<QList<QJsonObject>>(
        {.loader = [] { return Backend::list(QStringLiteral("/api/admin/membership/levels")); },
         .builder = [self](QWidget *, const QList<QJsonObject> &levels) -> QWidget * {
             return self ? self->list(levels) : new QWidget;
         },
         .skeletonHeight = 160,
         .refreshKey = 0},
        this);
    // Stored as the base type, but listed() casts it back to this exact AsyncBox type. Change the
    // two together.
    m_box = box;
    v->addWidget(box);
    v->addWidget(hintFooter(QStringLiteral("会员等级:门槛累计消费 + 几折(9.5 = 九五折,不打折留空)+ 权益")));
    v->addStretch(1);
}

// The key starts at 0 in the box and in m_refresh and only grows here, so the box is given a value
// it has not had before.
void MemberLevelsView::refresh()
{
    ++m_refresh;
    m_box->setRefreshKey(m_refresh);
}

// One form for both cases: std::nullopt gives the blank form of a new level, a record gives a
// filled one. The field names are the keys under which the submit step finds the entered values.
QList<FieldSpec> MemberLevelsView::fields(const std::optional<QJsonObject> &level)
{
    // An empty object takes the place of a missing level, so the reads below return their
    // fallbacks, such as "0" for the threshold.
    const QJsonObject l = level.value_or(QJsonObject());
    FieldSpec name{QStringLiteral("name"), QStringLiteral("等级名称"), FieldKind::text, mapStr(l, QStringLiteral("name"))};
    name.hint = QStringLiteral("如:金卡会员");
    FieldSpec minSpent{QStringLiteral("min_spent"), QStringLiteral("门槛累计消费"), FieldKind::number,
                       mapStr(l, QStringLiteral("min_spent"), QStringLiteral("0"))};
    // The form works in 折 and the record in discount_rate; discountZheOf() converts for display. A
    // new level skips the conversion and starts blank, which the hint explains as no discount.
    FieldSpec discount{QStringLiteral("discount"), QStringLiteral("几折"), FieldKind::number,
                       level ? discountZheOf(l.value(QStringLiteral("discount_rate"))) : QString()};
    discount.hint = QStringLiteral("比如 9.5 就是九五折;不打折留空");
    FieldSpec benefits{QStringLiteral("benefits"), QStringLiteral("权益说明"), FieldKind::multiline,
                       mapStr(l, QStringLiteral("benefits"))};
    return {name, minSpent, discount, benefits};
}

QWidget *MemberLevelsView::list(const QList<QJsonObject> &levels)
{
    if (levels.isEmpty()) {
        auto *empty = emptyBento(QStringLiteral("还没有会员等级 · 点「新建等级」创建一档"));
        empty->setObjectName(QStringLiteral("levels-empty"));
        return empty;
    }
    QPointer<MemberLevelsView> self(this);
    auto *rows = new QWidget;
    auto *v = new QVBoxLayout(rows);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    for (int i = 0; i < levels.size(); ++i) {
        // Copied, because the callbacks of the row need the record after this call has ended.
        const QJsonObject level = levels.at(i);
        // Makes one icon button. The editing flag decides at the press whether the record goes to
        // edit() or remove(), as it was when the row was built.
        const auto action = [self, level](char32_t cp, const QString &objectName, bool editing) {
            auto *tap = new Clickable(Glyphs::label(Glyphs::text(cp), 14, AT::textDim), [self, level, editing] {
                if (!self)
                    return;
                // A finished change rebuilds the rows and this button with them, so the coroutine
                // is started from the event loop and not from inside the button's own handler.
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, level, editing] {
                        if (self)
                            async::detach(editing ? self->edit(level) : self->remove(level));
                    },
                    Qt::QueuedConnection);
            });
            tap->setObjectName(objectName);
            return tap;
        };
        auto *trailing = new QWidget;
        auto *th = new QHBoxLayout(trailing);
        th->setContentsMargins(0, 0, 0, 0);
        th->setSpacing(16);
        th->addWidget(action(0xe3c9, QStringLiteral("level-edit"), true));    // edit
        th->addWidget(action(0xe872, QStringLiteral("level-delete"), false)); // delete
        ListRowSettings s;
        s.leading = Glyphs::label(Glyphs::text(char32_t(0xea23)), 16, AT::gold()); // workspace_premium
        s.title = mapStr(level, QStringLiteral("name"), QStringLiteral("等级"));
        // A threshold of "1000" reads "门槛 ¥1000 · " followed by the discount label; a missing one
        // reads ¥0.
        s.subtitle = QStringLiteral("门槛 ¥") + mapStr(level, QStringLiteral("min_spent"), QStringLiteral("0")) +
                     QStringLiteral(" · ") + discountLabelOf(level.value(QStringLiteral("discount_rate")));
        s.trailing = trailing;
        // With 3 levels, rows 0 and 1 get a divider; for row 2 the test is 3 < 3, so the last one
        // has none.
        s.divider = i + 1 < levels.size();
        auto *row = new ListRowW(s);
        row->setObjectName(QStringLiteral("level-row"));
        v->addWidget(row);
    }
    return new Bento(rows, 8);
}

namespace {

// A second level of a name already listed: the sheet says so once, a second press saves.
void warnOfSameName(const QList<QJsonObject> &levels, qint64 ownId, const QJsonObject &values, SecondPress &press,
                    const QString &submitLabel)
{
    // Both names are trimmed before they are compared, so " 金卡 " meets a listed "金卡". Letter case
    // still counts.
    const QString name = text::trim(values.value(QStringLiteral("name")).toString());
    // The level being edited is left out by ownId, or it would collide with its own name; add()
    // passes 0 because its level has no id yet. stops() comes last in the condition, so it is
    // asked only about a name that really is taken.
    for (const QJsonObject &l : levels)
        if (mapInt(l, QStringLiteral("id")) != ownId && text::trim(mapStr(l, QStringLiteral("name"))) == name &&
            press.stops(name))
            throw ValidationException(QStringLiteral("已经有叫「") + name + QStringLiteral("」的等级了;再点「") + submitLabel +
                                      QStringLiteral("」仍然保存"));
}

} // namespace

QList<QJsonObject> MemberLevelsView::listed() const
{
    // static_cast checks nothing at run time: this holds because the constructor puts exactly this
    // type into m_box.
    const auto *box = static_cast<AsyncBox<QList<QJsonObject>> *>(m_box);
    const QList<QJsonObject> *shown = box->value();
    // Before the first answer the result is an empty list, and the name check then finds nothing
    // to object to.
    return shown ? *shown : QList<QJsonObject>();
}

QCoro::Task<> MemberLevelsView::add()
{
    QPointer<MemberLevelsView> self(this);
    // Shared, so that copies of the submit step refer to the same object and a warning given on
    // the first press is still known on the second.
    auto press = std::make_shared<SecondPress>();
    // Carries the server's answer out of the submit step to the code after the sheet, which needs
    // the new id.
    auto created = std::make_shared<QJsonObject>();
    // The levels are a snapshot from the moment the sheet opens. Captures live in the lambda and
    // not in the coroutine frame, so submit must outlive a running call: created is written after
    // the wait.
    FormSubmit submit = [levels = listed(), press, created](QJsonObject values) -> QCoro::Task<> {
        const auto body = levelBody(values, std::nullopt);
        // levelBody() returns either the request body or the text of a refusal. The text is thrown
        // before anything is sent.
        if (const QString *refusal = std::get_if<QString>(&body))
            throw ValidationException(*refusal);
        // Comes after the refusal, so a form that cannot be sent anyway does not use up the
        // warning.
        warnOfSameName(levels, 0, values, *press, QStringLiteral("创建"));
        const QJsonObject sent = std::get<QJsonObject>(body);
        auto sending = Backend::post(QStringLiteral("/api/admin/membership/levels"), sent);
        *created = co_await std::move(sending);
    };
    auto showing = showFormSheet(this, fields(std::nullopt), submit, QStringLiteral("新建会员等级"),
                                 FormSheetOptions{.submitLabel = QStringLiteral("创建")});
    const bool saved = co_await std::move(showing);
    if (!saved)
        co_return;
    // An id of 7 is announced as "7", an id of 0 or less as an empty string, so the new level is
    // made known either way.
    const qint64 id = mapInt(*created, QStringLiteral("id"));
    // Announced without testing self: the level exists on the server even if this view was closed
    // meanwhile, and other listeners still need to hear of it.
    RecordChanges::instance().tell(RecordChanges::memberLevel, id > 0 ? QString::number(id) : QString());
    if (self)
        self->refresh();
}

QCoro::Task<> MemberLevelsView::edit(QJsonObject level)
{
    QPointer<MemberLevelsView> self(this);
    const QString path = QStringLiteral("/api/admin/membership/levels/") + net::pathSegment(mapInt(level, QStringLiteral("id")));
    auto press = std::make_shared<SecondPress>();
    FormSubmit submit = [level, path, levels = listed(), press](QJsonObject values) -> QCoro::Task<> {
        // The opened record goes in beside the entered values; add() passes std::nullopt in its
        // place.
        const auto body = levelBody(values, level);
        if (const QString *refusal = std::get_if<QString>(&body))
            throw ValidationException(*refusal);
        warnOfSameName(levels, mapInt(level, QStringLiteral("id")), values, *press, QStringLiteral("保存"));
        const QJsonObject sent = std::get<QJsonObject>(body);
        auto sending = Backend::put(path, sent);
        co_await std::move(sending);
    };
    auto showing = showFormSheet(this, fields(level), submit, QStringLiteral("编辑会员等级"));
    const bool saved = co_await std::move(showing);
    if (!saved)
        co_return;
    // Uses the id of the opened record, since the answer to the PUT is not read.
    RecordChanges::instance().tell(RecordChanges::memberLevel, QString::number(mapInt(level, QStringLiteral("id"))));
    if (self)
        self->refresh();
}

QCoro::Task<> MemberLevelsView::remove(QJsonObject level)
{
    QPointer<MemberLevelsView> self(this);
    auto asking = confirmDialog(this, QStringLiteral("删除等级「") + mapStr(level, QStringLiteral("name")) + QStringLiteral("」?"));
    const bool confirmed = co_await std::move(asking);
    // A closed view or a declined dialog ends here, before a request is made.
    if (!self || !confirmed)
        co_return;
    // The outcome is kept as a flag so that the announcement, the view test and the toast can
    // follow in that order outside the handler. The error itself is dropped; the toast has a fixed
    // text.
    bool ok = true;
    try {
        const QString path =
            QStringLiteral("/api/admin/membership/levels/") + net::pathSegment(mapInt(level, QStringLiteral("id")));
        auto sending = Backend::del(path);
        co_await std::move(sending);
    } catch (...) {
        ok = false;
    }
    // Sent as soon as the delete has succeeded and before the view is tested, so listeners
    // elsewhere learn of it in any case.
    if (ok)
        RecordChanges::instance().tellRemoved(RecordChanges::memberLevel, QString::number(mapInt(level, QStringLiteral("id"))));
    // A second test, because the view may have been closed during the request and both the toast
    // and refresh() need it.
    if (!self)
        co_return;
    if (!ok) {
        toast(self, QStringLiteral("删除失败"), ToastOptions{.error = true});
        co_return;
    }
    toast(self, QStringLiteral("已删除"));
    self->refresh();
}

// The parameters play no part; the view belongs to the given context as its child.
QWidget *memberLevelsView(QWidget *context, const ViewParams &)
{
    return new MemberLevelsView(context);
}
