/*
 * Gives the retouch views their shared texts, actions and small widgets. The text helpers turn a
 * job into lists of labels, and rtInfoOf arranges those as rows for RtInfoRows to lay out. The
 * actions are coroutines that call RetouchDesk::api() and report by toast; those given a context
 * hold it in a QPointer, because the view can close while a request is pending. Adopting and
 * undoing both end in rtAfterAdopt, which refreshes the rest of the app. The dialog height helpers
 * work as a pair: rtHeldDialogHeight before the content changes, rtEaseDialogHeight once the new
 * layout is in place.
 */
#include "desktop/features/retouch/retouch_parts.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/retouch/retouch.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/cats/cat_picker.h"
#include "desktop/features/uploads/image_upload_tiles.h"
#include "desktop/features/uploads/media_save_as.h"
#include "desktop/kit/base/ease_look.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/tween.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/settings/pt_tokens.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/data/services/retouch/retouch_api_service.h"
#include "shared/domain/retouch/retouch_copy.h"
#include "desktop/theme/motion_curves.h"

#include <QApplication>
#include <QClipboard>
#include <QEasingCurve>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

namespace rt_icons {
// These code points lie in the Unicode private use area (U+E000 to U+F8FF), so they have a meaning
// only in the icon font. Draw them through Glyphs::font or Glyphs::label, not with kit::uiFont.
QString retouch() { return Glyphs::text(char32_t(0xe663)); }  // auto_fix_high
QString save() { return Glyphs::text(char32_t(0xe171)); }     // save_alt
QString album() { return Glyphs::text(char32_t(0xe413)); }    // photo_library
QString retry() { return Glyphs::text(char32_t(0xe5d5)); }    // refresh
QString more() { return Glyphs::text(char32_t(0xe5d3)); }     // more_horiz
QString link() { return Glyphs::text(char32_t(0xe157)); }     // link
QString notice() { return Glyphs::text(char32_t(0xe88e)); }   // info
QString fidelity() { return Glyphs::text(char32_t(0xe8e8)); } // verified_user
QString back() { return Glyphs::text(char32_t(0xe5c4)); }     // arrow_back
QString close() { return Glyphs::text(char32_t(0xe5cd)); }    // close
QString check() { return Glyphs::text(char32_t(0xe5ca)); }    // check
QString view() { return Glyphs::text(char32_t(0xe8ff)); }     // zoom_in
QString compare() { return Glyphs::text(char32_t(0xe3b9)); }  // compare
QString backdrops() { return Glyphs::text(char32_t(0xe1bc)); } // wallpaper
QString remove() { return Glyphs::text(char32_t(0xe872)); }   // delete
QString openLink() { return Glyphs::text(char32_t(0xe89e)); } // open_in_new
QString warning() { return Glyphs::text(char32_t(0xe002)); }  // warning
} // namespace rt_icons

// The theme is read on every call. A paintEvent that calls this picks up a theme change at its
// next repaint, while a widget given the colour at construction, as in rtNotice, keeps the old
// one.
QColor rtGold()
{
    return AT::isDark() ? QColor(0xB8, 0x92, 0x4A) : QColor(0xA8, 0x84, 0x3A);
}

// Can return null, so callers must test the result before they show anything on it.
QWidget *rtRootContext()
{
    // Qt reports no active window while none of the application's windows has the focus.
    if (QWidget *w = QApplication::activeWindow())
        return w;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow() && !(w->windowFlags() & Qt::Popup))
            return w;
    return nullptr;
}

// Returns true when the action must stop. The toast has been raised by then, so callers just
// return without a message of their own.
bool rtRefuseReadOnly(QWidget *context)
{
    if (!Backend::readOnly())
        return false;
    toast(context, ReadOnlyException().message(), {.error = true});
    return true;
}

// ---- texts ----

QStringList rtAppliedOf(const RetouchJob &job)
{
    QStringList out;
    for (RetouchTask t : job.applied)
        out.append(RtCopy::appliedLabel(t));
    return out;
}

QStringList rtSkippedOf(const RetouchJob &job)
{
    QStringList out;
    for (const RetouchSkipped &s : job.skipped) {
        // A skipped entry may carry no known task; its raw key then stands in for the label. A
        // reason is joined on with a colon, so label "A" with reason "B" gives "A:B", and an empty
        // reason leaves plain "A".
        QString label = s.task ? RtCopy::appliedLabel(*s.task) : s.taskKey;
        if (!s.reason.isEmpty())
            label += QStringLiteral(":") + s.reason;
        out.append(label);
    }
    return out;
}

