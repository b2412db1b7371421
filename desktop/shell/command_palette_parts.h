#pragma once
// The painted pieces of the command palette, apart from its search logic: one
// entry's row, the "Esc" key cap, and the modal route the box sits in (the
// barrier, where the box goes, and its open and close motion).

#include "desktop/kit/base/kit_paint.h"

#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

class CommandPalette;
class QVariantAnimation;
struct PaletteCmd;

namespace palette {

constexpr int kBoxRadius = 16;
constexpr int kOpenMs = 200;
constexpr qreal kVerticalAlignment = -0.6; // a fifth of the free height above the box
constexpr qreal kBarrierOpacity = 0.35;

using kit::uiFont;
void setTextColor(QWidget *w, const QColor &c);

// One entry: glyph, title cut with an ellipsis, key hint; the selected one is filled.
class RowFace : public QWidget {
public:
    RowFace(const PaletteCmd &cmd, QWidget *box);
    void setSelected(bool on);
    bool selected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_title, m_hint, m_icon;
    QPointer<QWidget> m_box;
    bool m_selected = false;
};

// A key's name in a small outlined cap.
class KeyCap : public QWidget {
public:
    explicit KeyCap(const QString &text) : m_text(text) {}
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_text;
};

// The palette's modal route: a barrier over the window that closes the palette
// when clicked, the box placed above the middle, and the open and close motion
// (drawn from a picture of the box while it runs). It deletes itself, with the
// box, once closed.
class Route : public QWidget {
public:
    Route(QWidget *layer, CommandPalette *box);
    void open();
    void pop();

protected:
    void resizeEvent(QResizeEvent *) override { place(); }
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void place();
    void animate(bool opening);
    void finish();

    QPointer<CommandPalette> m_box;
    QPointer<QWidget> m_returnFocus;
    QVariantAnimation *m_anim;
    QPixmap m_shot;
    qreal m_t = 0;
    bool m_closing = false;
};

} // namespace palette
