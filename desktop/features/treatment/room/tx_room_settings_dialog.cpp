/*
 * Builds the dialog that adds, renames, reorders and deletes treatment rooms and edits two shop
 * settings: the tag group used for rooms and the newborn default. Room edits go through `run`,
 * which sends the change, puts the answered list into the desk and calls `touched`; settings go
 * through `saveSettings`. The desk's `changed` signal leads back to `rebuild`, which throws the
 * content away and lets `frame` make it anew from the desk's state. Only the line editors outlive
 * a rebuild, so `rebuild` has to detach them before it clears. The dialog or the desk can go while
 * a coroutine waits, so both are held as QPointers and tested again afterwards.
 */
#include "desktop/features/treatment/room/tx_room_settings_dialog.h"

#include "desktop/features/treatment/tx_dialog.h"
#include "desktop/features/treatment/tx_kit.h"
#include "desktop/features/treatment/tx_line_field.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"

#include <QBoxLayout>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Differs from the type cat rows are dragged with, so a cat dropped on this list is ignored.
const QString kRoomMime = QStringLiteral("application/x-mewstead-tx-room");

// The grip of a room row: dragging it carries the row's index.
class Grip : public QLabel {
public:
    // The index is the row's place when the row was built; it stays right because a changed order
    // rebuilds all rows and their grips.
    Grip(int index) : QLabel(QStringLiteral("⋮⋮")), m_index(index)
    {
        setCursor(Qt::OpenHandCursor);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, AT::textDim);
        setPalette(p);
        setObjectName(QStringLiteral("tx-rm-grip-") + QString::number(index));
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        if (e->button() != Qt::LeftButton)
            return;
        auto *drag = new QDrag(this);
        auto *mime = new QMimeData;
        // The index travels as decimal text, which `RoomList::dropEvent` parses back.
        mime->setData(kRoomMime, QByteArray::number(m_index));
        drag->setMimeData(mime);
        // Runs its own event loop and returns only when the drag is dropped or cancelled; the drop
        // handler has run by then.
        drag->exec(Qt::MoveAction);
    }

private:
    int m_index;
};

// The room list: takes drops of a grip and reports the old and the new index (counted
// before the row is taken out).
class RoomList : public QWidget {
public:
    // Gets `from` and `to`, where `to` ranges from 0 to the row count; the count itself means
    // after the last row. May be unset.
    std::function<void(int, int)> onMove;

    RoomList() { setAcceptDrops(true); }

protected:
    // A hairline above every row but the first (painted, so that the rows stay the layout's items).
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Starts at 1 because the first row has no line above it. The layout is tested since the
        // widget is created before its layout, and items without a widget are skipped.
        for (int i = 1; layout() && i < layout()->count(); ++i) {
            if (QWidget *w = layout()->itemAt(i)->widget())
                p.fillRect(QRectF(0, w->geometry().top(), width(), 1), AT::hairline);
        }
    }
    void dragEnterEvent(QDragEnterEvent *e) override
    {
        // Without acceptance here Qt would deliver no move or drop events for the drag.
        if (e->mimeData()->hasFormat(kRoomMime))
            e->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *e) override
    {
        if (e->mimeData()->hasFormat(kRoomMime))
            e->acceptProposedAction();
    }
    void dropEvent(QDropEvent *e) override
    {
        if (!e->mimeData()->hasFormat(kRoomMime))
            return;
        // `toInt` gives 0 for unreadable data too, so only the flag tells a real row 0 from a bad
        // payload.
        bool ok = false;
        const int from = e->mimeData()->data(kRoomMime).toInt(&ok);
        if (!ok)
            return;
        auto *l = layout();
        // The row goes before the first one whose middle lies below the pointer, or to the end if
        // there is none. With middles at 20, 60 and 100, a drop at 70 gives 2 and a drop at 150
        // gives 3.
        int to = l ? l->count() : 0;
        for (int i = 0; l && i < l->count(); ++i) {
            QWidget *w = l->itemAt(i)->widget();
            if (w && e->position().y() < w->geometry().center().y()) {
                to = i;
                break;
            }
        }
        e->acceptProposedAction();
        if (onMove)
            onMove(from, to);
    }
};

} // namespace