// Either pointer may be null, which drops the note that depends on it. The two conditions are
// independent, so the result holds zero, one or two notes, with the backdrop note first.
QStringList rtAigcNotes(const RetouchJob *job, const RetouchVariant *variant)
{
    QStringList out;
    if (variant && variant->aigc && variant->kind == RetouchBackdropKind::stage)
        out.append(QStringLiteral("台面背景由 AI 生成"));
    if (job && job->applied.contains(RetouchTask::declutter))
        out.append(QStringLiteral("背景由 AI 补画"));
    return out;
}

// Gives two rows, or three when something was skipped. The first row is present even with nothing
// applied and then shows a dash; the last row is fixed text that does not depend on the job.
QList<RtInfoRow> rtInfoOf(const QStringList &applied, const QStringList &skipped)
{
    QList<RtInfoRow> rows;
    rows.append({QStringLiteral("已处理"), applied.isEmpty() ? QStringLiteral("—") : applied.join(QStringLiteral(" · "))});
    if (!skipped.isEmpty())
        rows.append({QStringLiteral("未处理"), skipped.join(QStringLiteral(";"))});
    rows.append({QStringLiteral("未修改"), QStringLiteral("毛色、花纹、五官、体态")});
    return rows;
}

// ---- actions ----

QString rtErrorText(std::exception_ptr error)
{
    const QString fallback = QStringLiteral("操作失败,请稍后再试");
    try {
        // The pointer must not be null: rethrowing a null exception_ptr is undefined behaviour.
        // Callers here pass one only after a catch block has filled it.
        std::rethrow_exception(error);
    } catch (const RetouchBusyException &e) {
        return e.message().isEmpty() ? QStringLiteral("上一张还在处理,好了再修下一张") : e.message();
    } catch (const RetouchRequestException &e) {
        return e.message().isEmpty() ? fallback : e.message();
    } catch (const AppError &e) {
        // Handlers are tried from top to bottom, so the one for std::exception has to stay below
        // the app's own types. Placed first, it would take any of them that derive from it and
        // show what() in place of their message.
        return e.text().isEmpty() ? fallback : e.text();
    } catch (const std::exception &e) {
        const QString t = QString::fromUtf8(e.what());
        return t.isEmpty() ? fallback : t;
    } catch (...) {
        return fallback;
    }
}

// A null context means the view closed while the request ran, and the error is then dropped
// silently. Callers can therefore pass a QPointer straight in after a co_await.
void rtHandleError(QWidget *context, std::exception_ptr error)
{
    if (!context)
        return;
    toast(context, rtErrorText(error), {.error = true});
}

// Run after an adoption and after an undo. The workbench stage is reloaded only if a controller
// currently exists.
void rtAfterAdopt(std::optional<qint64> catId)
{
    RetouchDesk::notifyCatChanged(catId);
    if (WorkbenchController *c = WorkbenchController::current())
        c->reloadStage();
}

namespace {
// A function-local static, so the holder is built on first use and does not depend on the order of
// static initialisation.
RtCatAsker &catAsker()
{
    static RtCatAsker asker;
    return asker;
}
} // namespace

// Replaces the picker that rtAdopt uses to ask for a cat. Setting an empty function brings pickCat
// back.
void setRtCatAsker(RtCatAsker asker)
{
    catAsker() = std::move(asker);
}

