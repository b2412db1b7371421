#pragma once
// A grid of square or fixed-ratio thumbnails over a list model with one painted
// delegate: the archive grids of the media picker. Pictures are fetched through
// the network image loader when a cell is first painted, at twice the cell size.

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

class QListView;
class ViewportPointer;

// The items of a thumbnail grid, painted by ThumbGridDelegate. Pictures are
// loaded when a cell is first painted, through the network image loader.
class ThumbGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    struct Item {
        QString imageUrl;
        QString cornerChip;  // top right (kind label)
        QString badgeText;   // bottom left (cat name)
        QString badgeAvatar; // the badge's round picture
        QString caption;     // under the picture (cat grids)
        bool playMark = false;
        QString placeholder; // glyph shown without a picture
    };
    enum Role { ItemRole = Qt::UserRole + 1 };

    explicit ThumbGridModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}
    void setItems(QList<Item> items);
    const QList<Item> &items() const { return m_items; }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // The decoded picture of `url`, requesting it on first use.
    QImage picture(const QString &url, QSize box) const;

private:
    QList<Item> m_items;
    mutable QHash<QString, QImage> m_pictures;
    mutable QSet<QString> m_asked;
};

class ThumbGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    ThumbGridDelegate(const ThumbGridModel *model, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model)
    {
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize cell;
    qreal captionHeight = 0;

private:
    const ThumbGridModel *m_model;
};

// A grid of `columns` cells with a fixed aspect ratio (width to height).
class ThumbGrid : public QWidget {
    Q_OBJECT
public:
    ThumbGrid(int columns, qreal aspect, qreal captionHeight, QWidget *parent = nullptr);
    ThumbGridModel *model() const { return m_model; }
    QListView *view() const { return m_view; }
    std::function<void(int row)> onTap;
    // Whether a click at a point of the view's viewport picks a cell: inside a cell's rounded
    // picture or its caption, never in the 12 px between cells nor after the last one. The
    // pointer shows a hand there and the arrow everywhere else.
    bool tappableAt(const QPoint &viewportPos) const;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void relayout();
    int m_columns;
    qreal m_aspect;
    ThumbGridModel *m_model;
    ThumbGridDelegate *m_delegate;
    QListView *m_view;
    ViewportPointer *m_pointer = nullptr; // the hand over cells; where the last release fell
};
