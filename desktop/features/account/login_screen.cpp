/*
 * Signs the user in by SMS code, password or QR code, on one screen that adds a welcome pane
 * beside the form when the window is wide. The constructor builds the widgets, except the QR pane,
 * which lives only while its tab is selected. Mode, busy flag, consent, error and countdown are
 * plain members, and refresh() copies them into the widgets, so a change to one of them shows up
 * only after a refresh. Each login attempt sets the busy flag, awaits the controller and then
 * reports through setError(). These coroutines run detached and can outlast the screen, so they
 * check a QPointer before they touch it again.
 */
#include "desktop/features/account/login_screen.h"

#include "desktop/kit/base/interactive.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/app/backend/backend.h"
#include "desktop/features/account/account_recovery_dialog.h"
#include "desktop/kit/base/brand_mark.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/features/account/login_kit.h"
#include "desktop/features/account/net_diagnosis_dialog.h"
#include "desktop/features/account/qr_login.h"
#include "desktop/app/workbench/session_hooks.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/rilo.h"
#include "shared/core/async/async.h"
#include "shared/core/net/http_types.h"
#include "shared/core/services/analytics.h"
#include "shared/core/text/text.h"
#include "desktop/theme/motion_curves.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace {

// The width in pixels from which the welcome pane is shown. The comparison includes the limit:
// 1100 is wide, 1099 is narrow.
constexpr int kWideFrom = 1100;

QWidget *vgap(int px)
{
    auto *w = new QWidget;
    w->setFixedHeight(px);
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return w;
}

QColor goldTone()
{
    return AT::dark ? QColor(0xFFB8924A) : QColor(0xFFA8843A);
}

