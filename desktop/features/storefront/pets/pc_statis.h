#pragma once
// The data display (module 101) drawn inline on the current skin: one line of figures, each with
// its caption, an optional unit and an optional "查看" link, as many as the width shows. The figures are the counts the
// merchant typed in, or dashes when the module shows the shop's real statistics, which only the
// buyer's side computes. It keeps no state; it sits with the other pet previews in the
// canvas's table of live previews.

#include "desktop/features/storefront/renderer/pc_live_module.h"

namespace pc {

// The narrowest a figure cell can be and still show a figure (its 20 + 16 px of margins, the
// rule and a digit or two). The one row holds as many cells as its width allows at that, the
// first ones of the list; the rest are left out (thousands of entries once took seconds and
// hundreds of megabytes to lay out, every cell a sliver).
inline constexpr qreal kStatisMinCell = 56;
// How many of `count` figure cells a row of `width` pixels shows (at least one).
qsizetype statisCellsShown(qsizetype count, qreal width);

struct StatisRow {
    QString title, unit, value;
    bool linked = false;
};

class PcStatis : public PcLiveModule {
    Q_OBJECT
public:
    explicit PcStatis(QObject *parent = nullptr);

    // The rows of the cells shown (the first entries of the list, `statisCellsShown`) and how
    // many entries the list has.
    const std::vector<StatisRow> &rows() const { return m_rows; }
    qsizetype entryCount() const { return m_entries; }
    bool reality() const { return m_reality; }
    const ojson::Map &shellModule() const { return m_shellModule; }

protected:
    NodeP buildTree(const ojson::Map &module, const PcScope &scope, qreal width) override;
    void inputsChanged() override;

private:
    std::vector<StatisRow> m_rows;
    qsizetype m_entries = 0;
    bool m_reality = false;
    ojson::Map m_shellModule;
};

} // namespace pc
