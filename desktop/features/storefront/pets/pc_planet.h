#pragma once
// The family planet (pet module 108, current skin) as the buyer's phone shows it: a cat's card
// on top, its two parents under it and, with three generations, the four grandparents, joined
// by thin lines; a switch between two and three generations above, tabs for the cat when the
// module lists several, a legend and a note for the merchant below. The pedigree is loaded
// only on the buyer's phone: the preview draws a fixed sample in its places (father and
// paternal grandfather as "示例" cards, the others as not public). The chosen cat and the
// chosen generations live in the preview; a chosen generation wins over the setting.

#include "desktop/features/storefront/renderer/pc_live_module.h"
#include "shared/domain/storefront/pets/pet_record.h"

namespace pc {

struct PcFamilyNode {
    QString role, name;
    bool known = false;
};

class PcPlanet : public PcLiveModule {
    Q_OBJECT
public:
    explicit PcPlanet(QObject *parent = nullptr);

    int selectedIndex() const { return m_index; }
    // The generations shown: the one chosen in the preview, else the setting's.
    int generations() const { return m_chosen == 2 || m_chosen == 3 ? m_chosen : m_setting; }
    const std::vector<storefront::NormalizedPet> &pets() const { return m_pets; }
    const ojson::Map &shellModule() const { return m_shellModule; }
    // "generations" as the phone reads it: exactly 3, else 2.
    static int readGenerations(const ojson::Value &v);
    // How far the wheel has moved the pet tabs to the left.
    qreal tabOffset() const { return m_tabOffset; }

protected:
    NodeP buildTree(const ojson::Map &module, const PcScope &scope, qreal width) override;
    void inputsChanged() override;
    bool tapped(const QString &tag, const Node &region, const QPointF &at) override;
    // A tab's or generation item's splash is the accent at 10 %.
    QColor splashTint() const override;
    // A row of tabs wider than the module moves sideways with the wheel.
    void pose(Node &root) const override;
    bool wheeled(const QPointF &at, const QPoint &angleDelta) override;

private:
    struct Colors {
        QColor line, label, track, raised, rootFill, rootBorder, note;
    };
    Colors colors(const PcScope &scope) const;
    NodeP buildPlanet(const ojson::Map &module, const PcScope &scope, qreal width);
    NodeP tabs(const PcScope &scope) const;
    NodeP toolbar(const PcScope &scope, const Colors &c) const;
    NodeP rootWrap(const PcScope &scope, const Colors &c) const;
    NodeP branches(const PcScope &scope, const Colors &c) const;
    NodeP memberCard(const PcFamilyNode &n, bool grand, const PcScope &scope, const Colors &c) const;
    NodeP legend(const PcScope &scope, const Colors &c) const;

    std::vector<storefront::NormalizedPet> m_pets;
    ojson::Map m_shellModule;
    int m_setting = 2;
    bool m_showLegend = true;

    int m_index = 0;
    int m_chosen = 0;
    qreal m_tabOffset = 0;
};

} // namespace pc
