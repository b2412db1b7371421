#pragma once
// What the window shows while the stored session is being checked.

#include <QWidget>

class QVariantAnimation;

class BootSplash : public QWidget {
    Q_OBJECT
public:
    explicit BootSplash(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
};

// An indeterminate bar: a segment running along the track.
class IndeterminateBar : public QWidget {
    Q_OBJECT
public:
    IndeterminateBar(int width, int height, QWidget *parent = nullptr);
    bool running() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;
    void hideEvent(QHideEvent *) override;

private:
    QVariantAnimation *m_anim;
    qreal m_t = 0;
};
