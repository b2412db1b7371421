/*
 * Builds the small widgets that show statistics and paints the bar chart. The builder functions
 * put labels and bars into nested layouts; stat, statRow, bar and funnel return widgets without a
 * parent, which the caller has to place. statRow wraps its figures in a FitRow, which shrinks the
 * drawing, not the layout, when space is short. BarChart keeps its values from construction on and
 * groups them into columns only when asked, through layoutColumns, which caches the result for one
 * width. Its getters and its painting read that same cache, so what they report matches what is
 * drawn.
 */
#include "desktop/features/analytics/stat_pieces.h"

#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/theme/at.h"
#include "shared/core/utils/figure_text.h"
#include "shared/core/utils/series_runs.h"
#include "shared/domain/finance/shop_stats.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace stats {

namespace {
// The share is fixed at construction, so another value needs another widget. The clamped share is
// also set as the "fraction" property, where it can be read without painting.
class BarTrack : public QWidget {
public:
    BarTrack(QColor color, double fraction) : m_color(color), m_fraction(std::clamp(fraction, 0.0, 1.0))
    {
        setFixedHeight(8);
        setObjectName(QStringLiteral("stat-bar"));
        setProperty("fraction", m_fraction);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AT::whiteA05);
        p.drawRoundedRect(QRectF(rect()), 4, 4);
        // At zero only the empty track is left, with no coloured stub at its left end.
        if (m_fraction <= 0)
            return;
        p.setBrush(m_color);
        p.drawRoundedRect(QRectF(0, 0, width() * m_fraction, height()), 4, 4);
    }

private:
    QColor m_color;
    double m_fraction;
};
// A row of figures at its own size, scaled down (never up) to the width it is given, aligned
// left. The row stays a child laid out at its natural size: when it fits it is shown as it is;
// when it does not, it is kept out of sight and drawn scaled in its place.
class FitRow : public QWidget {
public:
    explicit FitRow(QWidget *row) : m_row(row)
    {
        setObjectName(QStringLiteral("stat-row"));
        // The row now belongs to this widget and is deleted with it. No layout manages it, so
        // place() has to set its geometry.
        row->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        place();
    }
    QSize sizeHint() const override { return m_row->sizeHint(); }
    // Lets a layout make this widget narrower than its figures, which is when the scaling comes
    // in.
    QSize minimumSizeHint() const override { return QSize(0, 0); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override
    {
        const QSize natural = m_row->sizeHint();
        // Height shrinks with width: a row of 600 x 50 given 300 px scales by 0.5 and asks for 25
        // px. Rounding up keeps a part of a pixel at the bottom from being cut off.
        return int(std::ceil(natural.height() * scaleFor(w)));
    }

protected:
    bool event(QEvent *e) override
    {
        // A figure whose size changed asks its parent, which has no layout, to lay out again.
        if (e->type() == QEvent::LayoutRequest) {
            // The outer layout is told first, since the natural size may have changed. place() is
            // still called here because no resize event comes when this widget keeps its size.
            updateGeometry();
            place();
        }
        return QWidget::event(e);
    }
    void resizeEvent(QResizeEvent *) override { place(); }
    void paintEvent(QPaintEvent *) override
    {
        const qreal s = scaleFor(width());
        // At full size the child is in view and paints itself; drawing it here too would double
        // it.
        if (s >= 1)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(s, s);
        // DrawChildren alone leaves out the window background, so what lies behind the row still
        // shows through.
        m_row->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    }

private:
    qreal scaleFor(int w) const
    {
        const int natural = m_row->sizeHint().width();
        // The scale is 1 when the row fits or has no width yet. The floor of 0.05 keeps it above
        // zero even at width 0.
        return natural > w && natural > 0 ? std::max(0.05, qreal(w) / natural) : 1.0;
    }
    void place()
    {
        // When the row is too wide it is moved left past this widget's edge, where the parent
        // clips it, rather than hidden. It keeps its full natural size there, so render() has a
        // complete layout to draw.
        const QSize natural = m_row->sizeHint();
        const qreal s = scaleFor(width());
        setProperty("scale", s);
        if (s >= 1)
            m_row->setGeometry(0, 0, std::max(width(), natural.width()), natural.height());
        else
            m_row->setGeometry(-natural.width() - 8, 0, natural.width(), natural.height());
        update();
    }

    QWidget *m_row;
};

} // namespace

QWidget *gap(int height)
{
    auto *w = new QWidget;
    w->setFixedHeight(height);
    return w;
}

QWidget *emptyBlock(const QString &hint, const QString &objectName)
{
    EmptyState *e = emptyBento(hint);
    e->setObjectName(objectName);
    return e;
}

