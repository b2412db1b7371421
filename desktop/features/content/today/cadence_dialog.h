#pragma once
// The posting rhythm the service plans the queue from: on which weekdays to
// post, how long before the same item may come again, how much room important
// days get, when the daily reminder goes to the phone and whether grade S goes
// first. `CadenceForm` is the form alone (also a step of the account wizard);
// `showCadenceDialog` is the dialog "定节奏" that saves it ("保存并重排").

#include "shared/domain/content/works/content_library.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class DialogRoute;
class DialogShell;

// Shows `cadence` and hands every change on as a new cadence (a copy with the changed
// field); it keeps nothing itself: the owner builds a new form with the value it got.
class CadenceForm : public QWidget {
    Q_OBJECT
public:
    CadenceForm(ContentCadence cadence, std::function<void(const ContentCadence &)> onChanged,
                QWidget *parent = nullptr);
    const ContentCadence &cadence() const { return m_cadence; }

    // The weekdays with `day` added or taken out, ascending.
    static QList<int> toggled(QList<int> weekdays, int day);

private:
    ContentCadence m_cadence;
    std::function<void(const ContentCadence &)> m_onChanged;
};

// The dialog's content: the form being edited inside the standard frame.
class CadenceDialog : public QWidget {
    Q_OBJECT
public:
    CadenceDialog(DialogRoute *route, ContentCadence cadence);
    const ContentCadence &cadence() const { return m_c; }
    DialogShell *shell() const { return m_shell; }
    // Sends the whole cadence; closes the dialog with true once the service stored it. A press
    // while a save runs does nothing.
    QCoro::Task<> save();

private:
    void showForm();
    QPointer<DialogRoute> m_route;
    ContentCadence m_c;
    bool m_busy = false;
    DialogShell *m_shell = nullptr;
    QWidget *m_holder = nullptr;
};

// True when the cadence was saved; false when the dialog was closed without saving.
QCoro::Task<bool> showCadenceDialog(QWidget *context, ContentCadence cadence);