// One mode tab: the label over a 20 x 2 bar, both painted from the active flag.
class ModeTab : public QWidget {
public:
    explicit ModeTab(QString label) : m_label(std::move(label)) {}
    void setActive(bool on)
    {
        m_active = on;
        update();
    }
    bool active() const { return m_active; }
    // Measured at the heavier weight even while the tab is inactive, so that activating it does
    // not change its width and push its neighbours aside. The height adds up the parts that
    // paintEvent() draws: 6 above the text, 6 below it, 2 for the bar and 6 under the bar.
    QSize sizeHint() const override
    {
        const QFontMetrics fm(font(600));
        return {fm.horizontalAdvance(m_label) + 2, 6 + fm.height() + 6 + 2 + 6};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFont f = font(m_active ? 600 : 400);
        const QFontMetrics fm(f);
        p.setFont(f);
        p.setPen(m_active ? AT::zinc100 : AT::zinc500);
        p.drawText(QRect(0, 6, width(), fm.height()), Qt::AlignHCenter | Qt::AlignVCenter, m_label);
        // Centred under the text: a tab 80 px wide puts the bar's left edge at 30. The offsets
        // must agree with those in sizeHint(), or the bar falls outside the widget.
        const QRectF bar((width() - 20) / 2.0, 6 + fm.height() + 6, 20, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(m_active ? AT::primary : QColor(Qt::transparent));
        p.drawRoundedRect(bar, 1, 1);
    }

private:
    static QFont font(int weight)
    {
        QFont f = AT::baseFont();
        f.setPixelSize(13);
        f.setWeight(QFont::Weight(weight));
        return f;
    }
    QString m_label;
    bool m_active = false;
};

// The box of a text field: surface at 50 %, a hairline outline, radius 10.
class FieldBox : public QWidget {
public:
    // Takes the line edit and the optional trailing widget into its row, which makes them children
    // of the box. It also restyles the edit, so font or palette settings made before this call are
    // overwritten.
    FieldBox(char32_t glyph, QLineEdit *edit, QWidget *trailing = nullptr)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(16, 0, 16, 0);
        row->setSpacing(0);
        row->addWidget(loginkit::glyphLabel(glyph, 16, AT::zinc500));
        row->addSpacing(8);
        edit->setFrame(false);
        kit::fieldTextAtEdge(edit);
        QFont f = AT::baseFont();
        f.setPixelSize(15);
        edit->setFont(f);
        QPalette pal = edit->palette();
        // A transparent base lets the rounded box painted below show through; an opaque one would
        // cover it with a rectangle.
        pal.setColor(QPalette::Base, Qt::transparent);
        pal.setColor(QPalette::Text, AT::text);
        pal.setColor(QPalette::PlaceholderText, AT::textFaint);
        edit->setPalette(pal);
        edit->setAttribute(Qt::WA_MacShowFocusRect, false);
        // The 32 px are 16 above and 16 below the line of text: a font 20 px high gives a field of
        // 52 px. The box has no vertical margins, so this sets its height as well.
        edit->setFixedHeight(QFontMetrics(f).height() + 32);
        row->addWidget(edit, 1);
        if (trailing)
            row->addWidget(trailing);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = AT::surface;
        fill.setAlphaF(fill.alphaF() * 0.5);
        p.setPen(QPen(AT::hairline, 1));
        p.setBrush(fill);
        // Inset by half a pixel so that the 1 px pen falls on whole pixels and the hairline stays
        // sharp.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

// The submit button: a plain tap target, without hover or press feedback.
class SubmitButton : public QWidget {
public:
    // The tap handler runs on every left click, busy or not. Holding back a second submit is the
    // handler's job, not the button's.
    explicit SubmitButton(std::function<void()> onTap) : m_onTap(std::move(onTap))
    {
        setFixedHeight(46);
        setCursor(Qt::PointingHandCursor);
        auto *l = new QHBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        m_label = loginkit::text(QString(), 15, 600, AT::onPrimary);
        m_spinner = new Spinner(16, 2, AT::onPrimary);
        l->addWidget(m_label, 0, Qt::AlignCenter);
        l->addWidget(m_spinner, 0, Qt::AlignCenter);
        m_spinner->hide();
    }
    // Hides QWidget::show() for callers that hold a SubmitButton. The spinner and the label share
    // the row and take turns, and the label's text is kept up to date even while it is hidden.
    void show(bool busy, const QString &label)
    {
        m_label->setText(label);
        m_label->setVisible(!busy);
        m_spinner->setVisible(busy);
        // While busy a click does nothing, so the pointer shows no hand over it.
        setCursor(busy ? Qt::ArrowCursor : Qt::PointingHandCursor);
    }
    QString label() const { return m_label->text(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AT::primary);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // The tap counts on release and only inside the button, so dragging off before letting go
        // cancels it.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onTap)
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
    QLabel *m_label;
    Spinner *m_spinner;
};

// The privacy box: 16 x 16, radius 6, ticked or not.
class TickBox : public QWidget {
public:
    TickBox() { setFixedSize(16, 16); }
    // A plain flag: setting it does not repaint, so whoever changes it must call update() as well.
    bool ticked = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (ticked) {
            p.setPen(QPen(AT::primary, 1));
            p.setBrush(AT::primary);
            p.drawRoundedRect(r, 6, 6);
            p.setFont(Glyphs::font(11));
            p.setPen(AT::onPrimary);
            p.drawText(rect(), Qt::AlignCenter, Glyphs::text(Glyph::check));
        } else {
            p.setPen(QPen(AT::whiteA20, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r, 6, 6);
        }
    }
};

// The mascot picture, as wide as its column, faded in from 8 px below. Its
// size comes from the file's header; the picture itself is decoded on a worker
// once the screen's first frame is out (where it would be fully transparent
// anyway), and fades in once it is there: the decode (some 10 ms of work, and
// 1.6 MB of fresh memory) would otherwise take its turns from that frame's.
class MascotPicture : public QWidget {
public:
    // Only the size is read here, so the layout can reserve the picture's space before anything is
    // decoded.
    explicit MascotPicture(const QString &asset) : m_asset(asset), m_size(Rilo::size(asset))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(heightForWidth(320));
        m_anim = new QVariantAnimation(this);
        m_anim->setStartValue(0.0);
        m_anim->setEndValue(1.0);
        m_anim->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
        connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_t = v.toReal();
            update();
        });
    }
    int heightForWidth(int w) const override
    {
        // Without a known size there is nothing to scale, and the division below would be by zero.
        if (m_size.isEmpty())
            return 0;
        // The picture grows to at most twice its own width. A 600 x 300 picture is 500 high at a
        // width of 1000; at 1400 the width counts as 1200 and the height stays 600.
        return qRound(qMin(w, m_size.width() * 2) * qreal(m_size.height()) / m_size.width());
    }
    QSize sizeHint() const override { return {320, heightForWidth(320)}; }

protected:
    // As tall as the picture is at this width (nested box layouts do not pass height-for-width on).
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        const int h = heightForWidth(width());
        // Setting the height brings another resize event. Since the height depends on the width
        // alone, the second pass finds them equal and the chain ends.
        if (h != height())
            setFixedHeight(h);
    }
    void paintEvent(QPaintEvent *) override
    {
        // The first paint asks for the picture, and the flag keeps later paints from asking again.
        // The zero timer puts the load off until control is back in the event loop, after this
        // paint.
        if (!m_loadAsked) {
            m_loadAsked = true;
            QTimer::singleShot(0, this, [this] { async::detach(load(m_asset)); });
        }
        // Still decoding, or nothing could be decoded: the reserved space stays blank.
        if (m_pixmap.isNull())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(m_t);
        const QSize s = m_pixmap.size().scaled(size(), Qt::KeepAspectRatio);
        // m_t drives both the opacity and the position: at 0 the picture is transparent and 8 px
        // low, at 0.5 it is 4 px low, and at 1 it is opaque and in place.
        const QRectF target((width() - s.width()) / 2.0, (height() - s.height()) / 2.0 + 8 * (1 - m_t), s.width(),
                            s.height());
        p.drawPixmap(target, m_pixmap, QRectF(m_pixmap.rect()));
    }

