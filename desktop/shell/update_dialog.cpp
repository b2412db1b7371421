/*
 * Draws the update offer from the Updater's current state: its status, progress and error signals
 * all lead to rebuild(), which constructs a fresh DialogShell and replaces the old one. The
 * primary button goes through startInstall() into the install() coroutine, which hands the work to
 * the Updater and, unless that failed, closes the dialog and leaves a toast on the window. Label,
 * status line and progress are read anew at each rebuild, so the view itself keeps just the offer
 * and the current shell.
 */
#include "desktop/shell/update_dialog.h"

#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Clamps first, then rounds half up to a whole percent: 0.456 becomes 45.6 + 0.5 = 46.1 and is
// floored to "46%", while 1.2 gives "100%".
QString percent(double progress)
{
    return QString::number(qint64(std::floor(std::clamp(progress, 0.0, 1.0) * 100 + 0.5))) + QStringLiteral("%");
}

// The value is fixed at construction; a newer progress figure arrives as a new line made by
// rebuild().
class ProgressLine : public QWidget {
public:
    explicit ProgressLine(double value) : m_value(std::clamp(value, 0.0, 1.0)) { setFixedHeight(3); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AT::hairline);
        p.drawRoundedRect(QRectF(rect()), 2, 2);
        p.setBrush(AT::primary);
        p.drawRoundedRect(QRectF(0, 0, width() * m_value, height()), 2, 2);
    }
    double m_value;
};

} // namespace

QCoro::Task<> showUpdateDialog(QWidget *context, UpdateInfo info)
{
    DialogOptions options;
    // The same test as mayPostpone(), written out because the options are set up before the view
    // exists. With build 120 running and a minimum of 125 the barrier does not dismiss the dialog;
    // at 125 or above it does. Keep the two in step.
    options.barrierDismissible = info.currentBuild >= info.minBuild;
    auto shown = showDesktopDialog(
        context, [info](DialogRoute *) -> QWidget * { return new UpdateDialogView(info); }, options);
    co_await std::move(shown);
}

UpdateDialogView::UpdateDialogView(UpdateInfo info, QWidget *parent) : QWidget(parent), m_info(std::move(info))
{
    setObjectName(QStringLiteral("UpdateDialog"));
    setMaximumWidth(480);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Updater &u = Updater::I();
    // The list deduces one pointer type, so a signal added here must have the same signature as
    // the others.
    for (auto signal : {&Updater::statusChanged, &Updater::progressChanged, &Updater::errorChanged})
        connect(&u, signal, this, &UpdateDialogView::rebuild);
    rebuild();
}

// Static and read from the process-wide Updater, so it also answers for a download that another
// dialog started.
bool UpdateDialogView::busy()
{
    const QString &s = Updater::I().status();
    return s == Updater::kDownloading || s == Updater::kInstalling;
}

QString UpdateDialogView::primaryLabel() const
{
    // Tested before the status: without a package url the label stays the same even while the
    // Updater is busy.
    if (!m_info.url)
        return QStringLiteral("去官网下载");
    const QString &s = Updater::I().status();
    if (s == Updater::kDownloading)
        return QStringLiteral("下载中 ") + percent(Updater::I().progress());
    if (s == Updater::kInstalling)
        return QStringLiteral("正在安装…");
    return QStringLiteral("下载新版本");
}

QString UpdateDialogView::statusLine() const
{
    const QString &s = Updater::I().status();
    if (s == Updater::kInstalling)
        return QStringLiteral("校验通过,正在替换应用…");
    if (s != Updater::kDownloading)
        return {};
    QString line = percent(Updater::I().progress());
    // The size is optional, and a missing or zero one leaves the percentage alone. Bytes are
    // divided by 1024 * 1024, so 52428800 at half way reads "50% · 50.0 MB": the figure is the
    // total, not the part already loaded.
    if (m_info.size && *m_info.size >= 1)
        line += QStringLiteral(" · ") + QString::number(double(*m_info.size) / 1048576.0, 'f', 1) +
                QStringLiteral(" MB");
    return line;
}

// Follows the current shell, whose height changes as the progress part comes and goes; the
// fallback covers calls before the first rebuild().
QSize UpdateDialogView::sizeHint() const
{
    return m_shell ? m_shell->sizeHint() : QWidget::sizeHint();
}

