/*
 * Shows a picture on which the merchant draws link areas, with a card for each area below it. The
 * picture's ratio has to be known before the canvas appears, so the editor measures first and
 * `refresh` picks its rows from the state of that measurement. The canvas passes pointer events,
 * converted to reference pixels, to the editor's `HotspotDrag` and calls back on release. A
 * reported change goes through `bump`, which redraws and tells the owner; a mere change of
 * selection just redraws. The canvas and the cards are kept by key across redraws, while the rest
 * is built anew.
 */
#include "desktop/features/storefront/hotspot_editor/hotspot_editor.h"

#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/panels/panel_tip.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace storefront {

namespace {

// Height over width by address, shared by all editors until the process ends. Failed measurements
// are not stored, so a later request for the same address tries again.
QHash<QString, double> &ratioCache()
{
    static QHash<QString, double> cache;
    return cache;
}

constexpr double kPage = 375;

QString numeral(int n)
{
    // Two is written 两, the form Chinese uses before a counter such as 列 or 行. Numbers outside 0
    // to 8 take the nearest end of the list.
    static const QStringList names{u"零"_qs, u"一"_qs, u"两"_qs, u"三"_qs, u"四"_qs, u"五"_qs, u"六"_qs, u"七"_qs, u"八"_qs};
    return names.at(std::clamp(n, 0, 8));
}

} // namespace

// ---- picture ratios ----

std::optional<double> HotImageRatio::cached(const QString &url)
{
    const auto it = ratioCache().constFind(url);
    if (it == ratioCache().cend())
        return std::nullopt;
    return *it;
}

QCoro::Task<std::optional<double>> HotImageRatio::of(QString url)
{
    if (const std::optional<double> hit = cached(url))
        co_return hit;
    // Other addresses, the empty one included, are answered without a load.
    if (!url.startsWith(u"http"))
        co_return std::nullopt;
    QPromise<QImage> promise;
    QFuture<QImage> future = promise.future();
    promise.start();
    // QPromise can be moved but not copied, while a std::function must be copyable, so the
    // callback holds it through a shared pointer. The future is taken before the promise is moved
    // away.
    auto shared = std::make_shared<QPromise<QImage>>(std::move(promise));
    // The loader itself is the context, so the load does not hang on the life of the editor that
    // asked; a late answer still fills the cache.
    NetImageLoader::instance().load(url, &NetImageLoader::instance(), [shared](const QImage &img) {
        shared->addResult(img);
        shared->finish();
    });
    const QImage img = co_await future;
    // A null image has a size of 0 by 0, so a failed load ends here, and the division below never
    // meets a zero width.
    if (img.width() < 1 || img.height() < 1)
        co_return std::nullopt;
    // The cast keeps the fraction: 750 by 1000 pixels give 1.33, where integer division would give
    // 1.
    const double ratio = double(img.height()) / img.width();
    ratioCache().insert(url, ratio);
    co_return ratio;
}

void HotImageRatio::clearForTests()
{
    ratioCache().clear();
}

// ---- the canvas ----

