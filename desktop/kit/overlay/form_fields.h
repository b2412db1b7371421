#pragma once
// The labelled controls form dialogs are filled with: a switch tile, a
// drop-down, a text field and a date field, each under its `fieldLabel` and in
// the kit's input box. They hold no data of their own: a text field edits a
// `TextController` its caller owns, the others show the value they are given
// and report a choice through their handler. `showDatePicker` is the kit's
// date picker, in a fixed dark look whatever the program's mode.

#include "desktop/theme/glyphs.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QCalendarWidget;
class Interactive;
namespace kit {
class Box;
}

// The text of one field, owned by whoever builds the form.
class TextController : public QObject {
    Q_OBJECT
public:
    explicit TextController(const QString &text = {}, QObject *parent = nullptr) : QObject(parent), m_text(text) {}
    const QString &text() const { return m_text; }
    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        Q_EMIT textChanged(m_text);
    }
Q_SIGNALS:
    void textChanged(const QString &text);

private:
    QString m_text;
};

namespace kit {
// The program's one switch look, in a track of 40 x 24 times `scale` at `origin`: a pill in white
// at 15 % with a grey knob at the left when off, the `active` colour at half strength with a knob
// of that colour at the right when on; `on` between 0 and 1 is a switch on its way.
void paintSwitch(QPainter &p, QPointF origin, qreal scale, qreal on, const QColor &active);
} // namespace kit

// A painted on/off switch; a click flips it and reports the new flag.
class SwitchMark : public QWidget {
    Q_OBJECT
public:
    SwitchMark(bool value, QColor active, qreal scale, std::function<void(bool)> onToggle,
               QWidget *parent = nullptr);
    void setValue(bool value);
    bool value() const { return m_value; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;

private:
    bool m_value;
    QColor m_active;
    qreal m_scale;
    std::function<void(bool)> m_onToggle;
};

class ToggleTile : public QWidget {
    Q_OBJECT
public:
    ToggleTile(Glyph icon, const QString &label, bool value, std::function<void(bool)> onChanged,
               QWidget *parent = nullptr);
    void setValue(bool value);
    bool value() const { return m_value; }
    void tap();

private:
    void refresh();
    Glyph m_icon;
    bool m_value;
    std::function<void(bool)> m_onChanged;
    kit::Box *m_box = nullptr;
    QLabel *m_glyph = nullptr;
    QLabel *m_label = nullptr;
    SwitchMark *m_switch = nullptr;
};

class LabeledSelect : public QWidget {
    Q_OBJECT
public:
    LabeledSelect(const QString &label, const std::optional<QString> &value, const QStringList &options,
                  const QString &placeholder, std::function<void(const QString &)> onChanged,
                  QWidget *parent = nullptr);
    void setValue(const std::optional<QString> &value);
    // The value shown: the given one when it is among the options.
    std::optional<QString> shownValue() const;
    QString shownText() const;
    // Chooses an option as the drop-down does.
    void choose(const QString &option);
    void openMenu();

private:
    void refresh();
    std::optional<QString> m_value;
    QStringList m_options;
    QString m_placeholder;
    std::function<void(const QString &)> m_onChanged;
    QLabel *m_text = nullptr;
    QWidget *m_box = nullptr;
};

// What a number field lets through: digits and one decimal point ("." or the full-width "．"), digits
// alone for a whole number, and a minus sign in front where the number may be negative. Full-width
// figures are taken as the plain ones.
struct NumberRule {
    bool whole = false;
    bool negative = false;
};
// `typed` with what the rule refuses left out: letters, blanks, a second point, a minus past the front.
QString numberText(const QString &typed, NumberRule rule = {});
// Every number field of the kit's forms: only a number goes into `line` (a refused keystroke leaves
// the field as it was, a paste keeps its figures), through a validator that `line` owns.
void acceptNumbersOnly(QLineEdit *line, NumberRule rule = {});

namespace kit {
// A secret field: what is typed shows as "•", whatever mask the style would draw ("●" in Fusion).
void obscureWithBullets(QLineEdit *line);
} // namespace kit

// A warning a form lets the user pass (a second level of the same name): the first press
// with a value that warns shows the warning and saves nothing; the next press with the same
// value goes on. `stops` answers whether this press stops at the warning.
class SecondPress {
public:
    bool stops(const QString &value)
    {
        if (m_passed == value)
            return false;
        m_passed = value;
        return true;
    }

private:
    std::optional<QString> m_passed;
};

struct LabeledTextSettings {
    QString hint;
    bool numeric = false;
    bool digitsOnly = false; // with numeric: whole numbers, no "."
    bool negative = false;   // with numeric: a minus sign in front is let through
    int lines = 1;
    std::optional<int> minLines;
    bool obscure = false;
    std::function<void(const QString &)> onChanged;
    bool mono = false;
    bool invalid = false;
    // One line only: a unit shown inside the box after the text ("克").
    QString suffix;
};

class LabeledText : public QWidget {
    Q_OBJECT
public:
    LabeledText(const QString &label, TextController *controller, LabeledTextSettings settings = {},
                QWidget *parent = nullptr);
    // What a numeric field lets through (`numberText`): 0-9, and one "." unless `digitsOnly`.
    static QString numericFilter(const QString &text, bool digitsOnly = false);
    // The editor: a QLineEdit for one line (always when obscured), else a QPlainTextEdit.
    QWidget *editor() const;
    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *textEdit() const { return m_multi; }
    void setInvalid(bool invalid);

private:
    void fromEditor(const QString &typed);
    NumberRule numberRule() const { return {.whole = m_s.digitsOnly, .negative = m_s.negative}; }
    QPointer<TextController> m_controller;
    LabeledTextSettings m_s;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    kit::Box *m_box = nullptr;
    bool m_syncing = false;
};

// How the date picker looks and what it allows.
struct DatePickerSettings {
    QDate initial;
    QDate first = QDate(2010, 1, 1);
    QDate last = QDate(2040, 1, 1);
    std::optional<QColor> primary; // none: AT::accent
};

// None when cancelled.
QCoro::Task<std::optional<QDate>> showDatePicker(QWidget *context, DatePickerSettings settings);

class LabeledDate : public QWidget {
    Q_OBJECT
public:
    LabeledDate(const QString &label, qint64 value, std::function<void(qint64)> onChanged,
                const QString &placeholder, std::function<void()> onClear = {}, QWidget *parent = nullptr);
    void setValue(qint64 value);
    qint64 value() const { return m_value; }
    // The shown text: the date as year-month-day, or the placeholder.
    QString shownText() const;
    bool hasClearGlyph() const;
    // Opens the picker as a tap on the box does.
    void openPicker();
    // The picker's range and primary colour (the form sheet narrows them).
    void setPickerSettings(QDate first, QDate last, std::optional<QColor> primary);
    QColor textColor() const;

private:
    QCoro::Task<> pick();
    void refresh();
    qint64 m_value;
    std::function<void(qint64)> m_onChanged;
    QString m_placeholder;
    std::function<void()> m_onClear;
    QLabel *m_text = nullptr;
    QWidget *m_clear = nullptr;
    QDate m_first = QDate(2010, 1, 1);
    QDate m_last = QDate(2040, 1, 1);
    std::optional<QColor> m_primary;
};

// "2024-03-05" for a stored day value above 0; empty otherwise.
QString calendarDayText(qint64 value);
