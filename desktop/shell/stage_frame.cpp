#include "desktop/shell/stage_frame.h"

#include "shared/core/media/transient_image.h"

#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/shell/peek_drawer.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/shell/keep_alive_stage.h"
#include "desktop/shell/rail_footer.h"
#include "desktop/shell/stage_controls.h"
#include "desktop/shell/unsaved_guard.h"
#include "shared/core/async/async.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/shell/workbench_slots.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/motion_curves.h"

#include <QDateTime>
#include <algorithm>
#include <QEasingCurve>
#include <QImage>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
// A strip with a one-pixel line along its bottom, optionally filled.
class Strip : public QWidget {
public:
    Strip(QColor line, QColor fill = QColor()) : m_line(line), m_fill(fill) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        if (m_fill.isValid())
            p.fillRect(rect(), m_fill);
        if (m_line.isValid())
            p.fillRect(QRect(0, height() - 1, width(), 1), m_line);
    }

private:
    QColor m_line, m_fill;
};

// The sub-tab strip's frame: as tall as its strip at its width. The tabs wrap onto a further
// row when they do not fit (a strip scrolled sideways had no bar to scroll it by, and the tab at
// its edge was shown in half).
class TabStripArea : public QScrollArea {
public:
    void fitHeight()
    {
        QWidget *strip = widget();
        const int h = std::max(44, strip && strip->hasHeightForWidth() ? strip->heightForWidth(width()) : 44);
        if (h != height())
            setFixedHeight(h);
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QScrollArea::resizeEvent(e);
        fitHeight();
    }
};

class Pill : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(AT::accentBorder, 1));
        p.setBrush(AT::accentSoft);
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
};

// Over the stage while a view comes in: what lies behind the stage, with the
// entering view drawn from a pixmap on top, fading in as it slides to rest. It
// is opaque, so a frame repaints this one widget and not the view's subtree
// under it; the live view is revealed, at rest, when the cover goes.
//
// One cover serves every entrance; its two pictures live for the entrance
// alone, in memory of their own (`transientImage`) that goes back to the system
// when it ends.
class EntranceCover : public QWidget {
public:
    explicit EntranceCover(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QImage backdrop;
    QImage view;
    bool viewDrawn = false;
    QPoint offset;
    qreal opacity = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawImage(0, 0, backdrop);
        if (opacity > 0 && viewDrawn) {
            p.setOpacity(opacity);
            p.drawImage(offset, view);
        }
    }
};

// A picture of `size` (device-independent) at `dpr`: `img` itself when it has
// that size already (a resize mid-entrance draws again at the new size).
void fitImage(QImage &img, QSize size, qreal dpr, QImage::Format format)
{
    const QSize device = (QSizeF(size) * dpr).toSize();
    if (img.size() != device || img.isNull() || img.format() != format)
        img = transientImage(device, format);
    img.setDevicePixelRatio(dpr);
}

// What the ancestors of `w` paint behind it (their own backgrounds and
// paintings, none of their children), drawn into `pix` at w's size.
void drawBackdrop(QWidget *w, QImage &pix)
{
    fitImage(pix, w->size(), w->devicePixelRatioF(), QImage::Format_RGB32);
    pix.fill(AT::bg);
    QList<QWidget *> chain;
    for (QWidget *a = w->parentWidget(); a; a = a->isWindow() ? nullptr : a->parentWidget())
        chain.prepend(a);
    QPainter p(&pix);
    for (QWidget *a : chain)
        a->render(&p, QPoint(), QRegion(QRect(w->mapTo(a, QPoint(0, 0)), w->size())), QWidget::DrawWindowBackground);
}

