/*
 * Signs in by a QR code that is confirmed on the phone. The pane's _create asks the backend for a
 * session, shows its code and starts a timer; each firing runs _tick, which fetches the status and
 * passes it to QrLoginSession::apply. apply turns the answer into a phase and says whether to go
 * on polling, and rebuild redraws the pane from that phase. Once a token has been issued, polling
 * stops and the token goes to the callback given to the constructor. m_generation marks the
 * current session, so coroutines that wake after a refresh or after the pane's end leave the state
 * alone.
 */
#include "desktop/features/account/qr_login.h"

#include "desktop/kit/base/interactive.h"
#include "desktop/app/backend/backend.h"
#include "desktop/features/account/login_kit.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/services/analytics.h"
#include "shared/core/text/text.h"

#include <QGridLayout>
#include <QHostInfo>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>


namespace {

const QColor kInk(0xFF1C1C1E);

// A value of the answer as text: absent is empty, another kind its text form.
QString answerText(const QJsonObject &answer, const QString &key)
{
    // A missing field and an empty one look the same to callers, so the isEmpty tests in apply and
    // _create cover both.
    const QJsonValue v = answer.value(key);
    return json::isAbsent(v) ? QString() : json::textForm(v);
}

// All phases share one event name and differ in the "phase" property. Besides the statuses seen by
// apply, _create reports create_fail when the request throws and create_empty when the answer has
// no id.
void trackPhase(const QString &phase)
{
    Analytics::track(QStringLiteral("desk.login.qr"), AnalyticsMeta{{QStringLiteral("phase"), phase}});
}

// The white box: the code under whatever overlay the phase shows.
class CodeBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AT::hairline, 1));
        p.setBrush(Qt::white);
        // The 1 px outline is drawn centred on its path, so the half pixel inset keeps it whole
        // and sharp: at a width of 216 the path runs from 0.5 to 215.5 and fills the first and
        // last pixel columns.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

// White at a given opacity over the whole inner area.
class Veil : public QWidget {
public:
    // The opacity decides how much of the code still shows through: at 0.92, 8 % of what lies
    // beneath remains visible.
    explicit Veil(qreal opacity) : m_opacity(opacity) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QColor c(Qt::white);
        c.setAlphaF(m_opacity);
        p.fillRect(rect(), c);
    }

private:
    qreal m_opacity;
};

// The dark refresh button of the stale and error overlays.
class InkButton : public QWidget {
public:
    // Supplies looks and size only; the click comes from the Clickable that the pane wraps around
    // it.
    explicit InkButton(const QString &label)
    {
        auto *l = new QHBoxLayout(this);
        l->setContentsMargins(14, 7, 14, 7);
        l->addWidget(loginkit::text(label, 12, 600, Qt::white));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

QLabel *centred(QLabel *l)
{
    l->setAlignment(Qt::AlignHCenter);
    return l;
}

} // namespace

// ---- session ----

QString QrLoginSession::unnamedDevice()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows 电脑");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("Mac 电脑");
#else
    return QStringLiteral("Linux 电脑");
#endif
}

// Makes a readable name from the host name: the 6 characters of a trailing ".local" are cut,
// hyphens become spaces and the ends are trimmed. "front-desk-2.local" gives "front desk 2". A
// name with nothing left, such as ".local" or "--", falls back to the unnamed device, so the
// result is not empty.
QString QrLoginSession::deviceNameFrom(const std::optional<QString> &hostName)
{
    if (!hostName)
        return unnamedDevice();
    QString name = *hostName;
    if (name.endsWith(QLatin1String(".local")))
        name.chop(6);
    name.replace(u'-', u' ');
    name = text::trim(name);
    return name.isEmpty() ? unnamedDevice() : name;
}

QString QrLoginSession::deviceName()
{
    const QString host = QHostInfo::localHostName();
    return deviceNameFrom(host.isNull() ? std::nullopt : std::optional<QString>(host));
}

