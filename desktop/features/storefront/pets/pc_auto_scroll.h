#pragma once
// The auto-scroll (pet module 104, current skin) as the buyer's phone shows it: a row of cat
// cards that glides sideways on its own, endlessly, and stops under the buyer's finger (here:
// the pointer resting on it, when pauseOnTouch is on). While it runs the row holds the cats
// twice, so the jump back by one pass shows the same picture. In remote mode three grey cards
// and a note, standing still.
//
// The marquee is one precise timer of 33 ms (some 30 steps a second: three marquees at 60 took
// 40 % of a core) that only shifts the built row (`pose`): a step lays out nothing, and only the
// cards in the rail's sight are painted. The offset survives setting changes; the mouse wheel
// moves it too.

#include "desktop/features/storefront/renderer/pc_live_module.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/pets/pet_record.h"

class QTimer;

namespace pc {

class PcAutoScroll : public PcLiveModule {
    Q_OBJECT
public:
    explicit PcAutoScroll(QObject *parent = nullptr);
    ~PcAutoScroll() override;

    qreal cardWidth() const { return m_cardW; }
    qreal photoHeight() const { return m_photoH; }
    qreal railHeight() const { return m_railH; }
    qreal offset() const { return m_offset; }
    static constexpr int kStepMs = 33;
    // Pixels the row moves per step of `kStepMs`.
    qreal stepPx() const;
    bool marqueeOn() const { return m_motion.autoplay && petCount() >= 2 && !m_remote; }
    bool paused() const { return m_hovering && m_motion.pauseOnTouch; }
    bool timerActive() const;
    int petCount() const { return int(m_pets.size()); }
    int trackCount() const { return marqueeOn() ? 2 * petCount() : petCount(); }
    // One step of the marquee (the timer's, callable by tests).
    void step();

protected:
    NodeP buildTree(const ojson::Map &module, const PcScope &scope, qreal width) override;
    void pose(Node &root) const override;
    void inputsChanged() override;
    void hoverChanged(const std::optional<QPointF> &at) override;
    bool wheeled(const QPointF &at, const QPoint &angleDelta) override;
    void runningChanged() override;

private:
    void syncTimer();
    qreal contentWidth() const { return petCount() * (m_cardW + 12); }
    qreal maxOffset() const;
    NodeP card(const storefront::NormalizedPet &pet, const PcScope &scope) const;
    NodeP remote(const PcScope &scope) const;

    bool m_remote = false;
    std::vector<storefront::NormalizedPet> m_pets;
    ojson::Map m_shellModule;
    qreal m_cardW = 280, m_photoH = 350, m_railH = 402;
    double m_ratio = 125;
    bool m_hasMeta = true, m_reverse = false, m_framed = false;
    storefront::ModuleFields m_fields;
    storefront::ModuleMotion m_motion;

    qreal m_offset = 0;
    qreal m_viewport = 0; // the rail's width at its last layout; 0 before
    bool m_hovering = false;
    QTimer *m_timer = nullptr;
};

} // namespace pc
