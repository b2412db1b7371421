#pragma once
// The data display (module 101) drawn inline on the current skin: one line of figures, each with
// its caption, an optional unit and an optional "查看" link. The figures are the counts the
// merchant typed in, or dashes when the module shows the shop's real statistics, which only the
// buyer's side computes. It keeps no state; it sits with the other pet previews in the
// canvas's table of live previews.

#include "desktop/features/storefront/renderer/pc_live_module.h"

namespace pc {

struct StatisRow {
    QString title, unit, value;
    bool linked = false;
};

class PcStatis : public PcLiveModule {
    Q_OBJECT
public:
    explicit PcStatis(QObject *parent = nullptr);

    const std::vector<StatisRow> &rows() const { return m_rows; }
    bool reality() const { return m_reality; }
    const ojson::Map &shellModule() const { return m_shellModule; }

protected:
    NodeP buildTree(const ojson::Map &module, const PcScope &scope, qreal width) override;
    void inputsChanged() override;

private:
    std::vector<StatisRow> m_rows;
    bool m_reality = false;
    ojson::Map m_shellModule;
};

} // namespace pc
