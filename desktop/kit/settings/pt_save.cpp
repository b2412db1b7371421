/*
 * Runs the settings pages' saves and loads as coroutines and turns the exceptions they end with
 * into Chinese text for the user. A save goes through `PtSaver::run`, whose state changes reach
 * `PtSaveStatus` through `changed`. A load goes from `start` or `reload` into `loadOnce`, which
 * calls `rebuild` before the wait to show the spinner and after it to show the page or the retry
 * row. Both coroutines hold `QPointer`s and a ticket across the wait, because the object may be
 * gone or a newer run begun when they resume. `PtSaveBar` knows no saver: its owner tells it when
 * it is dirty or busy.
 */
#include "desktop/kit/settings/pt_save.h"

#include "shared/domain/outputs/format_error.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/settings/pt_buttons.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/overlay/toast.h"
#include "shared/core/async/async.h"
#include "shared/core/net/http_types.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

// ---- failure texts ----

namespace {
// An `exception_ptr` shows its type only when rethrown, so each helper here rethrows and catches.
// The error must not be null, and `message` is written only when the result is true.
bool isConflict(const std::exception_ptr &error, QString *message)
{
    try {
        std::rethrow_exception(error);
    } catch (const PtConflict &c) {
        *message = c.message();
        return true;
    } catch (...) {
    }
    return false;
}

bool isText(const std::exception_ptr &error, QString *text)
{
    try {
        std::rethrow_exception(error);
    } catch (const QString &s) {
        *text = s;
        return true;
    } catch (...) {
    }
    return false;
}

// The failure's own words when they are for a merchant: the service's message, the program's
// Chinese message; empty for a text form or the program's English.
QString merchantWordsOf(const std::exception_ptr &error)
{
    // Blank words trim to empty, and the caller takes empty as "use the general sentence".
    try {
        std::rethrow_exception(error);
    } catch (const TransportError &e) {
        const QString own = e.text().trimmed();
        return readsAsMerchantWords(own) ? own : QString();
    } catch (const AppError &e) {
        const QString own = e.message().trimmed();
        return readsAsMerchantWords(own) ? own : QString();
    } catch (...) {
    }
    return {};
}

// The account may only read: refused before sending, or the service's preview refusal.
bool readOnly(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ReadOnlyException &) {
        return true;
    } catch (const TransportError &e) {
        // The cast gives null both for another wrapped type and for an error that wraps nothing,
        // so either one counts as not read-only.
        return dynamic_cast<const ReadOnlyException *>(e.wrapped().get()) != nullptr;
    } catch (...) {
    }
    return false;
}

// The answer's status when the failure is the service's answer.
std::optional<int> answerStatus(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TransportError &e) {
        return e.status();
    } catch (...) {
    }
    return std::nullopt;
}
} // namespace

// Decided by the failure's kind and status, never by its English text form.
QString ptErrorText(const std::exception_ptr &error)
{
    // Rethrowing a null pointer is undefined, so this test has to come before the helpers.
    if (!error)
        return QStringLiteral("没保存上,稍后再试");
    QString s;
    // A thrown text is shown without the "没保存上" prefix; one that contains "只读" is replaced by the
    // fixed read-only sentence.
    if (isText(error, &s))
        return s.contains(QStringLiteral("只读")) ? QStringLiteral("只读账号,不能改") : s;
    // Must come before `merchantWordsOf`: `PtConflict` is an `AppError`, so there its message
    // would gain the prefix or be dropped for the general sentence.
    if (isConflict(error, &s))
        return s;
    if (readOnly(error))
        return QStringLiteral("只读账号,不能改");
    if (failedBeforeAnswer(error))
        return QStringLiteral("没保存上:网络不通,稍后再试");
    if (const QString words = merchantWordsOf(error); !words.isEmpty())
        return QStringLiteral("没保存上:") + words;
    return QStringLiteral("没保存上,稍后再试");
}

// Needs a non-null error; `rebuild` calls it only when `m_error` is set.
QString ptLoadErrorText(const std::exception_ptr &error)
{
    if (failedBeforeAnswer(error))
        return QStringLiteral("网络不通");
    const std::optional<int> status = answerStatus(error);
    // An empty status equals no number, so a failure without one falls through to the last
    // sentence, as a 500 does.
    if (status == 404)
        return QStringLiteral("服务没有这项功能");
    if (status == 401 || status == 403)
        return QStringLiteral("登录过期或没有权限");
    return QStringLiteral("服务暂时不稳定");
}

