#pragma once
// The desk's previews of one frame: `GvFrame` shows the opening frame or one
// segment of the planned video through the frame preview
// (shared/core/media/growth_frame_preview), `gvFocal` reads a segment's focal
// point, and `GvStyleTile` is one tile of the style drawer's pack grid with a
// small typographic sample of its pack. They hold no state of their own; the
// compose screen keeps its `GvFrame` and hands it the editor again
// (`showEditor`), which repaints it only when what it shows changed.
//
// They live in `gvdesk`: the document model has its own `GvFrame` (the framing
// of a clip), which this view is not.

#include "shared/core/media/growth_frame_preview.h"

#include <QDate>
#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>

class GrowthEditor;
class NetThumbs;
struct GrowthSegCfg;

class Tween;

namespace gvdesk {

// The focus map's x and y clamped to 0..1 when both are numbers; else (0.5, 0.55),
// the desk's own default (the document model's differs).
QPointF gvFocal(const GrowthSegCfg &segment);

// The placeholder's box is as high as wide for "1:1" and 16/9 of its width otherwise; a frame
// shown is as high as its ratio makes it (9:16, 1:1 or 3:4).
double gvFrameHeight(const QString &ratio, double width);

class GvFrame : public QWidget {
    Q_OBJECT
public:
    // `index` < 0: the opening frame (the first segment under the hook's lines);
    // otherwise clamped to the segments.
    GvFrame(const GrowthEditor &editor, int index, double width, double radius, QWidget *parent = nullptr);
    // A frame of a given input (the drawer's cover previews, a dialog's working copy of a segment).
    explicit GvFrame(GvFrameInput input, QWidget *parent = nullptr);

    // No segments: the placeholder "还没有段" instead of a frame.
    bool placeholder() const { return !m_input.has_value(); }
    // What the frame preview is given.
    const std::optional<GvFrameInput> &input() const { return m_input; }

    static std::optional<GvFrameInput> inputOf(const GrowthEditor &editor, int index, double width, double radius);

    // The editor's frame at `index` at this frame's width and corners; false when that is what
    // it shows already (then nothing is laid out or painted again).
    bool showEditor(const GrowthEditor &editor, int index);
    // How many times the frame was laid out (for tests: a redraw that does not concern it lays
    // out nothing).
    int layouts() const { return m_layouts; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    GvFrame(std::optional<GvFrameInput> input, const QString &ratio, double width, double radius, QWidget *parent);
    void take(std::optional<GvFrameInput> input, const QString &ratio);

    std::optional<GvFrameInput> m_input;
    std::optional<GvFrameLayout> m_layout;
    QString m_ratio;
    double m_width;
    double m_radius;
    NetThumbs *m_thumbs = nullptr;
    int m_layouts = 0;
};

// What a pack tile shows, taken by the style drawer from the previewed material.
struct GvStyleSample {
    std::optional<qint64> day;
    std::optional<QString> weight;
    std::optional<QString> chapter;
    std::optional<QString> english;
    std::optional<qint64> lastDay;
    std::optional<QDate> date;
    std::optional<QString> caption;
};

class GvStyleTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 52;

    // Reacts to a tap only for a live pack with a callback. `wasSelected`: the look the grid showed
    // this pack with before it was built again; a tile whose selection changed eases from that look
    // to its own over 120 ms.
    GvStyleTile(QString pack, bool selected, GvStyleSample sample, std::function<void()> onTap, QWidget *parent = nullptr,
                std::optional<bool> wasSelected = std::nullopt);

    static constexpr int kEaseMs = 120;

    bool tappable() const { return bool(m_tap); }
    QColor background() const;
    // The border as drawn now: between the plain one and 1.5 px of the primary colour while easing.
    QColor borderColor() const;
    QColor labelColor() const;
    double borderWidth() const;
    // The sample's text as drawn ("DAY 030", "'26 9 26"…), for tests; empty for the pictured packs.
    QString sampleText() const;

    // The text with line breaks as spaces, trimmed; the fallback when empty; past 7 code points
    // its first 7 and "…".
    static QString shortText(const std::optional<QString> &text, const QString &fallback);
    // 0..999 with three digits; 30 without a number.
    static QString d3(std::optional<qint64> n);
    // "'" + the year's last two digits, then month and day unpadded; "'26 9 26" without a date.
    static QString dateStamp(const std::optional<QDate> &date);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void paintSample(QPainter &p, const QRectF &box) const;
    QColor plainBorder() const;

    QString m_pack;
    bool m_selected;
    Tween *m_look = nullptr; // 0 plain, 1 selected
    GvStyleSample m_sample;
    std::function<void()> m_tap;
    bool m_pressed = false;
};

} // namespace gvdesk
