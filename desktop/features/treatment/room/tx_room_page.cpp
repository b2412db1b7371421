/*
 * Runs the room page of the treatment desk: room tiles on the left, the open room's cats in the
 * middle, and an inspector that is docked on a wide page and a drawer on a narrow one. Handlers
 * change the page's state (open room, cats, picks, selection, filter) and then call redraw(),
 * which rebuilds the three columns, or showSelection(), which updates the built rows in place.
 * Loading and moving cats are coroutines that check after waiting whether the page still exists,
 * and openRoom() drops answers a newer call has overtaken. While a row is dragged, redraws and
 * drops wait for dragEnded().
 */
#include "desktop/features/treatment/room/tx_room_page.h"

#include "desktop/app/workbench/record_changes.h"
#include "desktop/features/treatment/room/tx_owner_picker.h"
#include "desktop/features/treatment/room/tx_room_settings_dialog.h"
#include "desktop/features/treatment/tx_kit.h"
#include "desktop/features/treatment/tx_one_line.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/lists/entity_row.h"
#include "desktop/kit/lists/lazy_column.h"
#include "desktop/kit/lists/master_detail_types.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/motion_curves.h"
#include "shared/core/async/async.h"
#include "shared/core/text/text.h"
#include "shared/core/treatment_ticket/rx_format.h"
#include "shared/domain/treatment/treatment_dates.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QBoxLayout>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <memory>
#include <utility>

namespace {

// The density switch shows the list's density (one icon for each); its tooltip names the other one.
constexpr char32_t kCompactGlyph = 0xE8EE;  // view_headline: rows close together
constexpr char32_t kStandardGlyph = 0xE8F2; // view_stream: rows at their standard height

// Writes the ids as a compact JSON array, so 3 and 7 become [3,7]. This is the payload of a row
// drag and must stay readable by catIdsOf().
QString catIdsText(const QList<qint64> &ids)
{
    QJsonArray a;
    for (qint64 id : ids)
        a.append(id);
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// Reads back what catIdsText() wrote. A null mime object, another format or text that does not
// parse gives an empty list, which the drop tiles take to mean that the drag carries no cats.
QList<qint64> catIdsOf(const QMimeData *mime)
{
    QList<qint64> out;
    if (!mime || !mime->hasFormat(QString::fromLatin1(TxRoomPage::kCatIdsMime)))
        return out;
    const QJsonDocument doc = QJsonDocument::fromJson(mime->data(QString::fromLatin1(TxRoomPage::kCatIdsMime)));
    for (const QJsonValue &v : doc.array())
        out.append(v.toInteger());
    return out;
}

// A button of the bulk bar, on the dark toast pill in both themes: the light one carries
// dark text, the others white text with a faint white fill under the pointer.
QWidget *bulkButton(const QString &label, bool light, TxTap tap)
{
    QLabel *text = kit::text(label, 12.5, 500, light ? QColor(0x1C, 0x1C, 0x1E) : QColor(Qt::white));
    text->setAlignment(Qt::AlignCenter);
    auto *box = new kit::Box(text, kit::BoxLook{light ? QColor(0xF4, 0xF4, 0xF5) : QColor(), {}, 14, 1},
                             QMargins(14, 0, 14, 0));
    box->setFixedHeight(28);
    InteractiveSettings s;
    s.onTap = std::move(tap);
    s.pressScale = true;
    s.focusable = true;
    // Half of the fixed height of 28, so the ends of the button are full half circles.
    s.radius = 14;
    s.hoverFill = !light;
    s.hoverColor = QColor(255, 255, 255, 31);
    auto *w = new Interactive(box, s);
    w->setAccessibleName(label);
    return w;
}

// Makes the suffix of object names: tag 12 gives "12", hence "tx-room-12" and "tx-move-12", and
// the key without a tag gives "none".
QString keyName(const TxRoomKey &key)
{
    return key.tagId ? QString::number(*key.tagId) : QStringLiteral("none");
}

// Pins the heading of the group being scrolled through at the top of the list. A heading is an
// entry of the list's column, found by its place there (built or not).
class PinnedHeads : public QObject {
public:
    struct Head {
        // Index of the heading in the LazyColumn, counted over headings and rows together.
        int entry;
        QString title;
        int count;
    };
    // The heads must come in list order, since follow() takes the last one that has passed the
    // top. The scroll area owns this object, so each rebuilt list brings its own and the old one
    // goes with its list.
    PinnedHeads(QScrollArea *scroll, LazyColumn *column, QList<Head> heads)
        : QObject(scroll), m_scroll(scroll), m_column(column), m_heads(std::move(heads))
    {
        connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { follow(); });
        scroll->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize)
            follow();
        // The event is only watched, never consumed: the viewport still has to handle its own
        // resize.
        return false;
    }

private:
    void follow()
    {
        // Picks the last heading whose top has gone above the visible edge. With headings at 0 and
        // 700, a scroll value of 300 pins the first and 800 pins the second. The comparison is
        // strict, so at 0 nothing is pinned over the real heading standing there.
        const int top = m_scroll->verticalScrollBar()->value();
        const Head *current = nullptr;
        for (const Head &h : std::as_const(m_heads)) {
            if (m_column && m_column->entryRect(h.entry).y() < top)
                current = &h;
        }
        if (!current) {
            if (m_pin)
                m_pin->hide();
            return;
        }
        // The pinned copy is built again only when the title changes, not on each scroll step. The
        // count needs no check because the heads are fixed for the life of this object.
        if (!m_pin || m_pinned != current->title) {
            delete m_pin;
            m_pin = txGroupHead(current->title, current->count);
            m_pin->setObjectName(QStringLiteral("tx-group-pinned"));
            // The parent is the scroll area and not the scrolled column, so the heading stays
            // still while the rows move beneath it. Its geometry below is therefore taken from the
            // viewport's place inside the scroll area.
            m_pin->setParent(m_scroll);
            m_pinned = current->title;
        }
        const QRect view = m_scroll->viewport()->geometry();
        m_pin->setGeometry(view.left(), view.top(), view.width(), m_pin->sizeHint().height());
        m_pin->show();
        m_pin->raise();
    }

    QScrollArea *m_scroll;
    QPointer<LazyColumn> m_column;
    QList<Head> m_heads;
    // The scroll area owns the widget and may delete it before this object goes, hence the guarded
    // pointer.
    QPointer<QWidget> m_pin;
    QString m_pinned;
};

// Keeps a child centred over its host, its bottom 52 px above the host's.
class FloatOver : public QObject {
public:
    // Owned by the child it places, so replacing the floating widget also ends the filter on the
    // host. The child must already be parented to the host, as its geometry is set in the host's
    // coordinates.
    FloatOver(QWidget *host, QWidget *child) : QObject(child), m_host(host), m_child(child)
    {
        host->installEventFilter(this);
        place();
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_host && (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest))
            place();
        return false;
    }

private:
    void place()
    {
        const QSize size = m_child->sizeHint();
        // For a host of 600 by 500 and a child of 300 by 44, x is (600 - 300) / 2 = 150 and y is
        // 500 - 52 - 44 = 404.
        m_child->setGeometry((m_host->width() - size.width()) / 2, m_host->height() - 52 - size.height(),
                             size.width(), size.height());
        m_child->raise();
    }
    QWidget *m_host;
    QWidget *m_child;
};

// The order matters: setParent() comes first because it hides the widget and fixes the coordinates
// that FloatOver places it in, and show() comes last.
void floatOver(QWidget *host, QWidget *child)
{
    child->setParent(host);
    new FloatOver(host, child);
    child->show();
}

// A room tile that takes dragged cats.
class DropTile : public QWidget {
public:
    DropTile(TxRoomPage *page, TxRoomKey key, QWidget *tile) : m_page(page), m_key(key), m_tile(tile)
    {
        setAcceptDrops(true);
        auto *lay = new QVBoxLayout(this);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(tile);
    }

protected:
    void dragEnterEvent(QDragEnterEvent *e) override
    {
        // The payload is parsed here on entry; dragMoveEvent() then tests just the room, so the
        // JSON is not read again for each pointer move.
        if (!m_page || !m_page->acceptsDrop(m_key) || catIdsOf(e->mimeData()).isEmpty()) {
            e->ignore();
            return;
        }
        e->acceptProposedAction();
        m_page->setDropHover(m_key);
    }
    void dragMoveEvent(QDragMoveEvent *e) override
    {
        if (m_page && m_page->acceptsDrop(m_key))
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dragLeaveEvent(QDragLeaveEvent *) override
    {
        // Clears the mark only while it is still this tile's own, so a hover that has already gone
        // to another tile is left alone.
        if (m_page && m_page->dropHover() == m_key)
            m_page->setDropHover(std::nullopt);
    }
    void dropEvent(QDropEvent *e) override
    {
        // The ids are copied out now, because the event's mime data must not be used once the
        // handler has returned, and the move itself runs later.
        const QList<qint64> ids = catIdsOf(e->mimeData());
        if (!m_page || ids.isEmpty() || !m_page->acceptsDrop(m_key)) {
            e->ignore();
            return;
        }
        e->acceptProposedAction();
        QPointer<TxRoomPage> page = m_page;
        const TxRoomKey key = m_key;
        // Out of the drop handler: the drop rebuilds the column this tile sits in.
        QTimer::singleShot(0, page, [page, key, ids] {
            if (page)
                page->dropOn(key, ids);
        });
    }

public:
    const TxRoomKey &key() const { return m_key; }
    // Marks the tile in place: the widget that took a drag's enter must live until the drop,
    // for Qt hands the drop to it alone.
    void setHot(bool on)
    {
        // An unchanged mark returns early, since setDropHover() calls this on every tile whenever
        // the hover changes and most of them need no repaint.
        if (m_tile->property("dropHighlight").toBool() == on)
            return;
        m_tile->setProperty("dropHighlight", on);
        m_tile->update();
        for (QWidget *w : m_tile->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            w->update();
    }

private:
    // Guarded, because drag events can reach a tile while its page is being taken down.
    QPointer<TxRoomPage> m_page;
    TxRoomKey m_key;
    QWidget *m_tile;
};

// What assistive tools hear of a cat row: its pick box, "多选 " and the cat's name, ticked
// while the cat is picked (and selected while the row looks selected).
class CatRowAccessible : public QAccessibleWidget {
public:
    explicit CatRowAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::CheckBox) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        // Both states are read from dynamic properties that CatRow writes in startLook() and
        // setLook(). A row that changed its look without setting them would be announced wrongly.
        s.checked = widget()->property("picked").toBool();
        s.selectable = true;
        s.selected = widget()->property("looksSelected").toBool();
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }

