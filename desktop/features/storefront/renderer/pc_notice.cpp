/*
 * Builds the notice bar as a node tree and rotates its lines by posing that tree, not by building
 * it again. pcNotice lays the lines over one another in a clipped window, or in a column for
 * "block", and tags each rotating line "notice-line", the mark by which poseNoticeLines finds
 * them. In PcNoticeState the timer calls step, which picks the next line and starts the slide;
 * each animation tick stores the progress and calls repose. What is on show follows from m_from,
 * m_index and m_progress.
 */
#include "desktop/features/storefront/renderer/pc_notice.h"

#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/renderer/pc_module_previews.h"
#include "desktop/features/storefront/renderer/pc_stroke_icons.h"
#include "desktop/theme/at.h"
#include "shared/domain/storefront/modules/notice_bar.h"
#include "shared/domain/storefront/readers/css_color.h"
#include "shared/domain/storefront/readers/setting_readers.h"
#include "desktop/theme/motion_curves.h"

#include <QEasingCurve>
#include <climits>
#include <QTimer>
#include <QVariantAnimation>

namespace pc {

namespace notice_impl {

// The fallback is used when the text does not parse as a CSS colour.
QColor colorOr(const QString &text, const char *fallback)
{
    return storefront::pcParseCssColor(text).value_or(QColor(QString::fromLatin1(fallback)));
}

// cubic-bezier(0.25, 0.1, 0.25, 1)
QEasingCurve ease()
{
    return motion::curve(motion::Curve::ease);
}

} // namespace notice_impl

PcNoticePose noticeLinePose(int p, int index, int n)
{
    // The remainder is taken twice because C++ keeps the sign of a negative index: -1 of 3 gives
    // -1 first, then 2. With no lines the remainder is skipped, as a division by zero would be
    // undefined.
    const int current = n >= 2 ? ((index % n) + n) % n : 0;
    const int previous = n >= 1 ? (current + n - 1) % n : 0;
    if (p == current)
        return {1, 0};
    return {0, n >= 2 && p == previous ? -10.0 : 10.0};
}

void poseNoticeLines(Node &root, int from, int to, qreal t)
{
    // Collected depth first, so a line's place in this vector is the `p` that noticeLinePose
    // expects. A "block" bar has no such tags: the vector stays empty and nothing is posed.
    std::vector<Node *> lines;
    const std::function<void(Node &)> collect = [&](Node &n) {
        if (n.tag == u"notice-line")
            lines.push_back(&n);
        for (const NodeP &c : n.children)
            collect(*c);
    };
    collect(root);
    const int n = int(lines.size());
    const qreal e = notice_impl::ease().valueForProgress(std::clamp<qreal>(t, 0, 1));
    for (int p = 0; p < n; ++p) {
        const PcNoticePose a = noticeLinePose(p, from, n), b = noticeLinePose(p, to, n);
        lines[size_t(p)]->opacity = a.opacity + (b.opacity - a.opacity) * e;
        lines[size_t(p)]->paintShift = QPointF(0, a.shift + (b.shift - a.shift) * e);
    }
}

NodeP pcNotice(const ojson::Value &module, const PcScope &scope)
{
    using notice_impl::colorOr;
    const ojson::Value list = module.toMap().value(QStringLiteral("list"));
    const storefront::NoticeView v = storefront::resolveNoticeView(module, list);
    const storefront::NoticeColors colors = storefront::noticeColors(v, scope.style.toJson());
    const QColor bg = colorOr(colors.bg, "#EFEEEA");
    const QColor ink = colorOr(colors.ink, "#1A1A1A");
    const QColor arrowColor = colorOr(colors.muted, "#858585");
    QList<storefront::NoticeItem> items = v.items;
    // An empty list still draws one sample line, so the code below has at least one item to lay
    // out.
    if (items.isEmpty()) {
        storefront::NoticeItem sample;
        sample.text = QStringLiteral("公告写在这里");
        items.append(sample);
    }
    const bool showIcon = v.icon != u"none";
    const auto arrow = [&arrowColor] {
        // The height is a factor of the font size: 15 × 20 / 15 gives a 20 px line, as high as the
        // rotating line that holds it.
        NodeP a = textNode(QStringLiteral("›"), pcSansStyle(arrowColor, 15, 20.0 / 15), 1, false);
        a->margin.setLeft(8);
        a->tag = QStringLiteral("notice-arrow");
        return a;
    };

    NodeP bar;
    // Any mode other than "block" gets the rotating bar.
    if (v.mode != u"block") {
        std::vector<std::pair<NodeP, Node::Place>> layers;
        for (const storefront::NoticeItem &item : std::as_const(items)) {
            NodeP text = textNode(item.text, pcSansStyle(ink, 13, 20.0 / 13), 1, false);
            // The text takes the width that is left, which keeps the arrow at the right end of the
            // line.
            text->flex = 1;
            text->hug = false;
            text->tag = QStringLiteral("notice-text");
            std::vector<NodeP> parts{text};
            if (item.linked)
                parts.push_back(arrow());
            NodeP line = row(parts, 0, Align::Center);
            line->height = 20;
            line->tag = QStringLiteral("notice-line");
            // Every line gets the same place, so the lines overlap and only their opacity tells
            // which one shows.
            layers.push_back({line, Node::Place{.left = 0, .top = 0, .right = 0}});
        }
        NodeP window = stack(std::move(layers));
        window->height = 20;
        // The bar leaves 10 px above and below the window, (40 - 20) / 2. Without the clip a line
        // shifted by 10 px would paint into that room during the slide.
        window->clip = true;
        window->flex = 1;
        window->tag = QStringLiteral("notice-window");
        std::vector<NodeP> parts;
        if (showIcon) {
            parts.push_back(pcStrokeIcon(QStringLiteral("speaker"), 16, ink));
            parts.push_back(gapNode(8, 0));
        }
        parts.push_back(window);
        bar = box(row(parts, 0, Align::Center));
        bar->height = 40;
        bar->padding = QMarginsF(12, 0, 12, 0);
    } else {
        std::vector<NodeP> lines;
        for (const storefront::NoticeItem &item : std::as_const(items)) {
            NodeP text = textNode(item.text, pcSansStyle(ink, 13, 1.6, 0, 400));
            text->flex = 1;
            text->hug = false;
            text->tag = QStringLiteral("notice-text");
            std::vector<NodeP> parts{text};
            if (item.linked)
                parts.push_back(arrow());
            lines.push_back(row(parts, 0, Align::Start));
        }
        NodeP column_ = column(lines, 8, Align::Stretch);
        column_->flex = 1;
        std::vector<NodeP> parts;
        if (showIcon) {
            NodeP icon = pcStrokeIcon(QStringLiteral("speaker"), 16, ink);
            icon->paintShift = QPointF(0, 2.5);
            parts.push_back(icon);
            parts.push_back(gapNode(10, 0));
        }
        parts.push_back(column_);
        bar = box(row(parts, 0, Align::Start));
        bar->padding = QMarginsF(14, 12, 14, 12);
    }
    bar->fill = bg;
    bar->radius = 8;
    bar->tag = QStringLiteral("notice");
    NodeP outer = box(bar);
    const qreal inset = pcSpacingPx(v.spacing.inset);
    outer->padding = QMarginsF(inset, pcSpacingPx(v.spacing.top), inset, pcSpacingPx(v.spacing.bottom));
    NodeP drawn = pcBuyerHidden(v.empty, QStringLiteral("还没写公告,买家看不到"), true, outer, scope);
    // Without this first pose all the lines would be drawn on top of each other. At t = 1 only
    // `to` counts.
    poseNoticeLines(*drawn, 0, 0, 1);
    return drawn;
}

// The timer and the animation are children of this object and go with it.
PcNoticeState::PcNoticeState(QObject *parent) : PcLiveModule(parent)
{
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &PcNoticeState::step);
    m_move = new QVariantAnimation(this);
    // Doubles, so that the values between are fractions. The animation keeps its default linear
    // curve because poseNoticeLines applies the ease; a curve set here would ease the slide twice.
    m_move->setStartValue(0.0);
    m_move->setEndValue(1.0);
    connect(m_move, &QVariantAnimation::valueChanged, this, [this](const QVariant &t) {
        m_progress = t.toReal();
        repose();
    });
}

