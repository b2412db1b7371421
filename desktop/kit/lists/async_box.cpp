#include "desktop/kit/lists/async_box.h"

#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/base/scope_follow.h"
#include "desktop/kit/lists/skeletons.h"
#include "shared/core/async/async.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
constexpr int kErrorMaxWidth = 560;
constexpr qreal kRise = 4;
} // namespace

AsyncBoxBase::AsyncBoxBase(ErasedLoader loader, ErasedBuilder builder, Common common, QWidget *parent)
    : QWidget(parent), m_loader(std::move(loader)), m_builder(std::move(builder)),
      m_common(std::move(common)), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    rebuild();
    followScope();
    // The first load is a reset that needs no extra rebuild: the skeleton is up.
    async::detach(load(false));
}

AsyncBoxBase::Phase AsyncBoxBase::phase() const
{
    if (m_value)
        return Phase::Shown;
    return m_error ? Phase::Failed : Phase::Loading;
}

void AsyncBoxBase::setLoadKey(const QVariant &key)
{
    if (key == m_common.loadKey)
        return;
    m_common.loadKey = key;
    start(true);
}

void AsyncBoxBase::setRefreshKey(const QVariant &key)
{
    if (key == m_common.refreshKey)
        return;
    m_common.refreshKey = key;
    start(false);
}

void AsyncBoxBase::retry()
{
    start(true);
}

void AsyncBoxBase::start(bool reset)
{
    async::detach(load(reset));
}

QCoro::Task<> AsyncBoxBase::load(bool reset)
{
    const int generation = ++m_generation;
    if (reset) {
        m_value.reset();
        m_error = nullptr;
        rebuild();
    }
    QPointer<AsyncBoxBase> self(this);
    ErasedValue value;
    std::exception_ptr failure;
    try {
        auto task = m_loader();
        value = co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_generation != generation)
        co_return;
    if (!failure) {
        m_value = std::move(value);
        m_error = nullptr;
        rebuild();
        co_return;
    }
    if (!reset && m_value)
        co_return; // an in-place reload keeps what is shown
    m_error = failure;
    rebuild();
}

void AsyncBoxBase::rebuild()
{
    // The same value shown again keeps its view.
    if (m_value && m_current && m_shownValue == m_value.get())
        return;
    QWidget *next = nullptr;
    if (m_value) {
        // Every newly loaded value fades in, rising a little.
        m_content = m_builder(this, m_value);
        next = m_content ? new FadeIn(m_content, 0, kRise, this) : nullptr;
        m_shownValue = m_value.get();
    } else {
        m_content = nullptr;
        m_shownValue = nullptr;
        if (m_error) {
            auto *err = new ErrorState(
                m_error, [this] { retry(); }, false, this);
            err->setMaximumWidth(kErrorMaxWidth);
            next = err;
        } else if (m_common.placeholder) {
            next = m_common.placeholder(this);
        } else {
            next = skeletonRows(m_common.skeletonHeight, std::nullopt, this);
        }
    }
    if (m_placed) {
        // Later: the old view may be the one whose button started this.
        m_layout->removeWidget(m_placed);
        m_placed->hide();
        m_placed->deleteLater();
    }
    m_current = next;
    m_placed = next;
    if (next && m_error && !m_value) {
        // The error view is narrower than a wide box: it stands in the middle (the review desk's
        // stood at the left edge), as wide as it may be, its lines wrapped at that width.
        auto *row = new QWidget(this);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        h->addStretch(1);
        h->addWidget(next, 1000);
        h->addStretch(1);
        m_placed = row;
    }
    if (m_placed) {
        m_placed->setParent(this);
        m_layout->addWidget(m_placed);
        m_placed->show();
        next->show();
    }
}

void AsyncBoxBase::followScope()
{
    scope_follow::follow(m_scope, RevalidateScope::of(this), this, &RevalidateScope::revalidated,
                         [this] { start(false); });
}

bool AsyncBoxBase::event(QEvent *e)
{
    if (scope_follow::mayHaveMoved(e))
        followScope();
    return QWidget::event(e);
}
