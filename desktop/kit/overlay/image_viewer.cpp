#include "desktop/kit/overlay/image_viewer.h"

#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace {
constexpr int kEdge = 24;
constexpr int kTop = 20;
constexpr int kButton = 40;

class RoundButton : public QWidget {
public:
    RoundButton(char32_t cp, QWidget *parent) : QWidget(parent), m_glyph(QString::fromUcs4(&cp, 1))
    {
        setFixedSize(kButton, kButton);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    bool enabledLook = true;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(enabledLook ? 1.0 : 0.25);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawEllipse(QRectF(rect()));
        p.setFont(Glyphs::font(22));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, m_glyph);
    }

private:
    QString m_glyph;
};

QWidget *button(char32_t cp, std::function<void()> onTap, QWidget *parent)
{
    auto *face = new RoundButton(cp, nullptr);
    auto *c = new Clickable(face, std::move(onTap), parent);
    c->setFixedSize(kButton, kButton);
    return c;
}
} // namespace

ImageViewerStart imageViewerStart(const QStringList &urls, int initialIndex)
{
    ImageViewerStart s;
    int start = -1;
    for (int i = 0; i < urls.size(); ++i) {
        if (!NetImageLoader::isWebAddress(urls.at(i)))
            continue;
        if (i == initialIndex)
            start = int(s.urls.size());
        s.urls.append(urls.at(i));
    }
    if (s.urls.isEmpty())
        return s;
    s.index = start >= 0 ? start : std::clamp(initialIndex, 0, int(s.urls.size()) - 1);
    return s;
}

QCoro::Task<> showImageViewer(QWidget *context, QStringList urls, int initialIndex)
{
    const ImageViewerStart start = imageViewerStart(urls, initialIndex);
    if (start.urls.isEmpty() || !context)
        co_return;
    DialogOptions o;
    o.barrierColor = QColor(0, 0, 0, 237); // black at 93 %
    DialogBuilder build = [start](DialogRoute *) -> QWidget * {
        return new ImageViewerView(start.urls, start.index);
    };
    auto shown = showDesktopDialog(context, build, o);
    co_await std::move(shown);
}

ImageViewerView::ImageViewerView(QStringList urls, int index, QWidget *parent)
    : QWidget(parent), m_urls(std::move(urls)), m_i(std::clamp(index, 0, std::max(0, int(m_urls.size()) - 1)))
{
    setObjectName(QStringLiteral("imageViewer"));
    setFocusPolicy(Qt::StrongFocus);
    m_pill = new QLabel(this);
    m_pill->setObjectName(QStringLiteral("imageViewerPosition"));
    m_pill->setTextFormat(Qt::PlainText);
    m_pill->setAlignment(Qt::AlignCenter);
    QFont f = AT::baseFont();
    f.setPixelSize(12);
    m_pill->setFont(f);
    m_pill->setStyleSheet(QString());
    QPalette pp = m_pill->palette();
    pp.setColor(QPalette::WindowText, Qt::white);
    pp.setColor(QPalette::Window, QColor(0, 0, 0, 120));
    m_pill->setPalette(pp);
    m_pill->setAutoFillBackground(true);
    m_close = button(
        0xE5CD,
        [this] {
            if (DialogRoute *r = DialogRoute::of(this))
                r->maybePop();
        },
        this);
    if (m_urls.size() >= 2) {
        m_prev = button(
            0xE5CB, [this] { go(-1); }, this);
        m_next = button(
            0xE5CC, [this] { go(1); }, this);
    } else {
        m_pill->hide();
    }
    showCurrent();
    setFocus(Qt::OtherFocusReason);
}

void ImageViewerView::go(int delta)
{
    const int target = std::clamp(m_i + delta, 0, std::max(0, count() - 1));
    if (target == m_i)
        return;
    m_i = target;
    showCurrent();
}

void ImageViewerView::showCurrent()
{
    delete m_image;
    NetImg::Settings s;
    s.url = m_urls.value(m_i);
    s.fit = NetImg::Fit::Contain;
    s.width = qreal(std::max(1, width()));
    s.height = qreal(std::max(1, height()));
    m_image = new NetImg(s, this);
    m_image->setGeometry(rect());
    m_image->show();
    m_image->lower();
    m_pill->setText(QString::number(m_i + 1) + QStringLiteral(" / ") + QString::number(count()));
    m_pill->adjustSize();
    m_pill->resize(m_pill->width() + 20, 28);
    if (m_prev) {
        static_cast<RoundButton *>(static_cast<Clickable *>(m_prev)->child())->enabledLook = m_i > 0;
        static_cast<RoundButton *>(static_cast<Clickable *>(m_next)->child())->enabledLook =
            m_i < count() - 1;
        m_prev->update();
        m_next->update();
    }
}

QSize ImageViewerView::sizeHint() const
{
    const QWidget *route = parentWidget();
    return route ? route->size() : QSize(960, 720);
}

void ImageViewerView::resizeEvent(QResizeEvent *)
{
    m_pill->move(kEdge, kTop);
    m_close->move(width() - kEdge - kButton, kTop);
    if (m_prev) {
        m_prev->move(kEdge, (height() - kButton) / 2);
        m_next->move(width() - kEdge - kButton, (height() - kButton) / 2);
    }
    showCurrent();
}

void ImageViewerView::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        if (DialogRoute *r = DialogRoute::of(this))
            r->maybePop();
        return;
    case Qt::Key_Left:
        go(-1);
        return;
    case Qt::Key_Right:
        go(1);
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

void ImageViewerView::paintEvent(QPaintEvent *) {}
