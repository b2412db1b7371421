/*
 * Shows a network check in a dialog with two faces: a spinner while the checks run, then a report
 * with one row per step, a conclusion and advice. showNetDiagnosisDialog puts the widget on screen
 * and starts _run, which awaits the checks, stores the result and calls rebuild. rebuild derives
 * the whole shell afresh from m_report and m_running, so those two fields must be set before it is
 * called. m_generation ties each result to the run that asked for it, so a result that has been
 * overtaken is dropped.
 */
#include "desktop/features/account/net_diagnosis_dialog.h"

#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/features/account/login_kit.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The conclusion box: the accent at 8 % behind the conclusion and the advice.
class ConclusionBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // AT::accent is copied first, so the lower alpha stays with this box and the shared theme
        // colour is untouched.
        QColor fill = AT::accent;
        fill.setAlphaF(0.08);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

// Builds one row: outcome glyph on the left, label with its time and the optional detail on the
// right. step.ok has three states, and has_value() must be tested before it is dereferenced: no
// value means the step was not run, which is shown in grey and not as a failure. The row is
// returned without a parent; the layout it is added to gives it one.
QWidget *stepRow(const DiagStep &step)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("diagStep"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);

    auto *glyphCol = new QVBoxLayout;
    glyphCol->setContentsMargins(0, 2, 0, 0);
    QLabel *glyph = nullptr;
    if (!step.ok.has_value())
        glyph = loginkit::glyphLabel(loginkit::kNotRun, 14, AT::zinc500);
    else if (*step.ok)
        glyph = loginkit::glyphLabel(Glyphs::codePoint(Glyph::checkCircle), 14, AT::emerald);
    else
        glyph = loginkit::glyphLabel(Glyphs::codePoint(Glyph::warning), 14, AT::rose);
    glyph->setObjectName(QStringLiteral("diagOutcome"));
    // Repeats the outcome as a plain word on the widget, so it can be read without comparing
    // glyphs or colours. Keep the three cases in step with the branches above.
    glyph->setProperty("outcome", !step.ok.has_value() ? QStringLiteral("none")
                                  : *step.ok           ? QStringLiteral("passed")
                                                       : QStringLiteral("failed"));
    glyphCol->addWidget(glyph);
    glyphCol->addStretch(1);
    h->addLayout(glyphCol);
    h->addSpacing(8);

    auto *col = new QVBoxLayout;
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto *head = new QHBoxLayout;
    head->setSpacing(6);
    head->addWidget(loginkit::text(step.label, 12, 400, AT::text));
    // Tests whether a time is present, not its size: a step measured at 0 still shows "0ms", and a
    // step without a time shows nothing.
    if (step.ms) {
        auto *ms = loginkit::text(QString::number(*step.ms) + QStringLiteral("ms"), 12, 400, AT::zinc600);
        ms->setObjectName(QStringLiteral("diagMs"));
        head->addWidget(ms);
    }
    head->addStretch(1);
    col->addLayout(head);
    if (!step.detail.isEmpty()) {
        auto *detail = loginkit::text(step.detail, 12, 400, AT::zinc600);
        detail->setWordWrap(true);
        col->addWidget(detail);
    }
    h->addLayout(col, 1);
    return row;
}

} // namespace

// Lays out the waiting face but starts no checks: m_running begins as true and m_report empty,
// which rebuild turns into the spinner. The run itself is started from outside through _run.
NetDiagnosisDialog::NetDiagnosisDialog(Runner runner, QWidget *parent)
    : QWidget(parent), m_runner(std::move(runner)), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("NetDiagnosisDialog"));
    setMaximumWidth(480);
    m_layout->setContentsMargins(0, 0, 0, 0);
    escDismissible(this);
    rebuild();
}

QCoro::Task<> NetDiagnosisDialog::_run()
{
    QPointer<NetDiagnosisDialog> self(this);
    // Taking a new number makes any earlier run still in flight outdated. For example, if run 1 is
    // waiting when run 2 starts, m_generation is 2, and run 1 finds 1 != 2 on waking and leaves.
    const int generation = ++m_generation;
    m_running = true;
    // The old report has to go before rebuild, which chooses the report face whenever one is
    // present.
    m_report.reset();
    rebuild();
    DiagReport report;
    try {
        // The run holds its own copy of the runner: a coroutine lambda reads its captures
        // from the closure, which must outlive the run even when the dialog closes first.
        const Runner runner = m_runner;
        QCoro::Task<DiagReport> checks = runner ? runner() : NetDiagnosis::run();
        report = co_await std::move(checks);
    } catch (...) {
        // A failed run becomes an ordinary report with no steps, so the dialog still leaves its
        // spinner and offers copying and another try.
        report = DiagReport{{}, QStringLiteral("诊断没能跑完"), QStringLiteral("请把这句话连同截图发给客服。")};
    }
    // The dialog may have been destroyed during the wait. self is tested first because
    // m_generation is a member and may be read only while the object exists.
    if (!self || generation != m_generation)
        co_return;
    m_report = std::move(report);
    m_running = false;
    rebuild();
}

