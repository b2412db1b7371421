#pragma once
// The caption input's cap of 40 code points: an edit that would grow a caption
// past it is cut (or refused when the caption is already that long), a longer
// caption may still shrink, and nothing is cut while an input method composes.

#include <QString>

struct GvEditValue {
    QString text;
    qsizetype selectionBase = 0;   // UTF-16 units
    qsizetype selectionExtent = 0; // UTF-16 units
    qsizetype composingStart = -1;
    qsizetype composingEnd = -1;

    bool composing() const { return composingStart >= 0 && composingEnd >= 0 && composingStart != composingEnd; }
};

class GvCapFormatter {
public:
    // The value the input keeps after an edit from `before` to `after`.
    static GvEditValue formatEditUpdate(const GvEditValue &before, const GvEditValue &after);
};
