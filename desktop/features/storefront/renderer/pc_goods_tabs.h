#pragma once
// The goods tabs module (type 201) as the buyer's phone shows it: a bar of tabs ("全部", goods
// categories, brands or groups) over the goods of the chosen tab, as cards in a list or two
// columns, and the "查看全部" line. A tap on a tab chooses it, as on the phone; the choice lives
// only in the preview and is clamped to the tabs there are when they change. Goods come from
// the designer's catalogue (`PcScope::goods`), placeholder cards without it.

#include "desktop/features/storefront/renderer/pc_rails.h"

namespace pc {

class PcGoodsTabs : public PcRails {
    Q_OBJECT
public:
    explicit PcGoodsTabs(QObject *parent = nullptr);

    // The tab drawn as chosen in the last build, and how many tabs there were.
    int selectedTab() const { return m_shown; }
    int tabCount() const { return m_count; }

protected:
    NodeP buildRails(const ojson::Map &module, const PcScope &scope, qreal width) override;
    bool tapped(const QString &tag, const Node &region, const QPointF &at) override;

private:
    int m_index = 0;
    int m_shown = 0;
    int m_count = 0;
};

// The same module drawn without state (the first tab chosen).
NodeP pcGoodsTabs(const ojson::Value &module, const PcScope &scope);

} // namespace pc
