#pragma once
// 数据与备份: spreadsheet exports made on demand (the service builds them, the
// view lists them and downloads finished files into HOME's "Downloads"), and
// the scheduled export the service mails to a verified address.

#include "shared/domain/settings/settings_rules.h"

#include <QColor>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QBoxLayout;
class QTimer;
class TextController;
class AsyncBoxBase;

// Label and colour of an export task's status (unknown ones as they are, in grey).
std::pair<QString, QColor> exportTaskStatus(const QString &status);

// Where a finished export at `address` is written: its last path segment (up to
// a "?"), made a safe file name, inside HOME's "Downloads" (created when
// missing). Empty when that folder cannot be made.
QString backupDownloadTarget(const QString &address);

class AutoBackupCard : public QWidget {
    Q_OBJECT
public:
    explicit AutoBackupCard(QWidget *parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> save();
    QCoro::Task<> sendCode();
    QCoro::Task<> verify();

    // The form's state, for tests.
    const settings_rules::AutoBackupConfig &config() const { return m_cfg; }
    bool loading() const { return m_loading; }
    bool saving() const { return m_saving; }
    const std::optional<QString> &loadError() const { return m_loadError; }
    const std::optional<QString> &message() const { return m_message; }
    int countdown() const { return m_countdown; }
    TextController *emailField() const { return m_email; }
    TextController *codeField() const { return m_code; }
    TextController *retentionField() const { return m_retention; }
    // The body a save sends now.
    QJsonObject body() const;
    // Whether the address in the field is the one the service or a verification vouched for: an
    // edited address is not, and the card offers to verify it.
    bool addressVerified() const;
    // One second of the send button's countdown.
    void tick();
    void toggleKind(const QString &key);

protected:
    void showEvent(QShowEvent *) override;

private:
    void rebuild();
    void refreshSendButton();
    // Shows "已验证" or the code row for the address as it is typed; the fields keep focus.
    void refreshVerified();
    QWidget *form();

    settings_rules::AutoBackupConfig m_cfg;
    // The address the service or a verification vouched for.
    QString m_verifiedEmail;
    bool m_loading = true;
    bool m_loaded = false;
    bool m_started = false;
    std::optional<QString> m_loadError;
    bool m_saving = false;
    int m_countdown = 0;
    QTimer *m_timer = nullptr;
    std::optional<QString> m_message;
    TextController *m_email;
    TextController *m_code;
    TextController *m_retention;
    QWidget *m_body = nullptr;
    QPointer<QWidget> m_sendHolder;
    QPointer<QWidget> m_verifiedTag;
    QPointer<QWidget> m_codeRow;
};

class DataBackupView : public QWidget {
    Q_OBJECT
public:
    explicit DataBackupView(QWidget *parent = nullptr);

    int reloadCounter() const { return m_reloads; }
    bool twoColumns() const { return m_twoColumns; }
    AutoBackupCard *card() const { return m_card; }
    AsyncBoxBase *tasks() const { return m_tasks; }

    // Opens the create dialog; a created task reloads the list.
    QCoro::Task<> create();
    QCoro::Task<> download(QString address);

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    QWidget *taskList(const QList<QJsonObject> &tasks);
    QWidget *taskRow(const QJsonObject &task, bool last);

    int m_reloads = 0;
    bool m_twoColumns = false;
    QBoxLayout *m_columns = nullptr;
    AsyncBoxBase *m_tasks = nullptr;
    AutoBackupCard *m_card = nullptr;
};