HotspotCanvas::HotspotCanvas(HotspotDrag *drag, QString url, std::function<void(bool)> changed, QWidget *parent)
    : QWidget(parent), m_drag(drag), m_url(std::move(url)), m_changed(std::move(changed))
{
    setObjectName(QStringLiteral("hotspotCanvas"));
    setCursor(Qt::CrossCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The height follows from the width through `heightForWidth`, so a layout has to be told to
    // ask for it.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

double HotspotCanvas::canvasWidth() const
{
    // The page is never drawn larger than 1:1. In a wider widget it keeps 375 pixels and is
    // centred by the `left` offsets below.
    return std::min<double>(width(), kPage);
}

double HotspotCanvas::scale() const
{
    const double w = canvasWidth();
    // Before the first layout the width may be 0; a scale of 1 then keeps `toReference` from
    // dividing by zero.
    return w > 0 ? w / kPage : 1;
}

int HotspotCanvas::heightForWidth(int w) const
{
    const double s = std::min<double>(w, kPage) / kPage;
    // Rounded up so that the last part of a pixel is not cut off. With a picture 375 reference
    // pixels high, a width of 300 gives 300 and a width of 500 gives 375.
    return int(std::ceil(m_drag->height() * s));
}

QSize HotspotCanvas::sizeHint() const
{
    return QSize(int(kPage), int(std::ceil(m_drag->height())));
}

QPointF HotspotCanvas::toReference(QPointF screen) const
{
    const double left = (width() - canvasWidth()) / 2;
    // In a widget 475 wide the page starts at 50, so a screen x of 60 becomes 10. The clamp holds
    // a drag that leaves the widget at the page's edge.
    return m_drag->clamp(QPointF((screen.x() - left) / scale(), screen.y() / scale()));
}

QRectF HotspotCanvas::pictureRect() const
{
    const double s = scale();
    const double left = (width() - canvasWidth()) / 2;
    return QRectF(left + m_drag->margin() * s, 0, m_drag->width() * s, m_drag->height() * s);
}

void HotspotCanvas::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The drag needs the scale to keep its corner reach constant on screen.
    m_drag->setScale(scale());
}

void HotspotCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = scale();
    const double left = (width() - canvasWidth()) / 2;
    const QRectF pic = pictureRect();
    const QSize fit = NetThumbs::fitFor(pic.size());
    const QImage img = NetImageLoader::instance().cached(m_url, fit);
    if (!img.isNull()) {
        p.drawImage(pic, img);
    } else {
        p.fillRect(pic, AT::whiteA05);
        // The callback paints nothing itself. It asks for another paint, which looks in the cache
        // again under the same fitted size.
        NetImageLoader::instance().load(m_url, this, [self = QPointer<HotspotCanvas>(this)](const QImage &) {
            if (self)
                self->update();
        }, fit);
    }
    const ojson::List areas = m_drag->areas();
    for (int i = 0; i < areas.size(); ++i) {
        bool round = false;
        const std::optional<QRectF> box = m_drag->boxOf(i, &round);
        if (!box)
            continue;
        // At least 2 pixels each way, so a very thin area stays visible.
        const QRectF r(left + box->left() * s, box->top() * s, std::max(2.0, box->width() * s), std::max(2.0, box->height() * s));
        const bool selected = i == m_drag->selected();
        QColor fill = selected ? QColor(0, 0, 0, 26) : kit::withAlpha(AT::accent, 0.14);
        p.setBrush(fill);
        p.setPen(QPen(selected ? AT::text : AT::accent, selected ? 2 : 1.5));
        // Half the width as radius turns a square box into a circle.
        const double radius = round ? r.width() / 2 : 4;
        p.drawRoundedRect(r, radius, radius);
        const QRectF tag(r.left(), r.top(), 18, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(selected ? AT::text : AT::accent);
        p.drawRoundedRect(tag, 4, 4);
        p.setPen(AT::onAccent);
        p.setFont(kit::uiFont(10, 600));
        p.drawText(tag, Qt::AlignCenter, QString::number(i + 1));
        // Handles appear exactly where `cornerHit` can find them: on the selected area, unless it
        // is round. They are drawn with a radius of 5, inside the reach of 9 pixels.
        if (selected && !round) {
            p.setBrush(Qt::white);
            p.setPen(QPen(AT::text, 2));
            for (const QPointF c : {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()})
                p.drawEllipse(c, 5, 5);
        }
    }
    // A drawing joins the list on release, so until then it is painted separately.
    if (const std::optional<QRectF> d = m_drag->drawing()) {
        const QRectF r(left + d->left() * s, d->top() * s, d->width() * s, d->height() * s);
        p.setBrush(kit::withAlpha(AT::accent, 0.12));
        p.setPen(QPen(AT::accent, 1.5));
        p.drawRoundedRect(r, 4, 4);
    }
}

void HotspotCanvas::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Set for the left button alone; moves and releases without it are ignored, as are those that
    // follow a cancelled drag.
    m_pressed = true;
    m_drag->setScale(scale());
    m_drag->press(toReference(e->position()));
    update();
}

void HotspotCanvas::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_pressed)
        return;
    if (m_drag->move(toReference(e->position())))
        update();
}

void HotspotCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    if (!m_pressed || e->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    const bool report = m_drag->release();
    update();
    // Called even when there is no change to report, since a tap may have moved the selection that
    // the cards show.
    if (m_changed)
        m_changed(report);
}

void HotspotCanvas::cancelDrag()
{
    if (!m_pressed)
        return;
    m_pressed = false;
    m_drag->cancel();
    update();
}

