#pragma once
// The cat rail (pet module 109, current skin) as the buyer's phone shows it: a sideways row of
// cat cards with sale-status badges and, when the header links to a view-all page, a tail card.
// The rail moves sideways with the mouse wheel. In remote mode: the category tabs (from two
// on), a rail skeleton and a note. The chosen tab and the rail's offset live in the preview.

#include "desktop/features/storefront/pets/pc_pet_tabs.h"
#include "desktop/features/storefront/renderer/pc_live_module.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/pets/pet_record.h"

namespace pc {

class PcCatScroll : public PcLiveModule {
    Q_OBJECT
public:
    explicit PcCatScroll(QObject *parent = nullptr);

    qreal cardWidth() const { return m_cardW; }
    qreal photoHeight() const { return m_photoH; }
    qreal railHeight() const { return m_railH; }
    int selectedTab() const { return m_tab; }
    qreal railOffset() const { return m_offset; }
    // How far the remote tab strip has been moved sideways.
    qreal tabOffset() const { return m_tabScroll.offset; }
    const std::vector<storefront::NormalizedPet> &pets() const { return m_pets; }
    // The module the frame draws: a header action with a link but no text gets "查看全部".
    const ojson::Map &shellModule() const { return m_shellModule; }

    // The badge text of a known "statusTag", else "".
    static QString badgeOf(const QString &statusTag);

protected:
    NodeP buildTree(const ojson::Map &module, const PcScope &scope, qreal width) override;
    void pose(Node &root) const override;
    void inputsChanged() override;
    bool tapped(const QString &tag, const Node &region, const QPointF &at) override;
    // The wheel moves the rail, or the tab strip above it, sideways.
    bool wheeled(const QPointF &at, const QPoint &angleDelta) override;

private:
    NodeP buildRail(const ojson::Map &module, const PcScope &scope, qreal width);
    NodeP rail(const PcScope &scope) const;
    NodeP tailCard(const PcScope &scope) const;
    NodeP tabs(const PcScope &scope) const;
    qreal railContentWidth() const;

    ojson::Map m_object, m_shellModule;
    bool m_remote = false;
    storefront::ModuleFields m_fields;
    std::vector<storefront::NormalizedPet> m_pets;
    qreal m_cardW = 216, m_photoH = 266, m_railH = 0;
    QStringList m_tabNames;
    bool m_showTail = false;
    QString m_tailText, m_tailCount;

    int m_tab = 0;
    qreal m_offset = 0;
    PcTabRowScroll m_tabScroll;
};

} // namespace pc