    // Name of the property that marks a widget as a cat row for the factory below.
    static constexpr const char *kMark = "txCatRow";
};

// CatRow has no Q_OBJECT of its own, so Qt asks for it under its base class name, which other
// entity rows share. The mark property tells them apart, and a null answer leaves the object to
// the other factories.
QAccessibleInterface *catRowAccessible(const QString &className, QObject *object)
{
    if (className != u"EntityRowWidget" || !object || !object->isWidgetType() ||
        !object->property(CatRowAccessible::kMark).toBool())
        return nullptr;
    return new CatRowAccessible(static_cast<QWidget *>(object));
}

// A cat row: taps select (or pick while picking), the leading square picks, drags carry cat ids.
class CatRow : public EntityRowWidget {
public:
    // What of the page's state the row shows: its pick, its selected look, the pick box.
    struct Look {
        bool picked = false;
        // Also true for a picked row, whatever the page's selection is; lookOf() decides it.
        bool selected = false;
        // True for all rows as soon as one cat is picked, so the first pick and the last unpick
        // change every row.
        bool box = false;
        // Lets showSelection() skip rows whose look has not changed.
        bool operator==(const Look &) const = default;
    };

    CatRow(TxRoomPage *page, const TxCat &cat, EntityRow row)
        : EntityRowWidget(std::move(row)), m_page(page), m_cat(cat), m_catId(cat.id()), m_name(cat.row.name)
    {
        // The static initialiser registers the accessibility factory once per process, when the
        // first cat row is made, and not again for later rows.
        static const bool installed = (QAccessible::installFactory(catRowAccessible), true);
        Q_UNUSED(installed);
        setObjectName(QStringLiteral("tx-cat-") + QString::number(m_catId));
        setProperty(CatRowAccessible::kMark, true);
    }

    const TxCat &cat() const { return m_cat; }
    const Look &look() const { return m_look; }
    // Takes the look the page's state gives it, in place.
    void setLook(EntityRow row, Look look)
    {
        // Compared before m_look is overwritten; afterwards the old pick would be lost and no
        // change could be announced.
        const bool pickChanged = look.picked != m_look.picked;
        m_look = look;
        setProperty("picked", look.picked);
        setProperty("looksSelected", look.selected);
        setRow(std::move(row));
        if (pickChanged) {
            QAccessible::State changed;
            // In a state change event this flags which state changed, not its new value. Listeners
            // read the value through state(), so the properties have to be set before the event is
            // sent.
            changed.checked = true;
            QAccessibleStateChangeEvent event(this, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
    // Sets the look of a row that has just been built. Unlike setLook() it sends no accessibility
    // event, as a row scrolled into view has not been ticked or unticked by anyone.
    void startLook(Look look)
    {
        m_look = look;
        setProperty("picked", look.picked);
        setProperty("looksSelected", look.selected);
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        // Remembered as the origin from which mouseMoveEvent() measures whether the pointer has
        // gone far enough to start a drag.
        m_pressAt = e->position().toPoint();
        EntityRowWidget::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        // A drag starts only with the left button held and the pointer moved by at least the
        // platform's drag distance, so a slightly shaky click is still a click.
        if (!(e->buttons() & Qt::LeftButton) || !m_page ||
            (e->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return;
        // The whole pick when this row belongs to a pick of two or more, otherwise just this cat.
        const QList<qint64> ids = m_page->dragIdsOf(m_catId);
        auto *mime = new QMimeData;
        mime->setData(QString::fromLatin1(TxRoomPage::kCatIdsMime), catIdsText(ids).toUtf8());
        auto *drag = new QDrag(this);
        drag->setMimeData(mime);
        // The label names the dragged row's cat and adds the total when several go along: dragging
        // one of 3 picked cats shows its name followed by " 等 3 只".
        const QString label = ids.size() >= 2 ? m_name + QStringLiteral(" 等 ") + QString::number(ids.size()) +
                                                    QStringLiteral(" 只")
                                              : m_name;
        const QFont f = kit::uiFont(12.5, 500);
        // The 24 px on top of the text width leave 12 px on either side of it.
        const QSize size(int(QFontMetricsF(f).horizontalAdvance(label)) + 24, 28);
        // The pixmap is sized in device pixels and then told its ratio, so drawing goes on in
        // logical units. At a ratio of 2, a pill of 100 by 28 gets 200 by 56 pixels and stays
        // sharp.
        QPixmap pill(size * devicePixelRatioF());
        pill.setDevicePixelRatio(devicePixelRatioF());
        pill.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixmap is handed to the drag; a pixmap
            // should not be copied while a painter is still active on it.
            QPainter p(&pill);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(AT::toast);
            p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 14, 14);
            p.setPen(Qt::white);
            p.setFont(f);
            p.drawText(QRectF(QPointF(0, 0), QSizeF(size)), Qt::AlignCenter, label);
        }
        drag->setPixmap(pill);
        // The row stays in place, faded, while it is dragged.
        QPointer<CatRow> self(this);
        // exec() runs a nested event loop in which the row or the page can be destroyed, so both
        // are held through guarded pointers and checked after it.
        QPointer<TxRoomPage> page = m_page;
        auto *fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(0.45);
        setGraphicsEffect(fade);
        // Must come before exec(): from here on redraw() only takes note of itself, and the list
        // stops releasing far rows. Otherwise the nested event loop could delete the row that is
        // running this handler.
        page->dragStarted();
        drag->exec(Qt::MoveAction);
        // The widget owns its effect, so setting none also deletes the fade.
        if (self)
            setGraphicsEffect(nullptr);
        if (page)
            page->dragEnded(); // may rebuild the list, this row included: nothing of it after here
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (!m_page)
            return;
        // The square is found with the same geometry function, density and hover state as the
        // row's layout, so the place that picks follows where the row puts it.
        const EntityRowGeometry g = entity_row::rowGeometry(QRectF(rect()), row(), density(), hovered());
        if (g.thumb.contains(e->position())) {
            const qint64 id = m_catId;
            QPointer<TxRoomPage> page = m_page;
            // Put off until this handler has returned: togglePick() changes this row's look, or
            // falls back to a full redraw that replaces the row. The id is copied because the row
            // may be gone by then.
            QTimer::singleShot(0, page, [page, id] {
                if (page)
                    page->togglePick(id);
            });
            e->accept();
            return;
        }
        if (tap::isClick(this, e))
            tapRow();
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        // A key used as a tap ends here. Other keys go to the base class, and those it does not
        // accept travel on to the page's own key handling.
        if (tap::isActivation(e) && row().onTap) {
            tapRow();
            return;
        }
        EntityRowWidget::keyPressEvent(e);
    }
private:
    // Runs a copy of the row's tap: the tap gives this row its new look, and with it a new tap.
    void tapRow()
    {
        if (const std::function<void()> tap = row().onTap)
            tap();
    }

    QPointer<TxRoomPage> m_page;
    TxCat m_cat;
    qint64 m_catId;
    QString m_name;
    QPoint m_pressAt;
    Look m_look;
};

CatRow::Look lookOf(const TxRoomPage &page, qint64 catId)
{
    // With two or more picks the single selection is no longer shown, only the picks are. With cat
    // 3 selected and cats 5 and 8 picked, rows 5 and 8 look selected and row 3 does not, while all
    // rows show their box.
    const bool picked = page.picks().contains(catId);
    return {picked, picked || (page.selected() == catId && page.picks().size() < 2), !page.picks().isEmpty()};
}

// The shadow the inspector drawer casts on the page to its left, painted (no
// effect over the list under it); it takes no clicks.
class DrawerShadow : public QWidget {
public:
    // Width of the shadow strip in pixels; placeInspector() puts it directly left of the drawer.
    static constexpr int kReach = 28;
    // Starts hidden, because it is wanted only beside an open drawer; placeInspector() shows and
    // hides it.
    explicit DrawerShadow(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("tx-insp-shadow"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(QPointF(0, 0), QPointF(width(), 0));
        g.setColorAt(0, QColor(0, 0, 0, 0));
        // The darkness grows slowly and then quickly towards the drawer: nothing at the left edge,
        // 8% black at 60% of the width (16.8 of 28 px), and 30% where the drawer begins.
        g.setColorAt(0.6, QColor(0, 0, 0, qRound(255 * 0.08)));
        g.setColorAt(1, QColor(0, 0, 0, qRound(255 * 0.30)));
        p.fillRect(rect(), g);
    }
};

} // namespace

// ---- the page

TxRoomPage::PrintRoomOpener &TxRoomPage::printRoomOpener()
{
    // One opener for the whole process, returned by reference so that it can be assigned. While it
    // is empty, openPrintRoom() does nothing.
    static PrintRoomOpener opener;
    return opener;
}

namespace {
// The rooms column stands on the panel colour.
class RoomsColumnHost : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), AT::panel); }
};
} // namespace

