#pragma once
// The floating dock over the stage that follows the background export queue:
// one task at a time as a chip or as a panel (progress, pause banner, files,
// actions), the question at start whether to go on with what the last exit
// paused, and the message when a task ends.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

struct ExportTask;
class QVBoxLayout;

class MediaExportDock : public QWidget {
    Q_OBJECT
public:
    explicit MediaExportDock(QWidget *parent = nullptr);
    ~MediaExportDock() override;

    // The folder picker of "重新选择位置…"; tests replace it.
    using FolderPicker = std::function<QCoro::Task<QString>(QWidget *parent, QString title)>;
    static FolderPicker &folderPicker();

    std::shared_ptr<ExportTask> current() const;
    QList<std::shared_ptr<ExportTask>> visibleTasks() const;
    bool collapsed() const { return m_collapsed; }
    void setCollapsed(bool on);
    void select(const QString &id);
    QCoro::Task<> maybeAskResume();
    QCoro::Task<> relocate(QString id);
    QCoro::Task<> toLite(QString id);
    QCoro::Task<> confirmCancel(QString id);
    static QString etaText(std::optional<qint64> etaMs);
    static QString finishedText(const ExportTask &task, bool *error = nullptr);
    QString progressText(const ExportTask &task) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onCenter();
    void onFinished(const std::shared_ptr<ExportTask> &task);
    void rebuild();
    void place();
    QWidget *chip(const ExportTask &task);
    QWidget *panel(const ExportTask &task);
    QWidget *banner(const ExportTask &task);
    QWidget *fileList(const ExportTask &task);

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    bool m_collapsed = false;
    std::optional<QString> m_selected;
    int m_lastCount = 0;
    bool m_asked = false;
};
