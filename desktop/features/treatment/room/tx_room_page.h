#pragma once
// The room page of the treatment desk: the rooms on the left, the cats of the
// open room in the middle, the inspector's column on the right. Below 980 px of
// width the inspector leaves the columns: a tapped row (or Enter) opens it as a
// drawer over the page's right edge, full height, with a painted shadow on its
// left; Escape closes it.
//
// The page owns its state (open room, its cats, filter, selection, picks, the
// weights typed here, the chosen recipe and course) and rebuilds its columns
// from it; the hub feeds the rooms, recipes and members. The cat list builds a
// row only as it comes near the view; a change of the selection or the picks
// (J, K, Space, a tap) rebuilds no list: the rows whose look changed take their
// new look in place, and the bulk bar and the inspector are drawn again. Room loads are counted:
// only the latest answer applies. Moves remove the cats at once and reload the
// room afterwards, so a failed move brings them back.

#include "desktop/features/treatment/tx_desk.h"
#include "shared/domain/treatment/rx_item.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

class LazyColumn;
class QBoxLayout;
class QHBoxLayout;
class QScrollArea;
class QScrollBar;
class QVariantAnimation;
class QVBoxLayout;
struct EntityRow;

// A room: its tag id, none for the cats in no room ("未分房").
struct TxRoomKey {
    std::optional<qint64> tagId;
    static TxRoomKey unassigned() { return {}; }
    bool operator==(const TxRoomKey &) const = default;
};

