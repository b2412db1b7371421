#pragma once
// The page shown while a user is signed in: the navigation rail at the left,
// the stage frame in the middle and the assistant panel at the right (hidden,
// and taking no space, while the panel is off), with the global drop layer and
// the upload dock over everything. It also opens the merchant onboarding
// dialog when the controller reports a missing or incomplete merchant, at most
// one at a time. The pieces other parts of the program own come through
// `workbenchSlots()`.

#include <QPointer>
#include <QWidget>

class WorkbenchController;
class NavRail;
class StageFrame;
class QHBoxLayout;

class WorkbenchPage : public QWidget {
    Q_OBJECT
public:
    explicit WorkbenchPage(WorkbenchController &controller, QWidget *parent = nullptr);
    ~WorkbenchPage() override;

    NavRail *rail() const { return m_rail; }
    StageFrame *stageFrame() const { return m_stage; }
    QWidget *agentPanel() const { return m_agentPanel; }
    QWidget *quickDropLayer() const { return m_quickDrop; }
    QWidget *uploadDock() const { return m_uploadDock; }
    bool onboardingOpen() const { return m_onboardingOpen; }

    // The session this page served has ended (the auth gate is taking it down): what ends with
    // the session is done now, and from here on nothing in the page follows the controller, so
    // the rest of the logout (the stage reset, the intent back to the overview) builds, reloads
    // and asks nothing. The gate deletes the page once the handler that got it here returns.
    void retire();

    // Delay between a reported onboarding state and its dialog.
    static constexpr int kOnboardingDelayMs = 450;
    void _maybeOnboard(int state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    void refreshAgentPanel();
    void keepRoomForTheDock();
    void forgetEndedUploads();

    WorkbenchController &m_controller;
    QHBoxLayout *m_row;
    NavRail *m_rail;
    StageFrame *m_stage;
    QPointer<QWidget> m_agentPanel;
    bool m_agentPanelAsked = false;
    QPointer<QWidget> m_quickDrop;
    QPointer<QWidget> m_uploadDock;
    bool m_onboardingOpen = false;
};
