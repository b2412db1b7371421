#pragma once
// The kit's one look for a record in a list: thumbnail (picture or monogram
// seal), title with small marks, subtitle, status (dot and text), a value at
// the end, and row actions while the pointer is over the row. One description,
// `EntityRow`, drawn three ways by the density of the list around it: a compact
// row (42 px), a standard row (64 px) or a gallery card.
//
// Drawing is a pure function over a QPainter (`entity_row::paintRow`,
// `paintCard`) so that list delegates paint thousands of rows without a widget
// each; `entity_row::rowGeometry` tells where each part sits (the list places
// its hover action buttons from it). `EntityRowWidget` is the same row as a
// widget for the few places that show rows outside a record list.

#include "desktop/kit/lists/master_detail_types.h"
#include "desktop/kit/base/tap_control.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;
class Tween;

// A small mark after the title (a sex sign, a tag chip, a glyph).
struct InlineMark {
    QString text;
    QColor color;       // invalid: AT::textDim
    QColor fill;        // valid: drawn as a small pill behind the text
    bool glyph = false; // text is a glyph of the icon font
    QColor outline;     // valid (with a fill): the pill's 1-px border, corners of 6 px
    qreal px = 0;       // text size; 0: the row's 11 px
    qreal gapBefore = -1; // space before the mark; below 0: the kit's 6 px
    int weight = 500;     // of the text (not a glyph)
    // With a fill and an outline: the pill is the kit's tag (`tagW`), 8 px either side and 4 above
    // and below its text, whole on the title's line (the line is as high as it).
    bool tag = false;
};

struct TextSpan {
    QString text;
    QColor color; // invalid: AT::textDim
    int weight = 400;
};

// A list's own look for its standard rows, where its view draws them as tiles of their own (the
// health records): the tile's slot, the gap under it, the thumbnail, the title and a second line
// (in the monospaced face when `monoSubtitle`). A selected tile shows the selection wash and a
// 1-px border in the primary colour at 35 %, without the side bar; tiles have no rule under them.
struct EntityRowLook {
    qreal height = 54; // the slot, the gap below included
    qreal gapBelow = 4;
    qreal thumb = 36, thumbRadius = 10, thumbGap = 10;
    qreal titleSize = 13;
    int titleWeight = 500;
    qreal subtitleSize = 10;
    bool monoSubtitle = true;
    // A selected tile on AT::accentSoft framed in AT::accent; otherwise on the selection wash,
    // framed in the primary colour at 35 %.
    bool accentSelection = false;
};

struct EntityRow {
    QString thumb; // picture address; only web addresses load
    QString seal;  // monogram text when there is no picture
    QString title;
    std::optional<InlineMark> badge;
    std::optional<InlineMark> flag;
    QString subtitle;
    std::optional<QColor> statusColor;
    QString status;
    // The status as the kit's tag (`tagW`: a 6-px-corner box tinted by `statusColor`) at the row's
    // end, on the row's middle, in place of the dot and text.
    bool statusTag = false;
    // No picture: the network image's placeholder mark in the thumbnail, in place of the seal.
    bool imagePlaceholder = false;
    QString value;
    bool selected = false;
    std::function<void()> onTap;
    QList<RowAction> actions;
    // Painted in the thumbnail's square instead of picture or seal (rows only).
    std::function<void(QPainter &, const QRectF &)> thumbChild;
    QList<TextSpan> subtitleSpans; // standard rows only; shown while subtitle is not empty
    std::optional<QColor> statusTextColor;
    std::optional<qreal> trailingWidth;
    std::optional<QColor> valueColor; // none: AT::textBody
    // The list's tile look (standard rows only); none: the kit's rows. Kept by the list's owner.
    const EntityRowLook *look = nullptr;

    bool hasStatus() const { return statusColor.has_value() || !status.isEmpty(); }
    bool hasValue() const { return !value.isEmpty(); }
};

struct EntityRowSizes {
    qreal height, thumb, thumbRadius, thumbGap, barInset;
};

struct EntityRowStyle {
    EntityRowSizes compact{42, 26, 7, 10, 8};
    EntityRowSizes standard{64, 44, 10, 12, 12};
    qreal padX = 6, padY = 3; // outer box
    qreal innerPadX = 10;     // inside the rounded box
    qreal radius = 10;
    qreal endGap = 12; // before the end part
    qreal actionSize = 26, actionGap = 4, actionRadius = 6, actionGlyph = 13;
    qreal titleStandard = 14.5, titleCompact = 13, titleLine = 1.3;
    qreal subtitleSize = 12, subtitleLine = 1.35, subtitleGap = 2;
    qreal markGap = 6;
    qreal valueSize = 12.5, statusSize = 11.5, dot = 6, dotGap = 5, statusValueGap = 8;
    qreal cardPicture = 150, cardHeight = 236, cardPadX = 12, cardPadY = 10;
};
const EntityRowStyle &entityRowStyle();

