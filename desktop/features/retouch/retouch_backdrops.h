#pragma once
// The swatch that previews a backdrop: its thumbnail when it has a web
// address, else a vertical gradient of its swatch colours.

#include "shared/domain/retouch/retouch.h"

#include <QColor>
#include <QList>
#include <QWidget>

// The gradient stops: six-digit hex codes (with or without "#"), others
// skipped; one colour twice; none gives (sunken, 10 % white).
QList<QColor> rtSwatchColors(const RetouchBackdrop &backdrop);

class RtBackdropSwatch : public QWidget {
    Q_OBJECT
public:
    RtBackdropSwatch(const RetouchBackdrop &backdrop, qreal width, qreal height, QWidget *parent = nullptr);
    const QList<QColor> &colors() const { return m_colors; }
    bool showsThumbnail() const { return m_thumb; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<QColor> m_colors;
    bool m_thumb = false;
};