// Leaves the dialog empty: the caller runs the first `rebuild`. The new-name field starts without
// a parent and enters the layout only while a room is being added. A null desk is accepted, and
// then nothing is connected or fetched.
TxRoomSettingsDialog::TxRoomSettingsDialog(TxDesk *desk, QWidget *parent) : QWidget(parent), m_desk(desk)
{
    m_newName = new TxLineField;
    m_newName->setObjectName(QStringLiteral("tx-rm-new"));
    m_newName->setPlaceholderText(QStringLiteral("房间名,比如「3 号房」"));
    QPointer<TxRoomSettingsDialog> self(this);
    connect(m_newName, &QLineEdit::returnPressed, this, [self] {
        if (self)
            async::detach(self->add());
    });
    if (desk)
        connect(desk, &TxDesk::changed, this, &TxRoomSettingsDialog::rebuild);
    async::detach(fetchTagGroups());
}

TxRoomSettingsDialog::~TxRoomSettingsDialog()
{
    // Editors out of the layout at the moment are ours to release.
    for (QLineEdit *e : m_names) {
        // Editors that sit in a row have a parent and are deleted with the widget tree; the
        // others, such as those of rooms no longer listed, have no other owner.
        if (e && !e->parent())
            delete e;
    }
    if (m_newName && !m_newName->parent())
        delete m_newName;
}

QCoro::Task<> TxRoomSettingsDialog::fetchTagGroups()
{
    QPointer<TxRoomSettingsDialog> self(this);
    QPointer<TxDesk> desk = m_desk;
    if (!desk)
        co_return;
    try {
        auto pending = desk->repo().tagGroups();
        const QStringList groups = co_await std::move(pending);
        // The dialog may have been closed during the wait, so no member may be touched before this
        // test.
        if (!self)
            co_return;
        m_tagGroups = groups;
        rebuild();
    } catch (...) {
        // Only the room group itself is offered.
    }
}

// The group in use comes first and appears once, even if the fetched groups repeat it: with A in
// use and B, A fetched, the result is A, B. Before the rooms are loaded a fixed default name
// stands in for the group in use.
QStringList TxRoomSettingsDialog::groupChips() const
{
    const QString group = (m_desk && m_desk->rooms()) ? m_desk->rooms()->settings.roomGroup : QStringLiteral("房间");
    QStringList out{group};
    for (const QString &g : m_tagGroups) {
        if (!out.contains(g))
            out.append(g);
    }
    return out;
}

void TxRoomSettingsDialog::startAdding()
{
    m_adding = true;
    rebuild();
    // Must follow `rebuild`, which is what puts the field into the layout; before that it has no
    // parent and is not on screen.
    m_newName->setFocus(Qt::OtherFocusReason);
}

void TxRoomSettingsDialog::setNewName(const QString &name)
{
    m_newName->setText(name);
}

// The shared path of every room change. Errors end here as a toast and are not passed on, so code
// after awaiting `run` also runs when the change failed. The desk is updated even if the dialog
// has closed meanwhile.
QCoro::Task<> TxRoomSettingsDialog::run(std::function<QCoro::Task<TreatmentRoomList>()> change)
{
    QPointer<TxRoomSettingsDialog> self(this);
    QPointer<TxDesk> desk = m_desk;
    if (!desk)
        co_return;
    bool failed = false;
    try {
        // `change` is a by-value parameter and so lives in this coroutine's frame. The lambdas
        // passed in are coroutines that read their captures through the closure, so it must
        // outlive the task it returned.
        auto pending = change();
        TreatmentRoomList rooms = co_await std::move(pending);
        if (desk)
            desk->setRooms(std::move(rooms));
    } catch (...) {
        // C++ forbids `co_await` inside a catch handler, so the handler only notes the failure and
        // the reload happens below it.
        failed = true;
        if (self)
            toast(self, txError(std::current_exception()), ToastOptions{.error = true});
    }
    // A failure shows the server's state again.
    if (failed && desk) {
        auto reloading = desk->loadRooms();
        co_await std::move(reloading);
    }
    if (desk)
        desk->touched();
}

