#pragma once
// The drawing kit of the overlay elements: a loose reader over an element's
// parameters, the colours and accent palette, the eight type faces, and the few
// drawing helpers every element shares (anchored one-line text, soft drop
// shadows, polylines, dashes, rotation about a point).
//
// Everything here is pure: it reads its arguments and draws into the painter it
// is given, on a widget or on a QImage alike, and never throws.

#include "shared/core/json/ordered_value.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QSizeF>
#include <QStringList>

#include <functional>
#include <optional>

class QPainter;

// floor(x + 0.5): the rounding of pixel positions (halves upward).
double gvRound(double x);
// To the nearest integer, halves away from zero.
double gvRoundAway(double x);

// The face names of the overlay's type faces.
inline const QString kSans = QStringLiteral("sans");
inline const QString kSerif = QStringLiteral("serif");
inline const QString kNum = QStringLiteral("num");
inline const QString kHand = QStringLiteral("hand");
inline const QString kFilm = QStringLiteral("film");
inline const QString kCute = QStringLiteral("cute");
inline const QString kBrush = QStringLiteral("brush");
inline const QString kMono = QStringLiteral("mono");

class GvParams {
public:
    explicit GvParams(ojson::Map params) : m_p(std::move(params)) {}

    QString str(const QString &key, const QString &fallback = QString()) const;
    std::optional<QString> strOrNull(const QString &key) const;
    QStringList strList(const QString &key) const;
    double dbl(const QString &key, double fallback = 0) const;
    std::optional<qint64> intOrNull(const QString &key) const;
    // The maps under "nodes".
    QList<ojson::Map> maps() const;
    // "scale", 1 when absent or unreadable, limited to 0.1..10.
    double scale() const;
    ojson::Value raw(const QString &key) const { return m_p.value(key); }
    const ojson::Map &map() const { return m_p; }

private:
    ojson::Map m_p;
};

namespace GvColors {
QColor black(double alpha);
QColor white(double alpha);
QColor rgba(int r, int g, int b, double alpha);
// 0xAARRGGBB.
QColor argb(quint32 v);
QColor accent(const QString &name);
} // namespace GvColors

enum class GvAnchor { Start, Middle, End };

// What one run of text is drawn with: a font, and either a fill colour or a
// stroke (the outline pass of the headline texts).
struct GvTextStyle {
    QFont font;
    QColor color = Qt::white;
    std::optional<QPen> stroke;
    double spacing = 0;
};

// A piece of a styled run; a colour overrides the run's fill.
struct GvSpan {
    QString text;
    std::optional<QColor> color;
};

class GvFace {
public:
    QString family;
    QStringList fallback;
    QString name;

    static const GvFace &of(const QString &name);
    // The nine weights 100..900; 450 gives 500.
    static int fw(double weight);
    // A font of this face at a fractional size (pixels of the 72-dpi layout device).
    QFont font(double size, double weight = 400, double spacing = 0) const;
    GvTextStyle style(double size, QColor color = Qt::white, std::optional<QPen> stroke = std::nullopt,
                      double spacing = 0, double weight = 400) const;
};

namespace GvInk {
// Draws `text` on one line with its alphabetic baseline at `baseline`; returns the
// width drawn (letter spacing after the last character not counted).
double text(QPainter &p, const QString &text, const GvTextStyle &style, double baseline, double x,
            GvAnchor anchor = GvAnchor::Start, const QList<GvSpan> *spans = nullptr);
// The width `text` would take, as `text` measures it.
double lineWidth(const QString &text, const GvTextStyle &style);
// Draws the painter's content twice: first its silhouette in `color`, blurred with
// sigma `blur` and shifted `dy` down, then the content itself.
void shadowed(QPainter &p, QSizeF size, const std::function<void(QPainter &)> &draw, const QColor &color,
              double dy, double blur);
void withStdShadow(QPainter &p, QSizeF size, const std::function<void(QPainter &)> &draw);
QPainterPath polyline(const QList<QPointF> &points);
QPainterPath dash(const QPainterPath &path, double dashLen, double gapLen);
void rotateAround(QPainter &p, double degrees, double cx, double cy);
} // namespace GvInk

// The canvas size of a full-frame element: "w" (1080) by "h" (1920), rounded.
QSizeF gvCanvasOf(const GvParams &p);
// A paper card: `rect` rounded by `radius`, filled 0xFFFBF4E6 with its shadow.
void gvPaperShadow(QPainter &p, QSizeF size, const QRectF &rect, double radius, double s);

// Blurs the alpha of a premultiplied ARGB image in place (separable Gaussian) and
// paints `color` wherever coverage is left.
void gvBlurTint(class QImage &img, double sigma, const QColor &color);