void HotspotCanvas::hideEvent(QHideEvent *e)
{
    // A hidden widget may not get the release that would end the drag, so it ends here.
    cancelDrag();
    QWidget::hideEvent(e);
}

bool HotspotCanvas::event(QEvent *e)
{
    // Handed down to every child when the window loses the focus.
    if (e->type() == QEvent::WindowDeactivate)
        cancelDrag();
    return QWidget::event(e);
}

// ---- the editor ----

HotspotEditor::HotspotEditor(ojson::Map target, QString url, double margin, std::function<void()> onChange, LinkRowBuilder linkRow,
                             QWidget *parent)
    : PanelRows(parent), m_target(target), m_url(std::move(url)), m_onChange(std::move(onChange)), m_linkRow(std::move(linkRow)),
      m_drag(target, margin, 1)
{
    setObjectName(QStringLiteral("hotspotEditor"));
    // Called for its effect: it makes the list of areas if the settings have none.
    m_drag.areas();
    // Has to come before `refresh`, which chooses its rows by the outcome. With a cached ratio the
    // canvas is there at once; until a ratio is known, the 1 given to the drag stands in.
    measure();
    refresh();
}

void HotspotEditor::setImage(const QString &url)
{
    if (url == m_url)
        return;
    m_url = url;
    measure();
    // The kept canvas holds the address it was built with, so it has to go; the next redraw builds
    // one for the new picture.
    forget(QStringLiteral("canvas"));
}

bool HotspotEditor::ready() const
{
    return m_ratio && !m_failed && m_url.startsWith(u"http");
}

void HotspotEditor::measure()
{
    // Raised on every call, also when the cache answers or no load starts, so that any answer
    // still under way is out of date. If A starts as 1 and B as 2, A's answer finds 2 and leaves
    // the state alone.
    const quint64 generation = ++m_measure;
    m_failed = false;
    m_ratio = HotImageRatio::cached(m_url);
    if (m_ratio) {
        m_drag.setRatio(*m_ratio);
        return;
    }
    if (!m_url.startsWith(u"http"))
        return;
    // The lambda captures nothing and takes its values as parameters: those are copied into the
    // coroutine's frame, whereas captures would vanish with the temporary lambda at the first
    // suspension.
    async::detach([](QPointer<HotspotEditor> self, QString url, quint64 generation) -> QCoro::Task<> {
        QCoro::Task<std::optional<double>> measuring = HotImageRatio::of(url);
        const std::optional<double> ratio = co_await std::move(measuring);
        // A newer address keeps its own measurement.
        if (!self || generation != self->m_measure)
            co_return;
        self->m_ratio = ratio;
        // Tells a failed measurement from one still running, as `m_ratio` is empty in both.
        self->m_failed = !ratio;
        if (ratio)
            self->m_drag.setRatio(*ratio);
        self->forget(QStringLiteral("canvas"));
        self->refresh();
    }(QPointer<HotspotEditor>(this), m_url, generation));
}

void HotspotEditor::bump()
{
    // The rows are redrawn before the owner is told, so its handler meets an editor that already
    // shows the change.
    refresh();
    if (m_onChange)
        m_onChange();
}

