#pragma once
// The words a person sees in a window: the widget tree painted once into a device that keeps
// every text run drawn (labels, buttons, placeholders, the items of item views and whatever a
// widget paints itself) with where it lands, in the widget's coordinates. Pictures and shapes
// are dropped; what a widget paints into a picture of its own first is not seen (a drop
// shadow is left out for the pass, so the words of a shadowed box are).
//
//   for (const ScreenText &t : screenTexts(&root))
//       if (t.text.contains(u"加载失败")) ...

#include <QList>
#include <QRectF>
#include <QString>

class QWidget;

namespace mewstead::test {

struct ScreenText {
    QString text;
    QRectF rect; // in the painted widget's coordinates
    // The part of the window the run could show in (its widget's region and the painter's
    // clip, in the same coordinates); null when nothing narrowed it. A run reaching past its
    // right edge is cut there.
    QRectF shown;
    // Where it shows ends at a scroll area's viewport that scrolls on to the right, with its bar
    // shown: the rest of the run is scrolled out of view, as a row below the fold is, not cut.
    bool scrolledOn = false;
    // The y of the run's baseline, in the same coordinates: what two runs set on one line share,
    // whatever their fonts.
    qreal baseline = 0;
};

// True when the run reaches past the right edge of where it can show while beginning inside
// it: the text is cut there, without an ellipsis (a run shown whole, or cut with "…" at its
// width, never does). Runs scrolled out above or below, or to the right of a viewport whose
// shown bar scrolls further, are no cut.
bool cutAtTheRight(const ScreenText &t);

// The text runs `w` paints now, in painting order (runs of one line may come apart where
// the script or the font changes), once the layouts asked for are done, as a window paints.
QList<ScreenText> screenTexts(QWidget *w);

// What one line of `w` shows: its runs joined, and how far right the rightmost reaches (in its
// coordinates), to hold an elided line to its width.
struct PaintedLine {
    QString text;
    qreal right = 0;
};
PaintedLine paintedLine(QWidget *w);

} // namespace mewstead::test