TxRoomPage::TxRoomPage(TxDesk *desk, QWidget *parent) : QWidget(parent), m_desk(desk)
{
    setObjectName(QStringLiteral("tx-room"));
    setFocusPolicy(Qt::StrongFocus);
    m_columns = new QHBoxLayout(this);
    m_columns->setContentsMargins(0, 0, 0, 0);
    m_columns->setSpacing(0);
    m_roomsHost = new RoomsColumnHost;
    m_roomsHost->setObjectName(QStringLiteral("tx-rooms-column"));
    m_listHost = new QWidget;
    m_listHost->setObjectName(QStringLiteral("tx-list-column"));
    m_inspectorHost = new QWidget;
    m_inspectorHost->setObjectName(QStringLiteral("tx-insp"));
    m_inspectorHost->setFocusPolicy(Qt::StrongFocus);
    m_inspectorHost->setFixedWidth(380);
    m_columns->addWidget(m_roomsHost);
    m_columns->addWidget(m_listHost, 1);
    m_columns->addWidget(m_inspectorHost);
    // A child of the page but in no layout, so placeInspector() can lay it over the list.
    m_drawerShadow = new DrawerShadow(this);

    QPointer<TxRoomPage> self(this);
    setUpInspector();
    // The desk keeps these callbacks, so each holds a guarded pointer to the page. The destructor
    // takes the registration back under the same name.
    desk->registerPage(
        QStringLiteral("room"),
        [self] {
            if (self)
                async::detach(self->reloadAll());
        },
        [self] {
            if (self)
                async::detach(self->start(false));
        },
        [self] {
            if (self)
                self->openPrintRoom();
        });
    // A command posted before the page existed is the boot's to take.
    m_lastCommand = desk->commandSerial();
    connect(desk, &TxDesk::changed, this, &TxRoomPage::onDesk);
    // A first drawing before any answer is in: the columns and their spinners stand while boot()
    // loads.
    redraw();
    async::detach(boot());
}

TxRoomPage::~TxRoomPage()
{
    if (m_desk) {
        // Cut before unregistering, so that a change the desk might signal on the way does not
        // call onDesk() on a page half destroyed. The desk itself may already be gone, hence the
        // check.
        disconnect(m_desk, nullptr, this, nullptr);
        m_desk->unregisterPage(QStringLiteral("room"));
    }
}

// Changes only what the list shows. The selection stays even when the filter hides its cat; step()
// then starts again from the first visible row.
void TxRoomPage::setFilter(const QString &filter)
{
    m_filter = filter;
    redraw();
}

// First load: rooms and recipes, then either the command that was waiting or a default room. The
// guarded pointers are checked after the waits because the page or the desk may be closed
// meanwhile.
QCoro::Task<> TxRoomPage::boot()
{
    QPointer<TxRoomPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    if (!desk)
        co_return;
    // Not waited for; the page can open its room without the members, and ownerPicker() copes with
    // their absence.
    async::detach(desk->loadMembers());
    if (desk->recipes()) {
        auto pending = desk->loadRooms();
        co_await std::move(pending);
    } else {
        // Both loads are started before either is awaited, so they run side by side and the wait
        // is that of the slower one.
        QCoro::Task<> rooms = desk->loadRooms();
        QCoro::Task<> recipes = desk->loadRecipes();
        co_await rooms;
        co_await recipes;
    }
    if (!self || !desk)
        co_return;
    pickDefaultRecipe();
    // The first room in the desk's order is the default. Without rooms, or when they failed to
    // load, it is the group of cats without a room.
    TxRoomKey first = TxRoomKey::unassigned();
    if (desk->rooms() && !desk->rooms()->rooms.isEmpty())
        first = TxRoomKey{desk->rooms()->rooms.first().tagId};
    auto pending2 = runCommand();
    // A command that took the page somewhere wins over the default room, which would otherwise be
    // loaded on top of it.
    const bool opened = co_await std::move(pending2);
    if (!self || opened)
        co_return;
    auto pending3 = openRoom(first);
    co_await std::move(pending3);
}

// Loads rooms, recipes and then the open room again, keeping the selected cat if it is still
// there. It also serves as the retry of a failed rooms column and runs after the room settings
// dialog reports a change.
QCoro::Task<> TxRoomPage::reloadAll()
{
    QPointer<TxRoomPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    if (!desk)
        co_return;
    QCoro::Task<> rooms = desk->loadRooms();
    QCoro::Task<> recipes = desk->loadRecipes();
    co_await rooms;
    co_await recipes;
    if (!self)
        co_return;
    pickDefaultRecipe();
    const TxRoomKey key = m_room.value_or(TxRoomKey::unassigned());
    auto pending = openRoom(key, true);
    co_await std::move(pending);
}

void TxRoomPage::pickDefaultRecipe()
{
    if (!m_desk || !m_desk->recipes() || m_desk->recipes()->isEmpty())
        return;
    // A recipe the desk still knows is kept as it stands. Going through useRecipe() on each reload
    // would throw away days and doses that were changed on the page.
    if (m_recipeId && m_desk->recipeById(*m_recipeId))
        return;
    useRecipe(m_desk->recipes()->first());
}

void TxRoomPage::useRecipe(const TreatmentRecipe &recipe)
{
    // Days and doses are copied into the page, so they can be changed without touching the recipe.
    // The recipe's minimum is not copied; must() works it out when it is needed.
    m_recipeId = recipe.id;
    // The recipe's own course is taken as it is, also past the steppers' 60 days and 6 doses
    // (their plus is off then): only bounded to what a ticket holds before it becomes an int
    // (the service's 64-bit numbers would wrap in a cast).
    m_days = int(std::clamp<qint64>(recipe.daysMax, 1, TreatmentTicket::kMaxDays));
    m_timesPerDay = int(std::clamp<qint64>(recipe.timesPerDay, 1, TreatmentTicket::kMaxTimesPerDay));
    redraw();
}

// Makes a room the open one and loads its cats. The cat in select is chosen first, then the
// present selection if keepSelection is set, then the first visible cat. A candidate that is not
// among the room's loaded cats falls through to the first visible one.
QCoro::Task<> TxRoomPage::openRoom(TxRoomKey key, bool keepSelection, std::optional<qint64> select)
{
    // Numbers the request so that late answers can be told apart. If room A is opened as 4 and
    // room B as 5, A's answer finds m_loadSeq at 5 and is dropped instead of filling B's list.
    const int seq = ++m_loadSeq;
    // Only a change of room empties the list and the picks. Loading the same room again leaves its
    // cats on screen until the new ones arrive, without a spinner in between.
    if (!m_room || !(*m_room == key)) {
        m_cats.reset();
        m_picks.clear();
        m_moveMenuOpen = false;
    }
    m_room = key;
    // Cleared before the redraw, since a remaining error would be drawn instead of the list or the
    // spinner.
    m_loadError = nullptr;
    redraw();
    QPointer<TxRoomPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    if (!desk)
        co_return;
    try {
        auto pending = desk->repo().roomCats(key.tagId);
        const QList<TxCat> answer = co_await std::move(pending);
        if (!self || m_loadSeq != seq)
            co_return;
        m_cats = answer;
        QList<qint64> kept;
        // Picks of cats that have left the room since are dropped; a later bulk move would
        // otherwise carry ids that the list no longer shows.
        for (qint64 id : std::as_const(m_picks)) {
            if (catOf(id))
                kept.append(id);
        }
        m_picks = kept;
        std::optional<qint64> keep = select ? select : (keepSelection ? m_selected : std::nullopt);
        if (keep && catOf(*keep)) {
            m_selected = keep;
        } else {
            // The fallback comes from the filtered order, so the cat chosen is the top row of the
            // list and not just the first in the room.
            const QList<qint64> order = orderedIds();
            m_selected = order.isEmpty() ? std::nullopt : std::optional<qint64>(order.first());
        }
        redraw();
    } catch (...) {
        // An overtaken request may not report its failure either, or the error of the old room
        // would cover the list of the new one.
        if (!self || m_loadSeq != seq)
            co_return;
        m_loadError = std::current_exception();
        redraw();
    }
}

namespace {
// Decides whether a cat is shown. "med" asks for cats on medication and "old" for those with no
// weight or a stale one; any other value, "all" included, lets every cat through.
bool passes(const QString &filter, const TxCat &c)
{
    if (filter == u"med")
        return c.onMed();
    if (filter == u"old")
        return !c.row.weight || c.row.weight->stale;
    return true;
}
} // namespace

QList<TxCat> TxRoomPage::filtered() const
{
    QList<TxCat> out;
    if (!m_cats)
        return out;
    for (const TxCat &c : *m_cats) {
        if (passes(m_filter, c))
            out.append(c);
    }
    return out;
}

// Cats on medication first, then the rest, each part in the room's own order. The list and
// orderedIds() use the same order and have to stay in step with it.
QList<TxCat> TxRoomPage::ordered() const
{
    QList<TxCat> med;
    QList<TxCat> rest;
    for (const TxCat &c : filtered())
        (c.onMed() ? med : rest).append(c);
    return med + rest;
}

// A linear search that returns a copy, or nothing when the cat is not in the open room or no cats
// are loaded.
std::optional<TxCat> TxRoomPage::catOf(qint64 id) const
{
    if (!m_cats)
        return std::nullopt;
    for (const TxCat &c : *m_cats) {
        if (c.id() == id)
            return c;
    }
    return std::nullopt;
}

std::optional<double> TxRoomPage::kgOf(const TxCat &cat) const
{
    // A weight held by the page comes before the one recorded for the cat.
    if (m_weights.contains(cat.id()))
        return m_weights.value(cat.id());
    if (cat.row.weight)
        return cat.row.weight->kg;
    return std::nullopt;
}

QString TxRoomPage::roomName(const TxRoomKey &key) const
{
    if (!key.tagId)
        return QStringLiteral("未分房");
    if (m_desk && m_desk->rooms()) {
        for (const TreatmentRoom &r : m_desk->rooms()->rooms) {
            if (r.tagId == *key.tagId)
                return r.name;
        }
    }
    // Reached while the rooms are not loaded or when the tag is not among them; a general word
    // stands in for the name.
    return QStringLiteral("房间");
}

