#pragma once
// The element kinds behind the registry, with the few static helpers the
// planner and the other kinds use.

#include "shared/core/gv4/overlay/elements/gv_elements.h"
#include "shared/core/gv4/overlay/elements/gv_text.h"

#include <QPointF>

struct GvPosterLayout;

#define GV_ELEMENT(Name)                                                                                        \
    class Name final : public GvElement {                                                                      \
    public:                                                                                                    \
        void paint(QPainter &p, QSizeF size, const GvElementSpec &spec) const override;                        \
        QSizeF measure(const GvElementSpec &spec) const override;

GV_ELEMENT(GvEmptyElement)
};
GV_ELEMENT(GvScrimElement)
};
GV_ELEMENT(GvFilmLeakElement)
};
GV_ELEMENT(GvSealScrimElement)
};
GV_ELEMENT(GvEndCardElement)
    static double titleBaselineY(double canvasHeight);
};
GV_ELEMENT(GvAigcBadgeElement)
    static double fontSizeFor(double frameWidth);
    static QPointF positionFor(double frameWidth);
};
GV_ELEMENT(GvPosterElement)
    // The parameters "lines", "width" (rounded) and "scale" laid out.
    static GvPosterLayout layoutOf(const GvElementSpec &spec);
};
GV_ELEMENT(GvHudCounterElement)
};
GV_ELEMENT(GvCurveCardElement)
};
GV_ELEMENT(GvProgressBaseElement)
};
GV_ELEMENT(GvProgressFillElement)
};
GV_ELEMENT(GvProgressDotElement)
};
GV_ELEMENT(GvNarrationElement)
};
GV_ELEMENT(GvChapterChipElement)
};
GV_ELEMENT(GvMagHeaderElement)
};
GV_ELEMENT(GvMagTitleElement)
};
GV_ELEMENT(GvMinimalElement)
};
GV_ELEMENT(GvJournalTagElement)
};
GV_ELEMENT(GvJournalBadgeElement)
};
GV_ELEMENT(GvJournalStripElement)
    // The strip's paper, tape, lines and underlines; the journal free text draws with it too.
    static void paintPaper(QPainter &p, QSizeF size, const QStringList &emphasis, const QList<GvLine> &lines,
                           double fontSize, double lineH, double paperH, double u);
};
GV_ELEMENT(GvFilmCaptionElement)
};
GV_ELEMENT(GvFilmStampElement)
};
GV_ELEMENT(GvBubbleChipElement)
};
GV_ELEMENT(GvBubbleElement)
};
GV_ELEMENT(GvSealColumnElement)
};
GV_ELEMENT(GvSealStampElement)
};
GV_ELEMENT(GvSealFootElement)
};
GV_ELEMENT(GvFreeTextElement)
};

#undef GV_ELEMENT

// One line of a poster headline.
struct GvPosterLine {
    QString text;
    double size = 0;
    double baseline = 0;
    double stroke = 0;
    bool secondary = false;
    bool single = false;
    QString debugText() const;
};

struct GvPosterLayout {
    QList<GvPosterLine> lines;
    double width = 0;
    double height = 1;

    // Cached by font generation, width, scale and lines.
    static GvPosterLayout of(const QStringList &lines, double scale, double width);
};
