/*
 * Shows one bookkeeping record as a scrolling page and lets the user edit, copy or delete it. The
 * whole page is built from m_record; setRecord() swaps in a newly built page, and a save announced
 * through RecordChanges reaches it the same way. Editing and deleting are coroutines that can
 * resume after the panel has been destroyed, so they copy what they need before waiting or test a
 * QPointer afterwards. A finished deletion is first announced to the other views and then reported
 * to the owner through its callback.
 */
#include "desktop/features/finance/record_detail.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/backend/failure_text.h"
#include "desktop/app/hooks/finance_hooks.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/finance/bookkeeping_look.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/image_viewer.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/finance/bookkeeping.h"
#include "shared/domain/finance/composition.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A fact row: the label in a 72-px dim column, the value beside it.
QWidget *kv(const QString &label, const QString &value, bool mono = true, bool last = false)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 9, 0, 9);
    h->setSpacing(8);
    QLabel *l = kit::text(label, 12, 400, AT::textDim);
    l->setFixedWidth(72);
    h->addWidget(l, 0, Qt::AlignTop);
    // The proportional value (the note) wraps with lines 1.5 times its size apart.
    QLabel *v = mono ? kit::monoText(value, 12, AT::text)
                     : new FittedText(value, kit::uiFont(13, 400), AT::textBody, nullptr, 1.5, Qt::AlignLeft);
    // A QLabel guesses the format by default; plain text makes a note containing something like
    // <b> appear as it was typed.
    v->setTextFormat(Qt::PlainText);
    // The label is part of the name, so each fact on the page can be found separately.
    v->setObjectName(QStringLiteral("record-fact-") + label);
    h->addWidget(v, 1);
    // The last row goes without the rule, which would otherwise double the outline of the box
    // around the facts.
    if (last)
        return row;
    return kit::column({row, kit::pieces::hairlineRule()}, 0);
}

// A pill with a picture (or a small grey icon) and the label.
QWidget *assocChip(Glyph icon, const QString &label, const QString &thumb, std::function<void()> onTap)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(4, 3, 10, 3);
    h->setSpacing(6);
    // The icon is used in both cases: handed to the picture's settings when there is an address,
    // or shown alone when there is none.
    if (!thumb.isEmpty())
        h->addWidget(new NetImg(NetImg::Settings{.url = thumb, .width = 20, .height = 20, .radius = 10,
                                                 .icon = Glyphs::text(icon)}));
    else
        h->addWidget(Glyphs::label(icon, 13, AT::zinc500));
    // A long name ends in "…" at the pane's width instead of widening the pane.
    auto *text = new ElidedText(label, 12, 500, AT::textBody);
    text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    text->setObjectName(QStringLiteral("record-assoc-name"));
    h->addWidget(text, 1);
    auto *box = new kit::Box(row, kit::BoxLook{.fill = AT::whiteA05, .outline = AT::whiteA08, .radius = 14});
    box->setObjectName(QStringLiteral("record-assoc"));
    // Without a handler the plain box is returned, so a chip that opens nothing does not become a
    // Clickable.
    if (!onTap)
        return box;
    return new Clickable(box, std::move(onTap));
}

} // namespace

RecordDetailPanel::RecordDetailPanel(std::optional<QJsonObject> record, std::function<void()> onChanged, QWidget *parent)
    : QWidget(parent), m_record(std::move(record)), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("recordDetail"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_body = build();
    l->addWidget(m_body);
    connect(&RecordChanges::instance(), &RecordChanges::changed, this,
            [this](const QString &kind, const QString &id, const QJsonObject &saved) {
                // Takes only saves of the record on show, with ids compared as text, so 42 matches
                // "42". A notice that carries no record has nothing to display and is passed over,
                // as is any notice while the panel is empty.
                if (kind == RecordChanges::financeRecord && m_record && !saved.isEmpty() &&
                    id == QString::number(mapInt(*m_record, QStringLiteral("id"))))
                    setRecord(saved);
            });
}

void RecordDetailPanel::setRecord(const QJsonObject &record)
{
    // An identical record keeps the present page, and with it the scroll position, which a rebuild
    // would lose.
    if (m_record && *m_record == record)
        return;
    m_record = record;
    // The old page is remembered before build() so that m_body can point to the new one. It is
    // retired last, once the layout no longer holds it.
    QWidget *old = m_body;
    m_body = build();
    layout()->replaceWidget(old, m_body);
    kit::retire(old);
}