// Arguments other than context are taken by value, so they live in the coroutine frame across each
// suspension. An empty result covers refusal in read-only mode, a cancelled pick and a failed
// request alike; where there is something to tell the user, the toast has already been raised
// here.
QCoro::Task<std::optional<RetouchAdoption>> rtAdopt(QWidget *context, QString action, std::optional<qint64> catId,
                                                    RetouchVariant variant)
{
    QPointer<QWidget> view(context);
    if (rtRefuseReadOnly(context))
        co_return std::nullopt;
    std::optional<qint64> picked;
    // A missing id and an id below 1 both count as no cat, so the user is asked. With a valid id
    // the picker is skipped and picked stays empty, which is also what the service then receives.
    if (!catId || *catId < 1) {
        const QString title = QStringLiteral("设为哪只的封面");
        auto asking = catAsker() ? catAsker()(context, title) : pickCat(context, title);
        const std::optional<QJsonObject> cat = co_await std::move(asking);
        // Closing the view while the picker is open counts as a cancel: nothing has been sent yet,
        // so stopping here leaves no change behind.
        if (!cat || !view)
            co_return std::nullopt;
        picked = retouch::readOptInt(cat->value(QStringLiteral("id")));
        if (!picked || *picked < 1)
            co_return std::nullopt;
    }
    std::exception_ptr failure;
    std::optional<RetouchAdoption> adoption;
    try {
        auto pending = RetouchDesk::api()->adopt(variant.id, action, picked);
        adoption = co_await std::move(pending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        rtHandleError(view, failure);
        co_return std::nullopt;
    }
    // The id in the reply wins, then the picked one, then the caller's. With catId 12 and no id in
    // the reply, picked is empty and 12 is used; with catId 0 and a pick of 7, the result is 7.
    const std::optional<qint64> changed = adoption->catId ? adoption->catId : (picked ? picked : catId);
    // This comes before the test of the view because the adoption has already happened: other
    // views must refresh even if the one that asked is gone.
    rtAfterAdopt(changed);
    if (!view)
        co_return adoption;
    if (action == QLatin1String("cover")) {
        // The undo handler can run long after this coroutine has ended, so it captures copies of
        // the adoption and the cat id rather than references. Only a cover gets an undo button.
        const RetouchAdoption a = *adoption;
        toast(view, QStringLiteral("已设为封面,并放在照片集第一张"),
              {.actionLabel = QStringLiteral("撤销"), .duration = 5000,
               .onAction = [a, changed] { async::detach(rtUndoAdoption(a, changed)); }});
    } else {
        toast(view, QStringLiteral("已加入照片集"));
    }
    co_return adoption;
}

// Takes no context widget, since the view that started the adoption may have closed before the
// user presses undo. Messages go to whatever rtRootContext finds.
QCoro::Task<> rtUndoAdoption(RetouchAdoption adoption, std::optional<qint64> catId)
{
    if (rtRefuseReadOnly(rtRootContext()))
        co_return;
    auto pending = RetouchDesk::api()->undo(adoption.adoptionId);
    const std::optional<RetouchAdoption> undone = co_await std::move(pending);
    // Runs for an empty answer as well, so the views reload whether or not the undo took effect.
    rtAfterAdopt(catId);
    // The window is looked up again instead of being kept from before the await, as it may have
    // changed or closed during the request.
    QWidget *root = rtRootContext();
    if (!root)
        co_return;
    if (undone)
        toast(root, QStringLiteral("已撤销"));
    else
        toast(root, QStringLiteral("撤销没有成功,已超过 10 分钟或网络不通"), {.error = true});
}

QCoro::Task<> rtCopyLink(QWidget *context, RetouchVariant variant)
{
    QPointer<QWidget> view(context);
    QString url = variant.url;
    // A variant with a positive id is exported for sharing first, and the exported address
    // replaces its own. An empty export address keeps variant.url, while a failed export ends the
    // action with a toast and leaves the clipboard as it was.
    if (variant.id > 0) {
        std::exception_ptr failure;
        try {
            auto pending = RetouchDesk::api()->exportVariant(variant.id, QStringLiteral("share"));
            const RetouchExport e = co_await std::move(pending);
            if (!e.url.isEmpty())
                url = e.url;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            rtHandleError(view, failure);
            co_return;
        }
    }
    if (url.isEmpty())
        co_return;
    // The clipboard does not belong to the view, so the link is copied even if the view has
    // closed; only the toast needs it.
    QGuiApplication::clipboard()->setText(url);
    if (view)
        toast(view, QStringLiteral("已复制链接"));
}

// An empty hint gives the default name, and a name without any dot gets ".jpg". So "cat" becomes
// "cat.jpg", while "cat.png" and "a.b" stay as they are, because the test looks for a dot and not
// for a known extension.
QString rtSaveName(const QString &filenameHint)
{
    QString name = filenameHint.isEmpty() ? QStringLiteral("精修图") : filenameHint;
    if (!name.contains(u'.'))
        name += QStringLiteral(".jpg");
    return name;
}

QCoro::Task<> rtSaveVariant(QWidget *context, RetouchVariant variant)
{
    QPointer<QWidget> view(context);
    // Without a positive id there is nothing to export, so the variant's own address is saved
    // under a fixed name.
    if (variant.id <= 0) {
        auto saving = saveRemoteImage(context, variant.url, QStringLiteral("精修图.jpg"));
        co_await std::move(saving);
        co_return;
    }
    std::exception_ptr failure;
    RetouchExport e;
    try {
        auto pending = RetouchDesk::api()->exportVariant(variant.id, QStringLiteral("save"));
        e = co_await std::move(pending);
        // Throwing inside the try sends an empty address down the same path as a failed request.
        // Unlike rtCopyLink, saving does not fall back to variant.url here.
        if (view && e.url.isEmpty())
            throw RetouchRequestException(QStringLiteral("没有拿到图片地址"));
    } catch (...) {
        failure = std::current_exception();
    }
    // The save step needs a living widget, so a closed view ends the action, and any failure is
    // dropped with it.
    if (!view)
        co_return;
    if (failure) {
        rtHandleError(view, failure);
        co_return;
    }
    auto saving = saveRemoteImage(view, e.url, rtSaveName(e.filenameHint));
    co_await std::move(saving);
}

// ---- small views ----

QWidget *rtNotice(const QString &text, const QString &action, std::function<void()> onAction)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(12, 10, 12, 10);
    h->setSpacing(8);
    h->addWidget(Glyphs::label(rt_icons::notice(), 14, rtGold()), 0, Qt::AlignTop);
    QLabel *t = rtLines(text, 12, AT::textBody, 1.5);
    t->setObjectName(QStringLiteral("noticeText"));
    h->addWidget(t, 1);
    // The link needs both a label and a handler; with either missing, the notice is text only.
    if (!action.isEmpty() && onAction) {
        auto *a = new Clickable(kit::text(action, 12, 500, rtGold()), std::move(onAction));
        a->setObjectName(QStringLiteral("noticeAction"));
        h->addWidget(a, 0, Qt::AlignTop);
    }
    auto *box = new kit::Box(row, {AT::card(), AT::hairline, 10, 1});
    box->setObjectName(QStringLiteral("rtNotice"));
    return box;
}

