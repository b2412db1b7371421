#pragma once
// The footprint map (pet module 111, current skin): a dotted map of China on which the buyer's
// phone lights where the kittens went home, a statistics line above it, city tabs and cat cards
// under it. The designer has no arrival records: it draws the map's base dots (nothing lit),
// grey bars in place of statistics, tabs and cards, and a note. What the merchant sees change is
// the map's look: the dark card of the ink theme, or dots tinted from the page's ground.
// The dots come from the shared layout, worked out once per box size.

#include "desktop/features/storefront/renderer/pc_live_module.h"

#include <QColor>

namespace pc {

struct PcFootprintPalette {
    bool isInk = false;
    QColor accent, dot, base, lit;
    // From the module's settings and a theme ("ink" or "light").
    static PcFootprintPalette from(const ojson::Map &object, const QString &theme);
    PcFootprintPalette withCloud(const QColor &base, const QColor &lit) const;
};

class PcFootprint : public PcLiveModule {
    Q_OBJECT
public:
    explicit PcFootprint(QObject *parent = nullptr);

    // Each channel of a towards b by t, rounded half away from zero; opaque.
    static QColor mix(const QColor &a, const QColor &b, double t);
    bool darkCard() const { return m_dark; }
    // The colours the dots are painted in on the page last given.
    const PcFootprintPalette &painted() const { return m_painted; }
    // How many times the dots were laid out (once per box size).
    int dotLayouts() const;

protected:
    NodeP buildTree(const ojson::Map &module, const PcScope &scope, qreal width) override;

private:
    NodeP map() const;
    NodeP tabsSkeleton(const PcScope &scope) const;
    NodeP stripSkeleton(const PcScope &scope) const;

    bool m_dark = false;
    PcFootprintPalette m_painted;
    struct DotCache;
    std::shared_ptr<DotCache> m_dots;
};

} // namespace pc
