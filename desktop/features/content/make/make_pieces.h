#pragma once
// Small pieces of the make desk's screen: the panel frame both panels sit in,
// the text links of the filter row, and the tile sizes.

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QScrollArea;

namespace makedesk {

inline constexpr int kTileWidth = 148;
inline constexpr int kTileThumbHeight = 104;

// A card (the theme's card fill, 24-px corners, a faint border) whose contents are clipped
// to its rounded shape.
class MakePanelFrame : public QWidget {
public:
    explicit MakePanelFrame(QWidget *child, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QWidget *m_rim; // the border, drawn above the clipped contents
};

// A scrolling area named `name` holding `content` at the top of its height.
QScrollArea *scrolledColumn(const QString &name, QWidget *content);
// Puts `content` in place of what a `scrolledColumn` held, keeping the place it was scrolled to.
void refillScrolledColumn(QScrollArea *scroll, QWidget *content);
// Scrolls `scroll` to `at`, now or, when its content is not laid out yet, as soon as it can.
void scrollBackTo(QScrollArea *scroll, int at);

// A text link in `color`, named `name`.
QWidget *link(const QString &text, const QColor &color, const QString &name, std::function<void()> onTap);

} // namespace makedesk