// Selects one cat, closes the move menu and asks for its row to be brought to the middle.
// showSelection() fulfils that request, or the new list does if a whole redraw is needed.
void TxRoomPage::select(qint64 catId)
{
    m_selected = catId;
    m_moveMenuOpen = false;
    m_centreOn = catId;
    showSelection();
}

// Adds the cat to the picks or takes it out. The picks keep the order in which they were made,
// which is also the order of the ids in a drag.
void TxRoomPage::togglePick(qint64 catId)
{
    if (m_picks.contains(catId))
        m_picks.removeAll(catId);
    else
        m_picks.append(catId);
    m_moveMenuOpen = false;
    // A lone pick also becomes the selection, so picking cat 8 while cat 3 is selected moves the
    // selection to 8. With a second pick the selection is left where it is.
    if (m_picks.size() == 1 && m_selected != m_picks.first())
        m_selected = m_picks.first();
    showSelection();
}

void TxRoomPage::clearPicks()
{
    m_picks.clear();
    m_moveMenuOpen = false;
    showSelection();
}

void TxRoomPage::focusInspector()
{
    // On a narrow page the inspector is a drawer that stays hidden without this flag, and a hidden
    // widget cannot take the focus.
    m_inspectorShown = true;
    redraw();
    QPointer<TxRoomPage> self(this);
    // Waits for the present event to finish, so that focus changes made on its way come first and
    // this one lasts.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->m_inspectorHost->setFocus(Qt::OtherFocusReason);
    });
}

// Moves cats to another room. They leave the list at once, before the service has answered;
// whether the move works or fails, the room is then loaded again, which also brings back cats that
// did not move.
QCoro::Task<> TxRoomPage::move(QList<qint64> ids, TxRoomKey target)
{
    // Moving into the open room would take the cats out of their own list for nothing.
    if (ids.isEmpty() || (m_room && *m_room == target))
        co_return;
    // The names for the message are gathered first, because catOf() looks in m_cats and no longer
    // finds the cats once they are taken out below.
    QStringList names;
    for (qint64 id : ids) {
        const std::optional<TxCat> c = catOf(id);
        if (c && !c->row.name.isEmpty())
            names.append(c->row.name);
    }
    const QString joined = names.join(QStringLiteral("、"));
    if (m_cats) {
        QList<TxCat> left;
        for (const TxCat &c : std::as_const(*m_cats)) {
            if (!ids.contains(c.id()))
                left.append(c);
        }
        m_cats = left;
    }
    m_picks.clear();
    m_moveMenuOpen = false;
    // If the selected cat has moved away, the first visible one takes its place, or none when the
    // list is now empty.
    if (m_selected && ids.contains(*m_selected)) {
        const QList<qint64> order = orderedIds();
        m_selected = order.isEmpty() ? std::nullopt : std::optional<qint64>(order.first());
    }
    redraw();

    QPointer<TxRoomPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    if (!desk)
        co_return;
    // co_await is not allowed inside a catch handler, so the failure is only noted there and the
    // rooms are loaded again after it.
    bool failed = false;
    try {
        auto pending = desk->repo().moveCats(ids, target.tagId);
        TreatmentRoomList list = co_await std::move(pending);
        // The service answers with the new list of rooms, so the counts on the tiles are right
        // without another request.
        if (desk)
            desk->setRooms(std::move(list));
        if (!self)
            co_return;
        toast(this, joined + QStringLiteral(" 移到了 ") + roomName(target));
        if (desk)
            desk->touched(QStringLiteral("room"));
        // A room is one of the cats' tags: the register and their dossiers read them again.
        RecordChanges::instance().tell(RecordChanges::cat, QString());
    } catch (...) {
        failed = true;
        if (self)
            toast(this, txError(std::current_exception()), ToastOptions{.error = true});
    }
    if (failed && desk) {
        auto reloading = desk->loadRooms();
        co_await std::move(reloading);
    }
    if (!self)
        co_return;
    auto pending2 = openRoom(m_room.value_or(TxRoomKey::unassigned()), true);
    co_await std::move(pending2);
}

std::optional<TreatmentRecipe> TxRoomPage::recipe() const
{
    if (!m_recipeId || !m_desk)
        return std::nullopt;
    return m_desk->recipeById(*m_recipeId);
}

int TxRoomPage::must() const
{
    const std::optional<TreatmentRecipe> r = recipe();
    qint64 least = m_days;
    // Without a minimum the recipe's maximum counts as one, and a minimum above the maximum is cut
    // to it. For 5 to 7 days the result is 5 when m_days is 7, and 3 when m_days has been set to
    // 3. Without a recipe it is m_days itself.
    if (r)
        least = std::min(r->daysMin.value_or(r->daysMax), r->daysMax);
    // Worked out in 64 bits and held to 1 .. the days: a recipe's numbers past 32 bits (or below
    // one) neither wrap into a short minimum nor print one of no day.
    return int(std::clamp<qint64>(least, 1, m_days));
}

// The member chosen on this page comes first, then the name the repository gives, then the plain
// word for "me".
QString TxRoomPage::ownerLabel() const
{
    if (m_owner)
        return m_owner->name;
    if (m_desk) {
        if (const std::optional<QString> n = m_desk->repo().ownerName())
            return *n;
    }
    return QStringLiteral("我");
}

QWidget *TxRoomPage::ownerPicker()
{
    QPointer<TxRoomPage> self(this);
    // Members that are not loaded yet are passed on as an empty optional, which differs from a
    // loaded list with no one in it.
    const std::optional<QList<TxMember>> members =
        m_desk ? m_desk->members() : std::optional<QList<TxMember>>{};
    return txOwnerControl(ownerLabel(), members, [self](const TxMember &m) {
        if (!self)
            return;
        self->m_owner = m;
        self->redraw();
    });
}

// Hands the whole room to the print opener, whatever filter the list has. Nothing happens before
// the cats are loaded.
void TxRoomPage::openPrintRoom()
{
    if (!m_cats)
        return;
    QMap<qint64, double> weights;
    for (const TxCat &c : *m_cats) {
        // A cat with no known weight gets no entry, rather than an entry of zero.
        if (const std::optional<double> kg = kgOf(c))
            weights.insert(c.id(), *kg);
    }
    const int least = must();
    // A minimum is passed only when it is really shorter: 5 of 7 days gives 5, while 7 of 7 gives
    // none.
    const std::optional<int> daysMin = least < m_days ? std::optional<int>(least) : std::nullopt;
    if (printRoomOpener())
        printRoomOpener()(this, roomName(m_room.value_or(TxRoomKey::unassigned())), *m_cats, recipe(), weights,
                          m_days, m_timesPerDay, daysMin);
}

QList<qint64> TxRoomPage::orderedIds() const
{
    // The cats themselves left uncopied: a key in a room of thousands goes through this.
    QList<qint64> order;
    if (!m_cats)
        return order;
    order.reserve(m_cats->size());
    // Two passes over the cats put those on medication first. With cats 1 to 4, of which 2 and 4
    // are on medication, the order is 2, 4, 1, 3.
    for (const bool med : {true, false}) {
        for (const TxCat &c : std::as_const(*m_cats)) {
            if (c.onMed() == med && passes(m_filter, c))
                order.append(c.id());
        }
    }
    return order;
}

void TxRoomPage::step(int delta)
{
    const QList<qint64> order = orderedIds();
    if (order.isEmpty())
        return;
    // Also the answer when nothing is selected or the filter hides the selected cat: either
    // direction then begins at the first row.
    int target = 0;
    if (m_selected) {
        const qsizetype at = order.indexOf(*m_selected);
        // Held at both ends without wrapping round: in a list of 3, a step down from index 2 stays
        // at 2.
        if (at >= 0)
            target = std::clamp(int(at) + delta, 0, int(order.size()) - 1);
    }
    select(order.at(target));
}

// Returns true for a key the page has used. False lets keyPressEvent() pass it to the base class
// and so on to the parents.
bool TxRoomPage::handleKey(QKeyEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    // Combinations with Ctrl, Alt or Meta are left to shortcuts elsewhere; Shift does not prevent
    // a key from working.
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const int k = e->key();
    const bool moving = k == Qt::Key_J || k == Qt::Key_K || k == Qt::Key_Down || k == Qt::Key_Up;
    // Holding a key down repeats only the movement. A held Space would otherwise pick and unpick
    // the same cat over and over.
    if (e->isAutoRepeat() && !moving)
        return false;
    if (k == Qt::Key_J || k == Qt::Key_Down) {
        step(+1);
        return true;
    }
    if (k == Qt::Key_K || k == Qt::Key_Up) {
        step(-1);
        return true;
    }
    if (k == Qt::Key_Space) {
        if (m_selected)
            togglePick(*m_selected);
        return true;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        if (m_selected)
            focusInspector();
        return true;
    }
    if (k == Qt::Key_Escape) {
        // Each press of Escape undoes one layer: first the move menu, then the picks, then the
        // inspector. When none is open the key is not used and travels on.
        if (m_moveMenuOpen) {
            m_moveMenuOpen = false;
            showSelection();
            return true;
        }
        if (!m_picks.isEmpty()) {
            clearPicks();
            return true;
        }
        // The flag is set by a tapped row in either layout: cleared here in both, or a page that
        // is narrowed later would open the drawer that Escape had put away.
        if (m_inspectorShown) {
            m_inspectorShown = false;
            redraw();
            // The focus may sit in the inspector that is about to go, so it returns to the page,
            // where the list keys work.
            setFocus(Qt::OtherFocusReason);
            return true;
        }
        return false;
    }
    return false;
}

