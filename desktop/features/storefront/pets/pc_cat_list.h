#pragma once
// The cat list (pet module 102, current skin) as the buyer's phone shows it: category tabs with
// counts, the picked cats as a two-column grid or one card per row, a count line and a foot.
// Like the phone, the preview switches tabs and the grid/list layout on a tap; the choices live
// only in the preview (they outrank the module's own layout until the preview is made anew)
// and are never written into the module. In remote mode only the tabs, a skeleton and a note.

#include "desktop/features/storefront/pets/pc_pet_tabs.h"
#include "desktop/features/storefront/renderer/pc_live_module.h"
#include "shared/domain/storefront/pets/pet_record.h"

namespace pc {

class PcCatList : public PcLiveModule {
    Q_OBJECT
public:
    explicit PcCatList(QObject *parent = nullptr);

    struct Category {
        QString name, id;
    };

    int selectedTab() const { return m_tab; }
    // How far the one-row tab bar has been moved sideways.
    qreal tabOffset() const { return m_tabScroll.offset; }
    bool tabTouched() const { return m_touched; }
    // "single" or "double": the override when set, else the module's layout.
    QString variant() const;
    const std::vector<Category> &categories() const { return m_categories; }
    // "remote", "ready" or "empty".
    QString bodyState() const;
    // The pets shown under tab `index` (all pets for an index outside the tabs).
    std::vector<storefront::NormalizedPet> petsOf(int index) const;
    QString countOf(int index) const;
    QString countLineText() const;

    void onTabTap(int index);
    void onVariantTap(const QString &layout);

protected:
    NodeP buildTree(const ojson::Map &module, const PcScope &scope, qreal width) override;
    void pose(Node &root) const override;
    // The wheel moves the tab row sideways.
    bool wheeled(const QPointF &at, const QPoint &angleDelta) override;
    void inputsChanged() override;
    bool tapped(const QString &tag, const Node &region, const QPointF &at) override;

private:
    NodeP buildList(const ojson::Map &module, const PcScope &scope, qreal width);
    NodeP bar(const PcScope &scope) const;
    NodeP main(const PcScope &scope, qreal width) const;

    ojson::Map m_object;
    ojson::List m_rawList;
    bool m_remote = false;
    QString m_moduleKey;
    std::vector<Category> m_categories;
    ojson::Value m_ratio = qint64(106);
    std::vector<storefront::NormalizedPet> m_pets; // of the selected tab

    int m_tab = 0;
    PcTabRowScroll m_tabScroll;
    QString m_override;
    bool m_touched = false;
};

} // namespace pc
