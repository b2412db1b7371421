#pragma once
// The caret at the end of a settings row that unfolds something below it (the
// detail page's hero choices, the tools page's watermark positions): a right
// chevron that turns a quarter turn, downwards, in 160 ms while it is open.

#include <QWidget>

class Tween;

class TurningCaret : public QWidget {
    Q_OBJECT
public:
    // `turnFrom`: start folded and turn to `open` at once (for a row that is
    // built again on each change), else stand at `open` already.
    explicit TurningCaret(bool open, bool turnFrom = false, QWidget *parent = nullptr);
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
