#pragma once
// Turning one planned calendar item into a work: a note the assistant writes
// (format "image_text"), or a shoot project whose storyboard the assistant
// writes and the user edits shot by shot before it is created. The dialog
// closes with {"pid", "view"} once the work exists; the calendar marks the item
// and opens the work. A new choice of cats drops the script.

#include "desktop/features/content/planning/shot_table_editor.h"
#include "shared/core/json/ordered_value.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;
class DialogShell;

class CalendarConvertDialog : public QWidget {
    Q_OBJECT
public:
    CalendarConvertDialog(DialogRoute *route, QJsonObject item);

    bool isNote() const;
    bool busy() const { return m_busy; }
    const QString &error() const { return m_error; }
    const QList<QJsonObject> &cats() const { return m_cats; }
    const std::optional<ojson::Map> &script() const { return m_script; }
    ShotTableEditor *editor() const { return m_editor; }
    QStringList catLabels() const;

    QCoro::Task<> submit();
    QCoro::Task<> pickCats();
    QCoro::Task<> regenerate();

Q_SIGNALS:
    void rebuilt();

private:
    void rebuild();
    QWidget *body();
    QCoro::Task<> prefillFromEvent();
    QCoro::Task<> genScript();
    void fail(const std::exception_ptr &error);

    QPointer<DialogRoute> m_route;
    const QJsonObject m_item;
    QList<QJsonObject> m_cats;
    std::optional<ojson::Map> m_script;
    bool m_busy = false;
    QString m_error;
    QString m_shellKey;
    QPointer<DialogShell> m_shell;
    QWidget *m_holder = nullptr;
    QPointer<ShotTableEditor> m_editor;
};