QWidget *HotspotEditor::areaCard(int index, const ojson::Map &area)
{
    QPointer<HotspotEditor> self(this);
    const bool selected = index == m_drag.selected();
    const kit::BoxLook look{selected ? QColor(AT::selectWash) : QColor(Qt::transparent),
                       selected ? kit::withAlpha(AT::accent, 0.4) : QColor(AT::whiteA08), 10, 1};
    // The card is kept by the area's identity: its name field stays in it through every redraw, so
    // typing keeps the focus, the caret and the input method.
    auto *card = keep<kit::Box>(QStringLiteral("area_card_") + QString::number(area.identity()), [&] {
        auto *inner = new QWidget;
        auto *col = new QVBoxLayout(inner);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(8);
        auto *name = new PanelTextField({.label = QStringLiteral("名字"), .text = toText(area.value(QStringLiteral("name"))),
                                         .hint = QStringLiteral("只有你看得到,用来认区域")},
                                        inner);
        name->setObjectName(QStringLiteral("areaName"));
        return new kit::Box(inner, look, QMargins(10, 10, 10, 10));
    });
    // A kept card still has the look it was built with, so the selection colours are set on every
    // redraw.
    card->setLook(look);
    card->setObjectName(selected ? QStringLiteral("areaCardSelected") : QStringLiteral("areaCard"));
    QWidget *inner = card->child();
    auto *name = inner->findChild<PanelTextField *>(QStringLiteral("areaName"), Qt::FindDirectChildrenOnly);
    // Of the last drawing only the name field stays; the badge, the delete mark and the link row are made anew.
    for (QWidget *child : inner->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child != name)
            kit::retire(child);
    // The cast holds because the builder above gives `inner` a QVBoxLayout.
    auto *col = static_cast<QVBoxLayout *>(inner->layout());
    // Deleting layout items, the nested head row among them, does not delete their widgets, so the
    // name field survives and is placed again below.
    while (QLayoutItem *item = col->takeAt(0))
        delete item;
    auto *head = new QHBoxLayout;
    auto *badgeText = kit::text(QString::number(index + 1), 11, 600, AT::onAccent);
    badgeText->setAlignment(Qt::AlignCenter);
    badgeText->setFixedSize(22, 22);
    // The badge and the delete mark act by index. They are made anew on every redraw, so the index
    // stays right after an earlier area has been removed.
    auto *badge = new Clickable(new kit::Box(badgeText, {AT::accent, QColor(Qt::transparent), 11, 0}), [self, index] {
        if (!self)
            return;
        self->m_drag.select(index);
        self->refresh();
        if (self->m_canvas)
            self->m_canvas->update();
    });
    badge->setObjectName(QStringLiteral("areaBadge"));
    head->addWidget(badge, 0, Qt::AlignTop);
    // The captured area is const here, so the insert goes through a temporary copy that shares its
    // content. The owner is told without a redraw, so typing does not rebuild the rows.
    name->setOnChanged([self, area](const QString &t) {
        ojson::Map(area).insert(QStringLiteral("name"), t);
        if (self && self->m_onChange)
            self->m_onChange();
    });
    name->setText(toText(area.value(QStringLiteral("name"))));
    head->addWidget(name, 1);
    auto *remove = new Clickable(Glyphs::label(Glyph::close, 14, AT::textDim), [self, index] {
        if (self && self->m_drag.remove(index))
            self->bump();
    });
    remove->setObjectName(QStringLiteral("areaRemove"));
    head->addWidget(remove, 0, Qt::AlignTop);
    col->addLayout(head);
    // Both the builder and the row it returns may be missing; the card then has no link row.
    if (m_linkRow)
        if (QWidget *link = m_linkRow(area))
            col->addWidget(link);
    // Qt does not show a child at once when it is added to a parent that is already visible, which
    // is the case in a kept card.
    for (QWidget *child : inner->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->show();
    return card;
}

QCoro::Task<> HotspotEditor::grid(int columns, int rows)
{
    QPointer<HotspotEditor> self(this);
    const qsizetype existing = m_drag.areas().size();
    // The question is asked only when there are areas to lose. For 2 columns and 3 rows its title
    // speaks of 6 areas.
    if (existing > 0) {
        ConfirmOptions o;
        o.confirmLabel = QStringLiteral("换");
        o.danger = false;
        o.message = QStringLiteral("现在的 ") + QString::number(existing) + QStringLiteral(" 个区域和它们的去处会去掉。");
        const QString title = QStringLiteral("换成 ") + QString::number(columns * rows) + QStringLiteral(" 个区域?");
        QCoro::Task<bool> asking = confirmDialog(this, title, o);
        const bool yes = co_await std::move(asking);
        // The editor may have been destroyed or hidden while the question was open, so `self` is
        // tested before any member is used.
        if (!yes || !self || !self->isVisible())
            co_return;
    }
    if (self->m_drag.grid(columns, rows))
        self->bump();
}

void HotspotEditor::openGridMenu(QWidget *button)
{
    QPointer<HotspotEditor> self(this);
    auto *menu = new QMenu(this);
    // The menu is popped up without waiting for it, so it frees itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("gridMenu"));
    menu->setFont(kit::uiFont(12));
    for (const auto &[c, r] : QList<std::pair<int, int>>{{2, 2}, {2, 3}, {2, 4}, {3, 3}}) {
        QAction *a = menu->addAction(QString::number(c) + QStringLiteral("×") + QString::number(r) + QStringLiteral("  ") + numeral(c)
                                     + QStringLiteral("列") + numeral(r) + QStringLiteral("行"));
        // The two numbers are copied into the handler because the loop's pair is gone by the time
        // an entry is chosen. The pair 2, 3 reads "2×3  两列三行", columns first.
        connect(a, &QAction::triggered, this, [self, c = c, r = r] {
            if (self)
                async::detach(self->grid(c, r));
        });
    }
    menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 48px; padding: 0 16px; }"));
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void HotspotEditor::refresh()
{
    QPointer<HotspotEditor> self(this);
    QList<Row> rows;
    const bool isReady = ready();
    // The order of the tests matters: the ratio is also missing without a picture and after a
    // failure, so those two cases come before the spinner.
    if (!m_url.startsWith(u"http")) {
        auto *gap = panelGap(QStringLiteral("先放一张图,再在图上分区域。"));
        gap->setObjectName(QStringLiteral("hotspotNotice"));
        rows << Row{gap, 0};
    } else if (m_failed) {
        auto *gap = panelGap(QStringLiteral("图片没加载出来,画不了区域。换一张能打开的图再试。"));
        gap->setObjectName(QStringLiteral("hotspotNotice"));
        rows << Row{gap, 0};
    } else if (!m_ratio) {
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("hotspotMeasuring"));
        box->setFixedHeight(120);
        auto *lay = new QVBoxLayout(box);
        lay->addWidget(new Spinner(16, 2), 0, Qt::AlignCenter);
        rows << Row{box, 0};
    } else {
        // Kept because this redraw may run from the canvas's own release handler, and a rebuilt
        // canvas would also lose a drag in progress.
        m_canvas = keep<HotspotCanvas>(QStringLiteral("canvas"), [&] {
            return new HotspotCanvas(&m_drag, m_url, [self](bool report) {
                if (!self)
                    return;
                if (report)
                    self->bump();
                else
                    self->refresh();
            });
        });
        // The ratio may have changed since the last redraw, and with it the height the layout must
        // ask for.
        m_canvas->updateGeometry();
        m_canvas->update();
        rows << Row{m_canvas, 0};
        rows << Row{panelTip(QStringLiteral("在图上拖出一个框;拖框里面挪位置,拖四个角改大小。")), 8};
    }
    const ojson::List areas = m_drag.areas();
    // Cards are listed even while the picture is not ready, so names and links can still be
    // edited. Entries that are not maps are passed over without renumbering, so a card's number
    // matches the one on the canvas.
    for (int i = 0; i < areas.size(); ++i)
        if (areas.at(i).isMap())
            rows << Row{areaCard(i, areas.at(i).toMap()), 10};
    if (isReady && areas.isEmpty())
        rows << Row{panelTip(QStringLiteral("还没有区域:在图上画,或者按格子自动分。")), 10};

    auto *buttons = new QWidget;
    auto *lay = new QHBoxLayout(buttons);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(8);
    // Until the picture is ready both buttons keep their face, disabled and at 45 %.
    auto *add = new Clickable(ghostButton(QStringLiteral("加一个区域")), [self] {
        // Readiness is tested again at the click, as it may have changed since the button was
        // built.
        if (self && self->ready() && self->m_drag.addDefault())
            self->bump();
    });
    add->setObjectName(QStringLiteral("addArea"));
    add->setEnabled(isReady);
    lay->addWidget(add, 1);
    // The handler needs the button it belongs to, which does not exist until the constructor
    // returns, so it reads it from a holder filled right after. The QPointer inside owns nothing.
    auto gridAt = std::make_shared<QPointer<QWidget>>();
    auto *grid = new Clickable(ghostButton(QStringLiteral("按格子自动分")), [self, gridAt] {
        if (self && *gridAt && self->ready())
            self->openGridMenu(*gridAt);
    });
    *gridAt = grid;
    grid->setObjectName(QStringLiteral("gridAreas"));
    grid->setEnabled(isReady);
    lay->addWidget(grid, 1);
    // The row is new on every redraw, so the fade never has to be taken off again; the widget owns
    // the effect.
    if (!isReady) {
        auto *faded = new QGraphicsOpacityEffect(buttons);
        faded->setOpacity(0.45);
        buttons->setGraphicsEffect(faded);
    }
    rows << Row{buttons, 12};
    setRows(rows);
}

} // namespace storefront
