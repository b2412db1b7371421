#pragma once
// A module preview whose sideways rows move with the mouse wheel, as a finger moves them on the
// phone: the rows tagged `kPcRailTag` (the picture row, the guide bar, the goods rail, the
// coupon and parent-food rails) keep their offsets here, by their order in the tree, while the
// module stays on the page. A wheel turn poses the tree again (its rows' children shifted, the
// rows clipping them) and builds nothing; offsets stay within the rows' content.

#include "desktop/features/storefront/renderer/pc_live_module.h"

#include <vector>

namespace pc {

class PcRails : public PcLiveModule {
    Q_OBJECT
public:
    using Build = NodeP (*)(const ojson::Value &module, const PcScope &scope);
    explicit PcRails(Build build = nullptr, QObject *parent = nullptr);

    int railCount() const;
    qreal railOffset(int rail) const;
    // The widest offset of a rail of the tree last built (its content less its width).
    qreal railMax(int rail) const;

protected:
    NodeP buildTree(const ojson::Map &module, const PcScope &scope, qreal width) override;
    void pose(Node &root) const override;
    bool wheeled(const QPointF &at, const QPoint &angleDelta) override;
    // The module's tree; the default calls the build function given.
    virtual NodeP buildRails(const ojson::Map &module, const PcScope &scope, qreal width);
    // The rail holding `at` (module coordinates) and the point moved by its offset, or -1.
    int railAt(const QPointF &at, QPointF *shifted = nullptr) const;

private:
    Build m_build;
    std::vector<qreal> m_offsets;
};

// The rows tagged as rails, in tree order.
std::vector<Node *> pcRailsOf(Node &root);
// How far a laid-out rail's content reaches past its width (0 when it fits).
qreal pcRailOverflow(const Node &rail);

} // namespace pc