void TxRoomPage::keyPressEvent(QKeyEvent *e)
{
    if (handleKey(e))
        e->accept();
    else
        QWidget::keyPressEvent(e);
}

void TxRoomPage::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Only the first showing takes the focus; when the page is shown again later, the focus is
    // left alone.
    if (m_focusedOnce)
        return;
    m_focusedOnce = true;
    // J, K, Space and Enter work as soon as the page shows, not only after a click into it; a
    // field of the page that already holds the focus keeps it.
    QPointer<TxRoomPage> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->isVisible())
            return;
        QWidget *focused = QApplication::focusWidget();
        if (focused == self || (focused && self->isAncestorOf(focused)))
            return;
        self->setFocus(Qt::OtherFocusReason);
    });
}

void TxRoomPage::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Several layouts are chosen while building, such as the width of the rooms column and whether
    // the filter pills get their own line, so a new size needs a new build.
    redraw();
    // A redraw waits while a row is dragged; the drawer follows the page's size at once.
    placeInspector();
}

// Switches the inspector between its place as last column of the layout and a drawer over the
// list. m_inspectorDocked records whether it is in the layout, so it is neither added nor removed
// twice.
void TxRoomPage::placeInspector()
{
    const bool narrow = width() < kNarrowBelow;
    if (narrow && m_inspectorDocked) {
        // Leaving the layout does not change the parent: the host remains a child of the page and
        // can be placed by hand below.
        m_columns->removeWidget(m_inspectorHost);
        m_inspectorDocked = false;
    } else if (!narrow && !m_inspectorDocked) {
        m_columns->addWidget(m_inspectorHost);
        m_inspectorDocked = true;
    }
    const bool drawer = narrow && m_inspectorShown;
    // Docked, the inspector is visible at all times; as a drawer it follows m_inspectorShown.
    m_inspectorHost->setVisible(!narrow || drawer);
    m_drawerShadow->setVisible(drawer);
    if (!drawer)
        return;
    const int left = width() - kInspectorWidth;
    m_drawerShadow->setGeometry(left - DrawerShadow::kReach, 0, DrawerShadow::kReach, height());
    m_inspectorHost->setGeometry(left, 0, kInspectorWidth, height());
    // The shadow is raised first and the inspector after it, so both lie over the list and the
    // inspector is on top.
    m_drawerShadow->raise();
    m_inspectorHost->raise();
}

// Dragging one of the picked cats 5 and 8 carries both. Dragging cat 3 carries 3 alone and leaves
// the picks as they are.
QList<qint64> TxRoomPage::dragIdsOf(qint64 catId) const
{
    if (m_picks.contains(catId) && m_picks.size() >= 2)
        return m_picks;
    return {catId};
}

// Rooms offered in the move menu, in the desk's order without the open one. The group without a
// room comes last and is left out when it is the open one.
QList<TxRoomKey> TxRoomPage::moveTargets() const
{
    QList<TxRoomKey> out;
    if (m_desk && m_desk->rooms()) {
        for (const TreatmentRoom &r : m_desk->rooms()->rooms) {
            const TxRoomKey k{r.tagId};
            if (!m_room || !(*m_room == k))
                out.append(k);
        }
    }
    if (m_room && m_room->tagId)
        out.append(TxRoomKey::unassigned());
    return out;
}

bool TxRoomPage::acceptsDrop(const TxRoomKey &key) const
{
    return !m_room || !(*m_room == key);
}

void TxRoomPage::setDropHover(const std::optional<TxRoomKey> &key)
{
    if (m_dropHover == key)
        return;
    m_dropHover = key;
    // No rebuild while a drag hovers: the tiles are marked where they stand.
    for (QWidget *w : findChildren<QWidget *>()) {
        // DropTile has no Q_OBJECT, so qobject_cast and a typed findChildren() cannot single it
        // out; dynamic_cast can. Every tile is told, so the old mark goes as the new one is set.
        if (auto *tile = dynamic_cast<DropTile *>(w))
            tile->setHot(key && *key == tile->key());
    }
}

void TxRoomPage::dropOn(const TxRoomKey &key, const QList<qint64> &ids)
{
    m_dropHover.reset();
    // The drop can arrive while the row's exec() is still running. Moving now would ask for a
    // redraw that has to wait, so the drop is kept for dragEnded().
    if (m_dragging) {
        m_dropAfterDrag = std::pair{key, ids};
        return;
    }
    async::detach(move(ids, key));
}

void TxRoomPage::dragStarted()
{
    m_dragging = true;
    // The dragged row lives until its drag ends, wherever the list is scrolled meanwhile.
    if (m_rows)
        m_rows->setReleasesFar(false);
}

void TxRoomPage::dragEnded()
{
    // Cleared first, because redraw() still refuses to build while this flag is set.
    m_dragging = false;
    if (m_rows)
        m_rows->setReleasesFar(true);
    // Both notes are taken and emptied before anything is started, so a later drag cannot repeat
    // this drop or this redraw.
    const std::optional<std::pair<TxRoomKey, QList<qint64>>> drop =
        std::exchange(m_dropAfterDrag, std::nullopt);
    const bool redrawNow = std::exchange(m_redrawAfterDrag, false);
    if (drop)
        async::detach(move(drop->second, drop->first)); // redraws at once
    else if (redrawNow)
        redraw();
}

// Carries out a waiting "rx" or "printRoom" command. False tells boot() that nothing was opened
// and the default room is still needed; true also covers the case that the page has gone
// meanwhile.
QCoro::Task<bool> TxRoomPage::runCommand()
{
    QPointer<TxRoomPage> self(this);
    QPointer<TxDesk> desk = m_desk;
    if (!desk)
        co_return false;
    // Noted before any waiting, so that desk changes signalled during the loads do not make
    // onDesk() start again for the same command.
    m_lastCommand = desk->commandSerial();
    if (const std::optional<TxCommand> rx = desk->takeCommand(QStringLiteral("rx"))) {
        const QString wanted = rx->text ? text::trim(*rx->text) : QString();
        // A command without name or id just leads to the inspector of the open room. If no room is
        // open yet it reports false, and boot() opens one.
        if (wanted.isEmpty() && !rx->id) {
            if (!m_room)
                co_return false;
            focusInspector();
            co_return true;
        }
        try {
            auto pending = desk->repo().overview();
            const TxOverview overview = co_await std::move(pending);
            if (!self)
                co_return true;
            std::optional<TxCat> match;
            for (const TxCat &c : overview.cats) {
                // An exact name or the id is looked for first, over all cats and not just the open
                // room.
                if ((!wanted.isEmpty() && c.row.name == wanted) || (rx->id && c.id() == *rx->id))
                    match = c; // the last one in the overview's order
            }
            // Only when nothing matched exactly does a part of the name do, and then the first
            // such cat is taken. An empty text is kept out because every name contains it.
            if (!match && !wanted.isEmpty()) {
                for (const TxCat &c : overview.cats) {
                    if (c.row.name.contains(wanted)) {
                        match = c;
                        break;
                    }
                }
            }
            if (!match) {
                toast(this, QStringLiteral("没找到「") + wanted + QStringLiteral("」"), ToastOptions{.error = true});
                co_return false;
            }
            // A cat without a room leads to the key without a tag, which opens the unassigned
            // group.
            const TxRoomKey key{match->row.room ? match->row.room->tagId : std::nullopt};
            auto pending2 = openRoom(key, false, match->id());
            co_await std::move(pending2);
            if (!self)
                co_return true;
            // The filter in force could hide the cat that was asked for, so all are shown. It is
            // set before focusInspector(), whose redraw makes it visible.
            m_filter = QStringLiteral("all");
            m_inspectorShown = true;
            focusInspector();
            co_return true;
        } catch (...) {
            if (self)
                toast(this, txError(std::current_exception()), ToastOptions{.error = true});
            co_return false;
        }
    }
    const std::optional<TxCommand> print = desk->takeCommand(QStringLiteral("printRoom"));
    if (!print)
        co_return false;
    const QString wanted = print->text ? text::trim(*print->text) : QString();
    // Room names are also compared without spaces, so "A 1" is found by "A1".
    auto noSpaces = [](QString s) {
        s.remove(u' ');
        return s;
    };
    std::optional<qint64> found;
    if (desk->rooms()) {
        for (const TreatmentRoom &r : desk->rooms()->rooms) {
            if (r.name == wanted || noSpaces(r.name) == noSpaces(wanted))
                found = r.tagId;
        }
        // Parts of names are tried last, the first match winning. The check for an empty text
        // matters, since it would match the first room there is.
        if (!found && !wanted.isEmpty()) {
            for (const TreatmentRoom &r : desk->rooms()->rooms) {
                if (noSpaces(r.name).contains(noSpaces(wanted))) {
                    found = r.tagId;
                    break;
                }
            }
        }
    }
    // The name of the unassigned group is no room's name but is a valid request: found stays
    // empty, and that is exactly the key of the group opened below.
    if (!found && wanted != u"未分房") {
        toast(this, QStringLiteral("没找到「") + wanted + QStringLiteral("」这间房"), ToastOptions{.error = true});
        co_return false;
    }
    auto pending3 = openRoom(TxRoomKey{found});
    co_await std::move(pending3);
    // If the room could not be loaded there are no cats, and openPrintRoom() returns without doing
    // anything.
    if (self)
        openPrintRoom();
    co_return true;
}

void TxRoomPage::onDesk()
{
    if (!m_desk)
        return;
    // A command is taken only while this page is the one shown. Otherwise m_lastCommand stays
    // behind, and the next change signalled with the page in front picks the command up.
    if (m_desk->commandSerial() != m_lastCommand && m_desk->page() == u"room")
        async::detach(runCommand());
    redraw();
}

// ---- drawing