private:
    QCoro::Task<> load(QString asset)
    {
        // The widget may be destroyed while the worker decodes. The name is passed by value, so
        // the coroutine has its own copy and needs no member until the check after the await.
        QPointer<MascotPicture> self(this);
        // Named first: GCC 12 destroys a temporary of the awaited expression (the lambda and its
        // copy of the name) twice.
        QFuture<QImage> decoding = QtConcurrent::run([asset] { return Rilo::image(asset); });
        QImage image = co_await decoding;
        if (!self)
            co_return;
        // The worker produces a QImage because a QPixmap belongs to the GUI thread; the conversion
        // therefore waits until the coroutine is back here.
        m_pixmap = QPixmap::fromImage(std::move(image));
        const int ms = AT::d(260); // the kit's fade-in: 260 ms, ease-out-cubic
        // With no duration the animation is not started, so the final state has to be set by hand
        // or the picture would stay transparent.
        if (ms <= 0) {
            m_t = 1;
            update();
        } else {
            m_anim->setDuration(ms);
            m_anim->start();
        }
    }

    QString m_asset;
    QSize m_size;
    bool m_loadAsked = false;
    QPixmap m_pixmap;
    QVariantAnimation *m_anim;
    qreal m_t = 0;
};

// The welcome pane of a wide window.
class WelcomePane : public QWidget {
public:
    WelcomePane()
    {
        setObjectName(QStringLiteral("loginWelcome"));
        // Its paint covers it with the opaque surface: Qt paints nothing of the screen below it.
        setAttribute(Qt::WA_OpaquePaintEvent);
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(40, 40, 40, 40);
        outer->addStretch(1);
        auto *column = new QWidget;
        column->setObjectName(QStringLiteral("loginWelcomeColumn"));
        column->setMaximumWidth(520);
        auto *col = new QVBoxLayout(column);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->addWidget(new MascotPicture(Rilo::desk()));
        col->addSpacing(8);
        auto *title = loginkit::text(QStringLiteral("栖爪工坊"), 34, 700, AT::text);
        QFont f = title->font();
        f.setFamilies(AT::serifFamilies());
        f.setLetterSpacing(QFont::AbsoluteSpacing, 2);
        title->setFont(f);
        title->setAlignment(Qt::AlignHCenter);
        col->addWidget(title);
        col->addSpacing(12);
        auto *rule = new QWidget;
        rule->setFixedSize(44, 1);
        // The gold line is an empty widget filled with its palette's window colour; without the
        // auto fill it would be invisible.
        rule->setAutoFillBackground(true);
        QPalette pal = rule->palette();
        pal.setColor(QPalette::Window, goldTone());
        rule->setPalette(pal);
        col->addWidget(rule, 0, Qt::AlignHCenter);
        col->addSpacing(12);
        auto *tagline = loginkit::text(QStringLiteral("把宠舍的每一天,管在一张台面上"), 13, 400, AT::textDim);
        QFont tf = tagline->font();
        tf.setLetterSpacing(QFont::AbsoluteSpacing, 1);
        tagline->setFont(tf);
        tagline->setAlignment(Qt::AlignHCenter);
        col->addWidget(tagline);
        // As wide as the pane allows, up to 520 px, centred.
        column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *centre = new QHBoxLayout;
        // The column alone has a stretch factor, so the side spacers get just what it cannot use.
        // In a pane of 700 px the margins leave 620, the column takes 520 and 50 remain on each
        // side.
        centre->addStretch(0);
        centre->addWidget(column, 1);
        centre->addStretch(0);
        outer->addLayout(centre);
        outer->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), AT::surface);
        p.fillRect(QRect(width() - 1, 0, 1, height()), AT::hairline);
    }
};