// The widget and its children as `grab` would draw them, into `pix`.
void drawWidget(QWidget *w, QImage &pix)
{
    fitImage(pix, w->size(), w->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    pix.fill(Qt::transparent);
    w->render(&pix, QPoint(), QRegion(w->rect()), QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

// Position of a view's lit section among its module's sub-tabs, or -1.
int sectionIndex(const RailModule &module, const QString &viewId)
{
    const QString lit = activeSection(viewId);
    for (int i = 0; i < module.sections.size(); ++i)
        if (module.sections[i].viewId == lit)
            return i;
    return -1;
}
} // namespace

// ---- transition ----

StageTransition::StageTransition(QWidget *parent)
    : QWidget(parent), m_stage(new KeepAliveStage(5, this)), m_anim(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("stageTransition"));
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_t = v.toDouble();
        placeStage();
    });
    connect(m_anim, &QAbstractAnimation::finished, this, [this] {
        m_t = 1;
        dropCover();
        placeStage();
    });
}

void StageTransition::dropCover()
{
    auto *cover = static_cast<EntranceCover *>(m_cover.data());
    if (!cover || cover->isHidden())
        return;
    cover->hide();
    cover->viewDrawn = false;
    cover->backdrop = QImage();
    cover->view = QImage();
}

QPointF StageTransition::fromOffset(const QString &oldViewId, const QString &newViewId)
{
    const QString module = moduleOf(oldViewId);
    if (module == moduleOf(newViewId)) {
        if (const RailModule *m = findRailModule(module)) {
            const int a = sectionIndex(*m, oldViewId), b = sectionIndex(*m, newViewId);
            if (a >= 0 && b >= 0 && a != b)
                return QPointF(b > a ? 0.008 : -0.008, 0);
        }
    }
    return QPointF(0, 0.012);
}

bool StageTransition::animating() const
{
    return m_anim->state() == QAbstractAnimation::Running;
}

void StageTransition::animateFrom(QPointF from)
{
    m_from = from;
    ++m_entrances;
    const int ms = AT::d(200);
    m_anim->stop();
    dropCover();
    m_t = 1;
    if (ms == 0 || !isVisible() || width() <= 0 || height() <= 0) {
        placeStage();
        return;
    }
    // The view is drawn on the first frame that shows it: by then the
    // event loop has laid out a freshly built view. The first frame is the
    // backdrop alone (the view starts fully transparent).
    m_t = 0;
    auto *cover = static_cast<EntranceCover *>(m_cover.data());
    if (!cover) {
        cover = new EntranceCover(this);
        m_cover = cover;
    }
    cover->setGeometry(rect());
    drawBackdrop(this, cover->backdrop);
    cover->viewDrawn = false;
    cover->opacity = 0;
    cover->show();
    cover->raise();
    m_stage->setGeometry(rect());
    m_anim->setDuration(ms);
    m_anim->start();
}

void StageTransition::placeStage()
{
    // The live view stays at rest; while the cover is up, the view's picture
    // moves from `from` (fractions of the size) to rest along the same curve.
    m_stage->setGeometry(rect());
    auto *cover = static_cast<EntranceCover *>(m_cover.data());
    if (!cover || cover->isHidden())
        return;
    const qreal e = motion::ease(motion::Curve::easeOutCubic, m_t);
    if (e > 0 && !cover->viewDrawn) {
        drawWidget(m_stage, cover->view);
        cover->viewDrawn = true;
    }
    cover->opacity = e;
    cover->offset = QPoint(qRound(m_from.x() * width() * (1 - e)), qRound(m_from.y() * height() * (1 - e)));
    cover->update();
}

void StageTransition::resizeEvent(QResizeEvent *)
{
    // A resize mid-entrance (the sub-tab strip coming or going) takes new
    // pictures at the new size.
    if (auto *cover = static_cast<EntranceCover *>(m_cover.data()); cover && !cover->isHidden()) {
        cover->setGeometry(rect());
        drawBackdrop(this, cover->backdrop);
        cover->viewDrawn = false;
    }
    placeStage();
}

// ---- frame ----

