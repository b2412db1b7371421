#pragma once
// Short outcomes as a pill at the top centre of the window, over whatever is
// shown (open dialogs included). `toast` returns a dismiss function that takes
// the toast down at once; `toastProgress` shows a progress toast driven through
// its handle. Without an overlay host in the context nothing is shown.

#include "desktop/kit/overlay/overlay_host.h"

#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

#include <functional>
#include <optional>

class QTimer;
class QVariantAnimation;

struct ToastOptions {
    QString actionLabel;
    int duration = 1800; // ms, from creation
    bool error = false;
    std::function<void()> onAction;
};

// How far a toast has slid into place (0 at its start, 1 at rest) at the controller's value `t`:
// ease-out of `t`. Its opacity is `t` itself.
qreal toastSlide(qreal t);

// Returns the dismiss function; it does nothing after its first call.
std::function<void()> toast(QWidget *context, const QString &message, ToastOptions options = {});

enum class PgPhase { running, done, failed };

struct PgState {
    QString label;
    std::optional<double> fraction;
    PgPhase phase = PgPhase::running;
};

// The observable a progress toast listens to; each change replaces the whole snapshot.
class ToastProgressState : public QObject {
    Q_OBJECT
public:
    const PgState &value() const { return m_value; }
    void set(PgState v)
    {
        m_value = std::move(v);
        Q_EMIT changed();
    }
    bool finished = false;
Q_SIGNALS:
    void changed();

private:
    PgState m_value;
};

class ToastProgressHandle {
public:
    explicit ToastProgressHandle(const QString &label);
    // All do nothing once finished.
    void update(double fraction);
    void done(const QString &message);
    void fail(const QString &message);
    bool finished() const { return m_state->finished; }
    const PgState &value() const { return m_state->value(); }
    // Copies of the handle and the view share it, so none outlives the others' state.
    QSharedPointer<ToastProgressState> state() const { return m_state; }

private:
    QSharedPointer<ToastProgressState> m_state;
};

ToastProgressHandle toastProgress(QWidget *context, const QString &label);

// ---- the views (public for the kit's tests and screenshots) ----

class ToastView : public OverlayPassThrough {
    Q_OBJECT
public:
    ToastView(const QString &message, ToastOptions options, std::function<void()> onDone, QWidget *parent);
    bool hasAction() const { return !m_o.actionLabel.isEmpty() && bool(m_o.onAction); }
    const QString &message() const { return m_message; }
    bool isError() const { return m_o.error; }
    const ToastOptions &options() const { return m_o; }
    // Runs the action as a tap on it does (tests, keyboard); once, also while the toast fades.
    void tapAction();
    void triggerAction() { tapAction(); }
    bool closing() const { return m_closing; }
    // A press on the action holds the toast: its time ran out meanwhile, it closes on the release.
    bool held() const { return m_held; }
    bool closeDue() const { return m_closeDue; }
    // In this widget's coordinates.
    QRectF pillRect() const;
    QRectF actionRect() const;
    bool takesPointerAt(QPoint p) const override;
    void close();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void pressOnHitArea(QMouseEvent *) override;
    void releaseOnHitArea(QMouseEvent *) override;

private:
    // Ends a hold: a close that came meanwhile goes on, a paused fade resumes.
    void letGo();

    QString m_message;
    ToastOptions m_o;
    std::function<void()> m_onDone;
    QVariantAnimation *m_ctrl;
    bool m_closing = false;
    bool m_acted = false;
    bool m_held = false;
    bool m_closeDue = false;
    QSizeF m_pill;
};

class ProgressToastView : public OverlayPassThrough {
    Q_OBJECT
public:
    ProgressToastView(QSharedPointer<ToastProgressState> state, std::function<void()> onDone,
                      QWidget *parent);
    ~ProgressToastView() override;
    // The percentage shown, empty when none is.
    QString percentText() const;
    // The bar's value; none while indeterminate.
    std::optional<double> barValue() const;
    bool closeScheduled() const { return m_closeTimer != nullptr; }
    int closeDelay() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void onChanged();
    void close();
    QSharedPointer<ToastProgressState> m_state;
    std::function<void()> m_onDone;
    QVariantAnimation *m_ctrl;
    QTimer *m_closeTimer = nullptr;
    QWidget *m_spinner = nullptr;
    bool m_closing = false;
    qreal m_indeterminate = 0;
    QVariantAnimation *m_indet = nullptr;
};

// Shows a controller's errors as error toasts on `window`, or without one on the
// active window (else the first shown top-level window); logged when there is none.
std::function<void(const QString &)> toastErrorPresenter(QPointer<QWidget> window = {});
// The same for plain notes.
std::function<void(const QString &)> toastNotePresenter(QPointer<QWidget> window = {});
