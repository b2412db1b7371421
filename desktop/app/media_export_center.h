#pragma once
// The background export queue of cats' media. Start-up hands it its
// providers; the queue itself grows with the media-export views. What the
// program's exit needs of it is here already: the tasks that still have work,
// and the pause before exit that lets them resume on the next start.

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class MediaExportApiService;

// One cat's export run.
class ExportTask {
public:
    enum class Status { running, paused, done, failed, cancelled };

    QString catName; // the cat's display name
    Status status = Status::running;
    int pendingCount = 0;    // items pending or running
    int retryableFailed = 0; // failed items marked retryable

    bool hasWork() const { return pendingCount > 0 || retryableFailed > 0; }
};

class MediaExportCenter {
public:
    static MediaExportCenter &instance();

    std::function<MediaExportApiService *()> api;
    std::function<qint64()> merchantId = [] { return qint64(0); };
    std::function<QString(double grams)> weightFormatter = [](double grams) {
        return QString::number(grams) + QStringLiteral(" g");
    };

    // The API service, or a state error when start-up has not connected it yet.
    MediaExportApiService *apiService() const;

    QList<std::shared_ptr<ExportTask>> tasks;

    // Running or paused tasks that still have pending, running or retryable items.
    QList<std::shared_ptr<ExportTask>> unfinished() const;
    // Pauses the running tasks so the next start resumes them. The wait for
    // their pending reports and the stored queue come with the queue itself.
    QCoro::Task<> pauseAllForExit();
};
