#pragma once
// A round seal with the first character of a name.

#include "desktop/kit/base/interactive.h"
#include "desktop/theme/glyphs.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QPainter;
class QVariantAnimation;

class MonogramSeal : public QWidget {
    Q_OBJECT
public:
    MonogramSeal(const QString &name, qreal size, qreal radius = 0, std::optional<qreal> width = std::nullopt,
                 QWidget *parent = nullptr);
    qreal sealDiameter() const;
    qreal charSize() const;
    qreal borderWidth() const { return sealDiameter() > 40 ? 1.5 : 1.0; }
    QString character() const { return m_char; }
    static qreal diameterFor(qreal size);
    static QString characterOf(const QString &name);
    // Draws the seal of `name` for a block `size` high into `block` (its width may differ): the
    // sunken block with `radius`, the gold ring and the character centred in it. Painted lists
    // (entity rows and cards) draw their seals with it.
    static void paintSeal(QPainter &p, const QRectF &block, const QString &name, qreal size, qreal radius);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_char;
    qreal m_size;
    qreal m_radius;
};
