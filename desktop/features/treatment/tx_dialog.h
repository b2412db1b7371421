#pragma once
// The one frame of every treatment dialog (`TxDialog`): a rounded card with a
// title line and a close button, an optional dim subtitle, a scrolling body and
// a footer of actions; the key handler around it (`TxDialogKeys`: Escape closes,
// Ctrl P or ⌘P prints where the dialog prints); and `TxSeal`, the square
// monogram in front of a cat's name.

#include <QVariant>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class DialogRoute;
class QPainter;

class TxDialog : public QWidget {
    Q_OBJECT
public:
    TxDialog(const QString &title, const QString &subtitle, QWidget *body, QWidget *actions, qreal width,
             qreal maxHeight, QWidget *parent = nullptr);

    // The width used for a preferred one on a screen (window) of this size.
    static qreal usedWidth(qreal preferred, qreal screenWidth);
    static qreal usedMaxHeight(qreal preferred, qreal screenHeight);

protected:
    void paintEvent(QPaintEvent *) override;
};

// Keeps the keyboard focus while the dialog is open and handles its keys.
class TxDialogKeys : public QWidget {
    Q_OBJECT
public:
    TxDialogKeys(QWidget *dialog, std::function<void()> onPrint, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    std::function<void()> m_onPrint;
};

// Opens a treatment dialog over the treatment barrier (55 % black in dark mode, 28 % in light).
QCoro::Task<QVariant> showTxDialog(QWidget *context, std::function<QWidget *(DialogRoute *)> builder);

class TxSeal : public QWidget {
    Q_OBJECT
public:
    TxSeal(const QString &name, qreal size, QWidget *parent = nullptr);
    // The first grapheme of the trimmed name, "·" when nothing is left.
    static QString glyphOf(const QString &name);
    // Paints the seal of `name` into `box` (a square) on any painter: the painted lists use it.
    static void paint(QPainter &p, const QRectF &box, const QString &name);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_glyph;
    qreal m_size;
};