QCoro::Task<> TxRoomSettingsDialog::add()
{
    const QString name = m_newName->text().trimmed();
    // Confirming an empty or blank name is the way to close the field without creating a room.
    if (name.isEmpty()) {
        m_adding = false;
        rebuild();
        co_return;
    }
    // Cleared before sending, so a second Enter during the wait finds an empty name and cannot
    // create the room twice.
    m_newName->clear();
    QPointer<TxRoomSettingsDialog> self(this);
    QPointer<TxDesk> desk = m_desk;
    auto running = run([desk, name]() -> QCoro::Task<TreatmentRoomList> { return desk->repo().createRoom(name); });
    co_await std::move(running);
    if (!self)
        co_return;
    m_adding = false;
    rebuild();
}

// Called on Enter and on leaving the field. Compares the trimmed text with the desk's current name
// and sends only a real, new name.
QCoro::Task<> TxRoomSettingsDialog::rename(qint64 tagId)
{
    QLineEdit *editor = m_names.value(tagId);
    if (!editor || !m_desk || !m_desk->rooms())
        co_return;
    QString current;
    for (const TreatmentRoom &r : m_desk->rooms()->rooms) {
        if (r.tagId == tagId)
            current = r.name;
    }
    const QString name = editor->text().trimmed();
    // An empty name is never sent. Restoring the text also removes spaces typed around an
    // unchanged name.
    if (name.isEmpty() || name == current) {
        editor->setText(current);
        co_return;
    }
    // Enter and then leaving the field before the answer is back: the name is already on its way.
    if (m_renaming.value(tagId) == name)
        co_return;
    // Holds the last name sent for each room until its answer. A room without an entry yields an
    // empty string, which cannot equal `name`, as that is not empty here.
    m_renaming.insert(tagId, name);
    QPointer<TxRoomSettingsDialog> self(this);
    QPointer<TxDesk> desk = m_desk;
    auto running = run([self, desk, tagId, name]() -> QCoro::Task<TreatmentRoomList> {
        try {
            auto renaming = desk->repo().renameRoom(tagId, name);
            co_return co_await std::move(renaming);
        } catch (...) {
            // Refused, the name is no longer on its way: leaving the field again tries again.
            if (self && self->m_renaming.value(tagId) == name)
                self->m_renaming.remove(tagId);
            // Rethrown so that `run` shows the error and reloads the rooms.
            throw;
        }
    });
    co_await std::move(running);
    // The comparison protects a later rename: if "C" was sent while "B" was still waiting, the
    // answer to "B" must leave the entry for "C" in place.
    if (self && self->m_renaming.value(tagId) == name)
        self->m_renaming.remove(tagId);
}

// Moves a room and shows the new order at once, before the server has answered; if the server
// refuses, the reload in `run` brings its order back.
QCoro::Task<> TxRoomSettingsDialog::reorder(int from, int to)
{
    if (!m_desk || !m_desk->rooms())
        co_return;
    QList<TreatmentRoom> rooms = m_desk->rooms()->rooms;
    // `to` may equal the size, meaning the end, while `from` must name an existing row.
    if (from < 0 || from >= rooms.size() || to < 0 || to > rooms.size())
        co_return;
    const TreatmentRoom moved = rooms.takeAt(from);
    // `to` was counted with the row still in place, so taking out an earlier row shifts the target
    // down by one. In A, B, C, moving 0 to 2 takes A out and inserts it at 1, giving B, A, C;
    // moving 2 to 0 needs no shift and gives C, A, B.
    rooms.insert(from < to ? to - 1 : to, moved);
    TreatmentRoomList next = *m_desk->rooms();
    next.rooms = rooms;
    m_desk->setRoomsQuietly(next);
    rebuild();
    // The server gets the ids of all rooms in their new order, not just the one that moved.
    QList<qint64> ids;
    for (const TreatmentRoom &r : rooms)
        ids.append(r.tagId);
    QPointer<TxDesk> desk = m_desk;
    auto running = run([desk, ids]() -> QCoro::Task<TreatmentRoomList> { return desk->repo().reorderRooms(ids); });
    co_await std::move(running);
}

