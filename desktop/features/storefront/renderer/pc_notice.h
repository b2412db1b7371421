#pragma once
// The notice module (type 26): a rounded bar of short announcements, one line at a time that
// rises into place every 3.5 s ("scroll"), or all of them stacked ("block").

#include "desktop/features/storefront/renderer/pc_live_module.h"

class QTimer;
class QVariantAnimation;

namespace pc {

// The bar; its rotating lines are tagged "notice-line", in list order, all at rest on line 0.
NodeP pcNotice(const ojson::Value &module, const PcScope &scope);

struct PcNoticePose {
    qreal opacity = 1;
    qreal shift = 0;
};
// Line `p` of `n` at rest while line `index` is on show: the current one in place, the one
// before it 10 px up, every other 10 px down, both invisible.
PcNoticePose noticeLinePose(int p, int index, int n);
// The lines of a built bar between their rest on `from` and on `to`, `t` of the way (eased).
void poseNoticeLines(Node &root, int from, int to, qreal t);

// The rotating line's state: the index on show, the 3500-ms period (running only while the
// canvas is shown and the notice rotates) and the slide between lines, which only poses the
// built lines.
class PcNoticeState : public PcLiveModule {
    Q_OBJECT
public:
    explicit PcNoticeState(QObject *parent = nullptr);

    int index() const { return m_index; }
    bool timerRunning() const;
    // Time to the next step, ms (-1 when no timer runs).
    int remainingMs() const;
    // One step, as the timer takes it.
    void step();

protected:
    NodeP buildTree(const ojson::Map &module, const PcScope &scope, qreal width) override;
    void pose(Node &root) const override;
    void inputsChanged() override;
    void runningChanged() override;

private:
    struct Key {
        bool scrolling = false;
        qsizetype count = 0;
        qint64 interval = 0;
        bool operator==(const Key &) const = default;
    };
    void restartTimer();

    int m_index = 0, m_from = 0;
    qreal m_progress = 1;
    qint64 m_duration = 400;
    std::optional<Key> m_key;
    QTimer *m_timer = nullptr;
    QVariantAnimation *m_move = nullptr;
};

} // namespace pc
