#pragma once
// Small edits (a sale price, a birth date, a customer's level) as one dialog
// built from field declarations. The sheet collects the values into one map
// keyed by the fields' keys, hands it to the caller's submit function, shows
// the success toast and closes with true; a failure stays in the sheet as a
// red line and the user may try again: "保存失败:" and the failure's printed text,
// or, for a `ValidationException` the submit throws itself (a check of the
// values, "请输入有效的图片 URL"), that text alone. While a submit runs the sheet cannot be
// dismissed ("取消", Escape, the close mark and the barrier are ignored), so a
// save that succeeds is never reported to the caller as not saved.
// Read-only accounts are refused before anything opens.
// The red line sits under the fields, above the buttons, where the eye is when the
// button is pressed, whatever the fields' scroll; a change of any field takes it away.
// A number field takes a number only (`FieldSpec::number` says whether whole or negative).

#include "desktop/kit/overlay/form_fields.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

enum class FieldKind { text, multiline, number, select, date, toggle };

struct FieldSpec {
    QString key;
    QString label;
    FieldKind kind = FieldKind::text;
    QJsonValue initial;                            // null: none
    QList<std::pair<QString, QString>> options;    // (value, label) of a select field
    QString hint;
    NumberRule number;                             // what a number field lets through
    // A select may choose through a picker of its own in place of its menu (a searchable list of
    // many): the value chosen, one of `options`, or nothing when it was closed without one.
    std::function<QCoro::Task<std::optional<QString>>(QWidget *context)> pick;
};

using FormSubmit = std::function<QCoro::Task<>(QJsonObject values)>;

struct FormSheetOptions {
    QString note;
    QString submitLabel = QStringLiteral("保存");
    QString successToast = QStringLiteral("已保存");
    // False for a sheet that only asks for values and writes nothing (a filter's bounds): it
    // opens for a read-only account too.
    bool writes = true;
};

// True after a successful submit; false in every other case.
QCoro::Task<bool> showFormSheet(QWidget *context, QList<FieldSpec> fields, FormSubmit onSubmit, QString title,
                                FormSheetOptions options = {});

class QLabel;

// The sheet's view (public for the kit's tests and screenshots).
class FormSheetView : public QWidget {
    Q_OBJECT
public:
    FormSheetView(QList<FieldSpec> fields, FormSubmit onSubmit, QString title, FormSheetOptions options,
                  QWidget *parent = nullptr);
    ~FormSheetView() override;

    bool busy() const { return m_busy; }
    const QString &title() const { return m_title; }
    const QString &error() const { return m_error; }
    const QJsonObject &values() const { return m_values; }
    TextController *controller(const QString &key) const;
    QWidget *fieldEditor(const QString &key) const;
    // For tests: the shown text of a select or date field.
    QString shownText(const QString &key) const;
    void chooseOption(const QString &key, const QString &value);
    void pickDate(const QString &key, QDate date);
    void setToggle(const QString &key, bool on);
    void submit();
    void cancel();

    QWidget *submitButton() const { return m_submit; }
    QWidget *cancelButton() const { return m_cancel; }
    QWidget *closeGlyph() const { return m_close; }
    QSize sizeHint() const override;
    // Sized by its own hint, which caps the height; the body scrolls.
    bool hasHeightForWidth() const override { return false; }

Q_SIGNALS:
    void rebuilt();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QCoro::Task<> runSubmit();
    void rebuild();
    // A field was changed: the red line has been answered.
    void edited();
    QWidget *editorFor(const FieldSpec &f);
    QList<FieldSpec> m_fields;
    FormSubmit m_onSubmit;
    QString m_title;
    FormSheetOptions m_o;
    QJsonObject m_values;
    QHash<QString, TextController *> m_controllers;
    QHash<QString, QWidget *> m_editors;
    bool m_busy = false;
    QString m_error;
    bool m_errorIsRefusal = false;
    QWidget *m_body = nullptr;
    QWidget *m_submit = nullptr;
    QWidget *m_cancel = nullptr;
    QWidget *m_close = nullptr;
    QLabel *m_submitLabel = nullptr;
    QWidget *m_submitSpinner = nullptr;
    QWidget *m_errorRow = nullptr;
    QLabel *m_errorText = nullptr;
};
