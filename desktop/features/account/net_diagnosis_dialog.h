#pragma once
// The network diagnosis dialog the login screen offers after a network
// failure. It only presents: it runs `NetDiagnosis::run` when it opens and on
// "重新检测", shows each step with its outcome and time, the conclusion and
// the advice, and copies the whole report as text for the support staff. A
// run that finishes after the dialog has closed changes nothing.

#include "shared/core/net/net_diagnosis.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogShell;
class QVBoxLayout;

class NetDiagnosisDialog : public QWidget {
    Q_OBJECT
public:
    using Runner = std::function<QCoro::Task<DiagReport>()>;

    // Without a runner the dialog runs `NetDiagnosis::run`.
    explicit NetDiagnosisDialog(Runner runner = {}, QWidget *parent = nullptr);

    bool running() const { return m_running; }
    const std::optional<DiagReport> &report() const { return m_report; }
    DialogShell *shell() const { return m_shell; }

    QCoro::Task<> _run();
    void copyReport();

private:
    void rebuild();
    void refit();
    QWidget *waitingBody() const;
    QWidget *reportBody(const DiagReport &report) const;

    Runner m_runner;
    std::optional<DiagReport> m_report;
    bool m_running = true;
    int m_generation = 0;
    QVBoxLayout *m_layout;
    DialogShell *m_shell = nullptr;
};

// Opens the dialog over `context`'s window; completes when it closes.
// Tests hand in a runner instead of the real checks.
QCoro::Task<> showNetDiagnosisDialog(QWidget *context, NetDiagnosisDialog::Runner runner = {});
