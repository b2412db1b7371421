#pragma once
// One bulk export of a cat's media (`ExportTask`) and its files (`ExportItem`),
// with the counts, progress and time left the views show, and the stored form
// the export queue keeps across restarts. Only the export queue changes them.

#include "shared/core/time/clock.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

struct ExportPlanEntry;

enum class ExportTaskState { running, paused, done, cancelled };
enum class ExportPause { none, relaunch, noSpace, noAccess };
enum class ExportItemState { pending, running, done, failed, skipped, cancelled };

struct ExportItem {
    QString key;
    bool isVideo = false;
    QString thumbUrl;
    QString day; // "yyyy-MM-dd", empty without a date
    std::optional<qint64> dayNo;
    QString recordType;
    std::optional<qint64> weightG;
    QString note;
    QString rawUrl;
    QString liteUrl;
    QString fileName;
    QString relPath;
    QString url; // signed download address, empty until a ticket is applied
    qint64 bytes = 0;
    qint64 ticketId = 0;
    bool lite = false;
    ExportItemState state = ExportItemState::pending;
    bool retryable = true;
    std::optional<QString> error;
    bool existed = false;
    double progress = 0; // not stored
    qint64 received = 0; // not stored

    static ExportItem fromPlan(const ExportPlanEntry &entry, bool lite);
    // Throws JsonTypeError for an "e" that is not a text.
    static ExportItem fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    QString monthFolder() const;
    bool settled() const;
};

struct ExportTask {
    ExportTask() = default;
    ExportTask(QString id, qint64 merchantId, qint64 catId, QString catName, QString quality, QString root,
               bool byMonth, bool manifest, bool overwrite, qint64 ticketMaxBytes, QList<ExportItem> items,
               QMap<qint64, qint64> tickets);

    QString id;
    qint64 merchantId = 0;
    qint64 catId = 0;
    QString catName;
    QString quality = QStringLiteral("raw");
    QString root;
    bool byMonth = true;
    bool manifest = true;
    bool overwrite = false;
    qint64 ticketMaxBytes = 0;
    QList<ExportItem> items;
    QMap<qint64, qint64> tickets; // ticket id -> expiry, epoch milliseconds
    ExportTaskState state = ExportTaskState::running;
    ExportPause pause = ExportPause::none;
    QDateTime createdAt = Clock::instance().now();
    bool notified = false;
    bool hidden = false;                     // not stored
    bool manifestWritten = false;            // not stored: this run's manifest was written
    QList<std::pair<qint64, qint64>> samples; // not stored: (epoch ms, bytesDone)

    // Malformed items are left out (`skippedItems` counts them); throws
    // JsonTypeError when "items" is not a list.
    static ExportTask fromJson(const QJsonObject &json, int *skippedItems = nullptr);
    QJsonObject toJson() const;

    int pendingCount() const;
    int retryableFailed() const;
    int doneCount() const;
    int failedCount() const;
    int skippedCount() const;
    int settledCount() const;
    bool unfinished() const;
    bool hasWork() const { return pendingCount() > 0 || retryableFailed() > 0; }

    qint64 bytesTotal() const;
    qint64 bytesDone() const;
    double progress() const;
    // Milliseconds left, when the samples say enough.
    std::optional<qint64> eta() const;
    void sample(qint64 nowMs);
};

// What is still to be told to the service about one ticket.
struct PendingReport {
    qint64 merchantId = 0;
    QStringList done;
    QStringList failed;
    QStringList cancelled;
    QStringList skipped;

    void add(QStringList PendingReport::*set, const QString &key);
    void merge(const PendingReport &other);
    bool isEmpty() const { return done.isEmpty() && failed.isEmpty() && cancelled.isEmpty() && skipped.isEmpty(); }

    // Throws JsonTypeError when a list is of another kind.
    static PendingReport fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const PendingReport &) const = default;
};