class TxRoomPage : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kCatIdsMime = "application/x-mewstead-cat-ids";
    // Below this width the inspector is a drawer over the page, not a column.
    static constexpr int kNarrowBelow = 980;
    static constexpr int kInspectorWidth = 380;

    explicit TxRoomPage(TxDesk *desk, QWidget *parent = nullptr);
    ~TxRoomPage() override;

    TxDesk *desk() const { return m_desk; }

    // State, read by tests and the inspector.
    const std::optional<TxRoomKey> &room() const { return m_room; }
    const std::optional<QList<TxCat>> &cats() const { return m_cats; }
    std::exception_ptr loadError() const { return m_loadError; }
    int loadSeq() const { return m_loadSeq; }
    const QString &filter() const { return m_filter; }
    const std::optional<qint64> &selected() const { return m_selected; }
    const QList<qint64> &picks() const { return m_picks; }
    QMap<qint64, double> &weights() { return m_weights; }
    bool moveMenuOpen() const { return m_moveMenuOpen; }
    bool compact() const { return m_compact; }
    const std::optional<qint64> &recipeId() const { return m_recipeId; }
    int days() const { return m_days; }
    int timesPerDay() const { return m_timesPerDay; }
    bool autoRecord() const { return m_autoRecord; }
    const std::optional<TxMember> &owner() const { return m_owner; }
    bool inspectorShown() const { return m_inspectorShown; }
    // The inspector's host (a column of the page, or the drawer over it) and the drawer's shadow.
    QWidget *inspectorHost() const { return m_inspectorHost; }
    QWidget *drawerShadow() const { return m_drawerShadow; }
    bool inspectorDocked() const { return m_inspectorDocked; }
    const std::optional<TxRoomKey> &dropHover() const { return m_dropHover; }

    void setFilter(const QString &filter);
    void setDays(int days) { m_days = days; }
    void setTimesPerDay(int n) { m_timesPerDay = n; }

    QCoro::Task<> openRoom(TxRoomKey key, bool keepSelection = false, std::optional<qint64> select = std::nullopt);
    QList<TxCat> filtered() const;
    QList<TxCat> ordered() const;
    // The ids of `ordered`.
    QList<qint64> orderedIds() const;
    std::optional<TxCat> catOf(qint64 id) const;
    std::optional<double> kgOf(const TxCat &cat) const;
    QString roomName(const TxRoomKey &key) const;
    void select(qint64 catId);
    void togglePick(qint64 catId);
    void clearPicks();
    void focusInspector();
    QCoro::Task<> move(QList<qint64> ids, TxRoomKey target);
    void openPrintRoom();
    std::optional<TreatmentRecipe> recipe() const;
    int must() const;
    QString ownerLabel() const;
    // The owner control the inspector's forms show under "负责人" (`txOwnerControl`).
    QWidget *ownerPicker();
    void useRecipe(const TreatmentRecipe &recipe);
    void pickDefaultRecipe();
    // The inspector: the cats it works on (the selected cat, or the picks in pick order),
    // their dose lines and weights to send, and the start of a medication.
    QList<TxCat> targets() const;
    QList<RxItem> rxOf(const TxCat &cat) const;
    QMap<qint64, double> weightsFor(const QList<TxCat> &cats) const;
    bool canStart() const;
    bool starting() const { return m_starting; }
    QString daysHint() const;
    // Moves a cat's dosing weight by `delta` kilograms (the weight stepper).
    void nudgeWeight(qint64 catId, double delta);
    QCoro::Task<> start(bool ticketOnly);
    QCoro::Task<> undoPlan(qint64 planId);
    // Whether the inspector's top rule shows its focus colour (the inspector holds the focus).
    bool inspectorFocused() const;
    QCoro::Task<> boot();
    QCoro::Task<> reloadAll();
    QCoro::Task<bool> runCommand();
    void step(int delta);
    // The key handler of the page's focus scope; true when the key was handled.
    bool handleKey(QKeyEvent *e);
    // The cat ids a drag of this row carries.
    QList<qint64> dragIdsOf(qint64 catId) const;
    // The menu targets of the bulk bar: every room but the open one, then "未分房" from a real room.
    QList<TxRoomKey> moveTargets() const;
    // Drops on room tiles (also used by the tiles' drag handling).
    bool acceptsDrop(const TxRoomKey &key) const;
    void setDropHover(const std::optional<TxRoomKey> &key);
    void dropOn(const TxRoomKey &key, const QList<qint64> &ids);
    // A row's drag runs its own event loop and needs its row until it ends: meanwhile the
    // page rebuilds nothing, and a drop on a room waits for the drag's end.
    void dragStarted();
    void dragEnded();
    bool dragging() const { return m_dragging; }

    // Opens the room print dialog; the page hands its data over (tests replace it).
    using PrintRoomOpener = std::function<void(TxRoomPage *page, const QString &roomName, const QList<TxCat> &cats,
                                               const std::optional<TreatmentRecipe> &recipe,
                                               const QMap<qint64, double> &weights, int days, int timesPerDay,
                                               std::optional<int> daysMin)>;
    static PrintRoomOpener &printRoomOpener();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void onDesk();
    void redraw();
    // Shows a change of the selection or the picks without building the list again.
    void showSelection();
    // Brings a cat's row to the middle of the list (animated over the kit's fast duration).
    void centreOn(qint64 catId);
    void slide(QScrollBar *bar, int from, int to);
    // Docks the inspector as the right column, or lays it over the page as a drawer.
    void placeInspector();
    void placeList(QScrollArea *scroll);
    QWidget *roomsColumn();
    QWidget *roomTile(const TxRoomKey &key, const QString &name, qint64 count, qint64 medCount);
    QWidget *listColumn();
    QWidget *listBody();
    QWidget *catRow(const TxCat &cat);
    // A cat's row as the state shows it (selected, picked, the pick box).
    EntityRow catRowLook(const TxCat &cat);
    QWidget *bulkBar();
    QWidget *footHint();
    QWidget *inspector();
    void setUpInspector();
    QWidget *inspSingle(const TxCat &cat);
    QWidget *inspMulti(const QList<TxCat> &cats);
    QWidget *multiRow(const TxCat &cat);
    QWidget *recipeChips(bool add);
    QWidget *drugRow(const RxItem &line);
    QWidget *ticketBlock(const TxCat &cat);
    QWidget *actionsSingle(const TxCat &cat);
    QWidget *actionsMulti(const QList<TxCat> &cats);

    QPointer<TxDesk> m_desk;
    std::optional<TxRoomKey> m_room;
    std::optional<QList<TxCat>> m_cats;
    std::exception_ptr m_loadError;
    int m_loadSeq = 0;
    QString m_filter = QStringLiteral("all");
    bool m_compact = false;
    std::optional<qint64> m_selected;
    QList<qint64> m_picks;
    QMap<qint64, double> m_weights;
    bool m_moveMenuOpen = false;
    std::optional<TxRoomKey> m_dropHover;
    QPointer<QScrollArea> m_listScroll;
    // The shown list's rows and each listed cat's entry in it; the column the bulk bar floats
    // over, and the bar.
    QPointer<LazyColumn> m_rows;
    QHash<qint64, int> m_rowIndex;
    QPointer<QWidget> m_listColumn;
    QPointer<QWidget> m_bulk;
    QPointer<QVariantAnimation> m_slide;
    std::optional<qint64> m_slideCat; // the cat the running slide brings to the middle
    int m_listPlace = 0;
    QPointer<QScrollArea> m_roomsScroll;
    int m_roomsPlace = 0;
    std::optional<qint64> m_centreOn;
    bool m_dragging = false;
    bool m_redrawAfterDrag = false;
    std::optional<std::pair<TxRoomKey, QList<qint64>>> m_dropAfterDrag;
    std::optional<qint64> m_recipeId;
    int m_days = 7;
    int m_timesPerDay = 2;
    bool m_autoRecord = true;
    bool m_starting = false;
    std::optional<TxMember> m_owner;
    bool m_inspectorShown = false;
    bool m_focusedOnce = false; // the keys work from the first show, without a click
    int m_lastCommand = -1;

    QHBoxLayout *m_columns = nullptr;
    QWidget *m_roomsHost = nullptr;
    QWidget *m_listHost = nullptr;
    QWidget *m_inspectorHost = nullptr;
    QWidget *m_drawerShadow = nullptr;
    bool m_inspectorDocked = true;
    QWidget *m_inspectorFocus = nullptr;
    QObject *m_inspectorAccent = nullptr;
    QPointer<QScrollArea> m_inspectorScroll;
    int m_inspectorPlace = 0;
};

