#pragma once
// `Retained`: shows its child unchanged and holds one use of the shared motion clock
// (`MotionClock`) while it is on the screen, so that the idle animations that only read the
// clock (skeletons, waiting dots) move while it shows. A view puts it around an animated mark
// of its own while motion is allowed.

#include <QWidget>

class Retained : public QWidget {
    Q_OBJECT
public:
    explicit Retained(QWidget *child, QWidget *parent = nullptr);
    ~Retained() override;
    bool holding() const { return m_holding; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void hold(bool on);
    bool m_holding = false;
};
