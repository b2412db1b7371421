/*
 * Provides two controls for a bounded number, along with the conversions between number and text.
 * The stepper is built around one value and reports that value plus or minus one; the code here
 * does not change the number it shows after a tap. The number field reports typed text once it
 * parses, clamped to its range, and leaves the typing alone. What it treats as stored changes
 * through setValue, so the owner has to hand the accepted number back. Losing focus or pressing
 * Enter then replaces the typed text with the stored number.
 */
#include "desktop/features/storefront/module_panels/number_controls.h"

#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/text/text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace storefront {

namespace {

// A button at its limit is disabled and also gets an empty handler, so it has nothing to run.
QWidget *stepButton(const QString &sign, bool enabled, std::function<void()> onTap, const QString &name)
{
    auto *label = kit::text(sign, 15, 600, enabled ? AT::text : AT::textFaint);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(32, 30);
    auto *button = new Clickable(label, enabled ? std::move(onTap) : std::function<void()>());
    button->setObjectName(name);
    button->setEnabled(enabled);
    return button;
}

// The thin line between the value and a button (the outer box draws the top and bottom).
QWidget *divider()
{
    auto *line = new QWidget;
    line->setFixedSize(1, 30);
    // A plain QWidget does not paint its palette's window colour unless this is on; without it the
    // line would not show.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, AT::whiteA08);
    line->setPalette(pal);
    return line;
}

} // namespace

PanelStepper::PanelStepper(const QString &label, qint64 value, qint64 min, qint64 max, const QString &unit,
                           std::function<void(qint64)> onChange, QWidget *parent)
    : QWidget(parent)
{
    // Lets the stepper be used without a handler.
    auto report = [onChange](qint64 v) {
        if (onChange)
            onChange(v);
    };
    // Each button tests the bound on its own side: with a range of 1 to 8, a value of 1 can only
    // go up, to 2. The value is captured when the stepper is built, so two taps without a rebuild
    // report the same number.
    m_minus = stepButton(QStringLiteral("−"), value > min, [report, value] { report(value - 1); }, QStringLiteral("stepMinus"));
    m_plus = stepButton(QStringLiteral("+"), value < max, [report, value] { report(value + 1); }, QStringLiteral("stepPlus"));

    auto *valueBox = new QWidget;
    // The width is fixed so that the buttons stay put when the number gains a digit.
    valueBox->setFixedSize(52, 30);
    auto *valueLay = new QHBoxLayout(valueBox);
    valueLay->setContentsMargins(0, 0, 0, 0);
    valueLay->setSpacing(0);
    valueLay->addStretch(1);
    auto *number = kit::monoText(QString::number(value), 13, AT::text, 500);
    number->setObjectName(QStringLiteral("stepValue"));
    valueLay->addWidget(number);
    if (!unit.isEmpty())
        valueLay->addWidget(kit::text(QStringLiteral(" ") + unit, 11, 400, AT::textMut));
    valueLay->addStretch(1);

    auto *inner = new QWidget;
    auto *innerLay = new QHBoxLayout(inner);
    innerLay->setContentsMargins(0, 0, 0, 0);
    innerLay->setSpacing(0);
    innerLay->addWidget(m_minus);
    innerLay->addWidget(divider());
    innerLay->addWidget(valueBox);
    innerLay->addWidget(divider());
    innerLay->addWidget(m_plus);

    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(fieldLabel(label), 1);
    lay->addWidget(new kit::Box(inner, {QColor(), AT::whiteA08, 10, 1}), 0, Qt::AlignVCenter);
}

// Whole numbers are written without a decimal point or exponent, so 3.0 gives "3"; others use the
// shortest text that reads back as the same double, such as "2.5".
QString panelNumberText(double value)
{
    // The bound keeps the cast to qint64 valid, and below it doubles still hold whole numbers
    // exactly. Larger values go to the general format.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// No result means that the text is not a number yet, and callers leave the stored value alone. A
// number outside the range is clamped: with 10 to 100, "5" gives 10 and "250" gives 100.
std::optional<double> panelNumberOf(const QString &typed, double min, double max)
{
    const QString t = text::trim(typed);
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = t.toDouble(&ok);
    // The parser accepts words such as "inf" and "nan", so success alone does not prove a usable
    // number.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return std::min(std::max(d, min), max);
}

PanelNumField::PanelNumField(const QString &label, double value, double min, double max,
                             std::function<void(double)> onChange, const QString &tip, QWidget *parent)
    : QWidget(parent), m_value(value), m_min(min), m_max(max), m_onChange(std::move(onChange))
{
    m_field = new PanelTextField({.label = label, .text = panelNumberText(value), .numeric = true, .tip = tip,
                                  .onChanged = [this](const QString &typed) {
                                      // Reports without touching m_value or the text. An empty
                                      // field or a lone minus sign is not reported, so the user
                                      // can clear it and start over.
                                      const std::optional<double> v = panelNumberOf(typed, m_min, m_max);
                                      if (v && m_onChange)
                                          m_onChange(*v);
                                  }});
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_field);
    // The filter is what lets this widget notice when the inner line edit loses focus or gets
    // Enter.
    if (QLineEdit *edit = m_field->lineEdit())
        edit->installEventFilter(this);
}

QLineEdit *PanelNumField::lineEdit() const
{
    return m_field->lineEdit();
}

void PanelNumField::setValue(double value)
{
    // Updated even when the text is left alone below, so that showStored has the right number
    // later.
    m_value = value;
    QLineEdit *edit = lineEdit();
    if (edit && edit->hasFocus()) {
        // Typing below the minimum: the stored value is the clamped one, the typed text stays.
        bool ok = false;
        const double typed = text::trim(edit->text()).toDouble(&ok);
        // With a minimum of 10, typing "2" on the way to "25" reports 10, and the owner hands 10
        // back; rewriting the text now would spoil the entry. There is no such exception for
        // numbers above the maximum, whose text is replaced by the clamped value.
        if (ok && typed < m_min && value == m_min)
            return;
    }
    m_field->setText(panelNumberText(value));
}

// Ends an edit by showing the number in force: an unfinished "2" turns into "10", and an emptied
// field gets its number back. Text that already matches is not set again.
void PanelNumField::showStored()
{
    const QString stored = panelNumberText(m_value);
    if (m_field->text() != stored)
        m_field->controller()->setText(stored);
}

bool PanelNumField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit()) {
        // Both cases act and then let the event go on to the base class, so the line edit still
        // handles it as usual.
        if (event->type() == QEvent::FocusOut)
            showStored();
        else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Qt reports the main key as Return and the one on the keypad as Enter.
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                showStored();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace storefront
