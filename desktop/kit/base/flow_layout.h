#pragma once
// A layout that places its items left to right and wraps them onto further
// rows when the width runs out: the rows of chips of the forms. Its height
// follows its width.

#include <QLayout>
#include <QList>

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget *parent = nullptr, int hSpacing = 8, int vSpacing = 8);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;
    // Each row centred in the width instead of starting at the left.
    void setCentred(bool centred);
    // Each item centred across the height of its row instead of at the row's top.
    void setCrossCentred(bool centred);

private:
    int place(const QRect &rect, bool apply) const;
    QList<QLayoutItem *> m_items;
    int m_h;
    int m_v;
    bool m_centred = false;
    bool m_crossCentred = false;
};

class QWidget;
namespace kit {
// A widget whose items wrap in a FlowLayout; its height follows its width. Null items are skipped.
QWidget *flowRow(const QList<QWidget *> &items, int hSpacing = 8, int vSpacing = 8);
} // namespace kit
