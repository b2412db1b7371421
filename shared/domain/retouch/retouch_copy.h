#pragma once
// The retouch wording that more than one view composes: status and stage
// labels, task and angle labels, time estimates and the counted texts of the
// batch views and the finish banners. Numbers are plain decimals.

#include "shared/domain/retouch/retouch.h"

#include <QString>
#include <optional>

class RtCopy {
public:
    // Labels.
    static QString status(const RetouchJob &job);
    // Empty for queued and done (not shown); none for none.
    static std::optional<QString> stage(std::optional<RetouchStage> stage);
    static QString taskLabel(RetouchTask task);
    static QString appliedLabel(RetouchTask task);
    static QString angleLabel(RetouchAngle angle);
    static QString angleChip(const QString &angleLabel);
    static QString angleMissing(const QString &angleLabel);

    // Time.
    static qint64 planSeconds(RetouchPlan plan, int taskCount = 3);
    static QString eta(qint64 seconds);
    static QString startCta(qint64 seconds);
    static QString elapsed(qint64 seconds);
    static QString queueAhead(qint64 count);
    static QString batchEta(qint64 minutes);

    // Single photo.
    static QString warnPets(qint64 pets);
    static QString customSelected(int count);
    static QString setCoverOf(const QString &catName);

    // Batch.
    static QString batchAction(int cats);
    static QString batchTitle(int cats);
    static QString batchSelected(int cats);
    static QString batchStart(int cats);
    static QString batchSkipped(int cats);
    static QString batchProgress(qint64 finished, qint64 total);
    static QString batchFailedSome(int cats);
    static QString batchAdoptCover(int cats);
    static QString batchCoverDone(int cats);

    // Banners.
    static QString bannerSale(const QString &catName);
    static QString bannerOther(const QString &catName);
    static QString bannerFailed(const QString &catName);
    static QString bannerBatch(qint64 done);

    // Plan titles ("卖相图", "保留原景", "修图结果").
    static QString planTitle(std::optional<RetouchPlan> plan);
};
