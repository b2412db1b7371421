#pragma once
// Loads one value and shows it: a skeleton while loading, the error view with
// "重试" when loading failed and nothing else can be shown, and the caller's
// view once the value is there.
//
// Every load raises the generation; an answer that comes back after the box
// is gone or after a newer load began is dropped. A reset load (a new load key,
// the retry button) forgets what was shown and passes through the skeleton; an
// in-place load (a new refresh key, the stage showing the view again) keeps
// the shown value and ignores a failure. The box finds the revalidation scope
// of the stage slot it sits in and reloads in place each time it fires.
//
//   auto *box = new AsyncBox<CatRecord>({
//       .loader = [id] { return CatService::get(id); },
//       .builder = [](QWidget *, const CatRecord &cat) { return new DossierView(cat); },
//   }, parent);

#include <QPointer>
#include <QVariant>
#include "desktop/kit/base/revalidate_scope.h"

#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

class AsyncBoxBase : public QWidget {
    Q_OBJECT
public:
    enum class Phase { Loading, Failed, Shown };
    using ErasedValue = std::shared_ptr<const void>;
    using ErasedLoader = std::function<QCoro::Task<ErasedValue>()>;
    using ErasedBuilder = std::function<QWidget *(QWidget *context, const ErasedValue &value)>;

    Phase phase() const;
    int generation() const { return m_generation; }
    std::exception_ptr error() const { return m_error; }
    // The view on screen now: the skeleton, the error view or the built content
    // inside its fade-in.
    QWidget *current() const { return m_current; }
    // The builder's view for the shown value, or nullptr.
    QWidget *content() const { return m_content; }
    RevalidateScope *revalidation() const { return m_scope; }

    // A different load key reloads from scratch; a different refresh key in place.
    void setLoadKey(const QVariant &key);
    void setRefreshKey(const QVariant &key);
    void retry();

protected:
    struct Common {
        qreal skeletonHeight = 160;
        std::function<QWidget *(QWidget *parent)> placeholder; // none: skeleton rows
        QVariant loadKey;
        QVariant refreshKey;
    };
    AsyncBoxBase(ErasedLoader loader, ErasedBuilder builder, Common common, QWidget *parent);
    bool event(QEvent *e) override;
    const ErasedValue &erasedValue() const { return m_value; }

private:
    QCoro::Task<> load(bool reset);
    void start(bool reset);
    void rebuild();
    void followScope();

    ErasedLoader m_loader;
    ErasedBuilder m_builder;
    Common m_common;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_current;
    QPointer<QWidget> m_placed; // what the layout holds: the current view, or the row that centres an error
    QPointer<QWidget> m_content;
    const void *m_shownValue = nullptr;
    ErasedValue m_value;
    std::exception_ptr m_error;
    int m_generation = 0;
    QPointer<RevalidateScope> m_scope;
};

template <typename T> class AsyncBox : public AsyncBoxBase {
public:
    struct Settings {
        std::function<QCoro::Task<T>()> loader; // starts a new request on every call
        std::function<QWidget *(QWidget *context, const T &value)> builder;
        qreal skeletonHeight = 160;
        std::function<QWidget *(QWidget *parent)> placeholder;
        QVariant loadKey;
        QVariant refreshKey;
    };

    explicit AsyncBox(Settings s, QWidget *parent = nullptr)
        : AsyncBoxBase(erase(std::move(s.loader)), eraseBuilder(std::move(s.builder)),
                       Common{s.skeletonHeight, std::move(s.placeholder), s.loadKey, s.refreshKey}, parent)
    {
    }

    // The last loaded value, or nullptr.
    const T *value() const { return static_cast<const T *>(erasedValue().get()); }

private:
    static QCoro::Task<ErasedValue> wrap(std::function<QCoro::Task<T>()> loader)
    {
        auto task = loader();
        T v = co_await std::move(task);
        co_return std::make_shared<const T>(std::move(v));
    }
    static ErasedLoader erase(std::function<QCoro::Task<T>()> loader)
    {
        return [loader = std::move(loader)]() { return wrap(loader); };
    }
    static ErasedBuilder eraseBuilder(std::function<QWidget *(QWidget *, const T &)> builder)
    {
        return [builder = std::move(builder)](QWidget *context, const ErasedValue &v) -> QWidget * {
            return builder ? builder(context, *static_cast<const T *>(v.get())) : nullptr;
        };
    }
};