void TxRoomPage::redraw()
{
    // Builds all three columns anew from the page's state. Widgets inside them do not outlive this
    // call in their place, so what must last (scroll places, filter, picks) is kept in the page.
    if (!m_desk)
        return;
    // A rebuild would remove the row that is being dragged and the tile under the pointer. The
    // wish is noted, and dragEnded() draws once however many came in.
    if (m_dragging) {
        m_redrawAfterDrag = true;
        return;
    }
    // The rebuilt list takes up the place of the one it replaces; while the list slides to a
    // selected row, the new one brings that row to its middle once it is laid out.
    if (m_listScroll) {
        // During a slide the target is taken as the place, not the point it has reached, so the
        // new list does not stop halfway. A newer request to centre another cat has precedence.
        const bool sliding = m_slide && m_slide->state() == QAbstractAnimation::Running;
        m_listPlace = sliding ? m_slide->endValue().toInt() : m_listScroll->verticalScrollBar()->value();
        if (sliding && m_slideCat && !m_centreOn)
            m_centreOn = m_slideCat;
    }
    // A column drawn again before its place came back keeps the place it was given.
    if (m_roomsScroll && !m_roomsScroll->property("placePending").toBool())
        m_roomsPlace = m_roomsScroll->verticalScrollBar()->value();
    TxDesk::FrameScope frame(*m_desk);
    // A page 700 px wide gets the narrow rooms column of 168 px, one of 800 px gets 200.
    m_roomsHost->setFixedWidth(width() < 760 ? 168 : 200);
    txClearContent(m_roomsHost);
    auto *rl = new QVBoxLayout(m_roomsHost);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(roomsColumn());

    txClearContent(m_listHost);
    // These point into the list that has just been cleared. They are reset before the new one is
    // built, and listBody() and listColumn() fill them again only if there is something to point
    // to.
    m_rows = nullptr;
    m_rowIndex.clear();
    m_listColumn = nullptr;
    m_bulk = nullptr;
    auto *ll = new QVBoxLayout(m_listHost);
    ll->setContentsMargins(0, 0, 0, 0);
    ll->addWidget(listColumn());

    txClearContent(m_inspectorHost);
    auto *il = new QVBoxLayout(m_inspectorHost);
    il->setContentsMargins(0, 0, 0, 0);
    il->addWidget(inspector());
    placeInspector();
}

QWidget *TxRoomPage::roomsColumn()
{
    auto *col = new QWidget;
    auto *lay = new QVBoxLayout(col);
    lay->setContentsMargins(10, 12, 10, 12);
    lay->setSpacing(2);
    const auto &rooms = m_desk->rooms();
    if (!rooms) {
        // Without rooms the column shows either the error, with a retry that loads everything, or
        // a spinner while the answer is due.
        if (m_desk->roomsError()) {
            QPointer<TxRoomPage> self(this);
            lay->addWidget(txError(m_desk->roomsError(), [self] {
                if (self)
                    async::detach(self->reloadAll());
            }));
        } else {
            lay->addWidget(new Spinner(16, 2), 0, Qt::AlignHCenter);
        }
        lay->addStretch(1);
        return col;
    }
    // The loaded rooms scroll, and keep their place across redraws.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("tx-rooms-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    kit::scrollLook(scroll);
    auto *inner = new QWidget;
    // The margins move from the outer layout to the one inside the scroll area. From here on lay
    // stands for the inner layout, so the rows added below scroll.
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(scroll);
    lay = new QVBoxLayout(inner);
    lay->setContentsMargins(10, 12, 10, 12);
    lay->setSpacing(2);
    const int place = m_roomsPlace;
    if (place > 0) {
        // The bar's range comes with the first layout of the new column: the place is set then.
        QScrollBar *bar = scroll->verticalScrollBar();
        scroll->setProperty("placePending", true);
        // The handler has to disconnect itself, but its connection is known only after connect()
        // has returned. The shared pointer lets the lambda see it by then.
        auto done = std::make_shared<QMetaObject::Connection>();
        *done = connect(bar, &QScrollBar::rangeChanged, scroll, [scroll, bar, place, done](int, int max) {
            // A maximum of 0 means that there is nothing to scroll yet, so the handler keeps
            // waiting.
            if (max <= 0)
                return;
            QObject::disconnect(*done);
            // From now on the bar's value is true again and redraw() may read it; while the mark
            // is set, it keeps the older m_roomsPlace.
            scroll->setProperty("placePending", false);
            // A column that has become shorter is scrolled to its end: a place of 300 with a
            // maximum of 180 gives 180.
            bar->setValue(std::min(place, max));
        });
    }
    m_roomsScroll = scroll;
    for (const TreatmentRoom &r : rooms->rooms)
        lay->addWidget(roomTile(TxRoomKey{r.tagId}, r.name, r.count, r.medCount));
    if (rooms->rooms.isEmpty()) {
        QLabel *hint = txLab(QStringLiteral("还没有房间。房间就是「") + rooms->group +
                             QStringLiteral("」这组标签,设一下就能按房间喂药"));
        hint->setWordWrap(true);
        hint->setObjectName(QStringLiteral("tx-rooms-hint"));
        lay->addWidget(hint);
    }
    auto *rule = new QWidget;
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette pal = rule->palette();
    pal.setColor(QPalette::Window, AT::hairline);
    rule->setPalette(pal);
    lay->addSpacing(6);
    lay->addWidget(rule);
    lay->addSpacing(6);
    lay->addWidget(roomTile(TxRoomKey::unassigned(), QStringLiteral("未分房"), rooms->unassignedCount,
                            rooms->unassignedMedCount));
    QPointer<TxRoomPage> self(this);
    QWidget *settings = txBtn(QStringLiteral("设置房间 ›"), TxBtnKind::ghost, [self] {
        if (!self || !self->m_desk)
            return;
        async::detach(showTxRoomSettingsDialog(self, self->m_desk, [self] {
            if (self)
                async::detach(self->reloadAll());
        }));
    });
    settings->setObjectName(QStringLiteral("tx-room-settings"));
    lay->addSpacing(8);
    lay->addWidget(settings);
    lay->addStretch(1);
    scroll->setWidget(inner);
    inner->setAutoFillBackground(false); // after setWidget, which turns it on: the column's colour shows
    return col;
}

QWidget *TxRoomPage::roomTile(const TxRoomKey &key, const QString &name, qint64 count, qint64 medCount)
{
    const bool open = m_room && *m_room == key;
    auto *content = new QWidget;
    auto *h = new QHBoxLayout(content);
    h->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->addWidget(txOneLine(name, AT::text, 13, open ? 600 : 500));
    if (medCount > 0)
        texts->addWidget(txLab(QStringLiteral("用药中 ") + QString::number(medCount)));
    h->addLayout(texts, 1);
    h->addWidget(txMono(QString::number(count), 12, AT::textDim));
    QPointer<TxRoomPage> self(this);
    QWidget *tile = txTile(content, open,
                           [self, key] {
                               if (self)
                                   async::detach(self->openRoom(key));
                           },
                           m_dropHover && *m_dropHover == key);
    // The tile is wrapped so that clicks stay with it and drags go to the wrapper. The key travels
    // by value, as the tile outlasts the loop that made it.
    auto *drop = new DropTile(this, key, tile);
    drop->setObjectName(QStringLiteral("tx-room-") + keyName(key));
    return drop;
}

QWidget *TxRoomPage::listColumn()
{
    auto *col = new QWidget;
    auto *lay = new QVBoxLayout(col);
    lay->setContentsMargins(16, 12, 16, 8);
    lay->setSpacing(8);
    const TxRoomKey key = m_room.value_or(TxRoomKey::unassigned());
    QPointer<TxRoomPage> self(this);

    auto *nameRow = new QHBoxLayout;
    // One line, cut with an ellipsis: a long room name never widens the column.
    QLabel *title = new ElidedText(roomName(key), 15, 600, AT::text);
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    title->setObjectName(QStringLiteral("tx-room-title"));
    nameRow->addWidget(title);
    if (m_cats) {
        int med = 0;
        // The counts cover the whole room, not only the rows the filter leaves.
        for (const TxCat &c : *m_cats)
            med += c.onMed() ? 1 : 0;
        QString line = QString::number(m_cats->size()) + QStringLiteral(" 只");
        if (med >= 1)
            line += QStringLiteral(" · 用药中 ") + QString::number(med);
        QLabel *count = txLab(line);
        count->setObjectName(QStringLiteral("tx-room-count"));
        nameRow->addWidget(count);
    }
    nameRow->addStretch(1);
    auto *pills = new QHBoxLayout;
    pills->setSpacing(6);
    const QList<std::pair<QString, QString>> filters{{QStringLiteral("all"), QStringLiteral("全部")},
                                                     {QStringLiteral("med"), QStringLiteral("用药中")},
                                                     {QStringLiteral("old"), QStringLiteral("体重过期")}};
    for (const auto &[f, label] : filters) {
        QWidget *pill = txPill(label, std::nullopt, m_filter == f,
                               [self, f = f] {
                                   if (self)
                                       self->setFilter(f);
                               },
                               26);
        pill->setObjectName(QStringLiteral("tx-rf-") + f);
        pills->addWidget(pill);
    }
    QWidget *density = txBtn(Glyphs::text(m_compact ? kCompactGlyph : kStandardGlyph), TxBtnKind::ghost, [self] {
        if (self) {
            self->m_compact = !self->m_compact;
            self->redraw();
        }
    });
    density->setToolTip(m_compact ? QStringLiteral("标准密度") : QStringLiteral("紧凑密度"));
    density->setObjectName(QStringLiteral("tx-density"));
    pills->addWidget(density);
    // Stays empty until the cats are loaded, so the button has no action to run before then.
    TxTap print;
    if (m_cats) {
        print = [self] {
            if (self)
                self->openPrintRoom();
        };
    }
    QWidget *printBtn = txBtn(QStringLiteral("打印本房"), TxBtnKind::ghost, print, QStringLiteral("Ctrl ⇧P"));
    printBtn->setObjectName(QStringLiteral("tx-print-room"));
    // From 520 px on, the pills share the line with the room's name and the print button; below
    // that they get a line of their own.
    if (m_listHost->width() >= 520) {
        nameRow->addLayout(pills);
        nameRow->addWidget(printBtn);
        lay->addLayout(nameRow);
    } else {
        nameRow->addWidget(printBtn);
        lay->addLayout(nameRow);
        pills->addStretch(1);
        lay->addLayout(pills);
    }
    lay->addWidget(listBody(), 1);
    lay->addWidget(footHint());
    m_listColumn = col;
    // The bar belongs to picks of two or more. It floats over the column instead of taking room in
    // the layout, so its coming and going does not shift the rows.
    if (m_picks.size() >= 2) {
        m_bulk = bulkBar();
        floatOver(col, m_bulk);
    }
    return col;
}

