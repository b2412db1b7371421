/*
 * Lets the user switch each data sticker of the film on or off, choose the clips it shows on and
 * put it back in its default place. GeDataTab makes one GeStickerRow per entry of geStickerKinds()
 * and builds them afresh on revChanged, so a row reads the document once, in its constructor, and
 * never updates itself. A row's range pill opens GeStickerRangeDialog through
 * showGeStickerRange(). The dialog edits its own copy of the range as clip indices; done() turns
 * those into clip ids and hands them to the controller.
 */
#include "desktop/features/growth_video/editor/tabs/ge_data_tab.h"

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/editor/ge_ask.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/ge_glyphs.h"
#include "desktop/features/growth_video/editor/tabs/ge_range_slider.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/platform/shortcut_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

const QStringList &geStickerKinds()
{
    // These strings are keys as well as an order: stickerOf(), setStickerOn() and the row object
    // names use them unchanged, so they must match the document's kinds.
    static const QStringList kinds{QStringLiteral("day"), QStringLiteral("weight"), QStringLiteral("curve"),
                                   QStringLiteral("progress"), QStringLiteral("chapter")};
    return kinds;
}

QString geStickerRangeText(const DeskGrowthEditorController *c, const QString &kind)
{
    const GvDoc &d = c->doc();
    const GvSticker s = d.stickerOf(kind);
    if (!s.range || s.range->size() < 2)
        return QStringLiteral("全片");
    // Indices start at 0 and the text at 1: ids found at indices 1 and 3 read "第 2–4 段".
    return QStringLiteral("第 %1–%2 段").arg(d.indexOfClip(s.range->at(0)) + 1).arg(d.indexOfClip(s.range->at(1)) + 1);
}

// --- row -----------------------------------------------------------------------

GeStickerRow::GeStickerRow(DeskGrowthEditorController *controller, const QString &kind, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("geSticker-") + kind);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    QPointer<DeskGrowthEditorController> c = controller;
    const GvSticker s = controller->doc().stickerOf(kind);
    const std::optional<QString> reason = controller->stickerBlockedReason(kind);
    const bool blocked = reason.has_value();
    std::function<void(bool)> onChange;
    // onChange stays empty for a blocked sticker. If the document has it on, the switch is still
    // drawn off, and the document is not changed.
    if (!blocked)
        onChange = [c, kind](bool on) {
            if (c)
                c->setStickerOn(kind, on);
        };
    auto *sw = new GeSwitch(!blocked && s.on, onChange);
    sw->setObjectName(QStringLiteral("geStickerSwitch"));
    v->addWidget(geRow(geStickerLabel(kind).value_or(kind), reason, AT::textFaint, sw, !blocked));
    if (blocked || !s.on)
        return;
    QPointer<QWidget> self = this;
    const QString rangeLabel = QStringLiteral("显示范围 · ") + geStickerRangeText(controller, kind);
    auto *pill = new GvPill(rangeLabel, false, true,
                            [c, kind, self] {
                                // The dialog is a coroutine that a click handler cannot await, so
                                // it is detached and runs on after the handler returns.
                                if (c && self)
                                    async::detach(showGeStickerRange(self, c, kind));
                            });
    pill->setObjectName(QStringLiteral("geStickerRange"));
    pill->setAccessibleName(rangeLabel);
    std::function<void()> reset;
    // reset stays empty while the sticker has its default place and size. A scale of 1.2 without a
    // pos is enough to give the link an action.
    if (s.pos || s.scale != 1)
        reset = [c, kind] {
            if (c)
                c->resetStickerPos(kind);
        };
    QWidget *link = geLink(QStringLiteral("复位位置"), reset, std::nullopt, geglyph::kRefresh);
    link->setObjectName(QStringLiteral("geStickerReset"));
    v->addWidget(geWrap({pill, link}));
    v->addSpacing(6);
}

// --- tab -----------------------------------------------------------------------

GeDataTab::GeDataTab(DeskGrowthEditorController *controller, QWidget *parent)
    : GeTabView(controller, QMargins(16, 6, 16, 20), parent)
{
    setObjectName(QStringLiteral("geDataTab"));
    // The rows hold no connection to the session, so this is what brings their switches, reasons
    // and range texts up to date.
    watch(&GvEditSession::revChanged);
    rebuildNow();
}

void GeDataTab::build(QVBoxLayout *column)
{
    for (const QString &kind : geStickerKinds())
        column->addWidget(new GeStickerRow(c(), kind));
    column->addSpacing(8);
    column->addWidget(geNote(QStringLiteral("数据按记录自动算;没有的项先去记录里补上。开着的数据可以在画面上拖动,%1 + 滚轮缩放。").arg(shortcutModifierText())));
}

// --- range dialog --------------------------------------------------------------