// Sorts a failure for analytics by throwing it again and seeing which handler catches it. The
// pointer must not be null, since rethrowing a null one is undefined; callers test it first.
QString failReason(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError &) {
        return QStringLiteral("net");
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

// Decides whether the proxy hint and the diagnosis link are offered. It asks the backend rather
// than matching one type as failReason() does, and anything not derived from std::exception counts
// as no network failure.
bool isNetworkFailure(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return Backend::isNetworkError(e);
    } catch (...) {
        return false;
    }
}

// The method is "code", "pwd" or "qr". The reason is the service's own code when it refused the
// login with one, otherwise a word such as "net" or "unknown".
void trackFail(const QString &method, const QString &reason)
{
    Analytics::track(QStringLiteral("desk.login.fail"),
                     AnalyticsMeta{{QStringLiteral("method"), method}, {QStringLiteral("reason"), reason}});
}

} // namespace

// Lists the fonts the screen needs at its first paint. The sizes are written out here separately
// from the widgets that use them, so a font changed in a widget has to be changed here too.
QList<QFont> LoginScreen::fontsOfTheFirstPaint()
{
    const auto sans = [](int px, int weight) {
        QFont f = AT::baseFont();
        f.setPixelSize(px);
        f.setWeight(QFont::Weight(weight));
        return f;
    };
    QFont title = sans(34, 700);
    title.setFamilies(AT::serifFamilies());
    // A line edit lays its text out in the application's font (the theme's face at Qt's default
    // size) as it is made; then the fields, the notes, the heading, the glyphs, the button, the
    // tabs and the title.
    return {sans(12, 400), sans(15, 400), sans(11, 400), sans(24, 700), Glyphs::font(16),
            sans(15, 600), sans(13, 400), sans(13, 600), title};
}

