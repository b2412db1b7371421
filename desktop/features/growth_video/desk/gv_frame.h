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

namespace gvdesk {

// The focus map's x and y clamped to 0..1 when both are numbers; else (0.5, 0.55),
// the desk's own default (the document model's differs).
QPointF gvFocal(const GrowthSegCfg &segment);

// A frame box is as high as wide for "1:1" and 16/9 of its width otherwise.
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

    // Reacts to a tap only for a live pack with a callback.
    GvStyleTile(QString pack, bool selected, GvStyleSample sample, std::function<void()> onTap, QWidget *parent = nullptr);

    bool tappable() const { return bool(m_tap); }
    // A tile whose selection just changed moves from its old look to its new one over the fast
    // duration (border colour and width, padding).
    void turnFrom(bool wasSelected);
    QColor background() const;
    QColor borderColor() const;
    QColor labelColor() const;
    double borderWidth() const { return 1 + 0.5 * m_level; }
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

    QString m_pack;
    bool m_selected;
    qreal m_level; // 0 unselected, 1 selected; between while turning
    GvStyleSample m_sample;
    std::function<void()> m_tap;
    bool m_pressed = false;
};

} // namespace gvdesk
