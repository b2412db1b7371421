#pragma once
// The video wall (pet module 110, current skin): the photos and videos of the picked cats as a
// wall, opened by a large leading frame when featuredFirst is on, with filter tabs (all,
// videos, photos), "展开更多" and a count line. When the buyer's side loads the content live
// (remote, or captions from daily records) the preview draws the frames empty in the configured
// number and arrangement. The chosen tab and how far the wall was opened live in the preview;
// a change of the configured filter or maxItems forgets both.

#include "desktop/features/storefront/renderer/pc_live_module.h"
#include "shared/domain/storefront/modules/module_media.h"

namespace pc {

struct VwPlaceholder {
    bool featured = true;
    int count = 5;
    bool videoLook = true;
    QString label;
    static VwPlaceholder of(const storefront::ModuleMediaConfig &config);
};

class PcVideoWall : public PcLiveModule {
    Q_OBJECT
public:
    explicit PcVideoWall(QObject *parent = nullptr);

    QString chosenTab() const { return m_chosen; }
    int expandedLimit() const { return m_expanded; }
    QString activeFilter() const { return m_active; }
    int shownCount() const { return int(m_shown.size()); }
    QString footText() const { return m_foot; }

protected:
    NodeP buildTree(const ojson::Map &module, const PcScope &scope, qreal width) override;
    void inputsChanged() override;
    bool tapped(const QString &tag, const Node &region, const QPointF &at) override;

private:
    void resolveShown();
    NodeP tabs(const PcScope &scope) const;
    NodeP frame(bool hero, bool typeIcon, bool video, const QString &label, const QString &name, const QString &url,
                const PcScope &scope) const;
    NodeP grid(std::vector<NodeP> cells) const;

    ojson::Map m_object, m_shellModule;
    storefront::ModuleMediaConfig m_config;
    bool m_structural = false, m_remote = false, m_linked = false;
    ojson::Value m_cats;
    storefront::ModuleMediaCounts m_counts;
    QList<storefront::ModuleMediaItem> m_shown;
    QString m_active, m_foot;
    qsizetype m_rest = 0;

    QString m_chosen;
    int m_expanded = 0;
    // The configured filter and maxItems last seen: the designer edits the map in place, so the
    // old module cannot be asked.
    QString m_seenFilter;
    int m_seenMax = -1;
};

} // namespace pc