// ---- PtSaver ----

PtSaver::PtSaver(QObject *parent) : QObject(parent) {}

// Signals even when the state stays the same, as when a second save starts while the first is
// still running.
void PtSaver::setState(PtSaveState s)
{
    m_state = s;
    Q_EMIT changed();
}

// `task` is taken by value so that its closure lives in this coroutine's frame for as long as the
// save it started.
QCoro::Task<bool> PtSaver::run(QWidget *context, SaveTask task)
{
    QPointer<QWidget> ctx(context);
    QPointer<PtSaver> self(this);
    // With two overlapping saves holding tickets 1 and 2, the end of the first finds generation 2
    // and leaves the state to the second. Each call still returns its own result.
    const int ticket = ++m_generation;
    setState(PtSaveState::saving);
    std::exception_ptr failure;
    // Covers the call that creates the task as well as the wait, so a throw from either becomes a
    // failed save.
    try {
        QCoro::Task<> save = task();
        co_await std::move(save);
    } catch (...) {
        failure = std::current_exception();
    }
    // After the wait, members are reached only through `self`, which is null once the saver is
    // destroyed.
    const bool latest = self && self->m_generation == ticket;
    if (!failure) {
        if (latest)
            self->setState(PtSaveState::saved);
        co_return true;
    }
    if (latest)
        self->setState(PtSaveState::failed);
    // Does not depend on `latest`. With the context gone there is neither a toast nor
    // `failureShown`, and the caller learns of the failure only from the false result.
    if (ctx) {
        const QString text = ptErrorText(failure);
        ToastOptions o;
        o.error = true;
        toast(ctx.data(), text, o);
        if (self)
            Q_EMIT self->failureShown(text);
    }
    co_return false;
}

// ---- PtSaveStatus ----

PtSaveStatus::PtSaveStatus(PtSaver *saver, QWidget *parent) : QWidget(parent), m_saver(saver)
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_text = new PtTextLine(QString(), PT::text(11, 400, PT::t3(), 0.25));
    l->addWidget(m_text);
    // A null saver is allowed: the text then stays empty and the widget keeps zero size.
    if (saver)
        connect(saver, &PtSaver::changed, this, &PtSaveStatus::refresh);
    refresh();
}

QString PtSaveStatus::shownText() const
{
    if (!m_saver)
        return {};
    switch (m_saver->state()) {
    case PtSaveState::idle:
        return {};
    case PtSaveState::saving:
        return QStringLiteral("保存中…");
    case PtSaveState::saved:
        return QStringLiteral("已保存");
    case PtSaveState::failed:
        return QStringLiteral("没保存上");
    }
    return {};
}

QColor PtSaveStatus::shownColor() const
{
    return m_saver && m_saver->state() == PtSaveState::failed ? PT::danger() : PT::t3();
}

void PtSaveStatus::refresh()
{
    const QString t = shownText();
    m_text->setText(t);
    m_text->setColor(shownColor());
    m_text->setVisible(!t.isEmpty());
    // Idle is a zero-size view, so the intro line keeps its full width.
    if (t.isEmpty()) {
        setFixedSize(0, 0);
    } else {
        // `setFixedSize(0, 0)` set both limits, so both must be lifted or the text would stay
        // squeezed to nothing.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    updateGeometry();
}

// ---- PtSaveBar ----

PtSaveBar::PtSaveBar(PtSaveBarSettings settings, QWidget *parent) : QWidget(parent), m_s(std::move(settings))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 13, 20, 12); // 12 px plus the 1-px top border
    row->setSpacing(12);
    m_reset = new PtButton({.label = m_s.resetLabel, .height = 44, .fontSize = 15});
    m_reset->setObjectName(QStringLiteral("ptReset"));
    m_save = new PtButton({.label = m_s.saveLabel, .primary = true, .height = 44, .fontSize = 15});
    m_save->setObjectName(QStringLiteral("ptSave"));
    // With the width policy ignored, label lengths play no part and the stretches alone split the
    // row 2 to 3. A 552 px bar less 40 of margins and 12 of spacing leaves 500: 200 for reset, 300
    // for save.
    m_reset->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_save->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(m_reset, 2);
    row->addWidget(m_save, 3);
    refresh();
}

void PtSaveBar::setDirty(bool dirty)
{
    m_s.dirty = dirty;
    refresh();
}

void PtSaveBar::setBusy(bool busy)
{
    m_s.busy = busy;
    refresh();
}