// Adds a faint shadow in the light theme and nothing in the dark one. The alpha is 255 * 0.08 =
// 20.4, rounded to 20. The widget takes ownership of the effect, and setting a new one deletes the
// old.
void rtSegmentLift(QWidget *selected)
{
    if (AT::isDark())
        return;
    auto *shadow = new QGraphicsDropShadowEffect(selected);
    shadow->setColor(QColor(0, 0, 0, qRound(255 * 0.08)));
    shadow->setOffset(0, 1);
    shadow->setBlurRadius(4);
    selected->setGraphicsEffect(shadow);
}

// Created without a parent, as is the line from rtOneLine. The caller owns it until a layout or
// parent takes it over.
QLabel *rtLines(const QString &text, qreal px, const QColor &color, qreal lineHeight, int weight)
{
    return new FittedText(text, kit::uiFont(px, weight), color, nullptr, lineHeight, Qt::AlignLeft);
}

PtTextLine *rtOneLine(const QString &text, qreal px, int weight, const QColor &color, Qt::Alignment align)
{
    auto *line = new PtTextLine(text, TextStyle{.font = kit::uiFont(px, weight), .color = color});
    line->setAlignment(align);
    return line;
}

QWidget *rtFidelityLine()
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("rtFidelity"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    h->addWidget(Glyphs::label(rt_icons::fidelity(), 15, rtGold()));
    h->addWidget(kit::text(QStringLiteral("毛色、花纹、五官、体态不会被修改"), 12, 400, AT::textMut), 1);
    return row;
}

RtFrame::RtFrame(const QString &url, qreal width, qreal height, bool contain, QWidget *parent)
    : QWidget(parent), m_url(url)
{
    setFixedSize(qRound(width), qRound(height));
    auto *img = new NetImg({.url = url, .width = width, .height = height, .radius = 10,
                            .fit = contain ? NetImg::Fit::Contain : NetImg::Fit::Cover},
                           this);
    // Uses the frame's own rounded size, so the image and the painted ground cover the same pixels
    // even when width or height is fractional.
    img->setGeometry(rect());
}