// Asks first, saying how many cats would go back to no room, and deletes only after a yes. An id
// that is no longer in the list does nothing.
QCoro::Task<> TxRoomSettingsDialog::remove(qint64 tagId)
{
    if (!m_desk || !m_desk->rooms())
        co_return;
    std::optional<TreatmentRoom> room;
    for (const TreatmentRoom &r : m_desk->rooms()->rooms) {
        if (r.tagId == tagId)
            room = r;
    }
    if (!room)
        co_return;
    QPointer<TxRoomSettingsDialog> self(this);
    const QString message = room->count < 1 ? QStringLiteral("这间房是空的。")
                                            : QString(QStringLiteral("里面的 ") + QString::number(room->count) +
                                                      QStringLiteral(" 只回到未分房,猫不会删。"));
    auto asking = confirmDialog(this, QString(QStringLiteral("删掉「") + room->name + QStringLiteral("」?")),
                                ConfirmOptions{.message = message});
    const bool sure = co_await std::move(asking);
    // The question can stay open for long, so the dialog may be gone by the time it is answered.
    if (!self || !sure)
        co_return;
    QPointer<TxDesk> desk = m_desk;
    auto running = run([desk, tagId]() -> QCoro::Task<TreatmentRoomList> { return desk->repo().deleteRoom(tagId); });
    co_await std::move(running);
}

// Shows the new settings at once, then replaces them with what the server saved, or puts the old
// ones back if saving fails.
QCoro::Task<> TxRoomSettingsDialog::saveSettings(TreatmentSettings next)
{
    QPointer<TxRoomSettingsDialog> self(this);
    QPointer<TxDesk> desk = m_desk;
    // Without the shop's real settings nothing is sent (see the header).
    if (!desk || !desk->rooms())
        co_return;
    // Taken before the desk is overwritten, since the failure branch needs it to restore the old
    // settings.
    const TreatmentSettings before = desk->rooms()->settings;
    desk->setSettings(next);
    try {
        auto saving = desk->repo().updateSettings(next);
        const TreatmentSettings saved = co_await std::move(saving);
        if (!desk)
            co_return;
        desk->setSettings(saved);
        desk->touched();
    } catch (...) {
        if (desk)
            desk->setSettings(before);
        if (self)
            toast(self, txError(std::current_exception()), ToastOptions{.error = true});
    }
}

QWidget *TxRoomSettingsDialog::roomRow(const TreatmentRoom &room, int index)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("tx-rm-") + QString::number(room.tagId));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 6, 0, 6);
    h->setSpacing(8);
    h->addWidget(new Grip(index));
    QLineEdit *editor = m_names.value(room.tagId);
    // An editor is made once per room and reused by later rebuilds. `room.name` is written only
    // here, so a rebuild in the middle of typing does not overwrite the text.
    if (!editor) {
        editor = new TxLineField(room.name);
        editor->setObjectName(QStringLiteral("tx-rm-name-") + QString::number(room.tagId));
        QPointer<TxRoomSettingsDialog> self(this);
        const qint64 id = room.tagId;
        // Enter, and leaving the field, each rename (not `editingFinished`, which stays silent
        // on leaving an unchanged field: after a failed rename, leaving it again must try again).
        // Enter then leaving sends once: the second look finds the name unchanged or on its way.
        connect(editor, &QLineEdit::returnPressed, this, [self, id] {
            if (self)
                async::detach(self->rename(id));
        });
        // The filter sees the focus leave, and the property tells it which room the editor belongs
        // to.
        editor->installEventFilter(this);
        editor->setProperty("txRoomId", id);
        m_names.insert(room.tagId, editor);
    }
    h->addWidget(editor, 1);
    QLabel *count = txMono(QString::number(room.count) + QStringLiteral(" 只"), 11, AT::textDim);
    // A fixed width keeps the name fields and delete buttons aligned across rows, whatever the
    // number of digits.
    count->setFixedWidth(44);
    h->addWidget(count);
    QPointer<TxRoomSettingsDialog> self(this);
    QWidget *del = txBtn(QStringLiteral("×"), TxBtnKind::ghost, [self, id = room.tagId] {
        if (self)
            async::detach(self->remove(id));
    }, {}, 24);
    del->setObjectName(QStringLiteral("tx-rm-delete-") + QString::number(room.tagId));
    del->setAccessibleName(QStringLiteral("删除 ") + room.name);
    h->addWidget(del);
    return row;
}