void PtSaveBar::refresh()
{
    // While busy both handlers are empty, so neither callback can start. When not dirty only save
    // loses its handler; reset keeps its own.
    m_reset->setHandler(m_s.busy ? std::function<void()>() : m_s.onReset);
    m_save->setHandler(m_s.dirty && !m_s.busy ? m_s.onSave : std::function<void()>());
    m_save->setBusy(m_s.busy);
}

void PtSaveBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), PT::surface());
    // Drawn after the fill, which would otherwise cover it.
    p.fillRect(QRect(0, 0, width(), 1), PT::hairline());
}

// ---- PtLoaderBase ----

PtLoaderBase::PtLoaderBase(Load load, Build build, QString subject, QWidget *parent)
    : QWidget(parent), m_load(std::move(load)), m_build(std::move(build)), m_subject(std::move(subject))
{
    // `rebuild` casts `layout()` to this type without a check, so the two must change together.
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
}

void PtLoaderBase::start()
{
    if (m_started)
        return;
    m_started = true;
    async::detach(loadOnce());
}

// Null during a load and after a failure, although `m_current` then holds the spinner or the retry
// view.
QWidget *PtLoaderBase::page() const
{
    return m_data ? m_current.data() : nullptr;
}

void PtLoaderBase::reload()
{
    // `rebuild` looks at the data first, so keeping it would build the old page again in place of
    // the spinner.
    m_data.reset();
    async::detach(loadOnce());
}

QCoro::Task<> PtLoaderBase::loadOnce()
{
    QPointer<PtLoaderBase> self(this);
    const int ticket = ++m_generation;
    m_error = nullptr;
    rebuild();
    // The copy lives in the coroutine's frame, so the closure outlasts the loader if that is
    // destroyed during the wait.
    Load load = m_load;
    Value value;
    std::exception_ptr failure;
    try {
        QCoro::Task<Value> task = load();
        value = co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    // Dropped when the view has gone or a newer load has started.
    if (!self || self->m_generation != ticket)
        co_return;
    if (failure)
        m_error = failure;
    else
        m_data = std::move(value);
    rebuild();
}

void PtLoaderBase::rebuild()
{
    auto *l = static_cast<QVBoxLayout *>(layout());
    // Deleting a layout item frees the item or stretch but not its widget; the old view is
    // disposed of below.
    while (l->count() > 0)
        delete l->takeAt(0);
    // Later: the reload may have been asked from inside the old page.
    if (m_current) {
        // Hidden at once, because the deletion waits for the event loop and the old view would
        // show beside the new one until then.
        m_current->hide();
        m_current->deleteLater();
    }
    QWidget *view = nullptr;
    if (m_data) {
        // The builder may keep the reload callback longer than the loader lives, hence the guarded
        // pointer. It may also return null, which leaves the area empty.
        view = m_build(this, m_data, [self = QPointer<PtLoaderBase>(this)] {
            if (self)
                self->reload();
        });
        if (view) {
            view->setProperty("ptGeneration", m_generation);
            l->addWidget(view, 1);
        }
    } else if (m_error) {
        view = new QWidget;
        auto *box = new QHBoxLayout(view);
        box->setContentsMargins(32, 18, 32, 0);
        // The subject is set inside the sentence: "店铺" gives "没拉到店铺,点这里重试".
        auto *row = new PtRow({.icon = ptglyph::retry(),
                               .title = QStringLiteral("没拉到") + m_subject + QStringLiteral(",点这里重试"),
                               .subtitle = ptLoadErrorText(m_error),
                               .tone = PtTone::normal,
                               .onTap = [self = QPointer<PtLoaderBase>(this)] {
                                   if (self)
                                       self->reload();
                               }});
        row->setObjectName(QStringLiteral("ptRetryRow"));
        auto *card = new PtCard({row});
        card->setFixedWidth(560);
        box->addWidget(card, 0, Qt::AlignTop);
        box->addStretch(1);
        l->addWidget(view, 0);
        l->addStretch(1);
    } else {
        view = new QWidget;
        auto *box = new QVBoxLayout(view);
        box->setContentsMargins(0, 80, 0, 0);
        auto *spin = new Spinner(22, 2, PT::gold());
        spin->setObjectName(QStringLiteral("ptLoading"));
        box->addWidget(spin, 0, Qt::AlignHCenter | Qt::AlignTop);
        l->addWidget(view, 0);
        l->addStretch(1);
    }
    // Held as a `QPointer`, so a view deleted elsewhere reads as null and the next rebuild skips
    // it.
    m_current = view;
}