QColor rateColor(const QString &change)
{
    switch (finance::rateTone(change)) {
    case finance::RateTone::up:
        return AT::emerald;
    case finance::RateTone::down:
        return AT::rose;
    case finance::RateTone::neutral:
        // A neutral change leaves the switch and takes the faint colour below.
        break;
    }
    return AT::textFaint;
}

QWidget *stat(const QString &label, const QString &value, std::optional<QColor> color, const QString &change)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    QLabel *figure = kit::monoText(value, 20, color.value_or(AT::text), 600);
    figure->setObjectName(QStringLiteral("stat-value"));
    v->addWidget(figure);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    QLabel *l = kit::text(label, 11, 400, AT::textDim);
    kit::setLetterSpacing(l, 0.5);
    l->setObjectName(QStringLiteral("stat-label"));
    row->addWidget(l);
    if (!change.isEmpty()) {
        QLabel *c = kit::monoText(change, 10, rateColor(change));
        c->setObjectName(QStringLiteral("stat-change"));
        row->addWidget(c);
    }
    row->addStretch(1);
    v->addLayout(row);
    // Maximum keeps the figure from growing past its natural size, so spare width goes to the
    // stretch at the end of a row.
    w->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    w->setObjectName(QStringLiteral("stat"));
    return w;
}

QWidget *statDiv()
{
    auto *holder = new QWidget;
    auto *h = new QHBoxLayout(holder);
    // With the 1-px line a divider takes 49 px, which counts towards the natural width that FitRow
    // scales.
    h->setContentsMargins(24, 0, 24, 0);
    auto *line = new QWidget;
    line->setFixedSize(1, 30);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, AT::whiteA05);
    line->setPalette(pal);
    h->addWidget(line);
    return holder;
}

QWidget *atLeast(QWidget *placeholder, int height, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setMinimumHeight(height);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    // Only the vertical alignment is given, so the placeholder is centred in the height but may
    // still take the full width.
    v->addWidget(placeholder, 0, Qt::AlignVCenter);
    return w;
}

QWidget *statRow(const QList<QWidget *> &figures)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    for (int i = 0; i < figures.size(); ++i) {
        if (i > 0)
            h->addWidget(statDiv());
        h->addWidget(figures.at(i));
    }
    h->addStretch(1);
    return new FitRow(w);
}

QWidget *bar(const QColor &color, double fraction)
{
    return new BarTrack(color, fraction);
}

QWidget *funnel(const QString &label, const QString &count, const QColor &color, bool highlighted, double fraction)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    auto *row = new QHBoxLayout;
    row->addWidget(kit::text(label, 12, 400, highlighted ? AT::emerald : AT::zinc400));
    row->addStretch(1);
    row->addWidget(kit::monoText(count, 12, highlighted ? AT::emerald : AT::zinc200));
    v->addLayout(row);
    v->addWidget(bar(color, fraction));
    w->setObjectName(QStringLiteral("stat-funnel"));
    return w;
}

