#pragma once
// Starting a bulk export: `MediaExportFlow::open` shows the dialog "导出到文件夹"
// for a cat's chosen media (folder, month folders, quality, manifest, what to
// do with files already there, the expected size), fetches the download
// tickets and hands a task to the export queue; `quickLite` starts a light
// export at once when it can and falls back to the dialog.

#include "shared/domain/media_wall/media_export_plan.h"
#include "shared/domain/media_wall/media_ticket.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

struct ExportTask;
class MediaExportApiService;
class QScrollArea;
class QVBoxLayout;

struct MediaExportRequest {
    qint64 catId = 0;
    QString catName;
    QList<MediaWallItem> items;
};

// The plan of one quality.
struct ExportSide {
    QList<ExportPlanEntry> plan;
    QList<ExportPlanEntry> toFetch;
    QList<ExportPlanEntry> skipped;

    qint64 estBytes() const;
    bool estExact() const;
};

class MediaExportFlow {
public:
    static QCoro::Task<bool> open(QWidget *context, MediaExportRequest request, bool preferLite = false);
    static QCoro::Task<bool> quickLite(QWidget *context, MediaExportRequest request);

    static ExportSide split(const MediaExportRequest &request, const QString &root, bool byMonth, bool overwrite,
                            bool full);
    static std::shared_ptr<ExportTask> startTask(const MediaExportRequest &request, const ExportSide &side,
                                                 bool byMonth, bool csv, bool overwrite, bool full,
                                                 const QString &root, QList<MediaTicketResult> tickets,
                                                 qint64 ticketMaxBytes = 0);

    // The system folder picker (title, starting folder; empty when cancelled). Tests replace it.
    using FolderPicker = std::function<QCoro::Task<QString>(QWidget *parent, QString title, QString start)>;
    static FolderPicker &folderPicker();
    // The media client; default the program's.
    static std::function<MediaExportApiService *()> &api();
};

class MediaExportDialog : public QWidget {
    Q_OBJECT
public:
    MediaExportDialog(MediaExportRequest request, bool preferLite, std::function<void(bool)> close,
                      QWidget *parent = nullptr);
    ~MediaExportDialog() override;

    QCoro::Task<> refresh(bool first = false);
    QCoro::Task<> start();
    QCoro::Task<> pickLocation();
    void setQuality(bool full);
    void setByMonth(bool on);
    void setOverwrite(bool on);
    void setCsv(bool on);
    // Runs when the dialog first shows (the first refresh).
    void begin();

    QString root() const;
    QString base() const { return m_base; }
    bool loading() const { return m_loading; }
    bool busy() const { return m_busy; }
    bool writable() const { return m_writable; }
    bool checking() const { return m_checking; }
    bool full() const { return m_full.value_or(true); }
    std::optional<QString> error() const { return m_error; }
    std::optional<QString> notice() const { return m_notice; }
    std::optional<ExportSide> side(bool full) const { return full ? m_fullSide : m_liteSide; }
    int existing(bool full) const { return full ? m_existingFull : m_existingLite; }
    // The primary button's label, and whether it does something.
    std::pair<QString, bool> primaryAction() const;
    QString sizeText(bool full) const;
    bool hasVideo() const;

    // The height of the whole dialog with its option rows unscrolled: the frame holds it under
    // 90 % of the window, and then only the rows scroll between the title and the buttons.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    void closeWith(bool started);
    void onShort(const MediaTicketResult &refusal);
    QWidget *row(const QString &label, QWidget *content);
    QWidget *locationRow();
    QWidget *folderRow();
    QWidget *qualityRow();
    QWidget *extrasRow();
    QWidget *conflictRow();
    QWidget *primaryButton();

    MediaExportRequest m_request;
    std::function<void(bool)> m_close;
    QString m_base;
    bool m_byMonth = true;
    bool m_csv = true;
    bool m_overwrite = false;
    std::optional<bool> m_full;
    std::optional<ExportSide> m_fullSide;
    std::optional<ExportSide> m_liteSide;
    int m_existingFull = 0;
    int m_existingLite = 0;
    bool m_loading = true;
    bool m_busy = false;
    bool m_checking = false; // the start's look at the folder runs
    bool m_writable = true;
    bool m_closed = false;
    std::optional<QString> m_notice;
    std::optional<QString> m_error;
    int m_generation = 0;
    QVBoxLayout *m_layout = nullptr;
    // The title and subtitle, the option rows (inside `m_scroll`, which keeps its place across
    // redraws), and the error line with the buttons.
    QWidget *m_head = nullptr;
    QWidget *m_rows = nullptr;
    QWidget *m_foot = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_rowsHost = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
};
