#pragma once
// The before-and-after record (pet module 107, current skin) as the buyer's phone shows it: two
// photos of a cat laid over each other in one frame, the earlier left of a draggable divider,
// their labels above and a hint below; a switch above the frame picks the group when the
// module holds more than one. A group is a pair of uploaded pictures or a pair of the cat's
// public records, drawn from the snapshot the module editor stored in it. The chosen group and
// the divider live in the preview; a new group puts the divider back in the middle.

#include "desktop/features/storefront/renderer/pc_live_module.h"

#include <optional>

class QVariantAnimation;

namespace pc {

struct MrPoint {
    QString image, label, subLabel;
};

struct MrItem {
    bool fromRecords = false;
    ojson::Value id;
    QString name, label;
    QString mode = QStringLiteral("none"); // "compare", "single" or "none"
    std::optional<MrPoint> before, after;
    bool soleFirst = false;
};

MrItem buildMrItem(const ojson::Value &group);
// The records a group's snapshot stands for: before, then after; a side without a picture gives none.
ojson::List mrSnapshotRecords(const ojson::Map &group);

class PcMagicRecord : public PcLiveModule {
    Q_OBJECT
public:
    explicit PcMagicRecord(QObject *parent = nullptr);

    const std::vector<MrItem> &items() const { return m_items; }
    int selectedIndex() const { return m_selected; }
    qreal split() const { return m_split; }
    // The module the frame draws: a header action with a text but no link is blanked while the
    // group shown cannot open.
    const ojson::Map &shellModule() const { return m_shellModule; }

    // Moves the divider by `dx` px of the frame; nothing before the frame was laid out.
    void dragDivider(qreal dx);
    void select(int index);
    // The ground of segment `i` (the page's raised colour) at this moment, 0 to 1: a new choice's
    // ground comes in while the old one's goes, over 200 ms.
    qreal segGround(int i) const;

protected:
    NodeP buildTree(const ojson::Map &module, const PcScope &scope, qreal width) override;
    void inputsChanged() override;
    bool tapped(const QString &tag, const Node &region, const QPointF &at) override;
    bool dragStarts(const QString &tag, const QPointF &at) override;
    void dragMoves(const QPointF &delta) override;
    std::optional<Qt::CursorShape> cursorFor(const QString &tag) const override;

private:
    const MrItem *shown() const;
    bool canOpen(const MrItem &item) const;
    NodeP seg(const PcScope &scope) const;
    NodeP compare(const MrItem &item, const PcScope &scope, qreal width) const;
    NodeP single(const MrItem &item, const PcScope &scope) const;
    NodeP hint(const MrItem &item, const PcScope &scope) const;

    std::vector<MrItem> m_items;
    ojson::Map m_shellModule;

    int m_selected = 0;
    int m_segFrom = -1; // the segment whose ground is going
    qreal m_segT = 1;
    QVariantAnimation *m_segAnim;
    qreal m_split = 0.5;
    mutable qreal m_frameWidth = 0;
};

} // namespace pc
