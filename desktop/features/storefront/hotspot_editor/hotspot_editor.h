#pragma once
// The areas of one picture, each with its own link: the picture at phone
// scale on the 375-px reference page, on which the merchant draws, moves and
// resizes areas with the mouse, adds a default area or splits the picture into
// a grid; under it one card per area (number, name, delete, link row). Every
// edit goes straight into the picture's settings map ("heatmapEnabled",
// "heatmapAreas"); a finished change calls the change callback.

#include "desktop/features/storefront/hotspot_editor/hotspot_drag.h"
#include "desktop/features/storefront/module_panels/panel_rows.h"
#include "shared/core/json/ordered_value.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace storefront {

// Height over width of a picture, measured once per run for each address.
class HotImageRatio {
public:
    static std::optional<double> cached(const QString &url);
    // The cached ratio, none at once for an address that is not "http…", else the first decoded
    // picture's (none when it does not load).
    static QCoro::Task<std::optional<double>> of(QString url);
    static void clearForTests();
};

class HotspotCanvas : public QWidget {
    Q_OBJECT
public:
    HotspotCanvas(HotspotDrag *drag, QString url, std::function<void(bool report)> changed, QWidget *parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;
    QSize sizeHint() const override;
    // Screen pixels per reference pixel at the current width.
    double scale() const;
    QPointF toReference(QPointF screen) const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    bool event(QEvent *e) override;

private:
    // A drag the system took away (the canvas hidden, its window left): nothing is reported.
    void cancelDrag();
    double canvasWidth() const;
    QRectF pictureRect() const;
    HotspotDrag *m_drag;
    QString m_url;
    std::function<void(bool)> m_changed;
    bool m_pressed = false;
};

class HotspotEditor : public PanelRows {
    Q_OBJECT
public:
    using LinkRowBuilder = std::function<QWidget *(ojson::Map area)>;
    HotspotEditor(ojson::Map target, QString url, double margin, std::function<void()> onChange, LinkRowBuilder linkRow,
                  QWidget *parent = nullptr);
    // The owner's redraw, with the picture address as it stands.
    void setImage(const QString &url);
    void refresh();
    bool ready() const;
    HotspotDrag &drag() { return m_drag; }
    HotspotCanvas *canvas() const { return m_canvas; }
    // A grid of `columns` × `rows`, asking first when areas exist.
    QCoro::Task<> grid(int columns, int rows);

private:
    void measure();
    void bump();
    QWidget *areaCard(int index, const ojson::Map &area);
    void openGridMenu(QWidget *button);

    ojson::Map m_target;
    QString m_url;
    std::function<void()> m_onChange;
    LinkRowBuilder m_linkRow;
    HotspotDrag m_drag;
    std::optional<double> m_ratio;
    bool m_failed = false;
    quint64 m_measure = 0;
    QPointer<HotspotCanvas> m_canvas;
};

} // namespace storefront