LoginScreen::LoginScreen(WorkbenchController &controller, QWidget *parent)
    : QWidget(parent), controller_(controller)
{
    setObjectName(QStringLiteral("loginScreen"));
    // Its paint covers it with the opaque page colour: the window's background and the views
    // below it are not painted first (each a fill of the whole window at the first paint).
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    m_welcome = new WelcomePane;
    // The stretch factors 46 and 54 split a 1100 px window into about 506 for the pane and 594 for
    // the form. While the pane is hidden it takes no room and the form area has the full width.
    root->addWidget(m_welcome, 46);

    auto *area = new QWidget;
    area->setObjectName(QStringLiteral("loginFormArea"));
    auto *areaCol = new QVBoxLayout(area);
    areaCol->setContentsMargins(24, 24, 24, 24);
    areaCol->addStretch(1);
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("loginForm"));
    form->setFixedWidth(360);
    auto *col = new QVBoxLayout(form);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    areaCol->addWidget(form, 0, Qt::AlignHCenter);
    areaCol->addStretch(1);
    root->addWidget(area, 54);

    // Heading.
    m_narrowHeading = new QWidget;
    {
        auto *h = new QVBoxLayout(m_narrowHeading);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        h->addWidget(new BrandMark(56), 0, Qt::AlignHCenter);
        h->addSpacing(20);
        auto *t = loginkit::text(QStringLiteral("栖爪工坊"), 24, 600, AT::text);
        t->setAlignment(Qt::AlignHCenter);
        h->addWidget(t);
        h->addSpacing(6);
    }
    // Both headings are built up front and stacked here; setWide() shows one and hides the other.
    col->addWidget(m_narrowHeading);
    m_wideHeading = new QWidget;
    {
        auto *h = new QVBoxLayout(m_wideHeading);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        h->addWidget(loginkit::text(QStringLiteral("登录"), 24, 600, AT::text));
        h->addSpacing(4);
    }
    col->addWidget(m_wideHeading);
    m_subtitle = loginkit::text(QStringLiteral("登录以管理你的宠舍"), 13, 400, AT::textDim);
    col->addWidget(m_subtitle);
    col->addSpacing(24);

    // Mode tabs.
    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(24);
    tabs->addStretch(1);
    // The order fixes the meaning of the index: 0 is the code, 1 the password, 2 the QR code.
    // selectTab() and refresh() rely on it.
    const QString labels[3] = {QStringLiteral("验证码登录"), QStringLiteral("密码登录"), QStringLiteral("扫码登录")};
    for (int i = 0; i < 3; ++i) {
        // refresh() reaches the ModeTab through this wrapper with unchecked casts, so the wrapped
        // widget has to stay a ModeTab.
        auto *t = new Clickable(new ModeTab(labels[i]), [this, i] { selectTab(i); });
        t->setObjectName(QStringLiteral("loginTab%1").arg(i));
        m_tabs[i] = t;
        tabs->addWidget(t);
    }
    tabs->addStretch(1);
    col->addLayout(tabs);
    col->addSpacing(20);

    // QR pane host.
    m_qrHost = new QWidget;
    // Left empty for now. selectTab() adds the pane through this layout, so the host needs one
    // from the start.
    auto *qrCol = new QVBoxLayout(m_qrHost);
    qrCol->setContentsMargins(0, 0, 0, 0);
    col->addWidget(m_qrHost);

    // Fields.
    auto submitNow = [this] { async::detach(_submit()); };
    m_phone = new QLineEdit;
    m_phone->setObjectName(QStringLiteral("loginPhone"));
    m_phone->setPlaceholderText(QStringLiteral("手机号"));
    connect(m_phone, &QLineEdit::returnPressed, this, submitNow);
    m_phoneBox = new FieldBox(loginkit::kPhone, m_phone);
    col->addWidget(m_phoneBox);
    // A widget rather than layout spacing, because it has to disappear together with the fields in
    // QR mode.
    m_fieldGap = vgap(12);
    col->addWidget(m_fieldGap);

    m_code = new QLineEdit;
    m_code->setObjectName(QStringLiteral("loginCode"));
    m_code->setPlaceholderText(QStringLiteral("短信验证码"));
    connect(m_code, &QLineEdit::returnPressed, this, submitNow);
    auto *trailing = new QWidget;
    auto *tr = new QHBoxLayout(trailing);
    tr->setContentsMargins(0, 0, 0, 0);
    m_sendCode = new Clickable(loginkit::text(QStringLiteral("获取验证码"), 12, 500, AT::accent),
                               [this] { async::detach(_sendCode()); });
    m_sendCode->setObjectName(QStringLiteral("loginSendCode"));
    m_countdownLabel = loginkit::text(QString(), 12, 500, AT::zinc600);
    m_countdownLabel->setObjectName(QStringLiteral("loginCountdown"));
    // The link and the countdown share the field's right end; refresh() shows one of them at a
    // time.
    tr->addWidget(m_sendCode);
    tr->addWidget(m_countdownLabel);
    m_codeBox = new FieldBox(loginkit::kSms, m_code, trailing);
    col->addWidget(m_codeBox);

    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("loginPassword"));
    m_password->setPlaceholderText(QStringLiteral("密码"));
    loginkit::obscureWithBullets(m_password);
    // Enter submits from all three fields. It needs no busy check here, because _submit() returns
    // at once while an attempt is running.
    connect(m_password, &QLineEdit::returnPressed, this, submitNow);
    m_passwordBox = new FieldBox(loginkit::kLock, m_password);
    col->addWidget(m_passwordBox);

    // Error block.
    m_errorBlock = new QWidget;
    m_errorBlock->setObjectName(QStringLiteral("loginError"));
    {
        auto *eb = new QVBoxLayout(m_errorBlock);
        eb->setContentsMargins(0, 12, 0, 0);
        eb->setSpacing(8);
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        auto *glyphCol = new QVBoxLayout;
        glyphCol->setContentsMargins(0, 2, 0, 0);
        glyphCol->addWidget(loginkit::glyphLabel(Glyphs::codePoint(Glyph::warning), 14, AT::rose));
        glyphCol->addStretch(1);
        row->addLayout(glyphCol);
        m_errorText = loginkit::text(QString(), 12, 400, AT::rose);
        m_errorText->setObjectName(QStringLiteral("loginErrorText"));
        m_errorText->setWordWrap(true);
        row->addWidget(m_errorText, 1, Qt::AlignTop);
        eb->addLayout(row);
        // A separate row, so that the proxy hint and the diagnosis link can be hidden while the
        // message above stays.
        m_netRow = new QWidget;
        m_netRow->setObjectName(QStringLiteral("loginProxyHint"));
        auto *nr = new QHBoxLayout(m_netRow);
        nr->setContentsMargins(20, 0, 0, 0);
        nr->setSpacing(8);
        auto *hint = loginkit::text(QStringLiteral("若你开着代理或加速器,先关掉再试一次。"), 12, 400, AT::zinc600);
        hint->setWordWrap(true);
        nr->addWidget(hint, 1);
        m_diagnosisLink = new Clickable(loginkit::text(QStringLiteral("网络诊断"), 12, 500, AT::accent),
                                        [this] { async::detach(_openDiagnosis()); });
        m_diagnosisLink->setObjectName(QStringLiteral("loginDiagnosis"));
        nr->addWidget(m_diagnosisLink, 0, Qt::AlignTop);
        eb->addWidget(m_netRow);
    }
    col->addWidget(m_errorBlock);

    // Submit and privacy.
    m_submitArea = new QWidget;
    {
        auto *sa = new QVBoxLayout(m_submitArea);
        sa->setContentsMargins(0, 20, 0, 0);
        sa->setSpacing(0);
        m_submit = new SubmitButton([this] {
            if (!m_busy)
                async::detach(_submit());
        });
        m_submit->setObjectName(QStringLiteral("loginSubmit"));
        sa->addWidget(m_submit);
        sa->addSpacing(16);
        auto *privacy = new QHBoxLayout;
        privacy->setSpacing(8);
        auto *boxCol = new QVBoxLayout;
        boxCol->setContentsMargins(0, 1, 0, 0);
        m_privacyBox = new Clickable(new TickBox, [this] { setAgreed(!m_agreed); });
        m_privacyBox->setObjectName(QStringLiteral("loginAgree"));
        boxCol->addWidget(m_privacyBox);
        boxCol->addStretch(1);
        privacy->addLayout(boxCol);
        auto *text = loginkit::paragraph(QStringLiteral("已阅读并同意《用户协议》与《隐私政策》"), 11, AT::textDim, 1.4,
                                         Qt::AlignLeft);
        privacy->addWidget(text, 1, Qt::AlignTop);
        sa->addLayout(privacy);
    }
    col->addWidget(m_submitArea);

    // A first guess from the width at construction; resizeEvent() decides again as soon as the
    // real size is known.
    setWide(width() >= kWideFrom);
    // Brought up by the end of a session the service ended: say so where the user lands.
    if (std::optional<QString> ended = takeSessionEndNotice())
        m_error = std::move(ended);
    // Comes last: it needs all the widgets built, and it is what brings a session notice stored in
    // m_error onto the screen.
    refresh();
}