NodeP PcNoticeState::buildTree(const ojson::Map &module, const PcScope &scope, qreal)
{
    return pcNotice(module, scope);
}

void PcNoticeState::inputsChanged()
{
    const ojson::Value module = this->module();
    const storefront::NoticeView v =
        storefront::resolveNoticeView(module, module.toMap().value(QStringLiteral("list")));
    // Read before the key is compared, so a new duration counts from the next step without
    // restarting the period.
    m_duration = v.duration;
    const Key key{v.scrolling, v.items.size(), v.interval};
    // The remembered key, never the module: an edit in place changes the map both would read.
    if (m_key && *m_key == key)
        return;
    m_key = key;
    m_timer->stop();
    m_move->stop();
    m_progress = 1;
    // The line on show is kept while it still exists: at index 4, a list cut to three items goes
    // back to 0, while a longer list changes nothing.
    if (m_index >= key.count)
        m_index = 0;
    m_from = m_index;
    restartTimer();
}

void PcNoticeState::restartTimer()
{
    m_timer->stop();
    // The interval is 64-bit and QTimer takes an int, so a huge value is held at INT_MAX instead
    // of overflowing. The lower bound of 1 keeps 0 from firing at every pass of the event loop.
    if (running() && m_key && m_key->scrolling)
        m_timer->start(int(std::clamp<qint64>(m_key->interval, 1, INT_MAX)));
}

void PcNoticeState::runningChanged()
{
    if (!running()) {
        m_timer->stop();
        m_move->stop();
        // A slide cut short is completed, so that no half-faded pair of lines is left behind.
        if (m_progress < 1) {
            m_progress = 1;
            repose();
        }
        return;
    }
    restartTimer();
}

void PcNoticeState::step()
{
    if (!m_key)
        return;
    // A count of 0 becomes 1, since the remainder below needs a divisor; the index then stays 0.
    const int m = int(std::max<qsizetype>(1, m_key->count));
    m_from = m_index;
    m_index = (m_index + 1) % m;
    m_move->stop();
    const int ms = AT::d(int(m_duration));
    // With no time to slide, the new line is put in place at once.
    if (ms <= 0) {
        m_progress = 1;
        repose();
        return;
    }
    // Progress goes back to 0 before the slide starts, and the repose at the end shows that
    // starting pose without waiting for a tick.
    m_progress = 0;
    m_move->setDuration(ms);
    m_move->start();
    repose();
}

bool PcNoticeState::timerRunning() const
{
    return m_timer->isActive();
}

int PcNoticeState::remainingMs() const
{
    return m_timer->isActive() ? m_timer->remainingTime() : -1;
}

void PcNoticeState::pose(Node &root) const
{
    poseNoticeLines(root, m_from, m_index, m_progress);
}

} // namespace pc
