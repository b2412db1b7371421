#pragma once
// The cat create and edit form. For now it holds the name and the photos: a
// form opened with photos to upload queues each of them at once, and every
// address that finishes while the form is open joins its photos. Saving sends
// the whole record (photos as JSON text) and closes the form with true; a
// failure keeps it open with the reason in its error line.

#include "desktop/app/upload_center.h"

#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;
class DialogShell;
class QLabel;
class QLineEdit;

class CatFormDialog : public QWidget {
    Q_OBJECT
public:
    // Opens the form (a new cat when `cat` is none); true when the cat was saved.
    static QCoro::Task<bool> show(QWidget *context, std::optional<QJsonObject> cat = std::nullopt,
                                  std::optional<PathNamePairs> initialUploadPaths = std::nullopt,
                                  UploadCenter *queue = nullptr);

    CatFormDialog(std::optional<QJsonObject> cat, PathNamePairs uploads, UploadCenter &queue,
                  DialogRoute *route, QWidget *parent = nullptr);

    const QStringList &photos() const { return m_photos; }
    bool uploading() const;
    DialogShell *shell() const { return m_shell; }
    QLineEdit *nameField() const { return m_name; }
    QCoro::Task<> submit();

private:
    void refresh();

    std::optional<QJsonObject> m_cat;
    QPointer<DialogRoute> m_route;
    QList<UploadTaskPtr> m_tasks;
    QStringList m_photos;
    bool m_saving = false;
    DialogShell *m_shell = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_photoLine = nullptr;
};
