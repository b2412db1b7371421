#pragma once
// The desk's segment table: the opening row, one row per segment and the end
// row, then the hint when the count is outside the draft's limits. Rows are kept
// per segment key ("seg-<key>", their caption cells "cap-<key>") and only moved
// and updated on a redraw, so a caption being typed keeps its field. A row is
// dragged by its handle alone, with plain mouse events: the lifted row follows
// the pointer and, on release, the new index counts the rows above the pointer
// with the dragged row still in its place.
//
// A redraw costs what it changes: a row compares what it shows with what it is
// given and touches only the parts that differ; rows keep their places in the
// layout where they are already in order (one longest run of them), so a moved
// row is the only one taken out and put back; the opening row, the end row and
// the count hint are built again only when what they show changes.

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>

class GrowthVideoDesk;
class GvSegRow;
class QLabel;
class QVBoxLayout;

class GvSegTable : public QWidget {
    Q_OBJECT
public:
    // Column widths of the wide form.
    static constexpr int kNo = 28, kPic = 56, kSource = 136, kLength = 170, kActions = 76, kGap = 12;

    GvSegTable(GrowthVideoDesk *desk, QWidget *parent = nullptr);
    ~GvSegTable() override;

    void setForm(bool narrow, int inset);
    bool narrow() const { return m_narrow; }
    // Brings the rows in line with the desk's editor.
    void sync();

    // The row kept for a segment key, or null.
    QWidget *row(const QString &key) const;
    QList<GvSegRow *> rowsInOrder() const;

    // Dragging by a row's handle (global positions).
    void beginDrag(GvSegRow *row, QPoint global);
    void dragTo(QPoint global);
    void endDrag(QPoint global);
    bool dragging() const;
    // Where a drop at table height `y` would go, counting the dragged row in its place.
    int dropIndex(int y) const;

    // The column header of the wide form.
    static QWidget *headerRow(QWidget *parent = nullptr);
    // A segment's 48-px thumbnail: the material's thumbnail address (empty without one) with the
    // placeholder for a video or a photo, and for a video the small play disc.
    static QWidget *thumb(const QString &url, bool video, QWidget *parent = nullptr);

    // How many times the opening row, the end row and the count hint were built, and how many
    // rows were taken out of the layout and put back (for tests: what a redraw costs).
    int fixedBuilds() const { return m_fixedBuilds; }
    int rowMoves() const { return m_rowMoves; }

private:
    void placeRows(const QList<GvSegRow *> &wanted);
    void syncFixedRows();
    QWidget *hookRow();
    QWidget *endRow();
    QWidget *countHint();
    QString countHintText() const;

    GrowthVideoDesk *m_desk;
    QVBoxLayout *m_col;
    QWidget *m_hook;
    QWidget *m_end;
    QWidget *m_hint;
    QHash<QString, GvSegRow *> m_rows;
    bool m_narrow = false;
    int m_inset = 0;
    QPointer<GvSegRow> m_dragRow;
    QWidget *m_lift = nullptr;
    int m_grabDy = 0;
    struct FixedLooks;
    std::unique_ptr<FixedLooks> m_fixed;
    int m_fixedBuilds = 0;
    int m_rowMoves = 0;
};