QWidget *RecordDetailPanel::build()
{
    // Without a record the page is just this message. It has no buttons, and edit() and remove()
    // make the same test for themselves.
    if (!m_record) {
        QLabel *gone = kit::text(QStringLiteral("记录已不在当前列表,请重新选择"), 13, 400, AT::textDim);
        gone->setAlignment(Qt::AlignCenter);
        gone->setObjectName(QStringLiteral("record-gone"));
        return gone;
    }
    const QJsonObject &r = *m_record;
    // Type 1 is income; any other value is shown as an expense, which sets both the tag and the
    // colour of the amount.
    const bool income = mapInt(r, QStringLiteral("type")) == 1;
    const QColor accent = income ? AT::emerald : AT::rose;
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(28, 24, 28, 32);
    v->setSpacing(18);

    auto *header = new QWidget;
    auto *hh = new QHBoxLayout(header);
    hh->setContentsMargins(0, 0, 0, 0);
    hh->setSpacing(12);
    hh->addWidget(finance::catIconBlock(finance::categoryLook(r), 40));
    // A long category name ends in "…" at the pane's width: a label as wide as its text widened
    // the scrolled page past the pane and cut everything on it at the pane's edge.
    auto *name = new ElidedText(mapStr(r, QStringLiteral("category_name"), QStringLiteral("记账")), 15, 600, AT::text);
    name->setObjectName(QStringLiteral("record-category"));
    // The stretch gives the name all the width left beside the icon, the room its "…" is measured
    // against.
    hh->addWidget(kit::column({name, tagW(income ? QStringLiteral("收入") : QStringLiteral("支出"), accent)}, 4), 1);
    v->addWidget(header);

    QLabel *amount = kit::monoText(finance::recordAmount(r), 28, accent, 600);
    amount->setObjectName(QStringLiteral("record-amount-line"));
    v->addWidget(amount);

    const QString note = finance::noteOf(r);
    auto *facts = kit::column({kv(QStringLiteral("记账日期"), finance::recordYmd(mapInt(r, QStringLiteral("record_date")))),
                               kv(QStringLiteral("登记时间"), mapDate(r, QStringLiteral("created_at"))),
                               kv(QStringLiteral("备注"), note.isEmpty() ? QStringLiteral("—") : note, false, true)},
                              0);
    v->addWidget(new kit::Box(facts, kit::BoxLook{.fill = AT::surface, .outline = AT::hairline, .radius = 14},
                              QMargins(16, 4, 16, 4)));

    const QList<QJsonObject> pets = finance::recordPets(r);
    const QList<QJsonObject> customers = json::mapElements(r.value(QStringLiteral("customers")));
    const QList<QJsonObject> plans = json::mapElements(r.value(QStringLiteral("breeding_plans")));
    // The heading appears only when at least one of the three lists has an entry, so it never
    // stands over an empty row.
    if (!pets.isEmpty() || !customers.isEmpty() || !plans.isEmpty()) {
        QList<QWidget *> chips;
        for (const QJsonObject &p : pets) {
            const QString petName = mapStr(p, QStringLiteral("name"));
            const qint64 petId = mapInt(p, QStringLiteral("id"));
            // A pet opens by its id; one with neither id nor name has nothing to open.
            std::function<void()> open;
            if (petId > 0 || !petName.isEmpty())
                open = [petId, petName] { goCatById(petId, petName); };
            chips << assocChip(Glyph::pets, petName.isEmpty() ? QStringLiteral("猫") : petName,
                               mapStr(p, QStringLiteral("thumb")), std::move(open));
        }
        // Customers and breeding plans are shown for information: the empty handler makes
        // assocChip() return a box that cannot be clicked.
        for (const QJsonObject &c : customers)
            chips << assocChip(Glyph::person, finance::customerLabel(c), QString(), {});
        for (const QJsonObject &p : plans)
            chips << assocChip(Glyph::sparkle, finance::planLabel(p), QString(), {});
        v->addWidget(kit::column({sectionLabel(QStringLiteral("关联")), kit::flowRow(chips, 8, 8)}, 8));
    }

    const QStringList images = finance::imageUrls(r.value(QStringLiteral("images")));
    if (!images.isEmpty()) {
        QList<QWidget *> thumbs;
        QPointer<RecordDetailPanel> self(this);
        for (int i = 0; i < images.size(); ++i) {
            auto *img = new NetImg(NetImg::Settings{.url = images.at(i), .width = 90, .height = 90, .radius = 10});
            // The handler keeps its own copy of the whole list and the index, so the viewer opens
            // on the tapped picture and also has the others. A QStringList shares its data, so a
            // copy for each thumbnail costs little.
            auto *tap = new Clickable(img, [self, images, i] {
                if (self)
                    async::detach(showImageViewer(self, images, i));
            });
            tap->setObjectName(QStringLiteral("record-voucher"));
            thumbs << tap;
        }
        v->addWidget(kit::column({sectionLabel(QStringLiteral("凭证图片")), kit::flowRow(thumbs, 8, 8)}, 8));
    }

    QPointer<RecordDetailPanel> self(this);
    const auto button = [](QWidget *look, const QString &objectName, std::function<void()> onTap) {
        auto *c = new Clickable(look, std::move(onTap));
        c->setObjectName(objectName);
        return static_cast<QWidget *>(c);
    };
    // Wraps an action so that it starts from the event loop, after the click has been handled. The
    // panel may be destroyed in between, so it is tested again inside the queued call.
    const auto run = [self](std::function<QCoro::Task<>(RecordDetailPanel *)> action) {
        return [self, action] {
            QMetaObject::invokeMethod(
                self.data(), [self, action] { if (self) async::detach(action(self.data())); }, Qt::QueuedConnection);
        };
    };
    // Edit and copy share edit(); the flag alone tells the dialog which of the two is wanted.
    v->addWidget(kit::flowRow({button(primaryButton(QStringLiteral("编辑")), QStringLiteral("record-edit"),
                                run([](RecordDetailPanel *p) { return p->edit(false); })),
                         button(ghostButton(QStringLiteral("复制一笔")), QStringLiteral("record-copy"),
                                run([](RecordDetailPanel *p) { return p->edit(true); })),
                         button(ghostButton(QStringLiteral("删除")), QStringLiteral("record-delete"),
                                run([](RecordDetailPanel *p) { return p->remove(); }))},
                        8));
    v->addStretch(1);
    QScrollArea *scroll = kit::scrollArea(QStringLiteral("recordDetailScroll"));
    scroll->setWidget(content);
    // Has to follow setWidget(), which turns autoFillBackground on for the widget it is given; set
    // earlier, this would be undone and the page would paint its own background over the one
    // behind it.
    content->setAutoFillBackground(false);
    return scroll;
}

