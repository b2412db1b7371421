// The preview's widget: the latest page painted in a vertical scroll, with the
// cross-fade from a picture of the page it replaces.

#include "desktop/features/content/article/article_preview.h"

#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/scroll_look.h"
#include "shared/core/utils/image_url.h"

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

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        ArticlePage *page = m_owner->m_page.get();
        if (!page) {
            p.fillRect(rect(), Qt::white);
            return;
        }
        p.fillRect(rect(), page->th().bg);
        p.setClipRect(e->rect());
        preview::PaintEnv env;
        NetThumbs *thumbs = m_owner->m_thumbs;
        env.image = [thumbs](const QString &url, QSizeF box) {
            return thumbs->image(cdnThumbForBox(url, box.width(), box.height()), box);
        };
        env.placeholder = page->th().tint;
        page->paint(p, width(), env);
    }
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        if (e->size().width() != e->oldSize().width())
            m_owner->refit();
    }

private:
    ArticlePreview *m_owner;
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
        m_old = m_scroll->viewport()->grab();
        m_fade->setGeometry(m_scroll->geometry());
        m_fade->raise();
        m_oldOpacity = 1;
        m_fade->show();
        ++m_fades;
    }
    m_page = std::make_unique<ArticlePage>(script, themeId, &m_cache);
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
    if (!m_page || !m_canvas)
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
