#pragma once
// The upload dock: the one place where every upload of the workbench is seen
// and steered. A pill-shaped chip in the bottom-right corner sums up the queue
// (how many run and how far, how many failed or wait paused); tapping it opens
// the transfer list above it, one row per task, newest first, with the actions
// that fit the task's state. Nothing here holds upload state: the dock keeps
// only its open flag, and every redraw reads the queue, whose notifications
// come at most every 100 ms during transfers.
//
// The rows are a model (`UploadTaskModel`, synced to the queue's task list
// with exact row notifications) painted by one delegate; the action buttons
// are painted and hit-tested by the delegate, so a drop of hundreds of files
// costs no widget per row. What a row says and offers comes from the pure
// functions below (`uploadStateMark`, `uploadStatusLine`, `uploadRowActions`,
// `uploadChipSummary`), which the tests read directly.

#include "desktop/app/uploads/upload_center.h"

#include <QAbstractListModel>
#include <QColor>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <optional>

class QLabel;
class QListView;
class QTimer;
class QVariantAnimation;
class Clickable;

// The marks of the upload views, as glyphs of the shipped icon font. The same
// mark means the same thing in the dock and in the upload fields.
namespace upload_marks {
QString done();
QString failed();
QString paused();
QString cancel();
QString video();
QString photo();
QString retry();
QString remove();
QString copy();
QString resume();
QString caretOpen();   // the chip's caret while the panel is open
QString caretClosed(); // and while it is closed
QString header();
QString warning();
QString play();
QString wand();
QString close();
QString add();
// Draws `mark` centred in `box` at `px` pixels.
void paint(QPainter &p, const QRectF &box, const QString &mark, const QColor &color, qreal px);
} // namespace upload_marks

// A progress ring: filled to the value while it lies strictly between 0 and 1,
// spinning without a value otherwise (standing still under reduce-motion).
class UploadRing : public QWidget {
    Q_OBJECT
public:
    UploadRing(qreal size, qreal stroke, QColor color, QColor track, QWidget *parent = nullptr);
    void setValue(double value);
    void setColor(const QColor &color);
    double value() const { return m_value; }
    bool determinate() const { return m_value > 0 && m_value < 1; }
    bool spinning() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    void refreshMotion();
    qreal m_size;
    qreal m_stroke;
    QColor m_color;
    QColor m_track;
    double m_value = 0;
    QVariantAnimation *m_spin;
};

// ---- what a row and the chip show ----

struct UploadMark {
    QString glyph;
    QColor color;
};

enum class UploadAction { cancel, pause, resume, retry, remove, copy };

struct UploadActionSpec {
    UploadAction action;
    QString tooltip;
    QString glyph;
    QColor color;
};

// The row's state mark (16 px).
UploadMark uploadStateMark(const UploadTask &task);
// The row's status text: the target's label and " · " unless the target is "none", then the state's part.
QString uploadStatusLine(const UploadTask &task);
// The row's buttons, in order. No cancel is offered once the task's target is
// being applied: the queue refuses it then.
QList<UploadActionSpec> uploadRowActions(const UploadTask &task);

struct UploadChipSummary {
    QString text;
    UploadMark mark;   // the leading mark; empty glyph while the ring leads
    bool ring = false; // an active upload: the progress ring leads
    double progress = 0;
};
UploadChipSummary uploadChipSummary(const UploadCenter &queue);

// ---- the transfer list's rows ----

class UploadTaskModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TaskRole = Qt::UserRole + 1, StateRole };
    explicit UploadTaskModel(QObject *parent = nullptr);

    // Follows `tasks` (newest first) with exact row removals and insertions, then
    // reports every remaining row as changed. The queue never reorders its tasks.
    void sync(const QList<UploadTaskPtr> &tasks);
    UploadTaskPtr task(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<UploadTaskPtr> m_tasks;
};

struct UploadRowStyle {
    qreal padX = 14;
    qreal padY = 10;
    qreal markSize = 16;
    qreal markGap = 8;
    qreal nameSize = 12;
    qreal sizeTextSize = 11;
    qreal statusSize = 11;
    qreal lineGap = 3;
    qreal actionMark = 13;
    qreal actionPad = 4;
    qreal actionGap = 2;
    qreal barGap = 8;
    qreal barHeight = 3;
};

class UploadTaskDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using OnAction = std::function<void(const UploadTaskPtr &, UploadAction)>;
    explicit UploadTaskDelegate(OnAction onAction, QObject *parent = nullptr);

    static const UploadRowStyle &style();
    static qreal rowHeight(const UploadTask &task);
    // The action buttons of a row painted in `rowRect`, in the order of `uploadRowActions`.
    static QList<QRectF> actionRects(const QRectF &rowRect, const UploadTask &task);

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
    void clearHover();
    // The button under the pointer (its place in the row's actions), or -1.
    int hoveredAction() const { return m_hoverAction; }

Q_SIGNALS:
    void hoverChanged();

private:
    OnAction m_onAction;
    QPersistentModelIndex m_hoverRow;
    int m_hoverAction = -1;
};

// ---- the panel, the chip and the dock ----

// The transfer list: header, rows, and the hint on resumable large uploads.
class UploadPanel : public QWidget {
    Q_OBJECT
public:
    explicit UploadPanel(UploadCenter &queue, QWidget *parent = nullptr);

    static constexpr int kWidth = 400;
    static constexpr int kMaxHeight = 460;
    static constexpr qreal kRadius = 16;

    // Reads the queue again; asks the resume count anew.
    void refresh();
    QListView *list() const { return m_list; }
    UploadTaskModel *model() const { return m_model; }
    QWidget *clearButton() const { return m_clear; }
    QLabel *countLabel() const { return m_count; }
    // The hint line; hidden while no count of 1 or more has arrived.
    QLabel *resumeHint() const { return m_hint; }
    // Where a row's button is, in the list's viewport (tests).
    QRect actionRect(int row, UploadAction action) const;
    // Runs a row's action as a press would.
    void trigger(const UploadTaskPtr &task, UploadAction action);
    QSize sizeHint() const override;

Q_SIGNALS:
    void heightChanged();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QCoro::Task<> askResumeCount();
    void applyHeight();
    UploadCenter &m_queue;
    UploadTaskModel *m_model;
    UploadTaskDelegate *m_delegate;
    QListView *m_list;
    QLabel *m_count;
    QWidget *m_clear;
    QLabel *m_hint;
    QWidget *m_hintRow;
    int m_askGeneration = 0;
    int m_height = 0;
};

// The chip's face: the leading ring or mark, the summary, the caret.
class UploadChipFace : public QWidget {
    Q_OBJECT
public:
    explicit UploadChipFace(QWidget *parent = nullptr);
    void setSummary(const UploadChipSummary &summary, bool open);
    const UploadChipSummary &summary() const { return m_summary; }
    UploadRing *ring() const { return m_ring; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    UploadChipSummary m_summary;
    bool m_open = false;
    UploadRing *m_ring;
};

class UploadDock : public QWidget {
    Q_OBJECT
public:
    // Placed over `parent` (the workbench page), 18 px from its right and bottom edges.
    explicit UploadDock(UploadCenter &queue = UploadCenter::instance(), QWidget *parent = nullptr);
    ~UploadDock() override;

    static constexpr int kEdge = 18;
    static constexpr int kGap = 8;

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    void toggle() { setOpen(!m_open); }
    UploadPanel *panel() const { return m_panel; }
    QWidget *chip() const { return m_chip; }
    UploadChipFace *chipFace() const { return m_face; }
    void refresh();
    // How far up from the page's bottom the chip reaches, with a gap above it; 0 while the dock
    // is hidden. The page keeps its views out of that band, so the chip covers none of them.
    int coveredHeight() const;
    // Drops the ended uploads (on logout: they belong to the account that made them).
    void clearEnded();
    // Keeps to the bottom-right corner of `corner` (a widget of the same parent), not of the whole
    // parent: the page's stage, so that the chip stands in the band the stage keeps free for it
    // and never over the assistant panel beside the stage.
    void keepTo(QWidget *corner);
    // Once every upload has ended well (no upload runs, none failed or waits paused) and the
    // panel is closed, the chip shows "上传完成" this long and then steps aside, with the band the
    // stage keeps for it; the rows stay in the queue and show again with the next upload.
    static constexpr int kDoneLingerMs = 4000;
    void setDoneLingerMs(int ms);
    // Whether the chip has stepped aside over a queue of ended uploads.
    bool resting() const { return m_resting; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *) override;

private:
    void place();
    void rest();
    QPointer<QWidget> m_corner;
    QTimer *m_linger;
    bool m_resting = false;
    std::weak_ptr<UploadTask> m_newestAtRest;
    UploadCenter &m_queue;
    bool m_open = false;
    UploadPanel *m_panel;
    UploadChipFace *m_face;
    QWidget *m_chip;
};