// Moves the session to the phase the answer calls for and returns true while another poll is
// worthwhile, which is for pending and scanned alone. Every other status ends the session here,
// and the caller must then stop its timer.
bool QrLoginSession::apply(const QJsonObject &answer)
{
    const QString status = answerText(answer, QStringLiteral("status"));
    // Reports a status when it changes and not on each poll, so a long row of pending answers
    // counts at most once.
    if (status != lastStatus) {
        lastStatus = status;
        trackPhase(status.isEmpty() ? QStringLiteral("unknown") : status);
    }
    if (status == QLatin1String("pending")) {
        phase = QrPhase::waiting;
        return true;
    }
    if (status == QLatin1String("scanned")) {
        phase = QrPhase::scanned;
        return true;
    }
    if (status == QLatin1String("confirmed")) {
        const QString token = answerText(answer, QStringLiteral("access_token"));
        // A confirmation without a token cannot sign anyone in, so it ends as an error and does
        // not reach done, the phase on which _tick calls the login.
        if (token.isEmpty()) {
            phase = QrPhase::error;
            message = QStringLiteral("扫码已确认,但没有收到登录凭证,请重试");
            return false;
        }
        const QString type = answerText(answer, QStringLiteral("token_type"));
        phase = QrPhase::done;
        accessToken = token;
        tokenType = type.isEmpty() ? QStringLiteral("Bearer") : type;
        return false;
    }
    // Three endings share one phase because the way out is the same, a new code; only the message
    // tells them apart.
    if (status == QLatin1String("expired") || status == QLatin1String("cancelled")
        || status == QLatin1String("consumed")) {
        phase = QrPhase::stale;
        message = status == QLatin1String("expired")     ? QStringLiteral("二维码已过期")
                  : status == QLatin1String("cancelled") ? QStringLiteral("已在手机上取消")
                                                         : QStringLiteral("这个码已经用过了");
        return false;
    }
    // An unfamiliar or missing status stops the polling instead of being asked for again forever.
    // A missing one is tracked as "unknown", and the message then ends after its colon.
    phase = QrPhase::error;
    message = QStringLiteral("未知状态:") + status;
    return false;
}

// ---- pane ----