// Builds the body from m_info and the Updater, then swaps the shell. Whatever state the old
// shell's widgets held goes with them, so keyboard focus has to be carried over by hand.
void UpdateDialogView::rebuild()
{
    const Updater &u = Updater::I();
    const bool isBusy = busy();
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *versions = new QHBoxLayout;
    versions->setSpacing(0);
    versions->addWidget(kit::text(QStringLiteral("当前 "), 12, 400, AT::textDim));
    versions->addWidget(kit::monoText(
        u.version() + QStringLiteral(" (") + QString::number(u.build()) + QStringLiteral(")"), 12, AT::text));
    versions->addSpacing(10);
    versions->addWidget(Glyphs::label(Glyph::arrowRight, 12, AT::textFaint));
    versions->addSpacing(10);
    versions->addWidget(kit::monoText(m_info.version + QStringLiteral(" (") + QString::number(m_info.build) +
                                          QStringLiteral(")"),
                                      12, AT::text, 600));
    versions->addStretch(1);
    if (!m_info.releasedAt.isEmpty()) {
        auto *released = kit::monoText(m_info.releasedAt, 11, AT::textFaint);
        released->setObjectName(QStringLiteral("releasedAt"));
        versions->addWidget(released);
    }
    col->addLayout(versions);
    col->addSpacing(14);
    auto *notes = new FittedText(m_info.notes.isEmpty() ? QStringLiteral("修复与改进。") : m_info.notes,
                                 kit::uiFont(12, 400), AT::textBody, nullptr, 1.6, Qt::AlignLeft);
    notes->setObjectName(QStringLiteral("notes"));
    col->addWidget(notes);
    col->addSpacing(16);
    if (isBusy) {
        // Installing shows a full line whatever progress was last reported.
        col->addWidget(new ProgressLine(u.status() == Updater::kInstalling ? 1.0 : u.progress()));
        col->addSpacing(8);
        auto *status = kit::monoText(statusLine(), 11, AT::textDim);
        status->setObjectName(QStringLiteral("statusLine"));
        col->addWidget(status);
        col->addSpacing(12);
    }
#ifdef Q_OS_WIN
    const QString readyHint = QStringLiteral("下载完成后会打开所在文件夹,解压覆盖原目录即可。");
#else
    const QString readyHint = QStringLiteral("下载完成后会在文件管理器里选中安装包,双击它或用 apt 安装即可。");
#endif
    auto *hint = new FittedText(m_info.url ? readyHint : QStringLiteral("这个平台的安装包还没上架,先到官网下载。"),
                                kit::uiFont(11, 400), AT::textDim, nullptr, 1.5, Qt::AlignLeft);
    hint->setObjectName(QStringLiteral("hint"));
    col->addWidget(hint);
    // Silencing a version is offered only while nothing is running, and not below the minimum
    // build.
    if (mayPostpone() && !isBusy) {
        col->addSpacing(10);
        auto *skip = new Clickable(kit::text(QStringLiteral("这个版本不再提醒"), 11, 400, AT::textFaint),
                                   [this] { skipThisVersion(); });
        skip->setObjectName(QStringLiteral("skip"));
        col->addWidget(skip, 0, Qt::AlignLeft);
    }

    DialogShellSettings s;
    s.title = QStringLiteral("有新版本 ") + m_info.version;
    s.icon = Glyphs::text(Glyph::update);
    s.iconColor = AT::gold();
    s.width = 480;
    s.busy = isBusy;
    s.error = u.error();
    s.primaryLabel = primaryLabel();
    s.onPrimary = [this] { startInstall(); };
    if (mayPostpone()) {
        // "稍后" is the way out: a "取消" beside it would do the same under another name.
        s.cancel = false;
        s.secondaryLabel = QStringLiteral("稍后");
        s.onSecondary = [this] {
            if (DialogRoute *r = DialogRoute::of(this))
                r->pop();
        };
    }
    s.children = {body};
    // Read before the old shell is replaced. isAncestorOf() covers a focused child such as a
    // button; focus held elsewhere in the application is left alone, so a progress update does not
    // steal it.
    QWidget *focus = QApplication::focusWidget();
    const bool hadFocus = m_shell && (m_shell == focus || m_shell->isAncestorOf(focus));
    // Deferred, since a rebuild may be reached while a click inside this very shell is still being
    // handled; deleting it at once would free a widget in use.
    if (m_shell)
        m_shell->deleteLater();
    m_shell = new DialogShell(std::move(s));
    layout()->addWidget(m_shell);
    if (hadFocus)
        m_shell->setFocus();
    // The route is the context object of the queued call, so the call is dropped if the route is
    // destroyed first.
    if (DialogRoute *r = DialogRoute::of(this))
        QMetaObject::invokeMethod(r, [r] { r->resize(r->size()); }, Qt::QueuedConnection);
    updateGeometry();
}

void UpdateDialogView::skipThisVersion()
{
    Updater::I().skip(m_info);
    // The toast goes to the window, which outlives the closing dialog.
    QWidget *top = window();
    if (DialogRoute *r = DialogRoute::of(this))
        r->pop();
    toast(top, QStringLiteral("这个版本不再提醒;设置里随时可以手动检查"));
}

void UpdateDialogView::startInstall()
{
    // A further click during a download or installation does nothing, so one run is not started on
    // top of another.
    if (busy())
        return;
    async::detach(install());
}

QCoro::Task<> UpdateDialogView::install()
{
    // The coroutine can outlive the view, because closing the dialog does not stop the download.
    // The guarded pointer tells whether the view is still there after the wait, and the local copy
    // of the offer does not depend on it.
    QPointer<UpdateDialogView> self(this);
    const UpdateInfo info = m_info;
    try {
        auto installing = Updater::I().install(info);
        co_await std::move(installing);
    } catch (...) {
        // The updater reports its own failures through its state.
    }
    // With the view gone, `this` must not be touched: no toast, no pop.
    if (!self)
        co_return;
    if (Updater::I().status() == Updater::kFailed)
        co_return; // stays open: the error line shows why, the button retries
#ifdef Q_OS_WIN
    const QString downloaded = QStringLiteral("安装包已下载,解压覆盖原目录即可");
#else
    // Where the package lies, in case no file manager showed it.
    const QString downloaded = QStringLiteral("安装包已下载到 ") + Updater::downloadPath(info) +
                               QStringLiteral(",双击它或用 apt 安装即可");
#endif
    // The Updater's note tells the two endings apart: the download page was opened, or a package
    // was fetched.
    const QString message = Updater::I().installNote() == QLatin1String("no_url")
                                ? QStringLiteral("已打开官网下载页,下载新版装上即可")
                                : downloaded;
    // Taken before pop(), as in skipThisVersion(), so the toast does not depend on the view after
    // closing.
    QWidget *top = window();
    if (DialogRoute *r = DialogRoute::of(this))
        r->pop();
    toast(top, message);
}
