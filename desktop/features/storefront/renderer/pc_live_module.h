#pragma once
// A module preview that keeps state of its own while its module stays on the page: the pages
// of a swiper, a chosen tab, a layout switched in the preview, the notice's rotating line. The
// canvas keeps one per module map (by the map's identity, like its drawings), hands it the
// module, the page scope and the width whenever what it draws from changes, and forwards the
// pointer over the module: hover (the pointer resting on a swiper stands for the buyer's finger)
// and taps. The preview builds its node tree from its inputs and its state; when its state
// changes on its own (a tap, an autoplay tick, a page animation frame) it builds again and says
// so with `changed`. A preview whose moving parts only change opacity and shift (`pose`) moves
// them in the built tree instead and says `posed`: such a frame builds nothing.
//
// Timers are children of the preview, so a module taken off the page ticks no more; while the
// canvas is hidden the canvas switches them off (`setRunning`). Nothing here writes into the
// module: state lives only in the preview.

#include "desktop/features/storefront/pc_node.h"
#include "shared/core/json/ordered_value.h"

#include <QObject>

#include <memory>
#include <optional>

class QVariantAnimation;

namespace pc {

class PcLiveModule : public QObject {
    Q_OBJECT
public:
    explicit PcLiveModule(QObject *parent = nullptr);
    ~PcLiveModule() override;

    // New inputs: the state is adjusted to them (a page beyond the last pet comes back), the
    // timers follow, and the tree is built again.
    void setInputs(const ojson::Map &module, const PcScope &scope, qreal width);
    // The tree last built, laid out for the width given (origin at the module's top left).
    const NodeP &node() const { return m_node; }
    const Node *root() const { return m_node.get(); }
    // The module last given.
    const ojson::Map &module() const { return m_module; }

    // The pointer over the module, in module coordinates; none when it left the module.
    void hover(const std::optional<QPointF> &at);
    // A tap (press and release) at a point of the module. True when it hit a region of the preview.
    bool tap(const QPointF &at);
    // A wheel turn over the module; true when the preview took it (a rail moving sideways).
    bool wheel(const QPointF &at, const QPoint &angleDelta) { return wheeled(at, angleDelta); }
    // A press that may start a drag inside the preview (a divider, a stage paged by hand): true
    // when the preview takes it; then `dragBy` with each move and `endDrag` on the release.
    bool beginDrag(const QPointF &at);
    void dragBy(const QPointF &delta) { dragMoves(delta); }
    void endDrag() { dragEnds(); }
    // The cursor the preview wants over a point of it, if any.
    std::optional<Qt::CursorShape> cursorAt(const QPointF &at) const;
    // Whether timers may run (the canvas is shown).
    void setRunning(bool on);
    bool running() const { return m_running; }
    // Periods of the preview's timers are multiplied by this (tests run them fast).
    void setTimeScale(qreal scale) { m_timeScale = scale; }
    int builds() const { return m_builds; }

Q_SIGNALS:
    void changed();
    // The moving parts of the tree were posed again: paint, nothing to lay out.
    void posed();

protected:
    virtual NodeP buildTree(const ojson::Map &module, const PcScope &scope, qreal width) = 0;
    // Puts the moving parts of a freshly built tree where the state has them now.
    virtual void pose(Node &) const {}
    // After new inputs and before the tree is built.
    virtual void inputsChanged() {}
    virtual void hoverChanged(const std::optional<QPointF> &) {}
    // A tap on the hit region `tag` at `at` (module coordinates); `region` is its laid-out node.
    virtual bool tapped(const QString &, const Node &, const QPointF &) { return false; }
    virtual bool wheeled(const QPointF &, const QPoint &) { return false; }
    virtual bool dragStarts(const QString &, const QPointF &) { return false; }
    virtual void dragMoves(const QPointF &) {}
    virtual void dragEnds() {}
    virtual std::optional<Qt::CursorShape> cursorFor(const QString &) const { return std::nullopt; }
    virtual void runningChanged() {}

    // Builds again from the stored inputs and reports the change.
    void refresh();
    // Poses the tree last built again and reports it.
    void repose();
    int scaled(int ms) const;
    // An animation's length in the preview's time: 0 (none) when animations are off.
    int animationMs(int ms) const { return ms > 0 ? scaled(ms) : 0; }
    const PcScope &scope() const { return m_scope; }
    qreal width() const { return m_width; }
    // A faint press splash over the region that was tapped, fading over 200 ms.
    void splash(const QString &tag);
    // The splash's colour at its start: the palette's ink at 5 % unless a preview says otherwise.
    virtual QColor splashTint() const;

private:
    void rebuild();
    void applySplash(Node &root) const;

    ojson::Map m_module;
    PcScope m_scope;
    qreal m_width = 375;
    NodeP m_node;
    bool m_running = false;
    qreal m_timeScale = 1;
    int m_builds = 0;
    QString m_splashTag;
    qreal m_splash = 0; // 1 just after the tap, 0 when faded
    QVariantAnimation *m_splashAnim = nullptr;
};

// The live preview of a module, or none when its type draws without state (one table, a line a
// type). `kind` names the preview made, so a module whose type or skin changes in place gets a
// new one.
std::unique_ptr<PcLiveModule> pcLiveModuleFor(const ojson::Map &module);
QString pcLiveKindOf(const ojson::Map &module);

} // namespace pc
