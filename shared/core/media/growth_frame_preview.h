#pragma once
// One still frame of a growth video as it will look in a style pack, laid out
// on a reference canvas 1080 wide (height 1080, 1440 or 1920 by ratio): the
// layout step places every element of the pack in design units, the painter
// draws the placed elements over the thumbnail at the frame's scale. Pure
// functions: the same inputs give the same frame, on screen or offscreen.

#include "shared/domain/growth/growth_config.h"
#include "shared/domain/growth/growth_draft.h"

#include <QColor>
#include <QDate>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <optional>

class QPainter;

struct GvFrameInput {
    QString imageUrl;
    double width = 200;
    QString pack = QStringLiteral("hud");
    QString accent = QStringLiteral("gold");
    QString ratio = QStringLiteral("9:16");
    QString platform = QStringLiteral("douyin");
    GrowthSlots slots;
    std::optional<QString> caption;
    std::optional<QStringList> emphasis;
    std::optional<GrowthLayers> layers;
    std::optional<GrowthCurve> curve;
    QList<GrowthNode> nodes;
    std::optional<QStringList> hookLines;
    QString catName;
    QString position = QStringLiteral("auto");
    double radius = 0;
    bool markCaption = false;
    std::optional<QDate> date;
    std::optional<qint64> weightG;
    QPointF focal{0.5, 0.55};
    QString language = QStringLiteral("zh");

    bool operator==(const GvFrameInput &) const = default;
};

struct GvFrameSafe {
    double top = 0;
    double bottom = 0;
    double side = 0;
};

enum class GvFrameFamily { sans, numeric, serif, brush, playful, film, stamp, hand };

// A soft shadow under a text or a box: its colour, its offset down and its blur radius.
struct GvFrameShadow {
    QColor color;
    double dy = 0;
    double blur = 0;
    bool operator==(const GvFrameShadow &) const = default;
};

struct GvFrameRun {
    QString text;
    bool highlight = false;
};

struct GvFrameText {
    QList<GvFrameRun> runs;
    double size = 30;
    int weight = 400;
    QColor color = Qt::white;
    QColor highlight = Qt::white;
    double lineHeight = 1.2;
    double spacing = 0;
    GvFrameFamily family = GvFrameFamily::sans;
    int maxLines = 1;
    Qt::Alignment align = Qt::AlignLeft;
    bool vertical = false; // one character a line (the seal's columns)
    bool ellipsis = false; // text past the last line ends the last line in "…"
    QList<GvFrameShadow> shadows;

    QString plain() const;
};

struct GvFramePlaced {
    enum class Kind { text, fill, rule, curve, progress, tail, poster };
    Kind kind = Kind::text;
    QString name;     // which element: "day", "narration", "stamp"…
    QRectF rect;      // design units
    double rotation = 0;
    GvFrameText text; // for text, and the text inside a fill
    QColor fill;
    double radius = 0;
    QColor border;
    double borderWidth = 0;
    QStringList lines; // poster lines
    QList<GvFrameShadow> shadows; // under a box
    QColor tape;                  // a paper card's tape strip (invalid: none)
    bool tapeRight = false;
};

struct GvFrameLayout {
    double height = 1920; // design units
    double s = 1;         // logical pixels per design unit
    GvFrameSafe safe;
    QString pack;        // the pack laid out ("hud" for unknown keys)
    QColor accent;
    QString scrim;       // "standard", "film" or "seal"
    bool poster = false; // hook lines replaced the pack
    QList<GvFramePlaced> elements;

    const GvFramePlaced *find(const QString &name) const;
};

// Insets of a platform for a frame height; 9:16 keeps them, shorter frames reduce them once.
GvFrameSafe gvFrameSafeOf(const QString &platform, double height);
// The caption cut into plain and highlighted runs; overlapping words keep the earlier start.
QList<GvFrameRun> gvFrameSpans(const QString &caption, const QStringList &words);

GvFrameLayout layoutGrowthFrame(const GvFrameInput &in);
// Draws the frame at width × height·s logical pixels; a null thumbnail leaves the dark background.
// The ground (fill, thumbnail scaled to cover, scrim) and the poster lines are rendered once per
// thumbnail and device size into images kept in small process-wide caches, then copied whole; the
// ground's scrim is graded once per thumbnail into a picture at the thumbnail's own pixels, which
// each new size scales; the blurred shadows are kept too, by what they are the shadow of and at what
// scale.
// The caches are not locked: paint frames on the UI thread only.
void paintGrowthFrame(QPainter &p, const GvFrameLayout &layout, const QImage &thumb, const GvFrameInput &in);
// How many grounds were rendered into a kept image (for tests).
int gvFrameGroundRenders();
// How many ground pictures were graded, one per thumbnail, ratio and scrim (for tests).
int gvFrameGroundPictures();
// How many shadows were blurred into a kept layer (for tests); a frame painted again blurs none.
int gvFrameShadowRenders();