// The timer is a child of the screen and goes with it; stopping it first means that no further
// tick calls refresh() on the way down.
LoginScreen::~LoginScreen()
{
    if (m_countdownTimer)
        m_countdownTimer->stop();
}

void LoginScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AT::bg);
}

void LoginScreen::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    setWide(width() >= kWideFrom);
}

// Runs at every resize and may be repeated freely. It changes only visibility and the subtitle's
// alignment, so the chosen tab, the typed text and a shown error survive a change of width.
void LoginScreen::setWide(bool wide)
{
    m_wide = wide;
    m_welcome->setVisible(wide);
    m_narrowHeading->setVisible(!wide);
    m_wideHeading->setVisible(wide);
    m_subtitle->setAlignment(wide ? Qt::AlignLeft : Qt::AlignHCenter);
}

// The one place where the state members are turned into what the user sees. It starts nothing and
// changes none of those members, so it may be called after any change, as often as needed.
void LoginScreen::refresh()
{
    // Exactly one tab is active. m_qrMode outranks m_codeMode, which keeps its last value while
    // the QR tab is open.
    static_cast<ModeTab *>(static_cast<Interactive *>(m_tabs[0])->child())->setActive(m_codeMode && !m_qrMode);
    static_cast<ModeTab *>(static_cast<Interactive *>(m_tabs[1])->child())->setActive(!m_codeMode && !m_qrMode);
    static_cast<ModeTab *>(static_cast<Interactive *>(m_tabs[2])->child())->setActive(m_qrMode);

    m_qrHost->setVisible(m_qrMode);
    m_phoneBox->setVisible(!m_qrMode);
    m_fieldGap->setVisible(!m_qrMode);
    m_codeBox->setVisible(!m_qrMode && m_codeMode);
    m_passwordBox->setVisible(!m_qrMode && !m_codeMode);
    m_submitArea->setVisible(!m_qrMode);

    // Zero means that no wait is running. At 60 the link is hidden and the label reads "60s"; at 0
    // the link is back.
    const bool canSend = m_countdown < 1;
    m_sendCode->setVisible(canSend);
    m_countdownLabel->setVisible(!canSend);
    m_countdownLabel->setText(QString::number(m_countdown) + u's');

    m_errorBlock->setVisible(m_error.has_value());
    m_errorText->setText(m_error.value_or(QString()));
    // Both conditions are needed: a refusal by the service shows its message without the proxy
    // hint.
    m_netRow->setVisible(m_error.has_value() && m_netError);

    static_cast<SubmitButton *>(m_submit)->show(m_busy, m_codeMode ? QStringLiteral("登录 / 注册") : QStringLiteral("登录"));
    static_cast<TickBox *>(static_cast<Interactive *>(m_privacyBox)->child())->ticked = m_agreed;
    static_cast<Interactive *>(m_privacyBox)->child()->update();
}

