#pragma once
// Loading and saving of the storefront settings pages. The pages load their
// data once (`PtLoader`) and save each change on its own, at once
// (`PtSaver::run`); `PtSaveStatus` shows the latest outcome in the page's intro
// or head, and `PtSaveBar` is the bottom bar of pages edited as a draft.
//
// Stale completions: `PtSaver` and `PtLoader` each keep a generation counter;
// a completion whose ticket is not the current generation changes no state.
// A save failure always reaches the user as a toast (while the calling view
// lives), even when a newer save has started since.

#include "desktop/kit/settings/pt_tokens.h"
#include "shared/core/net/errors.h"

#include <QObject>
#include <QPointer>

#include <exception>
#include <memory>

#include <qcoro/qcorotask.h>

class PtButton;
class PtTextLine;

enum class PtSaveState { idle, saving, saved, failed };

// The stored document changed under the editor; `message` is shown as it stands.
class PtConflict : public AppError {
public:
    explicit PtConflict(QString message) : AppError(std::move(message)) {}
};

// Words a save failure for the user, by its kind: a thrown text as it is, a conflict's and the
// service's own words, the network's and the read-only account's sentences.
QString ptErrorText(const std::exception_ptr &error);
// Words a load failure for the user, by its kind and the answer's status.
QString ptLoadErrorText(const std::exception_ptr &error);

class PtSaver : public QObject {
    Q_OBJECT
public:
    using SaveTask = std::function<QCoro::Task<>()>;
    explicit PtSaver(QObject *parent = nullptr);

    PtSaveState state() const { return m_state; }
    int generation() const { return m_generation; }

    // Runs one save: true when it completed, false when it failed (the failure
    // is toasted over `context` while it lives, never rethrown).
    QCoro::Task<bool> run(QWidget *context, SaveTask task);

Q_SIGNALS:
    void changed();
    // A failure was put in a toast with this text.
    void failureShown(const QString &text);

private:
    void setState(PtSaveState s);
    PtSaveState m_state = PtSaveState::idle;
    int m_generation = 0;
};

class PtSaveStatus : public QWidget {
    Q_OBJECT
public:
    explicit PtSaveStatus(PtSaver *saver, QWidget *parent = nullptr);
    // The text shown now (empty while idle).
    QString shownText() const;
    QColor shownColor() const;

private:
    void refresh();
    QPointer<PtSaver> m_saver;
    PtTextLine *m_text;
};

struct PtSaveBarSettings {
    bool dirty = false;
    bool busy = false;
    QString saveLabel = QStringLiteral("保存并同步");
    QString resetLabel;
    std::function<void()> onSave;
    std::function<void()> onReset;
};

class PtSaveBar : public QWidget {
    Q_OBJECT
public:
    explicit PtSaveBar(PtSaveBarSettings settings, QWidget *parent = nullptr);
    void setDirty(bool dirty);
    void setBusy(bool busy);
    PtButton *saveButton() const { return m_save; }
    PtButton *resetButton() const { return m_reset; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void refresh();
    PtSaveBarSettings m_s;
    PtButton *m_reset;
    PtButton *m_save;
};

// The untyped core of `PtLoader<T>`.
class PtLoaderBase : public QWidget {
    Q_OBJECT
public:
    using Value = std::shared_ptr<const void>;
    using Load = std::function<QCoro::Task<Value>()>;
    using Build =
        std::function<QWidget *(QWidget *context, const Value &value, std::function<void()> reload)>;

    PtLoaderBase(Load load, Build build, QString subject, QWidget *parent = nullptr);

    bool hasData() const { return bool(m_data); }
    bool hasError() const { return bool(m_error); }
    std::exception_ptr error() const { return m_error; }
    int generation() const { return m_generation; }
    // The page built from the loaded value, else null.
    QWidget *page() const;
    void reload();

protected:
    void start();

private:
    QCoro::Task<> loadOnce();
    void rebuild();
    Load m_load;
    Build m_build;
    QString m_subject;
    Value m_data;
    std::exception_ptr m_error;
    int m_generation = 0;
    QPointer<QWidget> m_current;
    bool m_started = false;
};

// Runs a page's load and shows a spinner, a failure row with retry, or the page.
// Every successful load builds the page anew, so its own state starts over.
template <typename T> class PtLoader : public PtLoaderBase {
public:
    using TypedLoad = std::function<QCoro::Task<T>()>;
    using TypedBuild =
        std::function<QWidget *(QWidget *context, const T &value, std::function<void()> reload)>;

    PtLoader(TypedLoad load, TypedBuild builder, QString subject, QWidget *parent = nullptr)
        : PtLoaderBase(erase(std::move(load)), erase(std::move(builder)), std::move(subject), parent)
    {
        start();
    }

private:
    // Not a capturing coroutine lambda: the frame must not point into a closure.
    static QCoro::Task<Value> runLoad(TypedLoad load)
    {
        QCoro::Task<T> task = load();
        T value = co_await std::move(task);
        co_return std::make_shared<const T>(std::move(value));
    }
    static Load erase(TypedLoad load)
    {
        return [load = std::move(load)]() { return runLoad(load); };
    }
    static Build erase(TypedBuild build)
    {
        return
            [build = std::move(build)](QWidget *context, const Value &value, std::function<void()> reload) {
                return build(context, *std::static_pointer_cast<const T>(value), std::move(reload));
            };
    }
};
