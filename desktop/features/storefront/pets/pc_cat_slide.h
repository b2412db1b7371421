#pragma once
// The cat slide (pet module 103, current skin) as the buyer's phone shows it: one large photo
// per cat on a paged stage, the name and facts of the cat on show under it, and a strip of
// thumbnails that follows the page, or position marks over the photo when the strip is off.
// Autoplay runs once through the cats and rests on the last; the pointer resting on the stage
// pauses it when pauseOnTouch is on. In remote mode only the structure and a note.
//
// The page, the strip's offset and the hover live in the preview. The stage and the strip move
// in 240 ms with an ease-out curve; every page, hover and input change re-arms the timer.

#include "desktop/features/storefront/pets/pc_pet_motion.h"
#include "desktop/features/storefront/renderer/pc_live_module.h"
#include "shared/domain/storefront/page/module_shell.h"
#include "shared/domain/storefront/pets/pet_record.h"

class QTimer;

namespace pc {

class PcCatSlide : public PcLiveModule {
    Q_OBJECT
public:
    explicit PcCatSlide(QObject *parent = nullptr);
    ~PcCatSlide() override;

    int currentIndex() const { return m_index; }
    bool hovering() const { return m_hovering; }
    bool timerActive() const;
    int timerPeriod() const { return m_period; }
    int petCount() const { return int(m_pets.size()); }
    double ratio() const { return m_ratio; }
    qreal pagerOffset() const { return m_offset; }
    qreal thumbOffset() const { return m_thumbOffset; }
    bool showThumbStrip() const { return m_showThumbs && petCount() >= 2; }
    bool showProgress() const { return petCount() >= 2 && !showThumbStrip(); }

    // Goes to a slide (animated); an index outside the pets or the slide on show does nothing.
    void goTo(int index);
    // Where the strip's offset goes to show thumbnail `index` whole, from `offset`, for a
    // viewport `viewport` wide and a strip `content` wide.
    static qreal followOffset(int index, qreal offset, qreal viewport, qreal content);

protected:
    NodeP buildTree(const ojson::Map &module, const PcScope &scope, qreal width) override;
    void inputsChanged() override;
    void hoverChanged(const std::optional<QPointF> &at) override;
    bool tapped(const QString &tag, const Node &region, const QPointF &at) override;
    bool wheeled(const QPointF &at, const QPoint &angleDelta) override;
    bool dragStarts(const QString &tag, const QPointF &at) override;
    void dragMoves(const QPointF &delta) override;
    void dragEnds() override;
    std::optional<Qt::CursorShape> cursorFor(const QString &tag) const override;
    void runningChanged() override;

private:
    void syncTimer();
    void tick();
    void onPageChanged(int index);
    void followThumb(int index);
    bool autoplayOn() const;
    qreal stripWidth() const;

    NodeP stage(const PcScope &scope, qreal width) const;
    NodeP idRow(const PcScope &scope) const;
    NodeP thumbStrip(const PcScope &scope) const;
    NodeP remote(const PcScope &scope, qreal width) const;

    bool m_remote = false;
    std::vector<storefront::NormalizedPet> m_pets;
    double m_ratio = 125;
    storefront::ModuleFields m_fields;
    storefront::ModuleMotion m_motion;
    bool m_showThumbs = true;

    int m_index = 0;
    qreal m_offset = 0, m_thumbOffset = 0, m_viewport = 343;
    bool m_hovering = false;
    std::optional<PcPagerDrag> m_drag; // while the stage is dragged by hand
    QTimer *m_timer = nullptr;
    int m_period = 0;
    QVariantAnimation *m_pager = nullptr;
    QVariantAnimation *m_strip = nullptr;
};

} // namespace pc
