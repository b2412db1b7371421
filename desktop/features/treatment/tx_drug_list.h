#pragma once
// The drug library's list on the drugs page: one painted tile per drug (its name,
// "category · kind · strength", "用过 N 次"), the picked one marked as the desk's
// other tiles are. The drugs are taken in whole on a load or a category change; a
// pick only moves the mark, so a library of a thousand drugs costs one paint of the
// tiles in view.

#include <QListView>

#include <functional>
#include <optional>

class QVariantAnimation;
class TxDrugListModel;

class TxDrugList : public QListView {
    Q_OBJECT
public:
    struct Item {
        qint64 id = 0;
        QString title;
        QString subtitle;
        QString trailing;
    };

    explicit TxDrugList(std::function<void(qint64)> onPick, QWidget *parent = nullptr);

    void setItems(QList<Item> items);
    const QList<Item> &items() const;
    void setSelected(std::optional<qint64> id);
    std::optional<qint64> selectedId() const { return m_selected; }
    // Where a drug's tile is drawn in viewport coordinates, or null when it is not listed.
    QRect tileRect(qint64 id) const;
    // The drug under the pointer, if any.
    std::optional<qint64> hoveredId() const;
    // How far a row is into its hovered look (0 … 1): the hovered row eases in, the row the
    // pointer left eases out, over the kit's 120 ms.
    qreal hoverAlpha(int row) const;

protected:
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    void setHoverRow(int row);

    std::function<void(qint64)> m_onPick;
    TxDrugListModel *m_model;
    std::optional<qint64> m_selected;
    int m_hoverRow = -1;
    int m_fadeRow = -1;
    qreal m_inFrom = 0;
    qreal m_fadeFrom = 0;
    qreal m_progress = 1;
    QVariantAnimation *m_hoverAnim = nullptr;

    friend class TxDrugTileDelegate;
};
