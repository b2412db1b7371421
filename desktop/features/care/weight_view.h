#pragma once
// The weight view ("weight", "体重趋势"): one cat's current weight, the change
// since the last weighing, the trend chart and the weighings newest first with
// delete; the unit switch changes the unit every weight view shows.

#include "desktop/app/prefs/weight_unit_pref.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

// The three unit pills, g, 斤 and kg; a press stores the unit and runs `onChanged`.
QWidget *weightUnitSwitch(std::function<void()> onChanged);

class WeightView : public QWidget {
    Q_OBJECT
public:
    explicit WeightView(QWidget *parent = nullptr);
    void setCat(const QJsonObject &cat);
    const std::optional<QJsonObject> &cat() const { return m_cat; }
    int reloads() const { return m_reload; }

    QCoro::Task<> chooseCat();
    QCoro::Task<> addWeighing();
    QCoro::Task<> deleteWeighing(QJsonObject entry);

private:
    void rebuild();
    void rebuildHeader();
    void unitChanged();
    void reload();
    QWidget *loaded(const QList<QJsonObject> &entries);
    std::optional<QJsonObject> m_cat;
    int m_reload = 0;
    WeightUnit m_headerUnit = WeightUnit::grams; // the unit the switch shows
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_body = nullptr;
    QPointer<QWidget> m_shown; // the drawn list inside the body's box
};
