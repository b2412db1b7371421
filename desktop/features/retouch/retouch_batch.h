#pragma once
// Batch retouch: the current covers of several cats go to the service in one
// request with one set of settings, and the results are reviewed, retried and
// adopted afterwards. One dialog, two phases: `settings` (the cats, the
// backdrop, the two switches, the start) and `review` (a grid of the batch's
// jobs that fills in as the watcher brings news; ticking, retrying, adopting).
// Closing never cancels anything on the service: a batch created while the
// dialog closed is still handed to the watcher, which announces it when done.

#include "shared/domain/retouch/retouch.h"

#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;
class RetouchWatcher;

// The address of a cat's cover photo ("thumb", else the first web address of "photos"), or empty.
QString retouchCoverOf(const QJsonObject &cat);
// The cover already is a retouched picture.
bool retouchCoverDone(const QJsonObject &cat);
// The cats a batch opens for: usable ids (≥ 1), each once, first occurrence kept.
QList<QJsonObject> retouchBatchCats(const QList<QJsonObject> &cats);
// Columns of the review grid for a body width.
int retouchReviewColumns(qreal width);

QCoro::Task<> showRetouchBatch(QWidget *context, QList<QJsonObject> cats, QString src);
QCoro::Task<> showRetouchBatchReview(QWidget *context, std::optional<RetouchBatch> batch, QString batchId);

class RetouchBatchDialog : public QWidget {
    Q_OBJECT
public:
    enum class Phase { settings, review };

    RetouchBatchDialog(QList<QJsonObject> cats, std::optional<QString> batchId, std::optional<RetouchBatch> batch,
                       QWidget *parent = nullptr);
    ~RetouchBatchDialog() override;

    Phase phase() const { return m_phase; }
    const QList<QJsonObject> &cats() const { return m_cats; }
    const QSet<qint64> &checked() const { return m_checked; }
    QList<QJsonObject> checkedCats() const;
    bool uniform() const { return m_uniform; }
    const QString &backdropId() const { return m_backdropId; }
    const QList<RetouchBackdrop> &backdrops() const { return m_backdrops; }
    bool starting() const { return m_starting; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<RetouchBatch> &batch() const { return m_batch; }
    const QSet<qint64> &picked() const { return m_picked; }
    const QSet<qint64> &retrying() const { return m_retrying; }
    const std::optional<QString> &adopting() const { return m_adopting; }
    bool loading() const { return m_loading; }
    // The variant a job's tile shows (only finished jobs show one).
    std::optional<RetouchVariant> variantOf(const RetouchJob &job) const;

    void toggleCat(qint64 catId);
    void setUniform(bool on);
    void chooseBackdrop(const QString &id);
    void setLight(bool on);
    void setTearClean(bool on);
    void togglePick(qint64 variantId);
    QCoro::Task<> start();
    QCoro::Task<> retry(qint64 jobId);
    QCoro::Task<> adopt(QString action);
    void closeDialog();
    void setBodyWidth(qreal width);
    void detachFromWatcher();

    QSize sizeHint() const override;
    void setWindowSize(QSize size);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    friend class RetouchBatchViews;
    bool shown() const;
    QCoro::Task<> loadCatalog();
    QCoro::Task<> fillDetails();
    QCoro::Task<> openBatch(QString batchId, std::optional<RetouchBatch> given);
    void attach(const RetouchBatch &batch, RetouchWatcher *watcher);
    void apply(const RetouchBatch &batch);
    void refresh();
    // In review: rebuilds only the tiles whose job, variant, tick or retry changed, and the
    // header and footer; anything else (another job list, the first build) rebuilds the whole view.
    void refreshReview();

    struct TileKey {
        RetouchJobStatus status = RetouchJobStatus::queued;
        qint64 variantId = -1;
        QString url;
        QString name;
        bool ticked = false;
        bool retrying = false;
        bool poor = false;
        bool operator==(const TileKey &) const = default;
    };
    TileKey tileKey(const RetouchJob &job) const;

    Phase m_phase = Phase::settings;
    QList<RetouchBackdrop> m_backdrops = RetouchBackdrop::builtIn();
    QList<QJsonObject> m_cats;
    QSet<qint64> m_checked;
    qint64 m_turnedCat = 0; // while a toggle rebuilds the tiles: the cat it turned
    qint64 m_turnedPick = 0; // and the variant
    bool m_uniform = true;
    QString m_backdropId = QStringLiteral("studio:paper");
    bool m_light = true;
    bool m_tearClean = true;
    bool m_starting = false;
    std::optional<QString> m_error;
    QPointer<RetouchWatcher> m_watcher;
    std::optional<RetouchBatch> m_batch;
    QList<RetouchBatchSkip> m_skipped;
    QMetaObject::Connection m_batchSub;
    bool m_loading = false;
    std::optional<QString> m_uniformBackdrop;
    QSet<qint64> m_picked;
    QSet<qint64> m_autoPicked;
    QSet<qint64> m_retrying;
    std::optional<QString> m_adopting;
    bool m_detached = false;

    QSize m_window{1280, 900};
    qreal m_bodyWidth = 0;
    class QVariantAnimation *m_widthAnim = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    // What the review grid was built from.
    QPointer<QWidget> m_header;
    QPointer<QWidget> m_footer;
    QPointer<QWidget> m_grid;
    QList<qint64> m_tileJobs;
    QList<TileKey> m_tileKeys;
    QList<QPointer<QWidget>> m_tiles;
    qreal m_tileWidth = 0;
    int m_columns = 0;

public:
    // Tiles rebuilt by the last review refresh (tests and the benchmark).
    int tilesRebuilt() const { return m_tilesRebuilt; }

private:
    int m_tilesRebuilt = 0;
};