// Child widgets paint after their parent, so this ground shows only where the image above leaves
// it uncovered. The half-pixel inset puts the 1-px pen wholly inside the widget; without it, half
// the line would be cut off at the edge.
void RtFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::sunken);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

RtInfoRows::RtInfoRows(const QList<RtInfoRow> &rows, int labelWidth, QWidget *parent) : QWidget(parent)
{
    auto *g = new QGridLayout(this);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(4);
    g->setColumnMinimumWidth(0, labelWidth);
    g->setColumnStretch(1, 1);
    for (int i = 0; i < rows.size(); ++i) {
        QLabel *l = rtLines(rows[i].first, 12, AT::textDim, 1.5);
        l->setObjectName(QStringLiteral("infoLabel"));
        // The fixed label width keeps all values starting at the same x. Top alignment holds a
        // label beside the first line of a value that runs over several.
        l->setFixedWidth(labelWidth);
        QLabel *v = rtLines(rows[i].second, 12, AT::textBody, 1.5);
        v->setObjectName(QStringLiteral("infoValue"));
        g->addWidget(l, i, 0, Qt::AlignTop);
        g->addWidget(v, i, 1, Qt::AlignTop);
    }
}

namespace {
// The recommended dot over a thumbnail: 6 px of gold inside a 1-px white ring.
class RecommendDot : public QWidget {
public:
    explicit RecommendDot(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(8, 8);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("recommendDot"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(rect()));
        p.setBrush(rtGold());
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};
} // namespace

RtVariantThumb::RtVariantThumb(const QString &url, bool selected, bool recommended, qreal width,
                               const QString &tooltip, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_selected(selected), m_recommended(recommended), m_onTap(std::move(onTap)),
      m_ring(ease_look::fade(this, 120))
{
    // Jumps rather than eases, so a new thumb appears at once in its selected or plain state.
    m_ring->jump(selected ? 1 : 0);
    // The image is 3:4 with 4 px of room on each side for the ring. A width of 60 gives an image
    // of 60 by 80 at (4, 4) inside a widget of 68 by 88.
    const qreal h = width * 4 / 3;
    setFixedSize(qRound(width + 8), qRound(h + 8));
    auto *img = new NetImg({.url = url, .width = width, .height = h, .radius = 7}, this);
    img->setGeometry(4, 4, qRound(width), qRound(h));
    // Lets clicks fall through to the thumb, whose mouseReleaseEvent handles the tap. RecommendDot
    // does the same, and being created later it lies above the image.
    img->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (recommended)
        (new RecommendDot(this))->move(5, 5);
    if (!tooltip.isEmpty())
        setToolTip(kit::plainToolTip(tooltip));
    setCursor(Qt::PointingHandCursor);
}

// Replays a change of selection on a thumb already built in its final state: the ring jumps to the
// old value, then eases to the new one. With wasSelected false on a selected thumb it runs from 0
// to 1; equal states do nothing.
void RtVariantThumb::easeFrom(bool wasSelected)
{
    if (wasSelected == m_selected)
        return;
    m_ring->jump(wasSelected ? 1 : 0);
    m_ring->to(m_selected ? 1 : 0);
}

qreal RtVariantThumb::ring() const
{
    return m_ring->value();
}

void RtVariantThumb::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ring = AT::primary;
    ring.setAlphaF(ring.alphaF() * m_ring->value());
    p.setPen(QPen(ring, 2));
    p.setBrush(Qt::NoBrush);
    // With a 2-px pen and an inset of 1, the ring fills the outer 2 px, which leaves a 2-px gap
    // before the image at 4.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
}

void RtVariantThumb::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap)
        m_onTap();
}

// RtButton