// The order of the checks decides what is shown: a load error, then a spinner without cats, then
// an empty room, then a filter that leaves nothing, and at last the list. Only the last case sets
// m_rows and m_listScroll.
QWidget *TxRoomPage::listBody()
{
    QPointer<TxRoomPage> self(this);
    auto centred = [](QWidget *w) {
        auto *box = new QWidget;
        auto *l = new QVBoxLayout(box);
        l->addStretch(1);
        l->addWidget(w, 0, Qt::AlignHCenter);
        l->addStretch(2);
        return box;
    };
    if (m_loadError) {
        return txError(m_loadError, [self] {
            if (self)
                async::detach(self->openRoom(self->m_room.value_or(TxRoomKey::unassigned())));
        });
    }
    if (!m_cats)
        return centred(new Spinner(22, 2));
    const bool unassigned = !m_room || !m_room->tagId;
    if (m_cats->isEmpty()) {
        QLabel *l = txLab(unassigned ? QStringLiteral("没有未分房的猫")
                                     : QStringLiteral("这间房还没有猫 · 把左边别的房间的猫拖进来"));
        l->setObjectName(QStringLiteral("tx-room-empty"));
        return centred(l);
    }
    // The groups hold the cats' places in the room's list (shared, not copied): a row copies its
    // cat when it is built.
    const QList<TxCat> cats = *m_cats;
    QList<int> med;
    QList<int> rest;
    for (int i = 0; i < cats.size(); ++i) {
        if (passes(m_filter, cats.at(i)))
            (cats.at(i).onMed() ? med : rest).append(i);
    }
    // The room has cats here, so only the filters "med" and "old" can leave nothing; two messages
    // are enough.
    if (med.isEmpty() && rest.isEmpty()) {
        QLabel *l = txLab(m_filter == u"med" ? QStringLiteral("这间房没有用药中的猫")
                                              : QStringLiteral("这间房的体重都是新称的"));
        l->setObjectName(QStringLiteral("tx-room-empty"));
        return centred(l);
    }
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("tx-room-list"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    kit::scrollLook(scroll);
    // The rows are built as they come near the view and let go again far from it: a room of
    // thousands costs the rows on screen. Every row has the density's height, so the place of
    // any cat is known before its row is built.
    const ListDensity density = m_compact ? ListDensity::compact : ListDensity::standard;
    auto *column = new LazyColumn(0);
    new ListDensityScope(column, density);
    column->setReleasesFar(!m_dragging);
    QList<PinnedHeads::Head> heads;
    const int rowHeight = int(entity_row::rowHeight(density));
    int headHeight = -1;
    for (const auto &[title, group] : {std::pair{QStringLiteral("用药中"), med}, std::pair{QStringLiteral("其余"), rest}}) {
        if (group.isEmpty())
            continue;
        const int n = int(group.size());
        if (headHeight < 0) {
            // A heading is built once just to measure it and thrown away at once. The height
            // serves both groups and must be known before the column builds any entry.
            const std::unique_ptr<QWidget> probe(txGroupHead(title, n));
            headHeight = probe->sizeHint().height();
        }
        // The count before appending is the index the heading is about to get, which PinnedHeads
        // needs to find it.
        heads.append({column->count(), title, n});
        column->append([title = title, n] { return txGroupHead(title, n); }, headHeight);
        const int first = column->count();
        // Entries are counted with the headings. With 3 cats on medication the first heading is
        // entry 0 and they are 1 to 3; the second heading is 4 and the others start at 5.
        for (int i = 0; i < n; ++i)
            m_rowIndex.insert(cats.at(group.at(i)).id(), first + i);
        // The builder runs later, while scrolling, so it keeps the cats and the group's places
        // itself. These belong together: an index into a newer list of cats would give the wrong
        // row.
        column->appendRange(
            n, [self, cats, group = group](int i) { return self ? self->catRow(cats.at(group.at(i))) : nullptr; },
            rowHeight);
    }
    // An empty entry at the end lets the last cat be scrolled up from the lower edge. It is not in
    // m_rowIndex, so it is never selected or centred.
    column->append(
        [] {
            auto *room = new QWidget;
            room->setFixedHeight(64);
            return room;
        },
        64);
    scroll->setWidget(column);
    new PinnedHeads(scroll, column, heads);
    // Set before placeList(), which uses m_rows to find the row to centre.
    m_rows = column;
    m_listScroll = scroll;
    placeList(scroll);
    return scroll;
}

void TxRoomPage::placeList(QScrollArea *scroll)
{
    // The bar's range comes with the first layout of the new list: the place is set then.
    QScrollBar *bar = scroll->verticalScrollBar();
    // Both wishes are taken once, so a later list does not jump to an old place or cat.
    const int place = std::exchange(m_listPlace, 0);
    const std::optional<qint64> centre = std::exchange(m_centreOn, std::nullopt);
    if (place <= 0 && !centre)
        return;
    auto done = std::make_shared<QMetaObject::Connection>();
    QPointer<QScrollArea> area(scroll);
    QPointer<TxRoomPage> self(this);
    QPointer<LazyColumn> rows = m_rows;
    // -1 when there is no cat to centre or the filter hides it; the list then only gets its old
    // place back.
    const int entry = centre && m_rows ? m_rowIndex.value(*centre, -1) : -1;
    *done = connect(bar, &QScrollBar::rangeChanged, bar, [self, area, rows, bar, place, entry, done](int, int max) {
        if (!area || !self)
            return;
        if (entry >= 0 && rows) {
            // Centring is done on the first range change only; repeating it would start the slide
            // anew each time.
            QObject::disconnect(*done);
            const QRect r = rows->entryRect(entry);
            self->slide(bar, std::min(place, max),
                        std::clamp(r.y() + r.height() / 2 - area->viewport()->height() / 2, 0, max));
            return;
        }
        // The range can grow in several steps, so the place is set as far as it goes each time,
        // and the handler stays connected until the maximum reaches it.
        bar->setValue(std::min(place, max));
        if (max >= place)
            QObject::disconnect(*done);
    });
}

// Scrolls from one value to another, with at most one slide running at a time. Two would write
// different values to the same bar in turn.
void TxRoomPage::slide(QScrollBar *bar, int from, int to)
{
    if (m_slide)
        m_slide->stop(); // deletes itself
    bar->setValue(from);
    // With animation switched off, or nothing to cover, the bar goes straight to the target.
    if (AT::dFast() <= 0 || from == to) {
        bar->setValue(to);
        return;
    }
    // Owned by the bar, so a rebuilt list takes its unfinished slide along with it.
    auto *anim = new QVariantAnimation(bar);
    anim->setDuration(AT::dFast());
    anim->setStartValue(from);
    anim->setEndValue(to);
    anim->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
    QPointer<QScrollBar> target(bar);
    connect(anim, &QVariantAnimation::valueChanged, bar, [target](const QVariant &v) {
        if (target)
            target->setValue(v.toInt());
    });
    m_slide = anim;
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void TxRoomPage::centreOn(qint64 catId)
{
    QScrollArea *scroll = m_listScroll;
    const int entry = m_rowIndex.value(catId, -1);
    // A cat hidden by the filter has no entry, and the list stays where it is.
    if (!scroll || !m_rows || entry < 0)
        return;
    QScrollBar *bar = scroll->verticalScrollBar();
    if (!scroll->isVisible()) {
        // A list made in this turn is laid out and shown by its parent later: its middle (the
        // viewport's height) is known then.
        QPointer<TxRoomPage> self(this);
        QPointer<QScrollArea> area(scroll);
        QTimer::singleShot(0, this, [self, area, catId] {
            // Tried again only if the same list is still in use, is now visible and the cat is
            // still the selected one. Otherwise the wish is out of date and a newer one has taken
            // over.
            if (self && area && area == self->m_listScroll && area->isVisible() && self->m_selected == catId)
                self->centreOn(catId);
        });
        return;
    }
    const QRect r = m_rows->entryRect(entry);
    // Remembered so that a redraw in the middle of the slide can centre the same cat in the new
    // list.
    m_slideCat = catId;
    slide(bar, bar->value(),
          std::clamp(r.y() + r.height() / 2 - scroll->viewport()->height() / 2, 0, bar->maximum()));
}

void TxRoomPage::showSelection()
{
    if (!m_desk)
        return;
    // Without a list on screen (or while a row is dragged) the page is drawn the whole way.
    if (m_dragging || !m_rows || !m_listColumn) {
        redraw();
        return;
    }
    TxDesk::FrameScope frame(*m_desk);
    // The built rows whose look changed (the old and new selected ones, the picked or unpicked
    // ones; all of them when the pick boxes come or go).
    for (int i = 0; i < m_rows->count(); ++i) {
        // Entries that are not built, headings and the blank at the end give null here and are
        // skipped. An unbuilt row needs nothing, as catRow() reads the page's state when it is
        // made.
        auto *row = dynamic_cast<CatRow *>(m_rows->built(i));
        if (!row)
            continue;
        const CatRow::Look look = lookOf(*this, row->cat().id());
        if (!(look == row->look()))
            row->setLook(catRowLook(row->cat()), look);
    }
    if (m_bulk)
        kit::retire(m_bulk);
    m_bulk = nullptr;
    if (m_picks.size() >= 2) {
        // Built again on each change, because it shows the number of picks and, if open, the move
        // menu.
        m_bulk = bulkBar();
        floatOver(m_listColumn, m_bulk);
    }
    txClearContent(m_inspectorHost);
    auto *il = new QVBoxLayout(m_inspectorHost);
    il->setContentsMargins(0, 0, 0, 0);
    il->addWidget(inspector());
    placeInspector();
    // Comes after the inspector has been placed, and empties the wish so that the next change does
    // not scroll the list back.
    if (const std::optional<qint64> centre = std::exchange(m_centreOn, std::nullopt))
        centreOn(*centre);
}

// Works out all a row shows from the cat and the page's present state. It is used for new rows and
// for changed ones, so both look the same.
EntityRow TxRoomPage::catRowLook(const TxCat &cat)
{
    EntityRow row;
    row.seal = cat.row.name;
    row.title = cat.row.name;
    if (cat.row.sex == 1 || cat.row.sex == 2)
        row.badge = InlineMark{cat.row.sex == 1 ? QStringLiteral("♂") : QStringLiteral("♀"), AT::textDim, {}, false};
    QStringList parts;
    if (cat.catNo && !cat.catNo->isEmpty())
        parts.append(*cat.catNo);
    if (cat.age)
        parts.append(*cat.age);
    if (const auto f = cat.feature())
        parts.append(*f);
    QString note;
    bool rose = false;
    if (!cat.row.weight) {
        note = QStringLiteral("还没称过");
        rose = true;
    } else if (!cat.row.weight->daysAgo || *cat.row.weight->daysAgo < 1) {
        // A weight without a number of days is treated like one taken today.
        note = QStringLiteral("今天称");
    } else {
        note = QString::number(*cat.row.weight->daysAgo) + QStringLiteral(" 天前称");
        // Seven days still count as recent; from the eighth on the note turns rose.
        rose = *cat.row.weight->daysAgo > 7;
    }
    const QString lead = parts.join(QStringLiteral(" · "));
    row.subtitle = lead.isEmpty() ? note : lead + QStringLiteral(" · ") + note;
    // The spans colour the parts of the subtitle, so joined together they must give the same text:
    // first the facts with the separator, then the note.
    if (!lead.isEmpty())
        row.subtitleSpans.append(TextSpan{lead + QStringLiteral(" · "), {}, 400});
    row.subtitleSpans.append(TextSpan{note, rose ? AT::rose : QColor(), 400});
    if (const std::optional<TreatmentMedCell> med = cat.med()) {
        // A marked change of weight takes the place of the course's progress in the status: a
        // negative percentage says the weight fell, any other that it rose.
        if (cat.row.regrow) {
            row.status = (cat.row.regrow->pct < 0 ? QStringLiteral("掉到") : QStringLiteral("涨到")) + u' ' +
                         RxFormat::kg(cat.row.regrow->nowKg) + QStringLiteral(" kg · 重出小票 ›");
            row.statusTextColor = AT::amber;
        } else {
            QString s;
            if (med->text && !med->text->isEmpty()) {
                s = *med->text;
            } else {
                s = med->shortTitle();
                // The progress is added only when both numbers are known: dose 2 of 7 reads " 2/7"
                // after the short title.
                if (med->seq && med->total)
                    s += u' ' + QString::number(*med->seq) + u'/' + QString::number(*med->total);
            }
            if (med->nextOn && *med->nextOn == TreatmentDates::beijingToday())
                s += QStringLiteral(" · 待喂");
            row.status = s;
            row.statusColor = AT::dark ? QColor(0xB8, 0x92, 0x4A) : QColor(0xA8, 0x84, 0x3A);
        }
    }
    const std::optional<double> kg = kgOf(cat);
    row.value = kg ? RxFormat::kg(*kg) + QStringLiteral(" kg") : QStringLiteral("—");
    const CatRow::Look look = lookOf(*this, cat.id());
    const bool picked = look.picked;
    row.selected = look.selected;
    if (look.box) {
        row.thumbChild = [picked](QPainter &p, const QRectF &r) {
            // A square of 18 px around the centre of the thumbnail: 9 px to each side.
            const QRectF box(r.center() - QPointF(9, 9), QSizeF(18, 18));
            p.setPen(QPen(picked ? AT::primary : AT::zinc700, 1.5));
            p.setBrush(picked ? AT::primary : Qt::transparent);
            p.drawRoundedRect(box, 5, 5);
            if (picked) {
                p.setPen(AT::onPrimary);
                p.setFont(Glyphs::font(14));
                p.drawText(box, Qt::AlignCenter, Glyphs::text(Glyph::check));
            }
        };
    }
    QPointer<TxRoomPage> self(this);
    const qint64 id = cat.id();
    row.onTap = [self, id] {
        if (!self)
            return;
        // Once something is picked, a tap anywhere on a row picks or unpicks it; without picks it
        // selects the cat and opens the inspector.
        if (!self->m_picks.isEmpty()) {
            self->togglePick(id);
        } else {
            self->m_inspectorShown = true;
            self->select(id);
        }
        // The focus goes back to the page, so J, K and Space go on working after a click on a row.
        self->setFocus(Qt::OtherFocusReason);
    };
    return row;
}

QWidget *TxRoomPage::catRow(const TxCat &cat)
{
    auto *w = new CatRow(this, cat, catRowLook(cat));
    // Rows keep their height: a long room scrolls instead of squeezing them.
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    w->setAccessibleName(QStringLiteral("多选 ") + cat.row.name);
    // The look is set without announcing a change, and it is stored so that showSelection() has
    // something to compare with.
    w->startLook(lookOf(*this, cat.id()));
    return w;
}

QWidget *TxRoomPage::bulkBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("tx-bulk"));
    auto *v = new QVBoxLayout(bar);
    v->setContentsMargins(0, 0, 0, 0);
    QPointer<TxRoomPage> self(this);
    // The open menu is part of the bar and stands above the pill. The bar is placed by its lower
    // edge, so the menu grows upwards.
    if (m_moveMenuOpen) {
        auto *menu = new QWidget;
        menu->setObjectName(QStringLiteral("tx-move-menu"));
        menu->setFixedWidth(160);
        auto *ml = new QVBoxLayout(menu);
        ml->setContentsMargins(4, 4, 4, 4);
        ml->setSpacing(0);
        for (const TxRoomKey &k : moveTargets()) {
            // One line of the 160-px menu: a long room name is cut with an ellipsis at its edge.
            QLabel *line = new ElidedText(roomName(k), 12.5, 400, AT::text);
            line->setFixedHeight(30);
            InteractiveSettings s;
            s.onTap = [self, k] {
                if (self)
                    async::detach(self->move(self->m_picks, k));
            };
            s.hoverFill = true;
            s.radius = 6;
            auto *item = new Interactive(line, s);
            item->setObjectName(QStringLiteral("tx-move-") + keyName(k));
            ml->addWidget(item);
        }
        v->addWidget(menu, 0, Qt::AlignHCenter);
    }
    auto *pill = new kit::Box(new QWidget, kit::BoxLook{AT::toast, {}, 22, 1}, QMargins(16, 8, 8, 8));
    auto *row = new QHBoxLayout(pill->child());
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(kit::text(QStringLiteral("已选 ") + QString::number(m_picks.size()) + QStringLiteral(" 只"), 12.5,
                             500, Qt::white));
    QWidget *together = bulkButton(QStringLiteral("一起开药"), true, [self] {
        if (self)
            self->focusInspector();
    });
    together->setObjectName(QStringLiteral("tx-bulk-rx"));
    row->addWidget(together);
    QWidget *moveBtn = bulkButton(QStringLiteral("移到… ▾"), false, [self] {
        if (self) {
            // Only the flag changes here; showSelection() then replaces the bar by one with or
            // without the menu.
            self->m_moveMenuOpen = !self->m_moveMenuOpen;
            self->showSelection();
        }
    });
    moveBtn->setObjectName(QStringLiteral("tx-bulk-move"));
    row->addWidget(moveBtn);
    QWidget *cancel = bulkButton(QStringLiteral("取消"), false, [self] {
        if (self)
            self->clearPicks();
    });
    cancel->setObjectName(QStringLiteral("tx-bulk-cancel"));
    row->addWidget(cancel);
    v->addWidget(pill, 0, Qt::AlignHCenter);
    return bar;
}

QWidget *TxRoomPage::footHint()
{
    // Under a hairline; the caps and words wrap onto a second line when the column is narrow.
    class Hint : public QWidget {
    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            // One pixel along the upper edge; the top margin of 7 below keeps the key caps clear
            // of it.
            p.fillRect(QRectF(0, 0, width(), 1), AT::hairline);
        }
    };
    auto *hint = new Hint;
    hint->setObjectName(QStringLiteral("tx-room-keys"));
    auto *h = new FlowLayout(hint, 4, 4);
    h->setContentsMargins(0, 7, 0, 0);
    h->addWidget(txKbd(QStringLiteral("J")));
    h->addWidget(txKbd(QStringLiteral("K")));
    h->addWidget(txLab(QStringLiteral("上下 ·")));
    h->addWidget(txKbd(QStringLiteral("空格")));
    h->addWidget(txLab(QStringLiteral("多选 ·")));
    h->addWidget(txKbd(QStringLiteral("↵")));
    h->addWidget(txLab(QStringLiteral("开药 · 拖到左边换房 · 新生崽默认跟母亲同房")));
    return hint;
}
