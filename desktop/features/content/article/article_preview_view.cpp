// The preview's widget: the latest page painted in a vertical scroll, with the
// cross-fade from a picture of the page it replaces.

#include "desktop/features/content/article/article_preview.h"

#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/scroll_look.h"
#include "shared/core/utils/image_url.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QVBoxLayout>

class ArticlePreviewCanvas : public QWidget {
public:
    explicit ArticlePreviewCanvas(ArticlePreview *owner) : QWidget(nullptr), m_owner(owner)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // The part of the page the scroll shows, in the canvas's coordinates.
    QRect shownRect() const
    {
        const QWidget *port = parentWidget();
        if (!port)
            return rect();
        return rect() & QRect(mapFrom(port, QPoint(0, 0)), port->size());
    }
    // The picture of the shown part as last painted, when it still is what the page shows.
    const QImage *keptPicture() const
    {
        const bool kept = !m_picture.isNull() && m_pictureLooks == m_owner->m_looks && m_pictureRect == shownRect() &&
                          m_picture.devicePixelRatio() == devicePixelRatioF();
        return kept ? &m_picture : nullptr;
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        ArticlePage *page = m_owner->m_page.get();
        if (!page) {
            p.fillRect(rect(), Qt::white);
            return;
        }
        // A repaint of the same page (the window painted again, the cross-fade's frames above it)
        // copies the picture of what the scroll shows; a new page, or new pictures of its
        // images, paint the page once into that picture. A strip bared by scrolling is painted
        // directly. The picture has the format of the surface painted on, so its pixels are the
        // ones painting directly gives.
        const QRect shown = shownRect();
        const QPaintDevice *target = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
        const bool onImage = target && target->devType() == QInternal::Image;
        if (onImage && !keptPicture() && e->rect().contains(shown) && !shown.isEmpty()) {
            const qreal dpr = devicePixelRatioF();
            m_picture = QImage((QSizeF(shown.size()) * dpr).toSize(), static_cast<const QImage *>(target)->format());
            m_picture.setDevicePixelRatio(dpr);
            QPainter ip(&m_picture);
            ip.translate(-shown.topLeft());
            paintPage(ip, *page, shown);
            ip.end();
            m_pictureLooks = m_owner->m_looks;
            m_pictureRect = shown;
        }
        if (const QImage *kept = onImage ? keptPicture() : nullptr; kept && shown.contains(e->rect())) {
            p.drawImage(shown.topLeft(), *kept);
            return;
        }
        paintPage(p, *page, e->rect());
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        if (e->size().width() != e->oldSize().width())
            m_owner->refit();
    }
    // A page shown while the canvas was hidden is measured now, at the width it shows at.
    void showEvent(QShowEvent *e) override
    {
        QWidget::showEvent(e);
        m_owner->refit();
    }

private:
    void paintPage(QPainter &p, ArticlePage &page, const QRect &area)
    {
        ++m_owner->m_pagePaints;
        p.fillRect(rect(), page.th().bg);
        p.setClipRect(area);
        preview::PaintEnv env;
        NetThumbs *thumbs = m_owner->m_thumbs;
        env.image = [thumbs](const QString &url, QSizeF box) {
            return thumbs->image(cdnThumbForBox(url, box.width(), box.height()), box);
        };
        env.unavailable = [thumbs](const QString &url, QSizeF box) {
            return thumbs->failed(cdnThumbForBox(url, box.width(), box.height()));
        };
        env.placeholder = page.th().tint;
        page.paint(p, width(), env);
    }

    ArticlePreview *m_owner;
    QImage m_picture;
    int m_pictureLooks = -1;
    QRect m_pictureRect;
};

namespace {

// The picture of the page being replaced, fading out above the new one.
class FadeLayer : public QWidget {
public:
    FadeLayer(const QPixmap *pixmap, const qreal *opacity, QWidget *parent)
        : QWidget(parent), m_pixmap(pixmap), m_opacity(opacity)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setOpacity(*m_opacity);
        p.drawPixmap(0, 0, *m_pixmap);
    }

private:
    const QPixmap *m_pixmap;
    const qreal *m_opacity;
};

} // namespace

ArticlePreview::ArticlePreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("articlePreview"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    kit::scrollLook(m_scroll);
    m_canvas = new ArticlePreviewCanvas(this);
    m_canvas->setObjectName(QStringLiteral("articlePreviewCanvas"));
    m_scroll->setWidget(m_canvas);
    lay->addWidget(m_scroll);
    m_thumbs = new NetThumbs(this, [this](const QString &) {
        ++m_looks; // a picture arrived: the page paints differently
        if (m_canvas)
            m_canvas->update();
    });
    m_fade = new FadeLayer(&m_old, &m_oldOpacity, this);
    m_fade->hide();
    m_anim = new QVariantAnimation(this);
    m_anim->setStartValue(1.0);
    m_anim->setEndValue(0.0);
    // A fixed length, reduced motion or not: the change of look must be seen.
    m_anim->setDuration(kFadeMs);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_oldOpacity = v.toReal();
        m_fade->update();
    });
    connect(m_anim, &QVariantAnimation::finished, this, [this] {
        m_fade->hide();
        m_old = QPixmap();
    });
}

ArticlePreview::~ArticlePreview() = default;

QImage ArticlePreview::shownPicture() const
{
    const QImage *kept = static_cast<ArticlePreviewCanvas *>(m_canvas)->keptPicture();
    return kept ? *kept : QImage();
}

bool ArticlePreview::fading() const
{
    return m_anim->state() == QAbstractAnimation::Running;
}

void ArticlePreview::showScript(const ojson::Map &script, const QString &themeId, const QString &identity)
{
    // A new look while a cross-fade still runs (a title typed key by key) lets that fade go on from
    // the picture it took: the page under it is the newest, and nothing is painted twice.
    const bool fade = m_hasPage && identity != m_identity && isVisible() && !fading();
    if (fade) {
        // The picture the canvas keeps of what it shows, when it fills the viewport; else a grab.
        const QImage *kept = static_cast<ArticlePreviewCanvas *>(m_canvas)->keptPicture();
        const QRect shown = static_cast<ArticlePreviewCanvas *>(m_canvas)->shownRect();
        if (kept && shown.size() == m_scroll->viewport()->size())
            m_old = QPixmap::fromImage(*kept);
        else
            m_old = m_scroll->viewport()->grab();
        m_fade->setGeometry(m_scroll->geometry());
        m_fade->raise();
        m_oldOpacity = 1;
        m_fade->show();
        ++m_fades;
    }
    m_page = std::make_unique<ArticlePage>(script, themeId, &m_cache, m_page.get());
    ++m_looks; // a new page: the kept picture is of the old one
    m_identity = identity;
    m_hasPage = true;
    refit();
    m_cache.sweep();
    m_canvas->update();
    if (fade) {
        m_anim->stop();
        m_anim->start();
    }
}

void ArticlePreview::refit()
{
    // A hidden canvas has no width of its own yet (or an old one): the page is measured when it
    // shows, not at a width it would never be painted at.
    if (!m_page || !m_canvas || !m_canvas->isVisible())
        return;
    const int w = qMax(1, m_canvas->width());
    const int h = qCeil(m_page->height(w));
    if (m_canvas->minimumHeight() != h)
        m_canvas->setFixedHeight(h);
}

void ArticlePreview::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (m_fade->isVisible())
        m_fade->setGeometry(m_scroll->geometry());
}