void NetDiagnosisDialog::copyReport()
{
    if (!m_report || m_running)
        return;
    QGuiApplication::clipboard()->setText(m_report->asText());
    toast(this, QStringLiteral("诊断结果已复制,可直接发给客服"));
}

void NetDiagnosisDialog::rebuild()
{
    const bool hasReport = m_report.has_value();
    DialogShellSettings s;
    s.title = QStringLiteral("网络诊断");
    s.icon = Glyphs::text(Glyph::warning);
    s.width = 480;
    s.busy = m_running;
    s.primaryLabel = hasReport ? QStringLiteral("复制结果") : QStringLiteral("正在检测");
    s.onPrimary = [this] { copyReport(); };
    // The button to run again exists only beside a report, so it cannot be pressed while checks
    // are in progress.
    if (hasReport) {
        s.secondaryLabel = QStringLiteral("重新检测");
        s.onSecondary = [this] { async::detach(_run()); };
    }
    s.children = {hasReport ? reportBody(*m_report) : waitingBody()};
    auto *next = new DialogShell(std::move(s));
    next->setObjectName(QStringLiteral("NetDiagnosisShell"));
    if (m_shell) {
        delete m_layout->replaceWidget(m_shell, next); // the old item is ours to free
        // The old shell is hidden at once but deleted later, because rebuild can be running inside
        // a click on that shell's own button: _run executes up to its first wait within the click.
        m_shell->hide();
        m_shell->deleteLater();
    } else {
        m_layout->addWidget(next);
    }
    m_shell = next;
    // A child added to a shown parent would only appear on a later turn of the
    // event loop, and would not count in the size until then.
    next->show();
    // The old shell may have held the focus: keep it inside, so Escape still closes.
    setFocus();
    refit();
}

void NetDiagnosisDialog::refit()
{
    // This dialog changes height between its waiting body and the report: the
    // route sizes and centres it again at once, not a turn later.
    layout()->activate();
    // The route can be null, as when the constructor builds the first shell before the dialog has
    // been placed in one; then there is nothing to size yet.
    if (DialogRoute *route = DialogRoute::of(this))
        route->fit();
}

QWidget *NetDiagnosisDialog::waitingBody() const
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("diagWaiting"));
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 12, 0, 12);
    col->setSpacing(0);
    col->addWidget(new Spinner(16, 2), 0, Qt::AlignHCenter);
    col->addSpacing(12);
    auto *t = loginkit::text(QStringLiteral("正在依次检查域名解析、直连和代理,大约十秒。"), 12, 400, AT::zinc600);
    t->setAlignment(Qt::AlignHCenter);
    t->setWordWrap(true);
    col->addWidget(t);
    return body;
}

QWidget *NetDiagnosisDialog::reportBody(const DiagReport &report) const
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("diagReport"));
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Each row is followed by 10 and the list by 16 more, so the box sits 26 below the last step.
    // A report without steps, such as the one _run makes on failure, has just the 16 above the
    // box.
    for (const DiagStep &step : report.steps) {
        col->addWidget(stepRow(step));
        col->addSpacing(10);
    }
    col->addSpacing(16);
    auto *box = new ConclusionBox;
    auto *bc = new QVBoxLayout(box);
    bc->setContentsMargins(12, 12, 12, 12);
    bc->setSpacing(6);
    auto *conclusion = loginkit::text(report.conclusion, 13, 600, AT::text);
    conclusion->setObjectName(QStringLiteral("diagConclusion"));
    conclusion->setWordWrap(true);
    bc->addWidget(conclusion);
    auto *advice = loginkit::paragraph(report.advice, 12, AT::zinc600, 1.6, Qt::AlignLeft);
    advice->setObjectName(QStringLiteral("diagAdvice"));
    bc->addWidget(advice);
    col->addWidget(box);
    return body;
}

QCoro::Task<> showNetDiagnosisDialog(QWidget *context, NetDiagnosisDialog::Runner runner)
{
    QPointer<NetDiagnosisDialog> dialog;
    // The builder hands the new widget back through a reference to the local pointer above. That
    // local lives in this coroutine's frame, which lasts until the dialog's task has been awaited
    // at the end.
    DialogBuilder builder = [&dialog, runner](DialogRoute *) -> QWidget * {
        auto *d = new NetDiagnosisDialog(runner);
        dialog = d;
        return d;
    };
    QCoro::Task<QVariant> shown = showDesktopDialog(context, std::move(builder));
    // The run is detached so that this coroutine waits for the dialog to close and not for the
    // checks. Closing early therefore completes it at once, while the run ends by itself through
    // its self check.
    if (dialog)
        async::detach(dialog->_run());
    co_await std::move(shown);
}
