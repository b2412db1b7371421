#pragma once
// The painted body of a MasterDetail: one model of lines (group headers, rows,
// lines of gallery cards, the footer) and one list view that paints them with
// a delegate. The group header of the rows at the top stays pinned while its
// group scrolls by; the action buttons of the row under the pointer are real
// widgets placed over that row only.

#include <QAbstractListModel>
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QSet>

class MasterDetail;
class QVariantAnimation;
class RowActionButton;
struct MdLine;

class MasterDetailListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { LineKindRole = Qt::UserRole + 1, RowIndexRole };
    explicit MasterDetailListModel(MasterDetail *md, QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // The lines were recomputed: reset.
    void reload();
    // Only painting inputs changed (selection, footer state, pictures).
    void repaintAll();

private:
    MasterDetail *m_md;
    int m_count = 0;
};

class MasterDetailListView : public QListView {
    Q_OBJECT
public:
    explicit MasterDetailListView(MasterDetail *md, QWidget *parent = nullptr);
    // The row under the pointer (index into the loaded rows), or -1.
    int hoveredRow() const { return m_hoverRow; }
    QList<RowActionButton *> hoverButtons() const { return m_buttons; }
    // Where a loaded row is drawn in viewport coordinates (rows and cards), or null.
    QRect rowRect(int row) const;
    // The loaded row at a viewport position, or -1.
    int rowAt(const QPoint &pos) const;
    // The group key and row count the pinned header shows (empty and 0 when hidden).
    QString pinnedGroup() const;
    int pinnedCount() const;
    // Places the pinned header for the lines and the scroll position as they are now.
    void refreshPinned();
    // As QListView's, and a line brought to the top lands below the pinned header, not under it.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void doItemsLayout() override;
    void refreshHover();
    // How far a row's hover look has eased in or out (0..1).
    qreal hoverAmount(int row) const;
    // The selection may have changed: rows that gained or lost it ease their look.
    void easeSelection();
    // How far a row's selected look has eased in (0..1), or below 0 when settled.
    qreal selectAmount(int row) const;

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dragLeaveEvent(QDragLeaveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void setHoverRow(int row);
    // The row under a drag of files, or -1.
    int dropRowAt(const QPoint &pos, const QMimeData *mime) const;
    void rebuildButtons();
    void placeButtons();

    MasterDetail *m_md;
    int m_hoverRow = -1;
    int m_fadingRow = -1; // the row the pointer just left
    qreal m_hoverT = 1;
    QVariantAnimation *m_hoverAnim;
    // Only the rows whose selection just changed carry a fade, by id.
    struct SelectFade {
        qreal from = 0, to = 1;
    };
    QSet<QString> m_selected; // the selection as last shown
    QHash<QString, SelectFade> m_selectFades;
    qreal m_selectT = 1;
    QVariantAnimation *m_selectAnim;
    QList<RowActionButton *> m_buttons;
    QWidget *m_pinned;
};
