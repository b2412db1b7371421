#pragma once
// The focus-point editor of one shot: a tap on the picture sets where the shot
// is centred when cropped to 9:16. Closes with the point (QPointF), with
// "clear" for the full frame, or with nothing.

#include <QImage>
#include <QPointF>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;

// The picture with the ring; a press sets the point.
class FocusPicture : public QWidget {
    Q_OBJECT
public:
    FocusPicture(QString cover, std::optional<QPointF> point, QWidget *parent = nullptr);
    std::optional<QPointF> point() const { return m_point; }
    // The point for a press at `pos`, each axis clamped to 0..1.
    QPointF pointAt(QPointF pos) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return qRound(w / 1.6); }
    QSize sizeHint() const override { return {388, 243}; }

Q_SIGNALS:
    void pointChanged();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    QImage m_image;
    std::optional<QPointF> m_point;
};

// What the dialog closed with: a point, "clear" (full frame), or nothing.
struct FocusAnswer {
    bool clear = false;
    std::optional<QPointF> point;
};
QCoro::Task<std::optional<FocusAnswer>> showFocusDialog(QWidget *context, qint64 no, QString cover,
                                                        std::optional<QPointF> point);