BarChart::BarChart(QList<double> values, QStringList labels, int highlighted, int labelEvery, QWidget *parent)
    : QWidget(parent), m_values(std::move(values)), m_labels(std::move(labels)), m_highlighted(highlighted),
      m_labelEvery(std::max(1, labelEvery))
{
    // The maximum starts at 0, so an empty series or one without positive values leaves it there,
    // and barHeight then avoids the division.
    for (double v : m_values)
        m_max = std::max(m_max, v);
    setFixedHeight(150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setObjectName(QStringLiteral("stat-bars"));
}

QSize BarChart::sizeHint() const
{
    // What a short series asks for; a long one takes what it is given.
    return QSize(int(std::clamp<qsizetype>(m_values.size(), 1, 60)) * 16, 150);
}

void BarChart::layoutColumns() const
{
    // Values and labels never change after construction, so the width is the only key the cache
    // needs. The initial -1 matches no real width, which forces the first run.
    if (m_laidFor == width())
        return;
    m_laidFor = width();
    const qsizetype n = m_values.size();
    const qsizetype runs = series::runCount(n, width() / kMinColumn);
    const QList<qsizetype> peaks = series::runPeaks(n, runs, [this](qsizetype i) { return m_values.at(i); });
    m_columnValues.resize(runs);
    m_columnLabels.resize(runs);
    for (qsizetype k = 0; k < runs; ++k) {
        const series::Run r = series::run(n, runs, k);
        m_columnValues[k] = m_values.at(peaks.at(k));
        // The run's first index that is a multiple of labelEvery.
        const qsizetype labelled = (r.first + m_labelEvery - 1) / m_labelEvery * m_labelEvery;
        m_columnLabels[k] = labelled < r.first + r.count ? labelled : -1;
    }
}

int BarChart::columnCount() const
{
    layoutColumns();
    return int(m_columnValues.size());
}

qreal BarChart::barHeight(int i) const
{
    layoutColumns();
    // With a maximum of 40, a value of 20 gives 57 px. The extra 2 px keep a zero column visible
    // as a stub.
    return m_max > 0 ? m_columnValues.value(i) / m_max * 110 + 2 : 2;
}

QString BarChart::valueText(int i) const
{
    layoutColumns();
    const double v = m_columnValues.value(i);
    // Written as a negation so that NaN gives no text either, like zero and negative values.
    if (!(v > 0))
        return {};
    const std::optional<qint64> n = figure::rounded(v);
    return n ? QString::number(*n) : figure::tooLarge();
}

QString BarChart::labelText(int i) const
{
    layoutColumns();
    const qsizetype at = m_columnLabels.value(i, -1);
    // An index past the end of a shorter label list gives an empty string.
    return at >= 0 ? m_labels.value(at) : QString();
}

bool BarChart::isHighlighted(int i) const
{
    layoutColumns();
    // m_highlighted is an index of a value, not of a column, so it is mapped to its run before
    // comparing.
    return i == series::runOf(m_values.size(), m_columnValues.size(), m_highlighted);
}

void BarChart::paintEvent(QPaintEvent *)
{
    // Also keeps the column width below from being divided by zero columns.
    if (m_values.isEmpty())
        return;
    layoutColumns();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int columns = int(m_columnValues.size());
    const bool shared = columns < m_values.size();
    const qreal column = qreal(width()) / columns;
    const QFont mono = AT::monoStyle(AT::textFaint, 10, 500).font;
    p.setFont(mono);
    const QFontMetricsF fm(mono);
    const qreal labelH = fm.height();
    const qreal base = height() - labelH - 6; // the bars stand on this line
    const auto span = [&](const QString &text, int i) {
        const qreal centre = i * column + column / 2, half = fm.horizontalAdvance(text) / 2;
        // The 2 px on both sides keep neighbouring texts at least 4 px apart. With 6-px columns, a
        // 20-px text on column 10 is centred at 63 and takes 51 to 75.
        return std::pair{centre - half - 2, centre + half + 2};
    };
    // Shared columns are narrower than their texts: the values that fit are drawn, the
    // highlighted one first and then the largest, so that no peak gives way to its neighbours.
    QList<bool> valueShown(columns, !shared);
    if (shared) {
        QList<int> order(columns);
        std::iota(order.begin(), order.end(), 0);
        // The stable sort leaves equal values in order from left to right, so the leftmost of them
        // gets its text first.
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
            if (isHighlighted(a) != isHighlighted(b))
                return isHighlighted(a);
            return m_columnValues.at(a) > m_columnValues.at(b);
        });
        QList<std::pair<qreal, qreal>> taken;
        for (int i : std::as_const(order)) {
            const QString value = valueText(i);
            if (value.isEmpty())
                continue;
            const std::pair<qreal, qreal> at = span(value, i);
            const bool free = std::none_of(taken.cbegin(), taken.cend(),
                                           [&at](const auto &t) { return at.first < t.second && t.first < at.second; });
            if (free) {
                taken.append(at);
                valueShown[i] = true;
            }
        }
    }
    // Labels from the left, each where it does not run into the one before.
    qreal labelEnd = -1e9;
    const auto labelFits = [&](const QString &text, int i) {
        if (!shared)
            return true;
        // labelEnd moves on only when a label is accepted, so a skipped one takes no room. The
        // check changes state and must run once per label, from left to right.
        const auto [left, right] = span(text, i);
        if (left < labelEnd)
            return false;
        labelEnd = right;
        return true;
    };
    for (int i = 0; i < columns; ++i) {
        // Bars stand 4 px apart; a column of 6 px leaves a bar of 2 px, hence the smaller corner
        // radius below.
        const QRectF col(i * column + 2, 0, column - 4, height());
        const bool hi = isHighlighted(i);
        const qreal h = barHeight(i);
        const QRectF barRect(col.left(), base - h, col.width(), h);
        p.setPen(Qt::NoPen);
        p.setBrush(hi ? AT::accent : AT::zinc700);
        p.drawRoundedRect(barRect, std::min<qreal>(3, col.width() / 2), 3);
        const QString value = valueText(i);
        if (!value.isEmpty() && valueShown.at(i)) {
            p.setPen(hi ? AT::text : AT::textFaint);
            p.drawText(QRectF(col.left() - 8, barRect.top() - 4 - labelH, col.width() + 16, labelH), Qt::AlignCenter, value);
        }
        const QString label = labelText(i);
        if (!label.isEmpty() && labelFits(label, i)) {
            p.setPen(AT::textFaint);
            p.drawText(QRectF(col.left() - 20, base + 6, col.width() + 40, labelH), Qt::AlignHCenter | Qt::AlignTop, label);
        }
    }
}

} // namespace stats
