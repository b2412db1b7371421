#pragma once
// The pill switch of the settings views, in the kit's switch look (`kit::paintSwitch`, on in the
// accent colour): 40 × 24 px, the knob slides to the right when on. It keeps no value of its own
// beyond what it shows: a tap hands the negated value to the owner, who decides and sets it again.

#include <QWidget>

#include <functional>

class QVariantAnimation;

class SwitchW : public QWidget {
    Q_OBJECT
public:
    SwitchW(bool value, std::function<void(bool)> onChanged, QWidget *parent = nullptr);
    bool value() const { return m_value; }
    // Shows a new value; the knob slides there.
    void setValue(bool value);
    // A switch its owner builds again in place of the one just tapped slides from the old end too.
    // Where the knob stands, 0 (left) to 1 (right).
    qreal knob() const { return m_knob; }
    QSize sizeHint() const override { return {40, 24}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    void slide(); // from the knob's place to the value's end

    bool m_value;
    bool m_painted = false;
    qreal m_knob;
    std::function<void(bool)> m_onChanged;
    QVariantAnimation *m_anim;
};
