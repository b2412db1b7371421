#pragma once
// What assistive tools hear of a widget that paints its parts itself (a grid of cells, buttons
// drawn on a picture): one child per part, each with its name, its role and its rectangle in the
// widget. The parts are asked for each time a tool asks, so they follow what the widget shows.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMap>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

namespace kit {

struct PaintedPart {
    QString name;
    QRectF rect; // in the widget's coordinates
    QAccessible::Role role = QAccessible::Graphic;
};

class PaintedPartsAccessible : public QAccessibleWidget {
public:
    using Count = std::function<int()>;
    using Part = std::function<std::optional<PaintedPart>(int index)>;

    PaintedPartsAccessible(QWidget *widget, QAccessible::Role role, Count count, Part part);
    ~PaintedPartsAccessible() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    std::optional<PaintedPart> partAt(int index) const;

private:
    Count m_count;
    Part m_part;
    mutable QMap<int, QAccessible::Id> m_ids;
};

} // namespace kit
