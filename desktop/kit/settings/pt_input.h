#pragma once
// The inline text input of the settings rows. It commits the trimmed text on
// Enter, when it loses the focus, or when the pointer is pressed anywhere
// outside it (so a button beside it sees the committed text first), and in live
// mode on every change while focused. Escape puts back the last committed text.
// It never validates: the page decides what a committed text means.
// The commit happens before whatever took the focus or was pressed acts, even
// when the typing, the focus and the click arrive in one turn of the event loop;
// so `onCommit` may run inside the field's own focus change and must not delete
// the input there (a page builds itself again on a later turn).

#include "desktop/kit/settings/pt_tokens.h"

class QLineEdit;
class Tween;

struct PtInputSettings {
    QString value; // the stored value, shown when not editing
    QString hint;
    std::optional<int> maxLength; // characters a person sees
    std::optional<int> width;     // none fills the space the caller gives
    std::function<void(const QString &)> onCommit;
    bool digitsOnly = false;
    bool enabled = true;
    QString label;     // accessibility label of the text field
    bool live = false; // commit on every change while focused
};

class PtInput : public QWidget {
    Q_OBJECT
public:
    explicit PtInput(PtInputSettings settings, QWidget *parent = nullptr);
    ~PtInput() override;

    // A new value from the page: taken when it differs from the previous one and
    // the field is not being edited; ignored while the user edits.
    void setValue(const QString &value);

    QLineEdit *lineEdit() const { return m_edit; }
    QString committed() const { return m_committed; }
    QString text() const;
    bool editing() const;
    // "n/max" while focused with a limit, else empty.
    QString counterText() const;
    static int characterCount(const QString &s);
    // The box's border on its way between the resting hairline and the focus ring.
    QColor borderColor() const;
    qreal borderWidth() const;
    // Without a set width, wide enough for its text (or its hint) up to kNaturalMax: a short
    // default cut "Nuanyang Cattery" in a row with room to spare.
    QSize sizeHint() const override;
    static constexpr int kNaturalMax = 280;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *) override;

private:
    void commit();
    void revert();
    // Puts a text of the input's own (not typed) into the field, past the typing filters.
    void setOwnText(const QString &text);
    void onFocusChange();
    void onText();
    void watchOutsidePresses(bool on);

    PtInputSettings m_s;
    QLineEdit *m_edit;
    PtTextLine *m_counter;
    QString m_committed;
    Tween *m_focusRing; // 0 resting .. 1 focused
    bool m_watching = false;
    bool m_disposed = false;
};
