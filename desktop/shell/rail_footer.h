#pragma once
// The foot of the navigation rail: the light/dark switch, the assistant panel
// switch and the user's avatar, which opens the account sheet. Next to it, the
// update nudge: an invisible element of the stage that shows a toast once per
// new build when the companion mascot is not there to announce it.

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class WorkbenchController;
class RailAvatar;
class QVBoxLayout;
struct UpdateInfo;

class RailFooter : public QWidget {
    Q_OBJECT
public:
    explicit RailFooter(WorkbenchController &controller, QWidget *parent = nullptr);
    ~RailFooter() override;

    void setCompact(bool compact);
    bool compact() const { return m_compact; }

    // The controls, top to bottom (for tests).
    QWidget *lookSwitch() const { return m_look; }
    QWidget *agentSwitch() const { return m_agent; }
    QWidget *avatarButton() const { return m_avatarButton; }

private:
    void rebuild();
    QWidget *buildLook();
    QWidget *buildAgent();

    WorkbenchController &m_controller;
    bool m_compact = false;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_look = nullptr;
    QWidget *m_agent = nullptr;
    QWidget *m_agentSlot = nullptr;
    QWidget *m_avatarButton = nullptr;
    RailAvatar *m_avatar = nullptr;
};

// Placed once on the stage; draws nothing.
class UpdateNudge : public QWidget {
    Q_OBJECT
public:
    explicit UpdateNudge(WorkbenchController &controller, QWidget *parent = nullptr);
    // The builds already nudged in this run.
    static QSet<qint64> &shown();
    void onAvailable(const std::optional<UpdateInfo> &update);

private:
    QPointer<WorkbenchController> m_controller;
};
