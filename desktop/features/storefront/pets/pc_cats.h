#pragma once
// The cat swiper (pet module 100, current skin) as the buyer's phone shows it: one cat per page
// with its photo, name, price, facts and introduction, progress marks over the photo, an
// optional category bar, and autoplay that runs once through the cats and rests on the last.
// The module's picked cats are shown in local mode; in remote mode only the structure.
//
// State (page, chosen tab, tabs visited, the pointer resting on the swiper) lives as long as the
// module stays in the preview. The pager moves in 240 ms with an ease-out curve; the autoplay
// timer is re-armed by every page, hover, tab and input change, so the interval always counts
// from the last change.

#include "desktop/features/storefront/pets/pc_pet_motion.h"
#include "desktop/features/storefront/pets/pc_pet_tabs.h"
#include "desktop/features/storefront/renderer/pc_live_module.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/pets/pet_record.h"

#include <QSet>

class QTimer;

namespace pc {

class PcCats : public PcLiveModule {
    Q_OBJECT
public:
    explicit PcCats(QObject *parent = nullptr);
    ~PcCats() override;

    int currentPage() const { return m_page; }
    int selectedTab() const { return m_tab; }
    // How far the one-row tab bar has been moved sideways.
    qreal tabOffset() const { return m_tabScroll.offset; }
    bool hovering() const { return m_hovering; }
    bool timerActive() const;
    // The period of the running timer in ms (before the time scale); 0 when none runs.
    int timerPeriod() const { return m_period; }
    int petCount() const { return int(m_pets.size()); }
    // Where the pager stands, in pages (between two pages while it moves).
    qreal pagerOffset() const { return m_offset; }

    // The page a tap at `x` (from the marks' left edge) goes to, for `count` pets on page `current`.
    static int markAt(qreal x, int count, int current);
    // Goes to a page (animated); an index outside the pets does nothing.
    void goTo(int index);

protected:
    NodeP buildTree(const ojson::Map &module, const PcScope &scope, qreal width) override;
    void pose(Node &root) const override;
    // The wheel moves a one-row category bar ("categoryLayout" "scroll") sideways.
    bool wheeled(const QPointF &at, const QPoint &angleDelta) override;
    void inputsChanged() override;
    void hoverChanged(const std::optional<QPointF> &at) override;
    bool tapped(const QString &tag, const Node &region, const QPointF &at) override;
    void runningChanged() override;
    // The pages follow a hand drag on the swiper; on release the nearest page shows.
    bool dragStarts(const QString &tag, const QPointF &at) override;
    void dragMoves(const QPointF &delta) override;
    void dragEnds() override;
    std::optional<Qt::CursorShape> cursorFor(const QString &tag) const override;

private:
    void read();
    void syncTimer();
    void tick();
    void onPageChanged(int index);
    void onTabTap(int index);
    bool autoplayOn() const;
    QString countOf(int tab) const;
    qreal cardHeight() const;

    NodeP buildCats(const ojson::Map &module, const PcScope &scope, qreal width);
    NodeP bar(const PcScope &scope, qreal width) const;
    NodeP swiper(const PcScope &scope, qreal width) const;
    NodeP page(const storefront::NormalizedPet &pet, const PcScope &scope, qreal width, qreal photoH) const;
    NodeP card(const storefront::NormalizedPet &pet, const PcScope &scope) const;
    NodeP remote(const PcScope &scope, qreal width) const;

    // Read from the module on every input change.
    ojson::Map m_object;
    bool m_remote = false;
    std::vector<storefront::NormalizedPet> m_pets;
    double m_ratio = 75;
    ojson::List m_categories;
    bool m_showCounts = true, m_scrollBar = false;
    storefront::ModuleFields m_fields;
    storefront::ModuleMotion m_motion;
    bool m_hasMeta = false, m_hasIntro = false;

    int m_tab = 0;
    PcTabRowScroll m_tabScroll;
    QSet<int> m_visited{0};
    int m_page = 0;
    qreal m_offset = 0;
    std::optional<PcPagerDrag> m_drag; // while the swiper is dragged by hand
    qreal m_dragWidth = 0;
    bool m_hovering = false;
    QTimer *m_timer = nullptr;
    int m_period = 0;
    QVariantAnimation *m_pager = nullptr;
};

} // namespace pc
