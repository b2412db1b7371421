#pragma once
// The common frame of the side tabs: a scrolling column built from the editing
// session and built again, at most once per turn of the event loop, whenever
// one of the session's signals it watches fires (a tab may bring its column up
// to date in place instead, `refreshInPlace`). The tabs keep no document
// data; each build reads the session as it is then. The scroll area itself
// stays, so the list keeps its place across rebuilds.

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/kit/base/next_turn.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

class DeskGrowthEditorController;
class QLabel;
class QScrollArea;
class QVBoxLayout;
struct TextStyle;

class GeTabView : public QWidget {
    Q_OBJECT
public:
    GeTabView(DeskGrowthEditorController *controller, QMargins insets, QWidget *parent = nullptr);
    DeskGrowthEditorController *c() const { return m_c.data(); }
    // How many times the column was built or brought up to date in place.
    int builds() const { return m_builds; }
    // Builds again on the next turn (many requests, one build).
    void rebuildSoon() { m_soon.request(); }
    void rebuildNow();
    QScrollArea *scroll() const { return m_scroll; }
    // The scrolled body: the rebuilt column first, then what a tab keeps across builds.
    QVBoxLayout *body() const { return m_body; }

    // The width of the column's content: the tab's width inside the insets.
    int columnWidth() const;

protected:
    // Tabs whose pieces are sized from the width build again when it changes.
    void rebuildOnWidth() { m_byWidth = true; }
    void resizeEvent(QResizeEvent *) override;
    // Fills this build's column; called with a live controller only.
    virtual void build(QVBoxLayout *column) = 0;
    // What a coalesced rebuild tries first: brings the column up to date without building it
    // again, and answers whether it could (false: the column is built again).
    virtual bool refreshInPlace() { return false; }
    // Rebuilds whenever `signal` of the controller fires.
    template <typename Signal>
    void watch(Signal signal)
    {
        if (m_c)
            connect(m_c.data(), signal, this, [this] { rebuildSoon(); });
    }

private:
    // The coalesced rebuild: in place when the tab can, else built again.
    void rebuildDue();

    QPointer<DeskGrowthEditorController> m_c;
    QMargins m_insets;
    QScrollArea *m_scroll;
    QWidget *m_holder;
    QVBoxLayout *m_body;
    NextTurnCall m_soon;
    int m_builds = 0;
    bool m_byWidth = false;
    int m_builtWidth = -1;
};

// A plain-text label in a text style.
QLabel *geTabText(const QString &text, const TextStyle &style, QWidget *parent = nullptr);
// A fixed gap of `px` for a column.
QWidget *geGap(int px);

// A tappable row of a side list: the selection wash while selected, a faint
// tint on hover while it has a tap action, nothing otherwise.
class GeListRow : public GvPressable {
    Q_OBJECT
public:
    GeListRow(bool selected, std::function<void()> tap, QWidget *parent = nullptr);
    bool selected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_selected;
};

struct GeRoundLook {
    int size = 30;
    QColor fill;           // invalid: none
    QColor ring;           // invalid: none
    qreal ringWidth = 1;
    char32_t glyph = 0;    // 0: no glyph
    int glyphPx = 14;
    QColor glyphColor;
    bool spinner = false;  // a 12-px spinner in place of the glyph
    qreal opacity = 1;
};

// A round icon, a button while it has a tap action (tooltips through `geTooltip`).
class GeRoundBtn : public GvPressable {
    Q_OBJECT
public:
    GeRoundBtn(GeRoundLook look, std::function<void()> tap, QWidget *parent = nullptr);
    const GeRoundLook &look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    GeRoundLook m_look;
};
