#pragma once
// The content calendar's dialogs: the item form that adds an item to the
// selected day or edits one's title, brief and format, and the panel of the
// previous month's review (the service's attribution, shown as it came).

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;
class DialogShell;
class TextController;

class CalendarItemForm : public QWidget {
    Q_OBJECT
public:
    // `existing` none: a new item on `day`.
    CalendarItemForm(DialogRoute *route, QString day, std::optional<QJsonObject> existing);
    ~CalendarItemForm() override;

    TextController *title() const { return m_title; }
    TextController *brief() const { return m_brief; }
    const QString &format() const { return m_format; }
    void setFormat(const QString &format);
    QCoro::Task<> submit();

private:
    QPointer<DialogRoute> m_route;
    QString m_day;
    std::optional<QJsonObject> m_existing;
    TextController *m_title;
    TextController *m_brief;
    QString m_format = QStringLiteral("video");
    DialogShell *m_shell = nullptr;
    bool m_busy = false;
};

// The review panel of `month` ("2025-12") over its reply.
QWidget *monthReviewPanel(const QString &month, const QJsonObject &reply);
