#pragma once
// The words the settings and tools views derive from service records: the
// operations log's description of a recorded write and its time text, the
// export kinds of a backup task, the auto-backup configuration as read and
// as written, and how long a record hand-over still waits for its receiver.

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace settings_rules {

// ---- operations log

// What a recorded request did: the first matching path rule, else the verb and
// the area of its path ("删除 · 商品"), else the verb and "操作".
QString describeOperation(const QString &method, const QString &path);
// "—" for 0 or less; "今天 HH:mm" on today's local date; else "MM-dd HH:mm".
QString operationTime(qint64 epochMs, const QDateTime &now);

// ---- backups

struct ExportKind {
    QString key;
    QString label;
};
// "cats" 猫咪档案, "planes" 繁育计划.
const QList<ExportKind> &exportKinds();
QString exportKindLabel(const QString &key);
// The kinds of a task's "types" (a list or its JSON text) joined with " + ";
// an undecodable text as it is; "—" for anything else.
QString exportTypesLabel(const QJsonValue &types);

// The auto-backup configuration as the card edits it.
struct AutoBackupConfig {
    bool enabled = false;
    QString email;
    bool emailVerified = false;
    QString schedule = QStringLiteral("weekly");
    QStringList types{QStringLiteral("cats")};
    QString retention = QStringLiteral("10");
    bool autoCleanup = true;
    QString lastBackup;
    QString nextBackup;

    static AutoBackupConfig fromJson(const QJsonObject &o);
    // The seven written keys; "retention_count" is the trimmed field as an
    // integer, 10 when it is none.
    QJsonObject toJson() const;
};

// ---- record hand-over

// "待接收" without an expiry; else the whole days left (cut towards zero):
// "已过期" below 0, "今日到期" at 0, "剩 N 天到期".
QString handOverExpiry(qint64 expiresAtSeconds, const QDateTime &now);

} // namespace settings_rules
