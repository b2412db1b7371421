#pragma once
// The content calendar ("creationCalendar", 内容日历): one month of planned
// topics. The month grid on the left marks each day's first three items that
// are not skipped by their source; the day panel on the right lists the
// selected day's items with their actions. The month loads through an
// `AsyncBox` keyed by the month (a new month reloads behind the placeholder)
// and refreshed by a counter that every change made here raises (reloads in
// place). The assistant fills a month on request, after the account
// positioning; one generation runs at a time.

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class AsyncBoxBase;
class CalendarDayCards;
class CalendarItemCard;
class QLabel;
class QScrollArea;

struct CalendarMonth {
    QJsonObject cal;      // the month reply
    QJsonObject planResp; // the account-plan reply
};

class CalendarBoard : public QWidget {
    Q_OBJECT
public:
    explicit CalendarBoard(QWidget *parent = nullptr);

    int year() const { return m_year; }
    int month() const { return m_month; }
    const QString &selected() const { return m_selected; }
    int reloads() const { return m_reloads; }
    bool generating() const { return m_generating; }

    void shiftMonth(int delta);
    void jumpToday();
    void select(const QString &key);
    QCoro::Task<> generate(QJsonObject planResp);
    QCoro::Task<> showReview();

Q_SIGNALS:
    // After the shown month was built from a load (tests wait on it).
    void monthShown();

private:
    void bump();
    void reshow();
    QWidget *build(const CalendarMonth &m);
    QWidget *monthPanel(const CalendarMonth &m, const QHash<QString, QList<QJsonObject>> &byDay);
    QWidget *header(const QJsonObject &planResp);
    QWidget *grid(const QHash<QString, QList<QJsonObject>> &byDay);
    QWidget *cell(int day, const QList<QJsonObject> &items);
    // Marks the cell of `key` selected or not, in place.
    void markCell(const QString &key, bool selected);
    QWidget *legend();
    QWidget *emptyCta(const QJsonObject &planResp);
    // The day panel, built once per screen; `showDay` fills it with the selected day.
    QWidget *dayPanel();
    void showDay();
    CalendarItemCard *itemCard(const QJsonObject &item);
    // Puts `item` on `card` (a card of this panel, built for another item or for this one).
    void fillCard(CalendarItemCard *card, const QJsonObject &item) const;
    // The pillar tag's text, none for an item without a pillar.
    std::optional<QString> pillarText(const QJsonObject &item) const;
    QWidget *generateButton(const QJsonObject &planResp, bool configured);

    QCoro::Task<> editOrAdd(std::optional<QJsonObject> existing);
    QCoro::Task<> setStatus(QJsonObject item, QString status);
    QCoro::Task<> remove(QJsonObject item);
    QCoro::Task<> convert(QJsonObject item);
    QCoro::Task<> editPlan();

    int m_year;
    int m_month;
    QString m_selected;
    int m_reloads = 0;
    bool m_generating = false;
    QHash<QString, QString> m_pillarLabels;
    AsyncBoxBase *m_box = nullptr;
    QPointer<QWidget> m_screen;
    std::optional<CalendarMonth> m_shown;
    // The shown month's items by day key, in reply order (grouped once per load).
    QHash<QString, QList<QJsonObject>> m_byDay;
    // The grid's cells by day of month (index 0 is the 1st), and the day panel's scroll area.
    QPointer<QWidget> m_grid;
    QList<QPointer<QWidget>> m_cells;
    QPointer<QScrollArea> m_dayScroll;
    // The day panel's parts that a pick changes: its title, the empty note and the cards.
    QPointer<QLabel> m_dayTitle;
    QPointer<QWidget> m_dayEmpty;
    QPointer<CalendarDayCards> m_dayCards;
};

QWidget *creationCalendarView(QWidget *context, const QJsonObject &params);
