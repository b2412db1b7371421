#pragma once
// The operations calendar ("calendar"): one month of the business's events as
// coloured dots on a month grid, and the events and suggestions of the chosen
// day beside it. The service decides what happens on which day; the days are
// those of the local calendar.

#include <QDate>
#include <QJsonObject>
#include <QWidget>

class AsyncBoxBase;

class CalendarView : public QWidget {
    Q_OBJECT
public:
    explicit CalendarView(QWidget *parent = nullptr);

    int year() const { return m_year; }
    int month() const { return m_month; }
    QString selected() const { return m_selected; }
    AsyncBoxBase *monthPanel() const { return m_monthBox; }
    AsyncBoxBase *dayPanel() const { return m_dayBox; }

    void shift(int delta);
    void jumpToday();
    void select(const QString &key);

    // The month grid for an answer (public for tests and pictures).
    QWidget *buildMonth(const QJsonObject &data);
    QWidget *buildDay(const QJsonObject &detail);

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void refreshMonth();
    int m_side = 44;
    int m_refresh = 0;
    int m_year;
    int m_month;
    QString m_selected;
    AsyncBoxBase *m_monthBox = nullptr;
    AsyncBoxBase *m_dayBox = nullptr;
    QWidget *m_dayLabel = nullptr;
};

QWidget *calendarView(QWidget *context, const QJsonObject &params);