QCoro::Task<> RecordDetailPanel::edit(bool copy)
{
    if (!m_record)
        co_return;
    // The callback runs on a save even when the panel was replaced meanwhile.
    const std::function<void()> onChanged = m_onChanged;
    auto showing = showRecordDialog(this, *m_record, copy);
    const bool saved = co_await std::move(showing);
    // A cancelled dialog changes nothing. After the wait only the local copy of the callback is
    // used and no member, so no test of the panel is needed here.
    if (saved && onChanged)
        onChanged();
}

QCoro::Task<> RecordDetailPanel::remove()
{
    if (!m_record)
        co_return;
    QPointer<RecordDetailPanel> self(this);
    // A copy, because setRecord() can change m_record while the dialog or the request is pending.
    // The record deleted and announced is then the one named in the question.
    const QJsonObject r = *m_record;
    auto asking = confirmDialog(this, QStringLiteral("删除这笔记账?"),
                                ConfirmOptions{.message = mapStr(r, QStringLiteral("category_name")) + QStringLiteral(" · ") +
                                                          finance::money(r.value(QStringLiteral("amount")))});
    const bool confirmed = co_await std::move(asking);
    // The panel may have been closed while the question was open; in that case nothing is sent,
    // even after a yes.
    if (!self || !confirmed)
        co_return;
    // The error is carried out of the catch block, so the panel is tested once for both outcomes
    // before either message is shown.
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("/api/admin/accounting/records/") +
                             net::pathSegment(json::textOrEmpty(r.value(QStringLiteral("id"))));
        auto sending = Backend::del(path);
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    // The request is a second suspension, so the earlier test no longer holds, and the toast and
    // m_onChanged both need a living panel.
    if (!self)
        co_return;
    // On failure neither the other views nor the owner are told, and the record stays on show, so
    // the deletion can be tried again.
    if (failure) {
        toast(self, QStringLiteral("删除失败:") + plainFailureText(failure), ToastOptions{.error = true});
        co_return;
    }
    toast(self, QStringLiteral("已删除"));
    // Copied before tell(), whose listeners run other views' code and could destroy this panel;
    // afterwards only locals are used.
    const std::function<void()> onChanged = self->m_onChanged;
    RecordChanges::instance().tell(RecordChanges::financeRecord, QString::number(mapInt(r, QStringLiteral("id"))));
    if (onChanged)
        onChanged();
}
