#pragma once
// The spacing of a module on a page with page spacing: the gap above and below
// (each gap between two modules belongs to one of them), the overlap upwards,
// the side inset and the background band's own padding. Every draw reads the
// page's layout as it stands (the owner's, kept up to date with each change, or
// laid out again), so a gap the neighbour took over shows as the neighbour's.

#include "desktop/features/storefront/module_panels/shell_panels.h"
#include "shared/domain/storefront/page/decor_space.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace storefront {

class SpaceV2Panel : public ShellPanel {
    Q_OBJECT
public:
    struct Setup {
        ojson::Map module;
        ModuleLayout layout;
        ojson::List modules;
        ojson::Map config;
        // The page's layouts as they stand (`layoutModules` of modules and config), when the
        // owner keeps them; none: each draw lays the page out again.
        std::function<QList<ModuleLayout>()> pageLayouts;
        std::function<QString(const ojson::Map &)> nameOf;
        PanelChanged onChange;
        bool sideEditable = true;
        int sideMin = 0;
        QList<QWidget *> extraRows;
    };
    explicit SpaceV2Panel(Setup setup, QWidget *parent = nullptr);
    // The next draw's inputs (the owner's rebuild).
    void setSetup(Setup setup);
    void refresh() override;

    // The words for why the page gives this gap: "紧跟标题", "通栏图贴边"…; "" for none.
    static QString _why(const QString &reason, double gap);
    // Where a gap is: "离页面顶部", "离页面底部", "和「标题」之间".
    static QString _where(const QString &edge, const ojson::Value &neighbour,
                          const std::function<QString(const ojson::Map &)> &nameOf);

private:
    QList<PanelRows::Row> edgeBlock(const QString &edge, const ModuleLayout &layout, const ojson::Value &neighbour);
    QWidget *keptSlider(const QString &key, const QString &label, double value, int min, int max,
                        std::function<void(int)> onMove);
    ModuleLayout currentLayout() const;

    Setup m_s;
    std::optional<QStringList> m_shownRows; // what the rows show, as of the last draw
};

} // namespace storefront