// Shows the room list if it is loaded, an error with a retry if loading failed, and neither while
// there is no answer yet. The rest of the dialog is drawn in all three cases.
QWidget *TxRoomSettingsDialog::frame()
{
    auto *body = new QWidget;
    auto *l = new QVBoxLayout(body);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    QPointer<TxRoomSettingsDialog> self(this);
    QPointer<TxDesk> desk = m_desk;
    const bool known = m_desk && m_desk->rooms();
    if (known) {
        auto *list = new RoomList;
        list->setObjectName(QStringLiteral("tx-rm-list"));
        list->onMove = [self](int from, int to) {
            if (self)
                async::detach(self->reorder(from, to));
        };
        auto *lv = new QVBoxLayout(list);
        lv->setContentsMargins(0, 0, 0, 0);
        lv->setSpacing(0);
        const QList<TreatmentRoom> &rooms = m_desk->rooms()->rooms;
        for (int i = 0; i < rooms.size(); ++i)
            lv->addWidget(roomRow(rooms[i], i));
        l->addWidget(list);
    } else if (m_desk && m_desk->roomsError()) {
        QWidget *failed = txError(m_desk->roomsError(), [desk] {
            if (desk)
                async::detach(desk->loadRooms());
        });
        failed->setObjectName(QStringLiteral("tx-rm-failed"));
        l->addWidget(failed);
    }
    // Otherwise the field stays without a parent, keeping its text, after `rebuild` has detached
    // it.
    if (m_adding)
        l->addWidget(m_newName);
    // One button with two roles: it opens the name field first and submits it while it is open.
    // The role is read at the click.
    QWidget *link = txBtn(m_adding ? QStringLiteral("加上") : QStringLiteral("+ 添加房间"), TxBtnKind::ghost, [self] {
        if (!self)
            return;
        if (self->m_adding)
            async::detach(self->add());
        else
            self->startAdding();
    });
    link->setObjectName(QStringLiteral("tx-rm-add"));
    l->addWidget(link, 0, Qt::AlignLeft);

    // Defaults serve only for display when the rooms are not loaded. The chips and the toggle then
    // get empty handlers, so a default can never be saved over the shop's settings.
    const TreatmentSettings settings = known ? m_desk->rooms()->settings : TreatmentSettings{};
    QList<QWidget *> chips;
    for (const QString &g : groupChips()) {
        TxTap tap;
        if (known) {
            tap = [self, g, settings] {
                if (!self)
                    return;
                // Each control changes one field in a copy of the settings, because
                // `updateSettings` is sent the whole set.
                TreatmentSettings next = settings;
                next.roomGroup = g;
                async::detach(self->saveSettings(next));
            };
        }
        QWidget *chip = txChip(g, g == settings.roomGroup, tap);
        chip->setObjectName(QStringLiteral("tx-rm-group-") + g);
        chips.append(chip);
    }
    l->addWidget(txFieldRow(QStringLiteral("用哪组标签"), kit::flowRow(chips, 6, 6), nullptr, 110, false, true));
    std::function<void(bool)> onToggle;
    if (known) {
        onToggle = [self, settings](bool on) {
            if (!self)
                return;
            TreatmentSettings next = settings;
            next.newbornFollowMother = on;
            async::detach(self->saveSettings(next));
        };
    }
    QWidget *toggle = txToggle(settings.newbornFollowMother, onToggle, QStringLiteral("新生崽默认跟母亲同房"));
    toggle->setObjectName(QStringLiteral("tx-rm-newborn"));
    l->addWidget(txFieldRow(QStringLiteral("新生崽"),
                            txRow({txLab(QStringLiteral("建档时默认跟母亲同房")), toggle}), nullptr, 110, true));
    QLabel *gone = txLab(QStringLiteral("离世、档案已交给家长、转给别的宠舍的，自动不在房间里列"), AT::textDim);
    gone->setWordWrap(true);
    l->addWidget(txFieldRow(QStringLiteral("离开的猫"), gone, nullptr, 110, true));
    l->addStretch(1);

    auto *actions = new QWidget;
    auto *a = new QHBoxLayout(actions);
    a->setContentsMargins(0, 0, 0, 0);
    a->addWidget(txLab(QStringLiteral("删除房间不会删猫，里面的猫回到未分房"), AT::textDim, 11), 1);
    QWidget *done = txBtn(QStringLiteral("完成"), TxBtnKind::primary, [self] {
        if (!self)
            return;
        if (DialogRoute *route = DialogRoute::of(self))
            route->maybePop();
    });
    done->setObjectName(QStringLiteral("tx-rm-done"));
    a->addWidget(done);
    return new TxDialog(QStringLiteral("房间设置"), QStringLiteral("房间就是标签组里的标签，一只猫只在一个房间"), body,
                        actions, 520, 640, this);
}

