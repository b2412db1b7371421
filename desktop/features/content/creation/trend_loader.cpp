#include "desktop/features/content/creation/trend_loader.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/kit/base/retire.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/errors.h"
#include "shared/core/utils/figure_text.h"
#include "shared/core/utils/series_runs.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <algorithm>
#include <cmath>

TrendSparkline::TrendSparkline(QList<double> values, QColor color, QWidget *parent)
    : QWidget(parent), m_values(std::move(values)), m_color(std::move(color))
{
    setObjectName(QStringLiteral("trendSparkline"));
    setFixedSize(88, 20);
}

QList<QPointF> TrendSparkline::points(const QList<double> &values, qreal w, qreal h)
{
    QList<QPointF> out;
    const qsizetype n = values.size();
    if (n < 2)
        return out;
    const double mn = *std::min_element(values.begin(), values.end());
    const double mx = *std::max_element(values.begin(), values.end());
    double span = mx - mn;
    if (span < 1e-9)
        span = 1;
    const qreal step = w / qreal(n - 1);
    const auto xOf = [&](qsizetype i) { return step * qreal(i); };
    const auto yOf = [&](qsizetype i) { return h - 2 - (values[i] - mn) / span * (h - 4); };
    // A long trend keeps only what its few pixels can show.
    const QList<qsizetype> kept = series::thinPolyline(n, xOf, yOf);
    out.reserve(kept.size());
    for (qsizetype i : kept)
        out << QPointF(xOf(i), yOf(i));
    return out;
}

void TrendSparkline::paintEvent(QPaintEvent *)
{
    const QList<QPointF> pts = points(m_values, width(), height());
    if (pts.size() < 2)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath line(pts.first());
    for (qsizetype i = 1; i < pts.size(); ++i)
        line.lineTo(pts[i]);
    QPainterPath area = line;
    area.lineTo(width(), height());
    area.lineTo(0, height());
    area.closeSubpath();
    QLinearGradient g(0, 0, 0, height());
    QColor top = m_color;
    top.setAlphaF(0.22);
    QColor bottom = m_color;
    bottom.setAlphaF(0.0);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillPath(area, g);
    QPen pen(m_color, 1.4);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.strokePath(line, pen);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawEllipse(pts.last(), 2.2, 2.2);
}

TrendLoader::TrendLoader(qint64 id, QWidget *parent) : QWidget(parent), m_id(id)
{
    setObjectName(QStringLiteral("trendLoader"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(6);
    rebuild();
    async::detach(load());
}

void TrendLoader::setId(qint64 id)
{
    if (id == m_id)
        return;
    m_id = id;
    m_points.reset();
    m_loaded = false;
    rebuild();
    async::detach(load());
}

namespace {
QList<double> trendValues(const QJsonObject &answer)
{
    const QJsonValue points = answer.value(QStringLiteral("points"));
    QList<double> out;
    if (points.isUndefined() || points.isNull())
        return out;
    if (!points.isArray())
        throw PlainException(QStringLiteral("points is not a list"));
    for (const QJsonValue &p : points.toArray()) {
        if (!p.isObject())
            continue;
        const QJsonValue v = p.toObject().value(QStringLiteral("v"));
        if (v.isUndefined() || v.isNull())
            out << 0.0;
        else if (v.isDouble())
            out << v.toDouble();
        else
            throw PlainException(QStringLiteral("v is not a number"));
    }
    return out;
}
} // namespace

QCoro::Task<> TrendLoader::load()
{
    const int gen = ++m_generation;
    QPointer<TrendLoader> self(this);
    std::optional<QList<double>> values;
    try {
        auto loading = Backend::obj(QStringLiteral("/api/admin/hot-topics/") + QString::number(m_id) + QStringLiteral("/trend"));
        const QJsonObject answer = co_await std::move(loading);
        values = trendValues(answer);
    } catch (...) {
    }
    if (!self || gen != self->m_generation)
        co_return;
    if (values)
        self->m_points = values;
    self->m_loaded = true;
    self->rebuild();
    Q_EMIT self->settled();
}

bool TrendLoader::rising() const
{
    if (!m_points || m_points->size() < 2)
        return true;
    const double first = m_points->first();
    const double change = first == 0 ? 0 : (m_points->last() - first) / first * 100;
    return change >= 0;
}

QString TrendLoader::changeText() const
{
    if (!m_points || m_points->size() < 2)
        return {};
    const double first = m_points->first();
    const double change = first == 0 ? 0 : (m_points->last() - first) / first * 100;
    return figure::percent(std::fabs(change));
}

void TrendLoader::rebuild()
{
    while (QLayoutItem *item = m_row->takeAt(0)) {
        if (QWidget *w = item->widget())
            kit::retire(w);
        delete item;
    }
    if (!m_loaded) {
        setFixedHeight(16);
        return;
    }
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    if (!m_points || m_points->size() < 2) {
        m_row->addWidget(Glyphs::label(Glyph::remaining, 12, AT::textFaint));
        auto *t = creation::label(QStringLiteral("热度趋势采集中 · 每 3 小时采样一次"), 11, AT::textFaint);
        t->setObjectName(QStringLiteral("trendCollecting"));
        m_row->addWidget(t);
        m_row->addStretch();
        return;
    }
    const bool up = rising();
    const QColor color = up ? AT::rose : AT::zinc400;
    m_row->addWidget(new TrendSparkline(*m_points, color));
    auto *arrow = Glyphs::label(Glyphs::text(up ? creation::kRiseGlyph : creation::kFallGlyph), 12, color);
    arrow->setObjectName(QStringLiteral("trendArrow"));
    m_row->addWidget(arrow);
    auto *pct = creation::label(changeText(), 11, color, 600);
    pct->setFont(AT::monoStyle(color, 11).font);
    pct->setObjectName(QStringLiteral("trendChange"));
    m_row->addWidget(pct);
    auto *n = creation::label(QStringLiteral("近 ") + QString::number(m_points->size()) + QStringLiteral(" 次采样"), 11, AT::textFaint);
    n->setObjectName(QStringLiteral("trendCount"));
    m_row->addWidget(n);
    m_row->addStretch();
}
