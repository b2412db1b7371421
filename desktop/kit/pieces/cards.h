#pragma once
// Section heads, fields, cards, figures and chart bars.
// They hold no data of their own and call no service: the caller passes texts,
// values and handlers. Colours come only from `AT`; a colour a caller gives for
// text or glyphs goes through `AT::readable` first.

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

QWidget *secHead(const QString &title, QWidget *action = nullptr, const QString &note = {});
// A full-width column: the section head of `title`, without action, over `content`.
QWidget *secBlock(const QString &title, QWidget *content);
QWidget *sectionLabel(const QString &title, QWidget *trailing = nullptr);
QWidget *fieldW(const QString &label, const QString &value, bool mono = false);
QWidget *eqRow(const QList<QWidget *> &views);
QWidget *kpiCard(const QString &label, const QString &value, bool alert = false);
QWidget *statMini(const QColor &color, QWidget *value);
QWidget *treeNode(const QString &name, const std::optional<QString> &subtitle);
QWidget *panelHeader(const QString &title, QWidget *trailing, std::optional<Glyph> icon = std::nullopt);
QWidget *incomeRow(const QString &label, const QColor &color, const QString &amount, const QString &share,
                   bool last, qreal fraction);
QWidget *hintFooter(const QString &text);
QWidget *magicNote();
QWidget *cardLabel(const QString &text);
QWidget *barCol(const QColor &color, const QString &label, bool highlighted, qreal value);

// A thin rounded track filled from the left by `fraction` (clamped to 0..1) in `color`.
class ShareTrack : public QWidget {
public:
    ShareTrack(QColor color, qreal fraction, int height = 6, QWidget *parent = nullptr);
    qreal fraction() const { return m_fraction; }
    // The colour of the empty track (a faint wash of the ink unless set).
    void setTrackColor(const QColor &c) { m_track = c; update(); }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_color;
    qreal m_fraction;
    QColor m_track;
};

// The standard card.
class Bento : public QWidget {
    Q_OBJECT
public:
    explicit Bento(QWidget *child, qreal padding = 24, qreal radius = 24, QWidget *parent = nullptr);

    // The card drawn in `box`: in the light look its shadow takes the last 2 px
    // (`shadowRoom`), which the content leaves free.
    static void paintCard(QPainter &p, const QRectF &box, qreal radius);
    static int shadowRoom();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    qreal m_radius;
};

// The grow animation of a chart bar (public for tests).
class BarGrow : public QWidget {
    Q_OBJECT
public:
    BarGrow(qreal fraction, const QColor &color, QWidget *parent = nullptr);
    void setFraction(qreal fraction);
    qreal shownFraction() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    qreal m_target;
    qreal m_from = 0;
    QColor m_color;
    QVariantAnimation *m_anim;
    bool m_started = false;
};