void LoginScreen::setError(std::optional<QString> error, bool fromNetworkFailure)
{
    // The proxy hint belongs to the message it stands under.
    m_error = std::move(error);
    // Clearing the error drops the network flag too, so an old flag cannot put the hint under a
    // later message.
    m_netError = m_error.has_value() && fromNetworkFailure;
    refresh();
}

void LoginScreen::setBusy(bool busy)
{
    m_busy = busy;
    refresh();
}

// Ticking the box clears whatever error is shown, not just the one asking for consent. Unticking
// leaves an error in place.
void LoginScreen::setAgreed(bool agreed)
{
    m_agreed = agreed;
    if (agreed)
        setError(std::nullopt);
    else
        refresh();
}

void LoginScreen::selectTab(int index)
{
    // A running attempt keeps its tab. During a QR login this also keeps the pane that issued the
    // token from being deleted under it.
    if (m_busy)
        return;
    if (index == 2) {
        m_qrMode = true;
        // Choosing the QR tab again while it is open keeps the existing pane and its session.
        if (!m_qrPane) {
            m_qrPane = new QrLoginPane(
                [this](QString token, QString type) { return _onQrIssued(std::move(token), std::move(type)); },
                m_qrPollEvery);
            m_qrHost->layout()->addWidget(m_qrPane);
            m_qrPane->show();
        }
    } else {
        m_codeMode = index == 0;
        m_qrMode = false;
        // Each text mode clears the other's secret: going to the code tab empties the password,
        // going to the password tab empties the code. The phone number is kept, and opening the QR
        // tab clears neither.
        if (index == 0)
            m_password->clear();
        else
            m_code->clear();
        // Leaving the QR tab ends its session: no poll goes out after this.
        delete m_qrPane;
        // Reset so that the next visit to the tab builds a new pane. When there was none, the
        // delete above does nothing.
        m_qrPane = nullptr;
    }
    // Also does the refresh that applies the new mode, so it has to follow the changes above.
    setError(std::nullopt);
}

// Checks the input in a fixed order (phone, then code or password, then consent) and shows only
// the first problem found. Nothing is sent until all the checks pass.
QCoro::Task<> LoginScreen::_submit()
{
    if (m_busy)
        co_return;
    const QString phone = text::trim(m_phone->text());
    if (phone.isEmpty()) {
        setError(QStringLiteral("请输入手机号"));
        co_return;
    }
    const bool codeMode = m_codeMode;
    const QString code = text::trim(m_code->text());
    // The password goes as typed: spaces are part of it.
    const QString password = m_password->text();
    // Only the length is checked, after trimming: " 123456 " passes and "12345" does not.
    if (codeMode && code.size() != 6) {
        setError(QStringLiteral("请输入 6 位验证码"));
        co_return;
    }
    if (!codeMode && password.size() < 6) {
        setError(QStringLiteral("密码至少 6 位"));
        co_return;
    }
    if (!m_agreed) {
        setError(QStringLiteral("请先阅读并勾选同意隐私政策"));
        co_return;
    }
    // Set before the first await, so a second Enter returns at the top. It is assigned directly
    // because setError() below refreshes anyway.
    m_busy = true;
    setError(std::nullopt);

    QPointer<LoginScreen> self(this);
    const QString method = codeMode ? QStringLiteral("code") : QStringLiteral("pwd");
    std::exception_ptr failure;
    std::optional<LoginResult> result;
    try {
        QCoro::Task<LoginResult> attempt =
            codeMode ? controller_.doCodeLogin(phone, code) : controller_.doLogin(phone, password);
        result = co_await std::move(attempt);
    } catch (...) {
        // Kept as a pointer because the failure is examined several times below: for analytics,
        // for the message and for the network hint.
        failure = std::current_exception();
    }
    if (failure) {
        // Tracked before the check on the screen, since it uses none of its members: a thrown
        // failure is counted even when the screen is gone.
        trackFail(method, failReason(failure));
        if (self) {
            m_busy = false;
            setError(Backend::humanError(failure), isNetworkFailure(failure));
        }
        co_return;
    }
    // From here on members are used, and the screen may have been destroyed during the await. If
    // there was no failure, the result holds a value.
    if (!self)
        co_return;
    if (!result->success) {
        trackFail(method, result->code.isEmpty() ? QStringLiteral("unknown") : result->code);
        _handleResult(phone, *result);
    }
    setBusy(false);
}

