#pragma once
// Batch recovery of many shot videos ("批量回收 · AI 对位"): files dropped (folders
// too) or picked are put on shots by a number at the start of their names,
// else on the first free shot, by hand in the row's drop-down, or by the AI
// matcher; "开始上传" hands each assigned file to the upload queue with a clip
// target. The uploads belong to the queue: closing the dialog stops none.
//
// The rows are a list model; a change of one file (progress, status) updates
// its row through dataChanged, nothing is rebuilt.

#include "desktop/app/uploads/upload_center.h"

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;
class QListView;
class QLabel;

struct BatchItem {
    enum class St { waiting, uploading, done, failed };
    QString path;
    QString name;
    std::optional<qint64> shotNo;
    St status = St::waiting;
    std::optional<QString> error;
    std::optional<QString> url;
    std::optional<QString> reason;
    std::optional<QJsonObject> vision;
    UploadTaskPtr task;
};

class BatchModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { NameRole = Qt::UserRole + 1, LineRole, ShotRole, StatusRole, BorderRole };
    explicit BatchModel(QObject *parent = nullptr) : QAbstractListModel(parent) {}
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(items.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    void append(BatchItem item);
    void touch(int row);
    void touchAll();
    QList<BatchItem> items;
    QSet<qint64> filled;
};

class BatchDialog : public QWidget {
    Q_OBJECT
public:
    BatchDialog(DialogRoute *route, QSet<qint64> filled, QString projectId, QList<QJsonObject> shots);

    BatchModel *model() const { return m_model; }
    const QList<BatchItem> &items() const { return m_model->items; }
    bool uploadRunning() const { return m_uploadRunning; }
    bool matching() const { return m_matching; }
    bool bound() const { return m_bound; }
    QList<qint64> shotNos() const { return m_shotNos; }
    QString countText() const;
    QListView *list() const { return m_list; }
    // Where a row's shot drop-down and its status cell are, in the list's viewport.
    QRect shotArea(int row) const;
    QRect statusArea(int row) const;

    void addPaths(const QList<QPair<QString, QString>> &pairs);
    QCoro::Task<> addDropped(QList<QPair<QString, QString>> pairs);
    QCoro::Task<> pick();
    QCoro::Task<> aiMatch();
    QCoro::Task<> start();
    void setShot(int row, std::optional<qint64> shotNo);
    void retryRow(int row);
    void close();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void paintEvent(QPaintEvent *) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragLeaveEvent(QDragLeaveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    // How a row's task ends: an upload for matching keeps the address (the row waits to be
    // bound), a binding makes the row done.
    enum class Settle { uploaded, bound };
    // Waits for the row's task and writes its end into the row the moment it ends, whatever
    // the other rows' tasks do meanwhile.
    QCoro::Task<> settleRow(int row, UploadTaskPtr task, Settle settle);
    QSet<qint64> taken() const;
    void refreshChrome();
    int rowOf(const BatchItem *item) const;

    DialogRoute *m_route;
    QSet<qint64> m_filled;
    QString m_projectId;
    QList<QJsonObject> m_shots;
    QList<qint64> m_shotNos;
    BatchModel *m_model;
    QListView *m_list = nullptr;
    QPointer<QObject> m_viewport;
    QWidget *m_empty = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_buttons = nullptr;
    bool m_dragOver = false;
    bool m_uploadRunning = false;
    bool m_bound = false;
    bool m_matching = false;
};

// Opens the dialog; true when it closed after a file was bound to a shot.
QCoro::Task<bool> showBatchRecycle(QWidget *context, QSet<qint64> filled, QString projectId, QList<QJsonObject> shots);
