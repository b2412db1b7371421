#pragma once
// AI material provisioning ("AI 备料"): the service plans how to fill a
// project's empty shots (real footage first, which it binds itself), and the
// dialog works through the plan's to-do shots one at a time: a still (a pet's
// photo, or a generated scene), animated by the image-to-video job, bound to
// the shot as an "i2v" clip. Shots that must be filmed are only listed.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;
class DialogShell;
class QVBoxLayout;

class ProvisionDialog : public QWidget {
    Q_OBJECT
public:
    ProvisionDialog(DialogRoute *route, QString projectId);

    int phase() const { return m_phase; }
    const QString &error() const { return m_error; }
    int boundCount() const { return m_bound; }
    const QList<QJsonObject> &todo() const { return m_todo; }
    const QList<QJsonObject> &mustFilm() const { return m_shoot; }
    const QList<QJsonObject> &pickedCats() const { return m_cats; }
    DialogShell *shell() const { return m_shell; }
    QString primaryLabel() const;
    // The lines of the body in phases 2 to 4, as shown.
    QStringList bodyLines() const;

    QCoro::Task<> pickCats();
    QCoro::Task<> plan();
    QCoro::Task<> execute();
    void primary();

private:
    void rebuild();
    QWidget *body();
    QCoro::Task<QString> stillFor(const QJsonObject &row);

    DialogRoute *m_route;
    QString m_projectId;
    int m_phase = 0;
    QList<QJsonObject> m_cats;
    QString m_error;
    int m_bound = 0;
    QList<QJsonObject> m_todo;
    QList<QJsonObject> m_shoot;
    DialogShell *m_shell = nullptr;
    QVBoxLayout *m_layout = nullptr;
};

// Opens the dialog over `context`; true only through its "完成".
QCoro::Task<bool> showProvision(QWidget *context, QString projectId);
