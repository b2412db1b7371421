/*
 * Lays out one fixed cell per banner address plus, below three banners, a cell for adding another.
 * The cells are built once in the constructor; the grid does not change its list itself but
 * reports through onAdd and onRemove, so showing a changed list takes a new grid. m_busy ties the
 * add cell to the running upload: add() sets it, refreshAdd() turns it into the cell's look and
 * tap handler, and add() clears it at the end.
 */
#include "desktop/features/storefront/category/banner_grid.h"

#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/settings/pt_pickers.h"
#include "desktop/kit/settings/pt_tokens.h"
#include "shared/core/async/async.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kCellW = 96;
constexpr int kCellH = 56;

class BannerRemove : public PtTapArea {
public:
    explicit BannerRemove(QWidget *parent) : PtTapArea(parent) { setFixedSize(18, 18); setCursor(Qt::PointingHandCursor); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 0x8C));
        p.drawEllipse(rect());
        p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(12, 12));
        p.drawLine(QPointF(12, 6), QPointF(6, 12));
    }
};

class BannerAddCell : public PtTapArea {
public:
    explicit BannerAddCell(QWidget *parent = nullptr) : PtTapArea(parent)
    {
        setFixedSize(kCellW, kCellH);
        // While a picture is on its way: a spinner where the image icon stands.
        m_spinner = new Spinner(14, 1.6, PT::t3(), this);
        m_spinner->setObjectName(QStringLiteral("bannerAddSpinner"));
        // Centres the 14 px spinner in the box where paintEvent draws the icon (y 8, height 22): x
        // = (96 - 14) / 2 = 41 and y = 8 + 4 = 12.
        m_spinner->setGeometry(QRect(0, 0, 14, 14).translated((kCellW - 14) / 2, 8 + (22 - 14) / 2));
        m_spinner->hide();
    }
    void setBusy(bool on)
    {
        busy = on;
        m_spinner->setVisible(on);
        // Showing the spinner does not change the painted label and icon, so the cell itself has
        // to be repainted too.
        update();
    }
    bool busy = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(PT::hairline(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p.setPen(PT::t3());
        QFont f = font();
        f.setPixelSize(11);
        p.setFont(f);
        const QString label = busy ? QStringLiteral("上传中…") : QStringLiteral("再加一张");
        p.drawText(QRectF(0, 30, width(), 20), Qt::AlignHCenter | Qt::AlignTop, label);
        if (busy)
            return;
        p.setFont(ptglyph::font(16));
        p.drawText(QRectF(0, 8, width(), 22), Qt::AlignCenter, ptglyph::image());
    }

private:
    Spinner *m_spinner = nullptr;
};

} // namespace

BannerGrid::BannerGrid(Settings settings, QWidget *parent) : QWidget(parent), m_s(std::move(settings))
{
    auto *flow = new FlowLayout(this, 8, 8);
    for (int i = 0; i < m_s.urls.size(); ++i) {
        auto *cell = new QWidget;
        cell->setFixedSize(kCellW, kCellH);
        cell->setObjectName(QStringLiteral("bannerCell"));
        auto *img = new NetImg({.url = m_s.urls[i], .width = kCellW, .height = kCellH, .radius = 10}, cell);
        img->setGeometry(0, 0, kCellW, kCellH);
        if (m_s.editable) {
            // Created after the picture in the same cell, so it stacks above it and receives the
            // click.
            auto *remove = new BannerRemove(cell);
            remove->setObjectName(QStringLiteral("bannerRemove"));
            // x = 96 - 18 - 4 = 74, which leaves a 4 px gap to the right edge, the same as at the
            // top.
            remove->move(kCellW - 18 - 4, 4);
            // The index is captured by value and refers to the list this grid was built with.
            remove->setOnTap([this, i] {
                if (m_s.onRemove)
                    m_s.onRemove(i);
            });
            m_removes.append(remove);
        }
        flow->addWidget(cell);
    }
    if (m_s.urls.size() < 3) {
        auto *add = new BannerAddCell;
        add->setObjectName(QStringLiteral("bannerAdd"));
        m_add = add;
        refreshAdd();
        flow->addWidget(add);
    }
}

void BannerGrid::refreshAdd()
{
    // The cast holds because m_add is set in the constructor alone, to a BannerAddCell. It is null
    // when there were three or more banners.
    auto *cell = static_cast<BannerAddCell *>(m_add.data());
    if (!cell)
        return;
    cell->setBusy(m_busy);
    const bool live = m_s.editable && !m_busy;
    cell->setCursor(live ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (live)
        cell->setOnTap([this] { async::detach(add()); });
    else
        cell->setOnTap({});
    cell->update();
}

QCoro::Task<> BannerGrid::add()
{
    // add() is public and can be called without the cell, so it checks for itself and a second
    // call during an upload ends here.
    if (!m_s.editable || m_busy)
        co_return;
    QPointer<BannerGrid> self(this);
    m_busy = true;
    refreshAdd();
    // Copied into the coroutine, because the grid and its settings may be deleted while the picker
    // or the upload is awaited.
    auto onAdd = m_s.onAdd;
    bool failed = false;
    try {
        QCoro::Task<std::optional<QString>> picking = ptPickImage(this);
        const std::optional<QString> url = co_await std::move(picking);
        // A cancelled pick or an empty address adds nothing and is not reported as a failure.
        if (url && !url->isEmpty() && onAdd) {
            QCoro::Task<> adding = onAdd(*url);
            co_await std::move(adding);
        }
    } catch (...) {
        failed = true;
    }
    if (failed && self) {
        ToastOptions o;
        o.error = true;
        toast(self, QStringLiteral("图片没传上去,再试一次"), o);
    }
    // Reached after success, cancel and failure alike; otherwise the cell would stay locked on its
    // spinner.
    if (self) {
        self->m_busy = false;
        self->refreshAdd();
    }
}