StageFrame::StageFrame(WorkbenchController &controller, QWidget *parent) : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("stageFrame"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    m_header = new Strip(AT::hairline);
    m_header->setObjectName(QStringLiteral("stageHeader"));
    m_header->setFixedHeight(64);
    m_headerRow = new QHBoxLayout(m_header);
    m_headerRow->setContentsMargins(32, 0, 32, 1);
    m_headerRow->setSpacing(0);
    m_back = new IconBtn(Glyphs::text(Glyph::arrowLeft), [this] { m_controller.goBack(); });
    m_back->setObjectName(QStringLiteral("stageBack"));
    m_back->setAccessibleName(QStringLiteral("返回"));
    m_headerRow->addWidget(m_back, 0, Qt::AlignVCenter);
    m_headerRow->addSpacing(8);
    m_crumb = new Breadcrumb;
    m_headerRow->addWidget(m_crumb, 0, Qt::AlignVCenter);
    m_agentPill = new Pill;
    m_agentPill->setObjectName(QStringLiteral("agentPill"));
    auto *pill = new QHBoxLayout(m_agentPill);
    pill->setContentsMargins(8, 4, 8, 4);
    pill->setSpacing(6);
    pill->addWidget(Glyphs::label(Glyph::assistant, 11, AT::accent));
    pill->addWidget(kit::text(QStringLiteral("由对话生成"), 10, 400, AT::accent));
    m_headerRow->addSpacing(16);
    m_headerRow->addWidget(m_agentPill, 0, Qt::AlignVCenter);
    m_headerRow->addStretch(1);
    col->addWidget(m_header);

    m_banner = new Strip(QColor(), AT::whiteA05);
    m_banner->setObjectName(QStringLiteral("readOnlyBanner"));
    auto *banner = new QHBoxLayout(m_banner);
    banner->setContentsMargins(32, 8, 32, 8);
    banner->setSpacing(8);
    banner->addWidget(Glyphs::label(Glyph::lock, 13, AT::textMut));
    m_bannerText = kit::text(QString(), 11, 400, AT::textMut);
    m_bannerText->setObjectName(QStringLiteral("readOnlyText"));
    banner->addWidget(m_bannerText, 1);
    col->addWidget(m_banner);

    m_subTabs = new TabStripArea;
    m_subTabs->setObjectName(QStringLiteral("subTabs"));
    m_subTabs->setFixedHeight(44);
    m_subTabs->setFrameShape(QFrame::NoFrame);
    kit::scrollLook(m_subTabs);
    m_subTabs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_subTabs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_subTabs->setWidgetResizable(true);
    m_subTabs->viewport()->setAutoFillBackground(false);
    col->addWidget(m_subTabs);

    m_transition = new StageTransition;
    col->addWidget(m_transition, 1);

    WorkbenchSlots &slots = workbenchSlots();
    if (slots.updateNudge)
        m_nudge = slots.updateNudge(controller, this);
    else
        m_nudge = new UpdateNudge(controller, this);
    if (slots.mediaExportDock)
        m_exportDock = slots.mediaExportDock(controller, this);
    m_peek = new PeekDrawer(controller, this);

    connect(&controller, &WorkbenchController::intentChanged, this, [this] {
        refreshHeader();
        refreshSubTabs();
        refreshBody();
        refreshCompanion();
    });
    // A record renamed while its view is shown: the breadcrumb takes the new title, nothing else moves.
    connect(&controller, &WorkbenchController::intentTitleChanged, this, [this] { refreshHeader(); });
    controller.setLeaveGuard(this, [this](const ViewIntent &next, std::function<void()> leave) {
        return holdLeaving(next, std::move(leave));
    });
    // Every view's unsaved work, shown or kept behind: after the change it would be stored under
    // another identity, or lost with the workbench.
    controller.setIdentityGuard(this, [this] { return settleUnsaved(window(), unsaved::pendingWithin()); });
    connect(&controller, &WorkbenchController::historyChanged, this, &StageFrame::refreshHeader);
    connect(&controller, &WorkbenchController::authEpochChanged, this, &StageFrame::refreshBody);
    connect(&controller, &WorkbenchController::canEditChanged, this, &StageFrame::refreshBanner);
    connect(&controller, &WorkbenchController::roleChanged, this, &StageFrame::refreshBanner);
    connect(&controller, &WorkbenchController::companionOnChanged, this, &StageFrame::refreshCompanion);
    refreshHeader();
    refreshBanner();
    refreshSubTabs();
    refreshBody();
    refreshCompanion();
}