// Where the parts of a row sit inside its rectangle.
struct EntityRowGeometry {
    QRectF inner; // the rounded box
    QRectF thumb;
    QRectF text;
    QRectF trailing;              // value and status; empty when none is shown
    QRectF actions;               // hover buttons; empty when none are shown
    QRectF bar;                   // the selection bar
    qreal trailingScale = 1;      // scaled down to fit, never up
    QRectF valueRect, statusRect; // inside trailing, before scaling
};

struct EntityRowPaintState {
    bool hovered = false;
    // How far the hover look has eased in (0..1); below 0: all or nothing by `hovered`.
    qreal hover = -1;
    // How far the selected look has eased in (0..1); below 0: all or nothing by the row's `selected`.
    qreal select = -1;
    const QImage *picture = nullptr; // loaded thumbnail, if any
    bool pictureLoading = false;     // its bytes are on their way: the thumbnail shows the loading shade
};

namespace entity_row {
qreal rowHeight(ListDensity density);
// The row's height in a list of that density and look (none: the kit's).
qreal rowHeight(ListDensity density, const EntityRowLook *look);
EntityRowGeometry rowGeometry(const QRectF &rect, const EntityRow &row, ListDensity density, bool hovered);
void paintRow(QPainter &p, const QRectF &rect, const EntityRow &row, ListDensity density,
              const EntityRowPaintState &state);
void paintCard(QPainter &p, const QRectF &rect, const EntityRow &row, const EntityRowPaintState &state);
// The seal of a record without a picture: the kit's monogram seal (`MonogramSeal::paintSeal`).
void paintMonogramSeal(QPainter &p, const QRectF &rect, const QString &seal, qreal radius);
// The same, drawn afresh (paintMonogramSeal copies it from a cache).
void paintSealTile(QPainter &p, const QRectF &rect, const QString &seal, qreal radius);
// Where the pieces of a title line sit: the title, cut with an ellipsis when
// the marks after it need the room; the badge, then the flag (null rectangles
// when left out); the tail, three spaces after them, cut to what is left.
struct TitleLineLayout {
    QString title; // as drawn
    QRectF titleRect;
    QRectF badgeRect, flagRect;
    QString tail; // as drawn, with its leading spaces; empty when left out
    QRectF tailRect;
};
TitleLineLayout titleLine(const QRectF &line, const EntityRow &row, qreal size, const QString &tail = {}, int weight = 600);
// The title line of a row as paintRow draws it.
TitleLineLayout rowTitleLine(const QRectF &rect, const EntityRow &row, ListDensity density, bool hovered);
// Widths of the value and status parts at their natural size.
qreal valueWidth(const EntityRow &row);
qreal statusWidth(const EntityRow &row);
bool isWebAddress(const QString &url);
} // namespace entity_row

// Decoded thumbnails for painted rows: asks the shared image loader once per
// address (at twice the box) and tells the view to repaint when one arrives.
class RowPictures : public QObject {
    Q_OBJECT
public:
    explicit RowPictures(QObject *parent = nullptr);
    // The picture when loaded; otherwise starts loading it (web addresses only).
    const QImage *picture(const QString &url, qreal box);
    // Whether the picture `picture` asked for is still on its way.
    bool loading(const QString &url, qreal box) const;
    // The decoded pictures held, and their bytes (benchmarks).
    int count() const { return int(m_images.size()); }
    qint64 decodedBytes() const;

Q_SIGNALS:
    void arrived();
    // While a picture is on its way, its loading shade moved with the motion clock.
    void shadeMoved();

private:
    QHash<QString, QImage> m_images;
    QSet<QString> m_pending;
    QSet<QString> m_failed;
};

// A 26 x 26 row action button: glyph, tooltip, its own hover look.
class RowActionButton : public TapControl {
    Q_OBJECT
public:
    explicit RowActionButton(RowAction action, QWidget *parent = nullptr);
    const RowAction &action() const { return m_action; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;

private:
    RowAction m_action;
};

namespace entity_row {
// The look of a row or card eases between its states over 120 ms (ease-out cubic).
constexpr int kFadeMs = 120;
// How far a look has eased in: `amount` when given (0..1), else all or nothing by `on`.
qreal eased(qreal amount, bool on);
} // namespace entity_row

// One EntityRow as a widget: reads the density of the ListDensityScope above
// it (standard without one), paints the row or the card, shows the action
// buttons while hovered and runs onTap on a click.
class EntityRowWidget : public QWidget {
    Q_OBJECT
public:
    explicit EntityRowWidget(EntityRow row, QWidget *parent = nullptr);
    void setRow(EntityRow row);
    const EntityRow &row() const { return m_row; }
    ListDensity density() const { return m_density; }
    bool hovered() const { return m_hovered; }
    QList<RowActionButton *> actionButtons() const { return m_buttons; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    bool event(QEvent *) override;

private:
    void followScope();
    void setHovered(bool on);
    void placeButtons();

    EntityRow m_row;
    ListDensity m_density = ListDensity::standard;
    QPointer<ListDensityScope> m_scope;
    bool m_hovered = false;
    QList<RowActionButton *> m_buttons;
    RowPictures *m_pictures;
    Tween *m_hoverFade;
    Tween *m_selectFade;
};
