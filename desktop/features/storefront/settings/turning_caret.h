#pragma once
// The caret at the end of a settings row that unfolds something below it (the
// detail page's hero choices, the tools page's watermark positions): a right
// chevron that turns a quarter turn, downwards, in 160 ms while it is open.

#include <QWidget>

class Tween;

class TurningCaret : public QWidget {
    Q_OBJECT
public:
    // Stands at `open` already; `setOpen` turns it. A row built again on each
    // change makes its caret at the state the former one showed, then sets the
    // new one, so it turns only when the state changes.
    explicit TurningCaret(bool open, QWidget *parent = nullptr);
    void setOpen(bool open);
    bool isOpen() const { return m_open; }
    // 0 folded, 1 a quarter turn.
    qreal turn() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    Tween *m_turn;
    bool m_open;
};
