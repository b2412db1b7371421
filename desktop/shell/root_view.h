#pragma once
// The root of the window. It creates the one workbench controller and registers
// it, and rebuilds everything below it when the theme tokens change (the
// tokens are read at build time), hiding the rebuild behind a short fade of a
// snapshot of the old frame. Below it the auth gate shows the boot splash while
// the controller boots, then the workbench page or the login screen.
//
// State that must survive a theme change lives in the controller or other
// process-wide objects: the gate, the page and every kept view are new after it.

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class WorkbenchController;
class QVariantAnimation;

class AuthGate : public QWidget {
    Q_OBJECT
public:
    enum class Screen { none, splash, login, workbench };

    AuthGate(WorkbenchController &controller, QWidget *parent = nullptr);

    Screen screen() const { return m_screen; }
    QWidget *content() const { return m_content; }
    // Which screen the controller's flags ask for.
    static Screen screenFor(const WorkbenchController &controller);

Q_SIGNALS:
    void screenChanged(AuthGate::Screen screen);

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void sync();
    WorkbenchController &m_controller;
    Screen m_screen = Screen::none;
    QPointer<QWidget> m_content;
};

// The snapshot of the old frame, fading out over the new one; it never takes the pointer.
class ThemeCrossfade : public QWidget {
    Q_OBJECT
public:
    ThemeCrossfade(QPixmap shot, int durationMs, QWidget *parent);
    qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QPixmap m_shot;
    qreal m_opacity = 1;
    QVariantAnimation *m_anim;
};

class RootView : public QWidget {
    Q_OBJECT
public:
    // Creates and registers the controller unless one is given (tests); then starts it.
    explicit RootView(WorkbenchController *controller = nullptr, QWidget *parent = nullptr);
    ~RootView() override;

    WorkbenchController &controller() const { return *m_controller; }
    AuthGate *gate() const { return m_gate; }
    ThemeCrossfade *crossfade() const { return m_fade; }
    // How many times the tree below was rebuilt for a new theme.
    int rebuilds() const { return m_rebuilds; }

    // Off under reduce-motion and under the test runner.
    static bool crossfadeEnabled();

protected:
    void resizeEvent(QResizeEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    void onEpoch();
    void rebuild();
    QPixmap snapshot() const;

    WorkbenchController *m_controller = nullptr;
    bool m_ownsController = false;
    QPointer<AuthGate> m_gate;
    QPointer<ThemeCrossfade> m_fade;
    bool m_rebuildQueued = false;
    int m_rebuilds = 0;
};