RtButton::RtButton(RtButtonSettings settings, QWidget *parent) : QWidget(parent), m_s(std::move(settings))
{
    m_hover = new Tween(this, 120);
    setFixedHeight(m_s.small ? 28 : 32);
    setCursor(enabledForTap() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (m_s.busy) {
        // A busy button is a disabled one: the spinner takes its faint content colour.
        m_spinner = new Spinner(12, 1.6, AT::textFaint, this);
        m_spinner->move(m_s.small ? 10 : 14, (height() - 12) / 2);
    }
    setMinimumWidth(sizeHint().width());
}

// These widths must match the offsets in paintEvent, or the label gets elided or badly spaced. The
// spinner (12 + 6) and the icon (13 + 5) both add 18, so an icon button keeps its width when it
// turns busy. A small one with an icon and a 40-px label is 20 + 40 + 18 = 78 wide.
QSize RtButton::sizeHint() const
{
    const QFontMetricsF fm(kit::uiFont(12, m_s.primary ? 600 : 400));
    qreal w = (m_s.small ? 20 : 28) + fm.horizontalAdvance(m_s.label);
    if (m_s.busy)
        w += 12 + 6;
    else if (!m_s.icon.isEmpty())
        w += 13 + 5;
    return {qCeil(w), m_s.small ? 28 : 32};
}

void RtButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = enabledForTap();
    // A disabled button ignores the hover value, so moving over it changes no colour.
    const qreal h = on ? m_hover->value() : 0;
    QColor fill = Qt::transparent, border = Qt::transparent, content;
    if (m_s.primary) {
        fill = on ? mix(AT::primary, mix(AT::primary, AT::onPrimary, 0.1), h) : AT::whiteA08;
        content = on ? AT::onPrimary : AT::textFaint;
    } else {
        fill = mix(QColor(Qt::transparent), AT::whiteA05, h);
        border = mix(AT::hairline, AT::whiteA15, h);
        content = on ? AT::textBody : AT::textFaint;
    }
    // A primary button leaves border transparent, and it is then drawn without a pen.
    p.setPen(border.alpha() ? QPen(border, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    qreal x = m_s.small ? 10 : 14;
    if (m_s.busy) {
        x += 12 + 6;
    } else if (!m_s.icon.isEmpty()) {
        p.setFont(Glyphs::font(13));
        p.setPen(content);
        p.drawText(QRectF(x, 0, 13, height()), Qt::AlignCenter, m_s.icon);
        x += 13 + 5;
    }
    p.setFont(kit::uiFont(12, m_s.primary ? 600 : 400));
    p.setPen(content);
    const QRectF r(x, 0, width() - x - (m_s.small ? 10 : 14), height());
    p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(p.font()).elidedText(m_s.label, Qt::ElideRight, r.width()));
}

void RtButton::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    m_hover->to(1);
}

void RtButton::leaveEvent(QEvent *)
{
    m_hovered = false;
    m_hover->to(0);
}

void RtButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !rect().contains(e->position().toPoint()) || !enabledForTap())
        return;
    const auto tap = m_s.onTap; // the handler may rebuild the view that holds this button
    tap();
}

// RetouchHoverAction

namespace {
// The retouch button that RetouchHoverAction lays over a tile, either a 20-px circle with the icon
// or a wider pill with icon and text. Its opacity follows m_fade, and its mouse-transparent
// attribute doubles as the record of whether it is meant to be shown.
class HoverPill : public QWidget {
public:
    HoverPill(bool compact, QWidget *parent) : QWidget(parent), m_compact(compact), m_fade(new Tween(this, 120))
    {
        const QFontMetricsF fm(kit::uiFont(11, 600));
        if (compact)
            setFixedSize(20, 20);
        else
            setFixedSize(qCeil(8 + 11 + 3 + fm.horizontalAdvance(QStringLiteral("修图")) + 8), 22);
        if (compact)
            setToolTip(kit::plainToolTip(QStringLiteral("修图")));
        setCursor(Qt::PointingHandCursor);
    }
    std::function<void()> onTap;
    // Fades in or out; while out it lets every pointer event through and finally hides.
    void setShown(bool on)
    {
        // Set before the fade starts, so a click on a pill that is fading out already goes to the
        // tile beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents, !on);
        if (on) {
            show();
            raise();
        }
        m_fade->to(on ? 1 : 0);
        if (!on) // gone once faded, unless hovered again meanwhile
            QTimer::singleShot(AT::d(120), this, [this] {
                // setShown(true) clears this attribute, so a pill hovered again before the timer
                // fires stays visible. With the pill as the timer's context, nothing runs once it
                // is destroyed.
                if (testAttribute(Qt::WA_TransparentForMouseEvents))
                    hide();
            });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(m_fade->value());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 240));
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        const QColor ink(0x1C, 0x1C, 0x1E);
        p.setPen(ink);
        p.setFont(Glyphs::font(11));
        if (m_compact) {
            p.drawText(QRectF(rect()), Qt::AlignCenter, rt_icons::retouch());
            return;
        }
        // Same offsets as in the constructor's width: 8 px of padding, 11 for the icon and 3 of
        // gap, so the text starts at 22.
        p.drawText(QRectF(8, 0, 11, height()), Qt::AlignCenter, rt_icons::retouch());
        p.setFont(kit::uiFont(11, 600));
        p.drawText(QRectF(8 + 11 + 3, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("修图"));
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onTap)
            onTap();
    }

