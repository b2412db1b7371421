#include "desktop/features/storefront/pc_node_view.h"

#include "desktop/kit/base/net_img.h"
#include "shared/core/utils/image_url.h"

#include <QPainter>

#include <cmath>
#include <limits>

namespace pc {

PcNodeView::PcNodeView(Builder builder, QWidget *parent) : QWidget(parent), m_builder(std::move(builder))
{
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    rebuild();
}

bool PcNodeView::setPageStyle(const storefront::PageStyle &style)
{
    if (style == m_scope.style)
        return false;
    m_scope = PcScope::forPage(style);
    rebuild();
    return true;
}

void PcNodeView::setUnbounded(bool unbounded)
{
    m_unbounded = unbounded;
    rebuild();
}

void PcNodeView::rebuild()
{
    const qreal w = m_unbounded ? std::numeric_limits<qreal>::infinity() : qreal(width());
    m_root = m_builder ? m_builder(m_scope, m_unbounded ? std::nullopt : std::optional<qreal>(w)) : nothing();
    if (!m_root)
        m_root = nothing();
    ++m_builds;
    m_builtFor = w;
    relayout();
}

void PcNodeView::relayout()
{
    const qreal w = m_unbounded ? std::numeric_limits<qreal>::infinity() : qreal(width());
    m_size = pc::layout(*m_root, w);
    if (m_unbounded)
        setFixedWidth(int(std::ceil(m_size.width())));
    updateGeometry();
    update();
}

QSize PcNodeView::sizeHint() const
{
    return QSize(int(std::ceil(m_size.width())), int(std::ceil(m_size.height())));
}

int PcNodeView::heightForWidth(int w) const
{
    if (!m_builder)
        return 0;
    NodeP probe = m_builder(m_scope, qreal(w));
    return probe ? int(std::ceil(pc::layout(*probe, w).height())) : 0;
}

void PcNodeView::resizeEvent(QResizeEvent *)
{
    if (m_unbounded)
        return;
    // Pieces that count by their width (the rail skeleton) are built again for a new width.
    if (qreal(width()) != m_builtFor)
        rebuild();
}

QImage PcNodeView::pictureFor(const QString &url, QSize fit)
{
    // The thumbnail of the box, as every network picture of the program asks for it.
    const QString address = cdnThumbForBox(url, fit.width() / 2.0, fit.height() / 2.0);
    NetImageLoader &loader = NetImageLoader::instance();
    const QImage img = loader.cached(address, fit);
    // Once per address and box: the same picture in a box of another size is decoded for it.
    const QString asked = address + u'@' + QString::number(fit.width()) + u'x' + QString::number(fit.height());
    if (img.isNull() && NetImageLoader::isWebAddress(address) && !m_asked.contains(asked)) {
        m_asked.insert(asked);
        loader.load(address, this, [this, asked](const QImage &loaded) {
            if (loaded.isNull())
                m_failed.insert(asked);
            update();
        }, fit);
    }
    return img;
}

bool PcNodeView::pictureWaiting(const QString &url, QSize fit) const
{
    const QString address = cdnThumbForBox(url, fit.width() / 2.0, fit.height() / 2.0);
    const QString asked = address + u'@' + QString::number(fit.width()) + u'x' + QString::number(fit.height());
    // Not there yet, asked or about to be (a fallback is painted before its picture is asked for).
    return NetImageLoader::isWebAddress(address) && !m_failed.contains(asked) &&
           NetImageLoader::instance().cached(address, fit).isNull();
}

void PcNodeView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    pc::paint(*m_root, p, [this](const QString &url, QSize fit) { return pictureFor(url, fit); },
              [this](const QString &url, QSize fit) { return pictureWaiting(url, fit); });
}

} // namespace pc
