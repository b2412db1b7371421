#pragma once
// The module panels' number controls: a minus/plus stepper for small counts and
// a numeric field that keeps its value in a range. Both show the value they
// are given and report a new one; the owner writes it and rebuilds.
//
// `PanelNumField` clamps what it reports. While the field has the focus, a
// number below the minimum is reported clamped but the typed text stays (so
// "30" can be typed into 4 to 100, one digit at a time); on Enter or when the
// focus leaves, the field shows the stored value. Above the maximum the stored
// value shows at once (250 into 0 to 200 shows 200).

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace storefront {

class PanelTextField;

class PanelStepper : public QWidget {
    Q_OBJECT
public:
    PanelStepper(const QString &label, qint64 value, qint64 min, qint64 max, const QString &unit,
                 std::function<void(qint64)> onChange, QWidget *parent = nullptr);
    QWidget *minusButton() const { return m_minus; }
    QWidget *plusButton() const { return m_plus; }

private:
    QWidget *m_minus;
    QWidget *m_plus;
};

// A number as the field writes it: 5.0 reads "5", 2.5 reads "2.5".
QString panelNumberText(double value);
// A typed text as the field reports it: trimmed and parsed, then clamped; none when it does not parse.
std::optional<double> panelNumberOf(const QString &typed, double min, double max);

class PanelNumField : public QWidget {
    Q_OBJECT
public:
    PanelNumField(const QString &label, double value, double min, double max, std::function<void(double)> onChange,
                  const QString &tip = {}, QWidget *parent = nullptr);
    // The value from the settings, as on a rebuild.
    void setValue(double value);
    void setOnChange(std::function<void(double)> onChange) { m_onChange = std::move(onChange); }
    QLineEdit *lineEdit() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showStored();
    PanelTextField *m_field;
    double m_value;
    double m_min, m_max;
    std::function<void(double)> m_onChange;
};

} // namespace storefront