QrLoginPane::QrLoginPane(Issued onIssued, std::chrono::milliseconds pollEvery, QWidget *parent)
    : QWidget(parent), m_onIssued(std::move(onIssued)), m_pollEvery(pollEvery)
{
    setObjectName(QStringLiteral("QrLoginPane"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *box = new CodeBox;
    box->setObjectName(QStringLiteral("qrCodeBox"));
    box->setFixedSize(216, 216);
    m_box = box;
    // Code, spinner and both veils share cell (0, 0), and later ones lie above earlier ones, so
    // the order of the addWidget calls is the stacking order. The margins of 12 on each side leave
    // 216 - 24 = 192 for the code.
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(12, 12, 12, 12);

    // The code lies under the spinner and the overlays.
    m_code = new QrCodeView(216 - 24);
    grid->addWidget(m_code, 0, 0, Qt::AlignCenter);

    m_spinner = new Spinner(16, 2);
    grid->addWidget(m_spinner, 0, 0, Qt::AlignCenter);

    m_staleOverlay = new Veil(0.92);
    auto *sc = new QVBoxLayout(m_staleOverlay);
    sc->setSpacing(0);
    sc->addStretch(1);
    m_staleGlyph = loginkit::glyphLabel(loginkit::kStale, 22, kInk);
    sc->addWidget(m_staleGlyph, 0, Qt::AlignHCenter);
    sc->addSpacing(8);
    m_staleMessage = centred(loginkit::text(QString(), 12, 400, kInk));
    m_staleMessage->setObjectName(QStringLiteral("qrMessage"));
    m_staleMessage->setWordWrap(true);
    sc->addWidget(m_staleMessage);
    sc->addSpacing(10);
    m_refresh = new Clickable(new InkButton(QStringLiteral("刷新二维码")), [this] { async::detach(_create()); });
    m_refresh->setObjectName(QStringLiteral("qrRefresh"));
    sc->addWidget(m_refresh, 0, Qt::AlignHCenter);
    sc->addStretch(1);
    grid->addWidget(m_staleOverlay, 0, 0);

    m_scanOverlay = new Veil(0.94);
    auto *so = new QVBoxLayout(m_scanOverlay);
    so->setSpacing(0);
    so->addStretch(1);
    m_scanGlyph = loginkit::glyphLabel(loginkit::kScanned, 26, kInk);
    so->addWidget(m_scanGlyph, 0, Qt::AlignHCenter);
    so->addSpacing(8);
    m_scanText = loginkit::paragraph(QString(), 12, kInk, 1.5, Qt::AlignHCenter);
    so->addWidget(m_scanText);
    so->addStretch(1);
    grid->addWidget(m_scanOverlay, 0, 0);

    col->addWidget(box, 0, Qt::AlignHCenter);
    col->addSpacing(16);
    m_caption = loginkit::paragraph(QString(), 12, AT::textDim, 1.5, Qt::AlignHCenter);
    m_caption->setObjectName(QStringLiteral("qrCaption"));
    col->addWidget(m_caption);
    col->addSpacing(6);
    col->addWidget(centred(loginkit::text(QStringLiteral("二维码 2 分钟有效 · 只有你的手机能确认"), 11, 400, AT::textFaint)));

    // rebuild touches every widget made above, so it has to come after all of them; _create
    // follows because it calls rebuild again before its first wait.
    rebuild();
    async::detach(_create());
}

QrLoginPane::~QrLoginPane()
{
    // Answers that arrive from now on find the generation moved and the pane gone.
    ++m_generation;
    stopPolling();
}

bool QrLoginPane::pollTimerActive() const
{
    return m_pollTimer && m_pollTimer->isActive();
}

// May be called at any time, also twice in a row: the pointer is cleared, so a second call does
// nothing. The timer is deleted later and not at once, since the call can come from within its own
// timeout.
void QrLoginPane::stopPolling()
{
    if (m_pollTimer) {
        m_pollTimer->stop();
        m_pollTimer->deleteLater();
        m_pollTimer = nullptr;
    }
}

QString QrLoginPane::caption() const
{
    switch (m_session.phase) {
    case QrPhase::loading: return QStringLiteral("正在生成二维码…");
    case QrPhase::waiting: return QStringLiteral("打开栖爪工坊 App,点首页右上角「扫一扫」");
    case QrPhase::scanned: return QStringLiteral("手机上点「确认登录」,这里会自动进入");
    case QrPhase::stale: return QStringLiteral("点「刷新二维码」再扫一次");
    case QrPhase::done: return QStringLiteral("正在登录…");
    case QrPhase::error: return QStringLiteral("网络不太对,点「刷新二维码」重试");
    }
    // Reached only if the phase holds a value that none of the cases names.
    return {};
}

void QrLoginPane::rebuild()
{
    const QrPhase phase = m_session.phase;
    if (m_session.qr.isEmpty())
        m_code->clear();
    else if (m_session.qr != m_shownQr)
        m_code->setText(m_session.qr);
    m_shownQr = m_session.qr;
    m_spinner->setVisible(phase == QrPhase::loading);

    // Errors borrow the stale overlay, because both need a message and the refresh button; the
    // glyph is what differs.
    const bool stale = phase == QrPhase::stale || phase == QrPhase::error;
    m_staleOverlay->setVisible(stale);
    if (stale) {
        m_staleGlyph->setText(loginkit::glyph(phase == QrPhase::stale ? loginkit::kStale
                                                                      : Glyphs::codePoint(Glyph::warning)));
        m_staleMessage->setText(m_session.message.value_or(QStringLiteral("二维码已过期")));
    }
    // The confirmed state stays on the scan overlay with another glyph and text, so the code
    // remains covered while the login runs.
    const bool scanned = phase == QrPhase::scanned || phase == QrPhase::done;
    m_scanOverlay->setVisible(scanned);
    if (scanned) {
        m_scanGlyph->setText(
            loginkit::glyph(phase == QrPhase::scanned ? loginkit::kScanned : Glyphs::codePoint(Glyph::checkCircle)));
        const QString t = phase == QrPhase::scanned ? QStringLiteral("已扫描\n请在手机上确认登录")
                                                    : QStringLiteral("已确认,正在登录…");
        m_scanText->setText(loginkit::paragraphHtml(t, 1.5, Qt::AlignHCenter));
    }
    m_caption->setText(loginkit::paragraphHtml(caption(), 1.5, Qt::AlignHCenter));
}

// Starts a session from scratch, both at first and for the refresh button. The old timer is
// stopped and the generation raised before anything else, so neither a firing nor a late answer of
// the previous session can touch the new one.
QCoro::Task<> QrLoginPane::_create()
{
    QPointer<QrLoginPane> self(this);
    stopPolling();
    const int generation = ++m_generation;
    // The old code stays under the spinner until the new session's answer replaces it.
    m_session.phase = QrPhase::loading;
    m_session.message.reset();
    // A poll of the old session may still be in flight. It will not clear this flag itself,
    // because its generation no longer matches, and a flag left set would make _tick skip every
    // poll of the new session.
    m_polling = false;
    rebuild();
    QJsonObject answer;
    try {
        // The arguments are locals of the coroutine, so they last until the answer has arrived.
        const QString device = QrLoginSession::deviceName();
        const QString platform = QStringLiteral("windows");
        auto creating = Backend::qrLoginCreate(device, platform);
        answer = co_await std::move(creating);
    } catch (...) {
        // The text is taken from the exception before the pane is checked, which is fine as it
        // uses no member; everything after the check does.
        const QString why = Backend::humanError(std::current_exception());
        if (!self || generation != m_generation)
            co_return;
        m_session.phase = QrPhase::error;
        m_session.message = QStringLiteral("拿不到二维码:") + why;
        trackPhase(QStringLiteral("create_fail"));
        rebuild();
        co_return;
    }
    if (!self || generation != m_generation)
        co_return;
    m_session.id = answerText(answer, QStringLiteral("id"));
    m_session.secret = answerText(answer, QStringLiteral("secret"));
    m_session.qr = answerText(answer, QStringLiteral("qr"));
    if (!m_session.id.isEmpty()) {
        m_session.phase = QrPhase::waiting;
    } else {
        m_session.phase = QrPhase::error;
        m_session.message = QStringLiteral("没有拿到登录会话,请重试");
        trackPhase(QStringLiteral("create_empty"));
    }
    rebuild();
    if (m_session.phase == QrPhase::waiting) {
        // The first poll comes one interval after the code appears, not at once. With the login
        // screen's default of 2000 ms that is 2 s.
        m_pollTimer = new QTimer(this);
        m_pollTimer->setInterval(m_pollEvery);
        connect(m_pollTimer, &QTimer::timeout, this, [this] { async::detach(_tick()); });
        m_pollTimer->start();
    }
}

QCoro::Task<> QrLoginPane::_tick()
{
    // Allows one request at a time. With a 2 s interval, a poll sent at 2 s and answered at 7 s
    // makes the firings at 4 s and 6 s return here; the one at 8 s polls again.
    if (m_polling)
        co_return;
    QPointer<QrLoginPane> self(this);
    const int generation = m_generation;
    m_polling = true;
    try {
        // Copies, because _create may replace the session's id and secret, or the pane may be
        // destroyed, while the request is waiting.
        const QString id = m_session.id;
        const QString secret = m_session.secret;
        auto polling = Backend::qrLoginStatus(id, secret);
        const QJsonObject answer = co_await std::move(polling);
        // Dropped when the pane has gone or a refresh started a new session meanwhile.
        if (!self || generation != m_generation)
            co_return;
        const bool keepPolling = m_session.apply(answer);
        rebuild();
        // The timer is stopped before the login below is awaited, so no further poll is sent for a
        // session that has already given out its token.
        if (!keepPolling)
            stopPolling();
        if (m_session.phase == QrPhase::done && m_onIssued) {
            // Token and type are copied out of the session because the login is awaited, and the
            // pane that owns the session may be gone before it finishes.
            const QString token = m_session.accessToken.value_or(QString());
            const QString type = m_session.tokenType;
            auto issuing = m_onIssued(token, type);
            co_await std::move(issuing);
        }
    } catch (...) {
        // Dropped, text and all (it would carry the request's address): the next firing polls again.
    }
    // Reached after an answer and after a failure alike. The pane is checked again because the
    // login may have removed it, and the generation because the flag may by now belong to a newer
    // session's poll.
    if (self && generation == m_generation)
        m_polling = false;
}