void LoginScreen::_handleResult(const QString &phone, const LoginResult &result)
{
    // Recovery needs both the code and the service's permission. With the same code but canRecover
    // false, the user just gets the message.
    if (result.code == QLatin1String("ACCOUNT_DELETED_RECOVERABLE") && result.canRecover) {
        _showRecoverDialog(phone, result.message, result.deletedDays);
        return;
    }
    setError(result.message.isEmpty() ? QStringLiteral("登录失败") : result.message);
}

void LoginScreen::_showRecoverDialog(const QString &phone, const QString &message, qint64 deletedDays)
{
    showAccountRecoveryDialog(this, RecoveryRequest{phone, message, deletedDays});
}

// Starts the wait before the request goes out, so the link vanishes at once and cannot be clicked
// twice. A failure takes the wait back, while success lets it run on.
QCoro::Task<> LoginScreen::_sendCode()
{
    const QString phone = text::trim(m_phone->text());
    if (phone.isEmpty()) {
        setError(QStringLiteral("请先输入手机号"));
        co_return;
    }
    // Has to be set before _startCountdown(), which counts down from whatever value it finds.
    m_countdown = 60;
    setError(std::nullopt);
    _startCountdown();
    QPointer<LoginScreen> self(this);
    std::exception_ptr failure;
    try {
        auto sending = Backend::sendSmsCode(phone);
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        toast(this, QStringLiteral("验证码已发送"));
        co_return;
    }
    if (m_countdownTimer)
        m_countdownTimer->stop();
    // Brings the link back at once, so that after a failure the user need not sit out the minute.
    // The setError() below makes it visible.
    m_countdown = 0;
    const bool net = isNetworkFailure(failure);
    const QString why = Backend::humanError(failure);
    // Only a network failure gets the prefix saying that the code could not be sent; other
    // messages are shown as they are.
    setError(net ? QStringLiteral("验证码没能发出:") + why : why, net);
}

void LoginScreen::_startCountdown()
{
    if (m_countdownTimer)
        m_countdownTimer->stop();
    else
        m_countdownTimer = new QTimer(this);
    // The timer is reused, so the previous tick handler has to go first. With two connected, the
    // second wait would drop by 2 each second and last 30 seconds instead of 60.
    m_countdownTimer->disconnect(this);
    m_countdownTimer->setInterval(1000);
    connect(m_countdownTimer, &QTimer::timeout, this, [this] {
        // From 60, the sixtieth tick reaches 0 and its refresh brings the link back; the next tick
        // lands here and stops the timer.
        if (m_countdown < 1) {
            m_countdownTimer->stop();
            return;
        }
        --m_countdown;
        refresh();
    });
    m_countdownTimer->start();
    // Shows the starting value right away instead of a second later.
    refresh();
}

// Called by the QR pane with the token it was issued. The strings are taken by value so that they
// live on in the coroutine across the await. Being busy meanwhile blocks the tabs, which keeps the
// calling pane in place.
QCoro::Task<> LoginScreen::_onQrIssued(QString accessToken, QString tokenType)
{
    QPointer<LoginScreen> self(this);
    m_busy = true;
    setError(std::nullopt);
    std::exception_ptr failure;
    std::optional<LoginResult> result;
    try {
        QCoro::Task<LoginResult> attempt = controller_.doQrLogin(accessToken, tokenType);
        result = co_await std::move(attempt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        trackFail(QStringLiteral("qr"), QStringLiteral("unknown"));
        if (self) {
            m_busy = false;
            setError(Backend::humanError(failure), isNetworkFailure(failure));
        }
        co_return;
    }
    if (!self)
        co_return;
    if (!result->success) {
        trackFail(QStringLiteral("qr"), result->code.isEmpty() ? QStringLiteral("unknown") : result->code);
        m_busy = false;
        // A refusal is shown as plain text here, whatever its code: the recovery dialog needs a
        // phone number, and this path has none.
        setError(result->message.isEmpty() ? QStringLiteral("登录失败") : result->message);
        co_return;
    }
    setBusy(false);
}

// Needs no guard on the screen, because nothing after the await touches it. The event is tracked
// first, so it counts the opening and not the closing.
QCoro::Task<> LoginScreen::_openDiagnosis()
{
    Analytics::track(QStringLiteral("desk.login.diagnosis"));
    auto shown = showNetDiagnosisDialog(this);
    co_await std::move(shown);
}