GeStickerRangeDialog::GeStickerRangeDialog(DialogRoute *route, DeskGrowthEditorController *controller, QString kind,
                                           QWidget *parent)
    : QWidget(parent), m_route(route), m_c(controller), m_kind(std::move(kind))
{
    setObjectName(QStringLiteral("geStickerRangeDialog"));
    setMaximumWidth(420);
    setMinimumWidth(360);
    setFocusPolicy(Qt::StrongFocus);
    const GvDoc &d = controller->doc();
    const GvSticker s = d.stickerOf(m_kind);
    const int n = int(d.clips.size());
    // The same test as in geStickerRangeText(), so the dialog and the pill agree on what counts as
    // the whole film.
    m_whole = !s.range || s.range->size() < 2;
    if (!m_whole && n >= 1) {
        // The slider works on indices, so the ids are looked up and clamped to the clips. Ids
        // found in reverse order, say at 4 and 1, are swapped to 1 and 4.
        m_first = std::clamp(int(d.indexOfClip(s.range->at(0))), 0, n - 1);
        m_last = std::clamp(int(d.indexOfClip(s.range->at(1))), 0, n - 1);
        if (m_first > m_last)
            std::swap(m_first, m_last);
    } else {
        // The handles start at the ends of the film: 5 clips give 0 to 4, no clips give 0 to 0.
        m_first = 0;
        m_last = std::max(n - 1, 0);
    }
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(24, 22, 24, 20);
    v->setSpacing(0);
    QLabel *title = geTabText(geStickerLabel(m_kind).value_or(QString()) + QStringLiteral(" · 显示范围"),
                              AT::title(AT::text));
    title->setObjectName(QStringLiteral("geRangeTitle"));
    v->addWidget(title);
    v->addSpacing(12);
    m_body = kit::holder();
    v->addWidget(m_body);
    v->addSpacing(18);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addStretch(1);
    auto *cancel = new GvButton(QStringLiteral("取消"), [this] { m_route->pop(); }, {.height = 34});
    cancel->setObjectName(QStringLiteral("geRangeCancel"));
    buttons->addWidget(cancel);
    buttons->addSpacing(8);
    auto *ok = new GvButton(QStringLiteral("完成"), [this] { done(); }, {.height = 34, .primary = true});
    ok->setObjectName(QStringLiteral("geRangeDone"));
    buttons->addWidget(ok);
    v->addLayout(buttons);
    escDismissible(this);
    rebuild();
}

QString GeStickerRangeDialog::rangeLine() const
{
    return QStringLiteral("第 %1–%2 段").arg(m_first + 1).arg(m_last + 1);
}

void GeStickerRangeDialog::rebuild()
{
    // The label belongs to the body about to be replaced, so the pointer is dropped first. It
    // stays null when no range line is built.
    m_value = nullptr;
    auto *body = new QWidget;
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *sw = new GeSwitch(m_whole, [this](bool on) { setWhole(on); });
    sw->setObjectName(QStringLiteral("geRangeWhole"));
    v->addWidget(geRow(QStringLiteral("全片都显示"), std::nullopt, std::nullopt, sw));
    const int n = m_c ? int(m_c->doc().clips.size()) : 0;
    if (!m_whole && n >= 2) {
        QWidget *line = geValueLabel(QStringLiteral("显示在"), rangeLine());
        // geValueLabel() returns the whole line, so the value label is found by its text. Keeping
        // it lets a drag change the text without rebuilding the slider being dragged.
        for (QLabel *l : line->findChildren<QLabel *>())
            if (l->text() == rangeLine())
                m_value = l;
        v->addWidget(line);
        auto *slider = new GeRangeSlider(0, n - 1, m_first, m_last, [this](int a, int b) {
            m_first = a;
            m_last = b;
            if (m_value)
                m_value->setText(rangeLine());
        });
        v->addWidget(slider);
    }
    kit::setContent(m_body, body);
    // The fit waits for the event loop, after the new body is in. The route is the timer's
    // context, so a route destroyed first cancels the call.
    if (DialogRoute *r = DialogRoute::of(this))
        QTimer::singleShot(0, r, [r] { r->fit(); });
}

void GeStickerRangeDialog::setWhole(bool whole)
{
    if (m_whole == whole)
        return;
    // m_first and m_last are left alone, so switching to the whole film and back brings the same
    // range again.
    m_whole = whole;
    rebuild();
}

void GeStickerRangeDialog::setRange(int first, int last)
{
    const int n = m_c ? int(m_c->doc().clips.size()) : 0;
    // The first clip wins over the last: with 5 clips, (3, 1) becomes 3 to 3. The max() keeps the
    // clamp bounds valid when there are no clips.
    m_first = std::clamp(first, 0, std::max(n - 1, 0));
    m_last = std::clamp(last, m_first, std::max(n - 1, 0));
    if (m_value)
        m_value->setText(rangeLine());
}

void GeStickerRangeDialog::done()
{
    if (m_c) {
        const GvDoc &d = m_c->doc();
        const int n = int(d.clips.size());
        // The document is read again here and the indices clamped to its present clips, because it
        // may have changed while the dialog was open.
        if (!m_whole && n >= 1) {
            const QString first = d.clips.at(std::clamp(m_first, 0, n - 1)).id;
            const QString last = d.clips.at(std::clamp(m_last, 0, n - 1)).id;
            m_c->setStickerRange(m_kind, first, last);
        } else {
            m_c->setStickerRange(m_kind, std::nullopt, QString());
        }
    }
    m_route->pop();
}

void GeStickerRangeDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::panel);
    // The half-pixel inset centres the 1 px pen on whole pixels and keeps the outline inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

void GeStickerRangeDialog::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        done();
        return;
    }
    QWidget::keyPressEvent(e);
}

void GeStickerRangeDialog::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The dialog itself takes the focus, so Enter reaches keyPressEvent() without a click first.
    setFocus(Qt::OtherFocusReason);
}

QCoro::Task<> showGeStickerRange(QWidget *context, DeskGrowthEditorController *controller, QString kind)
{
    if (!controller || !context)
        co_return;
    // The coroutine keeps its own copy of `kind` and a guarded pointer, since the caller's row may
    // be rebuilt while it is suspended.
    QPointer<DeskGrowthEditorController> c = controller;
    auto shown = showDesktopDialog(context, [c, kind](DialogRoute *route) -> QWidget * {
        return new GeStickerRangeDialog(route, c, kind);
    });
    co_await std::move(shown);
}