KeepAliveStage *StageFrame::stage() const
{
    return m_transition->stage();
}

QString StageFrame::readOnlyText(const std::optional<QString> &role)
{
    const QString shown =
        !role || *role == QLatin1String("member") ? QStringLiteral("成员") : *role;
    return QStringLiteral("只读账号(") + shown + QStringLiteral(")· 仅可查看,编辑操作已停用");
}

QString StageFrame::bannerText() const
{
    return m_banner->isHidden() ? QString() : m_bannerText->text();
}

void StageFrame::refreshHeader()
{
    const ViewIntent &intent = m_controller.intent();
    m_back->setVisible(m_controller.canGoBack());
    // The gap after the back button goes with it.
    if (QLayoutItem *gap = m_headerRow->itemAt(1); gap && gap->spacerItem())
        gap->spacerItem()->changeSize(m_controller.canGoBack() ? 8 : 0, 0);
    const RailModule *module = findRailModule(moduleOf(intent.viewId));
    m_crumb->set(module ? module->headerLabel : QString(), stageSpecOf(intent.viewId).titleOf(intent.params));
    const bool agent = intent.source == ViewSource::agent;
    m_agentPill->setVisible(agent);
    if (QLayoutItem *gap = m_headerRow->itemAt(3); gap && gap->spacerItem())
        gap->spacerItem()->changeSize(agent ? 16 : 0, 0);
    m_headerRow->invalidate();
}

void StageFrame::refreshBanner()
{
    const bool readOnly = !m_controller.canEdit();
    m_bannerText->setText(readOnly ? readOnlyText(m_controller.role()) : QString());
    m_banner->setVisible(readOnly);
}

void StageFrame::refreshSubTabs()
{
    const QString viewId = m_controller.intent().viewId;
    const RailModule *module = findRailModule(moduleOf(viewId));
    if (!module || module->sections.size() < 2) {
        m_subTabs->hide();
        m_subTabsModule.clear();
        return;
    }
    const QString lit = activeSection(viewId);
    // Within one module the tabs stay and only their lit look changes (and fades).
    if (module->id == m_subTabsModule && m_subTabs->widget()) {
        const QList<SubTab *> tabs = m_subTabs->widget()->findChildren<SubTab *>(Qt::FindDirectChildrenOnly);
        if (tabs.size() == module->sections.size()) {
            for (int i = 0; i < tabs.size(); ++i)
                tabs[i]->setActive(module->sections[i].viewId == lit);
            m_subTabs->show();
            return;
        }
    }
    auto *strip = new Strip(AT::hairline);
    auto *row = new FlowLayout(strip, 0, 0);
    row->setContentsMargins(32, 0, 32, 0);
    for (const RailSection &section : module->sections) {
        const QString target = section.viewId;
        auto *tab = new SubTab(section.label, section.viewId == lit, [this, target] {
            m_controller.dispatch(ViewIntent{target, {}, ViewSource::rail});
        });
        row->addWidget(tab);
    }
    QWidget *old = m_subTabs->takeWidget();
    m_subTabs->setWidget(strip);
    static_cast<TabStripArea *>(m_subTabs)->fitHeight();
    if (old)
        old->deleteLater();
    m_subTabsModule = module->id;
    m_subTabs->show();
}