// Only observes: the event goes on to the base class, so the editor still handles its own loss of
// focus.
bool TxRoomSettingsDialog::eventFilter(QObject *watched, QEvent *e)
{
    // A name field left for elsewhere renames; one that a rebuild moves keeps its text.
    // A menu of the field itself (its context menu) is not leaving it.
    if (e->type() == QEvent::FocusOut && !m_rebuilding &&
        static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason) {
        const QVariant id = watched->property("txRoomId");
        // Reacts only if the widget is still the editor registered for that room.
        if (id.isValid() && m_names.value(id.toLongLong()) == watched)
            async::detach(rename(id.toLongLong()));
    }
    return QWidget::eventFilter(watched, e);
}

// Detaches the editors, clears the old content, builds the new one and gives the focus back, in
// that order. Clearing first would take the editors away with their rows.
void TxRoomSettingsDialog::rebuild()
{
    // Detaching a focused editor makes it lose the focus, which `eventFilter` would otherwise take
    // for leaving the field and answer with a rename.
    m_rebuilding = true;
    // The editors survive rebuilds: they keep what was typed.
    QWidget *focused = nullptr;
    for (QLineEdit *e : m_names) {
        // Has to be read before `setParent`, which takes the focus away.
        if (e->hasFocus())
            focused = e;
        e->setParent(nullptr);
    }
    if (m_newName->hasFocus())
        focused = m_newName;
    m_newName->setParent(nullptr);
    txClearContent(this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new TxDialogKeys(frame(), {}));
    // The editor of a room that has disappeared was not put into a row and has no parent, so it
    // gets no focus.
    if (focused && focused->parent())
        focused->setFocus(Qt::OtherFocusReason);
    m_rebuilding = false;
}

QCoro::Task<> showTxRoomSettingsDialog(QWidget *context, TxDesk *desk, std::function<void()> closed)
{
    txErrorText() = [](const std::exception_ptr &e) { return txError(e); };
    QPointer<TxDesk> target(desk);
    // The constructor builds no content, so the builder calls `rebuild` itself before handing the
    // dialog over.
    auto builder = [target](DialogRoute *) -> QWidget * {
        auto *d = new TxRoomSettingsDialog(target);
        d->rebuild();
        return d;
    };
    auto pending = showTxDialog(context, builder);
    co_await std::move(pending);
    // Reached only once the awaited dialog has finished, so the callback sees the desk as the
    // dialog left it.
    if (closed)
        closed();
}