private:
    bool m_compact;
    Tween *m_fade;
};
} // namespace

RetouchHoverAction::RetouchHoverAction(QWidget *tile, std::function<void()> onRetouch, std::function<void()> onView,
                                       bool compact, QWidget *parent)
    : QWidget(parent), m_tile(tile), m_onRetouch(std::move(onRetouch)), m_onView(std::move(onView)),
      m_compact(compact)
{
    tile->setParent(this);
    tile->installEventFilter(this);
    // Covers the children the tile has at this moment. The tile must be fully built before it is
    // passed in, since widgets added later get no filter and handle right clicks themselves.
    for (QWidget *w : tile->findChildren<QWidget *>())
        w->installEventFilter(this);
    auto *pill = new HoverPill(compact, this);
    pill->onTap = [this] {
        if (m_onRetouch)
            m_onRetouch();
    };
    pill->setObjectName(QStringLiteral("retouchPill"));
    m_pill = pill;
    m_pill->hide(); // hidden, so a pill that does not show cannot be clicked
    resize(tile->sizeHint());
}

QSize RetouchHoverAction::sizeHint() const
{
    return m_tile->sizeHint();
}

void RetouchHoverAction::setHovered(bool on)
{
    // Repeated calls with the same state must not restart the fade or queue another hide timer.
    if (m_hovered == on)
        return;
    m_hovered = on;
    // The cast holds because the constructor assigns only a HoverPill to m_pill.
    static_cast<HoverPill *>(m_pill)->setShown(on);
}

// Visibility alone is not enough: a pill that is fading out is still visible but no longer accepts
// the pointer.
bool RetouchHoverAction::pillTakesPointer() const
{
    return m_pill->isVisible() && !m_pill->testAttribute(Qt::WA_TransparentForMouseEvents);
}

void RetouchHoverAction::enterEvent(QEnterEvent *)
{
    setHovered(true);
}

void RetouchHoverAction::leaveEvent(QEvent *)
{
    setHovered(false);
}

void RetouchHoverAction::resizeEvent(QResizeEvent *)
{
    m_tile->setGeometry(rect());
    const int inset = m_compact ? 4 : 6;
    // Keeps the pill in the lower left corner. On a tile 120 high, the 22-px pill sits at y = 120
    // - 6 - 22 = 92, and the compact 20-px one at 120 - 4 - 20 = 96.
    m_pill->move(inset, height() - inset - m_pill->height());
}

bool RetouchHoverAction::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        // The event carries the child's coordinates, which does no harm because the right-click
        // branch reads only the global position. Returning true keeps the tile from also acting on
        // the press; left clicks pass on untouched.
        mousePressEvent(static_cast<QMouseEvent *>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void RetouchHoverAction::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::RightButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    e->accept();
    QPointer<RetouchHoverAction> self(this);
    auto *menu = new ThumbMenu({{rt_icons::retouch(), QStringLiteral("修图"), QStringLiteral("retouch")},
                                {rt_icons::view(), QStringLiteral("查看大图"), QStringLiteral("view")}},
                               this);
    menu->setObjectName(QStringLiteral("retouchMenu"));
    connect(menu, &ThumbMenu::closed, this, [self](const QString &value) {
        if (self)
            self->choose(value);
    });
    menu->popupAt(e->globalPosition().toPoint());
}

// Values other than these two do nothing, and a missing callback is skipped.
void RetouchHoverAction::choose(const QString &value)
{
    if (value == QLatin1String("retouch") && m_onRetouch)
        m_onRetouch();
    else if (value == QLatin1String("view") && m_onView)
        m_onView();
}

