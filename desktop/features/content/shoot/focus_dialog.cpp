/*
 * Shows a cover picture in a dialog, lets the user mark a focus on it, and hands the choice back
 * to a waiting coroutine. A press stores a normalized point in the picture and emits a signal, on
 * which the panel swaps its dimmed lock button for the live one. The buttons close the route with
 * a QVariant: a QPointF, the string "clear", or no value. The coroutine resumes on that close and
 * turns the variant into an optional answer, so the types popped here and the types tested there
 * must stay in step.
 */
#include "desktop/features/content/shoot/focus_dialog.h"

#include "desktop/features/content/shoot/shoot_text.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

FocusPicture::FocusPicture(QString cover, std::optional<QPointF> point, QWidget *parent)
    : QWidget(parent), m_point(point)
{
    setObjectName(QStringLiteral("focusPicture"));
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Lets a layout ask heightForWidth(), so the height follows the width at 1.6 to 1: 388 wide
    // gives 243 high.
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    // Any other cover, an empty one included, starts no load, so m_image stays null and
    // paintEvent() draws the glyph instead.
    if (NetImageLoader::isWebAddress(cover)) {
        // The callback may run after the dialog has closed, so it goes through a QPointer, which
        // turns null once the widget is destroyed.
        QPointer<FocusPicture> self(this);
        NetImageLoader::instance().load(cover, this, [self](const QImage &img) {
            if (self) {
                self->m_image = img;
                // The image is only stored here; update() is needed to replace a placeholder that
                // may already be painted.
                self->update();
            }
        }, QSize(776, 486));
    }
}

QPointF FocusPicture::pointAt(QPointF pos) const
{
    // The floor of 1 keeps the division valid while the widget has no size yet. On a 388x243
    // picture a press at (97, 243) gives (0.25, 1.0).
    const qreal w = qMax(1, width());
    const qreal h = qMax(1, height());
    return {std::clamp(pos.x() / w, 0.0, 1.0), std::clamp(pos.y() / h, 0.0, 1.0)};
}

void FocusPicture::mousePressEvent(QMouseEvent *e)
{
    // The point is stored before the signal goes out, because the slot in FocusPanel reads it back
    // through point().
    m_point = pointAt(e->position());
    update();
    Q_EMIT pointChanged();
}

void FocusPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 10, 10);
    p.setClipPath(clip);
    p.fillRect(rect(), AT::sunken);
    if (!m_image.isNull()) {
        // Scales to cover the whole widget, then centres, so the overflow is cut evenly on both
        // sides. A 1080x1920 cover in 388x243 becomes about 388x690 and starts near y = -223; the
        // clip path hides the rest.
        const QSizeF s = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s), m_image);
    } else {
        p.setPen(AT::textFaint);
        p.setFont(Glyphs::font(28));
        p.drawText(rect(), Qt::AlignCenter, Glyphs::text(shoot::kVideoGlyph));
    }
    if (m_point) {
        const QPointF c(m_point->x() * width(), m_point->y() * height());
        // A wide translucent dark stroke goes under the thin accent one, so the ring stays visible
        // on bright and dark pictures alike. The order matters: drawn last, the dark stroke would
        // cover the accent.
        p.setPen(QPen(QColor(0, 0, 0, 60), 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 22, 22);
        p.setPen(QPen(AT::accent, 1.4));
        p.drawEllipse(c, 22, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(AT::accent);
        p.drawEllipse(c, 2.5, 2.5);
    }
}

namespace {

class FocusPanel : public QWidget {
public:
    FocusPanel(DialogRoute *route, qint64 no, QString cover, std::optional<QPointF> point) : m_route(route)
    {
        setObjectName(QStringLiteral("focusDialog"));
        // With the 16 px margins this leaves 388 px for the picture, the width its sizeHint()
        // names; the 776x486 passed to the image loader is twice that hint.
        setFixedWidth(420);
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(16, 16, 16, 16);
        l->setSpacing(10);
        auto *head = new QHBoxLayout;
        head->addWidget(shoot::plainLabel(QStringLiteral("镜 ") + QString::number(no) + QStringLiteral(" · 构图焦点"), 15,
                                          QStringLiteral("text"), 600), 1);
        // Pops without a value, which showFocusDialog() reads as a dismissal and not as a choice.
        head->addWidget(shoot::control(QStringLiteral("focusClose"), shoot::plainLabel(QStringLiteral("×"), 16, QStringLiteral("dim")),
                                       [route] { route->pop(); }));
        l->addLayout(head);
        auto *hint = shoot::plainLabel(QStringLiteral("点画面定焦点 → 该镜按焦点裁切充满(9:16);不设 = 满幅显示+模糊填充。"), 12,
                                       QStringLiteral("dim"));
        hint->setWordWrap(true);
        l->addWidget(hint);
        m_picture = new FocusPicture(std::move(cover), point);
        l->addWidget(m_picture);
        m_row = new QHBoxLayout;
        l->addLayout(m_row);
        connect(m_picture, &FocusPicture::pointChanged, this, [this] { showLock(); });
        // Must come after m_picture is created: buildRow() captures that pointer and ends in
        // showLock(), which reads the point to pick the button shown first.
        buildRow();
        escDismissible(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AT::hairline, 1));
        p.setBrush(AT::panel);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }

private:
    void buildRow()
    {
        DialogRoute *route = m_route;
        m_row->addWidget(shoot::control(QStringLiteral("focusClear"), ghostButton(QStringLiteral("满幅 · 模糊填充")),
                                        [route] { route->pop(QStringLiteral("clear")); }));
        m_row->addStretch();
        // "锁定焦点" is dimmed and inert until a point is set: two looks, one shown.
        FocusPicture *picture = m_picture;
        // The point is read at click time, not when the row is built, so the last press wins. The
        // check keeps the dialog open if there is no point to return.
        m_lock = shoot::control(QStringLiteral("focusLock"), primaryButton(QStringLiteral("锁定焦点")), [route, picture] {
            if (const std::optional<QPointF> p = picture->point())
                route->pop(*p);
        });
        // Without a point: the same button at 40 % and inert.
        m_lockOff = shoot::control(QStringLiteral("focusLockOff"), primaryButton(QStringLiteral("锁定焦点")), {});
        auto *dim = new QGraphicsOpacityEffect(m_lockOff);
        dim->setOpacity(0.4);
        m_lockOff->setGraphicsEffect(dim);
        m_lockOff->setAttribute(Qt::WA_TransparentForMouseEvents); // no hover look, no press
        m_row->addWidget(m_lock);
        m_row->addWidget(m_lockOff);
        showLock();
    }
    void showLock()
    {
        // Exactly one of the two buttons is visible at a time. A dialog opened with an existing
        // point starts with the live one.
        const bool on = m_picture->point().has_value();
        m_lock->setVisible(on);
        m_lockOff->setVisible(!on);
    }

    DialogRoute *m_route;
    FocusPicture *m_picture;
    QHBoxLayout *m_row;
    QWidget *m_lock = nullptr;
    QWidget *m_lockOff = nullptr;
};

} // namespace

QCoro::Task<std::optional<FocusAnswer>> showFocusDialog(QWidget *context, qint64 no, QString cover,
                                                        std::optional<QPointF> point)
{
    // The builder captures copies of its inputs, so it doesn't depend on references into the
    // caller.
    auto showing = showDesktopDialog(context, [no, cover, point](DialogRoute *route) -> QWidget * {
        return new FocusPanel(route, no, cover, point);
    });
    const QVariant result = co_await std::move(showing);
    // An invalid variant means the dialog closed without a value, so the caller gets nullopt and
    // can leave its stored focus alone.
    if (!result.isValid())
        co_return std::nullopt;
    FocusAnswer a;
    // The type is tested before converting, so a point and the "clear" string can't be mistaken
    // for each other.
    if (result.typeId() == QMetaType::QPointF)
        a.point = result.toPointF();
    else
        a.clear = result.toString() == u"clear";
    // A result that is neither a point nor "clear" counts as a dismissal, so a returned answer
    // always carries exactly one of the two.
    if (!a.clear && !a.point)
        co_return std::nullopt;
    co_return a;
}
