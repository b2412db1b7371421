#pragma once
// The square app icon of the splash, the rail and the login form.

#include <QWidget>

class BrandMark : public QWidget {
    Q_OBJECT
public:
    explicit BrandMark(qreal size, QWidget *parent = nullptr);

    qreal markSize() const { return m_size; }
    // 16 above 44 px, 10 up to it.
    static qreal radiusFor(qreal size) { return size > 44 ? 16 : 10; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    qreal m_size;
};