void StageFrame::refreshBody()
{
    const ViewIntent intent = m_controller.intent();
    const QString key = stageKeyOf(intent, m_controller.authEpoch());
    const ViewSpec &spec = stageSpecOf(intent.viewId);
    KeepAliveStage::Builder builder = [spec, params = intent.params](QWidget *slot) -> QWidget * {
        if (!spec.padded)
            return spec.build(slot, params);
        auto *scroll = kit::scrollArea(QStringLiteral("stagePadded"), slot);
        auto *content = new QWidget;
        auto *l = new QVBoxLayout(content);
        l->setContentsMargins(32, 32, 32, 32);
        if (QWidget *view = spec.build(content, params))
            l->addWidget(view);
        scroll->setWidget(content);
        content->setAutoFillBackground(false); // after setWidget, which turns it on
        return scroll;
    };
    if (key == m_key) {
        stage()->show(key, builder, intent.params);
        return;
    }
    const QString oldViewId = m_viewId;
    const bool first = m_key.isEmpty();
    m_key = key;
    m_viewId = intent.viewId;
    stage()->show(key, builder, intent.params);
    if (!first)
        m_transition->animateFrom(StageTransition::fromOffset(oldViewId, intent.viewId));
}

bool StageFrame::holdLeaving(const ViewIntent &next, std::function<void()> leave)
{
    if (stageKeyOf(next, m_controller.authEpoch()) == m_key)
        return false;
    const QWidget *view = stage()->currentView();
    if (!view)
        return false;
    QList<UnsavedWork> works = unsaved::pendingWithin(view);
    if (works.isEmpty())
        return false;
    if (m_askingLeave)
        return true;
    m_askingLeave = true;
    auto ask = [](QPointer<StageFrame> self, QList<UnsavedWork> works, std::function<void()> leave) -> QCoro::Task<> {
        bool free = false;
        try {
            QCoro::Task<bool> settling = settleUnsaved(self->window(), std::move(works));
            free = co_await std::move(settling);
        } catch (...) {
            if (self)
                self->m_askingLeave = false;
            throw;
        }
        if (!self)
            co_return;
        self->m_askingLeave = false;
        if (free)
            leave();
    };
    async::detach(ask(QPointer<StageFrame>(this), std::move(works), std::move(leave)));
    return true;
}

void StageFrame::refreshCompanion()
{
    const WorkbenchSlots &slots = workbenchSlots();
    const bool want = m_controller.companionOn()
                      && QDateTime::currentMSecsSinceEpoch() >= Prefs::companionHiddenUntil() && slots.companion;
    if (want && !m_companion) {
        m_companion = slots.companion(m_controller, this);
        placeOverlays();
    } else if (!want && m_companion) {
        m_companion->hide();
        m_companion->deleteLater();
        m_companion = nullptr;
    }
}

void StageFrame::placeOverlays()
{
    // Bottom to top: update nudge, companion, export dock, peek drawer.
    for (QWidget *w : {m_nudge.data(), m_companion.data(), m_exportDock.data()}) {
        if (!w)
            continue;
        if (w == m_companion)
            w->setGeometry(rect());
        w->raise();
    }
    m_peek->setGeometry(rect());
    m_peek->raise();
}

void StageFrame::resizeEvent(QResizeEvent *)
{
    placeOverlays();
}

void StageFrame::setBodyBottomInset(int px)
{
    layout()->setContentsMargins(0, 0, 0, std::max(0, px));
}

int StageFrame::bodyBottomInset() const
{
    return layout()->contentsMargins().bottom();
}

void StageFrame::paintEvent(QPaintEvent *)
{
    if (!AT::dark)
        return;
    // A faint green glow behind the top of the stage, a disc of radius 200 whose centre lies 80 px
    // below the top edge, centred across: a radial gradient is costly per pixel, so it is drawn
    // once and blitted. The picture holds only what shows, the disc's square below the top edge
    // (outside the disc the gradient is clear): 0.45 MB, where the whole 800 x 400 field took 1.3.
    constexpr int kRadius = 200;
    constexpr int kCentreY = 80;
    static const QImage glow = [] {
        QImage img(2 * kRadius, kCentreY + kRadius, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter g(&img);
        QRadialGradient gradient(QPointF(kRadius, kCentreY), kRadius);
        gradient.setColorAt(0, QColor::fromRgba(0x1410B981));
        gradient.setColorAt(1, QColor::fromRgba(0x0010B981));
        g.fillRect(img.rect(), gradient);
        return img;
    }();
    QPainter p(this);
    p.drawImage(QPointF((width() - 2 * kRadius) / 2.0, 0), glow);
}
