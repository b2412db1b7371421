#pragma once
// The offer of a newer build: what runs and what is new, the release notes, and
// one button that downloads the package (with progress) or, without a package
// for this platform, opens the download page. The dialog only shows and drives
// the process-wide `Updater`, which owns the download and its state, so a
// download already running when the dialog opens shows its progress at once,
// and closing the dialog does not stop it. Below the minimum build the offer
// cannot be put off: no "稍后", no silencing, and the barrier does not close it.

#include "desktop/app/system/updater.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class DialogShell;

QCoro::Task<> showUpdateDialog(QWidget *context, UpdateInfo info);

// The dialog's view (public for the kit's tests and screenshots).
class UpdateDialogView : public QWidget {
    Q_OBJECT
public:
    explicit UpdateDialogView(UpdateInfo info, QWidget *parent = nullptr);
    static bool busy();
    bool mayPostpone() const { return m_info.currentBuild >= m_info.minBuild; }
    QString primaryLabel() const;
    QString statusLine() const;
    DialogShell *shell() const { return m_shell; }
    void startInstall();
    void skipThisVersion();
    QSize sizeHint() const override;

private:
    QCoro::Task<> install();
    void rebuild();
    UpdateInfo m_info;
    DialogShell *m_shell = nullptr;
};
