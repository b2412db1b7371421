#pragma once
// The shop page editor's module list: one painted row per module in a
// `QListView` (no widget per row). A row shows the drag handle, the type icon
// and name, a sub line (the least-clicked hint in gold, else the click text)
// and the delete mark. A press on the handle of a draggable row drags it (the
// drop place counted before the row is taken out); a press on the delete mark
// asks for deletion; a press elsewhere selects.

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <QVariantAnimation>

#include <functional>
#include <optional>

namespace storefront {

struct ModuleListRow {
    int index = 0; // the module's place on the page
    QString name;
    char32_t icon = 0;
    QString sub;   // hint or click text; empty: no sub line
    bool hint = false;
    bool draggable = true;
    bool removable = true; // the delete mark
    bool selected = false;
    bool operator==(const ModuleListRow &) const = default;
};

class ModuleListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    // The rows anew. Rows equal to those shown are left as they are: an edit that changes no row
    // (most keystrokes) repaints and lays out nothing, and a changed row of the same height is
    // only repainted.
    void setRows(QList<ModuleListRow> rows);
    // The height a row takes in its view, by which a changed row keeps its place (no layout).
    void setHeightOf(std::function<int(const ModuleListRow &)> heightOf) { m_heightOf = std::move(heightOf); }
    // Marks the row of module `index` selected and the one marked before not (a selection
    // changes only those two rows).
    void setSelected(int index);
    const QList<ModuleListRow> &rows() const { return m_rows; }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

Q_SIGNALS:
    // Rows changed that keep their heights (their places): to be painted again, nothing laid out.
    void rowsRedrawn(const QList<int> &rows);

private:
    QList<ModuleListRow> m_rows;
    std::function<int(const ModuleListRow &)> m_heightOf;
};

class ModuleListView : public QListView {
    Q_OBJECT
public:
    explicit ModuleListView(QWidget *parent = nullptr);
    ModuleListModel *rowsModel() const { return m_model; }
    const ModuleListRow *rowAt(int row) const;
    // The areas of a row, in viewport pixels.
    QRect handleRect(int row) const;
    QRect deleteRect(int row) const;
    QRect bodyRect(int row) const;
    bool dragging() const { return m_drag.has_value(); }
    // Lays out at once the rows a change of the model left for later (a list view lays them out
    // in the next turn of the loop, a frame after the change it follows).
    void layoutRowsNow() { executeDelayedItemsLayout(); }
    // How far the dragged row has been lifted, 0 to 1 (0 with no drag).
    qreal lift() const { return m_drag ? m_drag->lift : 0; }

Q_SIGNALS:
    void selectRequested(int index);
    void deleteRequested(int index);
    void reorderRequested(int from, int to);

protected:
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    struct Drag {
        int row = -1;
        QPoint press, at;
        bool moved = false;
        qreal lift = 0; // the lift animation, 0 to 1
    };
    int dropRowAt(const QPoint &pos) const;
    // The rows that meet `rect` (viewport pixels): first and one past the last.
    std::pair<int, int> rowsIn(const QRect &rect) const;
    ModuleListModel *m_model;
    std::optional<Drag> m_drag;
    QVariantAnimation *m_liftAnim;
};

class ModuleRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int kHandle = 24, kDelete = 28;
    // A lifted row (`lift` above 0) stands on the panel colour with 10-px corners, casts a
    // shadow once lifted past 2 % and grows to 102 % (not under reduced motion).
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    static void paintRow(QPainter &p, const QRect &r, const ModuleListRow &row, qreal lift = 0);
};

} // namespace storefront