// The caller keeps anim between calls. A finished animation stays there until the next call drops
// it, so the pointer must not be taken as a sign that one is running.
void rtEaseDialogWidth(QWidget *frame, QVariantAnimation *&anim, int width)
{
    if (anim) {
        anim->stop();
        anim->deleteLater();
        anim = nullptr;
    }
    // Sets the width directly when there is nothing to ease: the frame is hidden, has no width set
    // yet, is already at the target, or the duration comes out as zero.
    if (!frame->isVisible() || frame->minimumWidth() <= 0 || frame->minimumWidth() == width || AT::d(200) <= 0) {
        frame->setFixedWidth(width);
        return;
    }
    anim = new QVariantAnimation(frame);
    // setFixedWidth sets minimum and maximum together, so minimumWidth is the current width even
    // in mid-animation. A change from 400 to 560 that is interrupted at 430 continues from 430
    // without a jump.
    anim->setStartValue(frame->minimumWidth());
    anim->setEndValue(width);
    anim->setDuration(AT::d(200));
    anim->setEasingCurve(motion::curve(motion::Curve::easeInOutCubic));
    QObject::connect(anim, &QVariantAnimation::valueChanged, frame, [frame](const QVariant &v) {
        frame->setFixedWidth(v.toInt());
        if (DialogRoute *r = DialogRoute::of(frame))
            r->fit();
    });
    anim->start();
}

// Call this before changing the content. It returns the height now on screen, even in
// mid-animation, and frees the frame to take its new size. For a hidden frame it returns -1, which
// rtEaseDialogHeight takes as no animation.
int rtHeldDialogHeight(QWidget *frame, QVariantAnimation *&anim)
{
    if (anim) {
        anim->stop();
        anim->deleteLater();
        anim = nullptr;
        // An animation stopped early does not emit finished, so the height limits its handler
        // would have lifted are lifted here. Otherwise the frame would stay fixed at the
        // interrupted height.
        frame->setMinimumHeight(0);
        frame->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    return frame->isVisible() ? frame->height() : -1;
}

// The frame must already have its new height when this is called, because that is read as the
// target. anim must be cleared first, which rtHeldDialogHeight does, as it is overwritten here.
// The finished handler refers to the caller's variable, which must therefore outlive the
// animation.
void rtEaseDialogHeight(QWidget *frame, QVariantAnimation *&anim, int from)
{
    const int to = frame->height();
    if (from <= 0 || from == to || !frame->isVisible() || AT::d(200) <= 0)
        return;
    anim = new QVariantAnimation(frame);
    anim->setStartValue(from);
    anim->setEndValue(to);
    anim->setDuration(AT::d(200));
    anim->setEasingCurve(motion::curve(motion::Curve::easeInOutCubic));
    const auto step = [frame](int h) {
        frame->setFixedHeight(h);
        if (DialogRoute *r = DialogRoute::of(frame))
            r->fit();
    };
    QObject::connect(anim, &QVariantAnimation::valueChanged, frame, [step](const QVariant &v) { step(v.toInt()); });
    QVariantAnimation *self = anim;
    QObject::connect(anim, &QVariantAnimation::finished, frame, [frame, self, &anim] {
        // The content sizes the frame again.
        frame->setMinimumHeight(0);
        frame->setMaximumHeight(QWIDGETSIZE_MAX);
        if (DialogRoute *r = DialogRoute::of(frame))
            r->fit();
        // Clears the caller's pointer only if it still means this animation; self is a copy, so
        // the right object is deleted either way.
        if (anim == self)
            anim = nullptr;
        self->deleteLater();
    });
    // The frame already stands at its new height, so it is put back to the old one before the
    // start. Without this the new height could flash up for a moment.
    step(from);
    anim->start();
}

QCoro::Task<> rtRunOne(QWidget *owner, std::optional<QString> *running, QString key,
                       std::function<QCoro::Task<>()> action, std::function<void()> refresh)
{
    // A set value means an action is in progress, and a second call then ends without running its
    // own. QCoro tasks start at once, so the key is set before the first call returns to its
    // caller.
    if (*running)
        co_return;
    QPointer<QWidget> self(owner);
    *running = std::move(key);
    refresh();
    std::exception_ptr failure;
    try {
        auto acting = action();
        co_await std::move(acting);
    } catch (...) {
        failure = std::current_exception();
    }
    // running and refresh may belong to the owner, so neither is touched once it is gone. Both
    // must stay valid for as long as the owner lives.
    if (self) {
        running->reset();
        refresh();
    }
    // Rethrown after the reset, so the view is already out of its busy state when the caller
    // handles the error. Whoever awaits this task has to catch it.
    if (failure)
        std::rethrow_exception(failure);
}
