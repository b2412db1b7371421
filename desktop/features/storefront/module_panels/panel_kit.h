#pragma once
// The small controls every module panel is built from. Panels edit a module's
// settings map (an `ojson::Map` of the page value) in place and call their
// change callback after each write; a control never keeps a copy of the
// settings and reads them afresh whenever it is drawn. Stored forms: a colour
// is {"hex": "#A8843A"} (an empty text means unset), numbers are numbers,
// switches booleans, choices their option key.

#include "shared/core/json/ordered_value.h"
#include "shared/domain/storefront/goods/promo_coupon.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QPainter;
class QSlider;
class TextController;
class LabeledText;

namespace storefront {

// A notice that something is missing or not shown: an amber icon and text.
QWidget *panelGap(const QString &text);
// The child map under `key`, made and stored when the value there is no map.
ojson::Map panelMap(ojson::Map map, const QString &key);
// The list under `key`, made and stored when the value there is no list.
ojson::List panelList(ojson::Map map, const QString &key);
// Takes the entry at `from` out of `list` and puts it back at `to`, in place.
void panelMoveItem(ojson::List list, int from, int to);
// A caption, a segmented choice and an optional tip.
QWidget *panelSeg(const QString &label, std::function<void(const QString &)> onChange,
                  const QList<std::pair<QString, QString>> &options, const QString &value,
                  const QString &tip = {});
// A caption with a switch on the right and an optional tip below.
QWidget *panelSwitch(const QString &label, std::function<void(bool)> onChange, bool value, const QString &tip = {});

// A caption over a boxed text input that reports every edit. Shown again with a new
// text, it takes that text only when it differs both from the text it was last given
// and from what it holds: an outside change shows at once, the user's own typing
// (written and handed back unchanged) never moves the cursor.
class PanelTextField : public QWidget {
    Q_OBJECT
public:
    struct Settings {
        QString label;
        QString text;
        QString hint;
        int lines = 1;
        bool numeric = false;
        QString tip;
        std::function<void(const QString &)> onChanged;
    };
    explicit PanelTextField(Settings s, QWidget *parent = nullptr);
    // The text from the settings, as on a rebuild.
    void setText(const QString &text);
    void setOnChanged(std::function<void(const QString &)> onChanged);
    QString text() const;
    QLineEdit *lineEdit() const;
    TextController *controller() const { return m_controller; }

private:
    TextController *m_controller;
    LabeledText *m_field;
    QString m_given;
    std::function<void(const QString &)> m_onChanged;
};

// A colour typed as text and stored as a hex map; "#" is put in front when missing.
ojson::Map colorHexMap(const QString &typed);
PanelTextField *panelColorField(const QString &label, const QString &value, const QString &hint,
                                std::function<void(ojson::Map)> onChange, const QString &tip = {});

// A one-line input capped at `limit` code points, with a used-of-limit counter. An edit past the
// cap keeps its first `limit` code points with the caret at the end; text an input method is still
// composing is never cut (the cut runs on `textEdited`, which the preedit does not send).
class LimitedTextField : public QWidget {
    Q_OBJECT
public:
    LimitedTextField(const QString &label, const QString &text, const QString &hint, int limit,
                     std::function<void(const QString &)> onChanged, QWidget *parent = nullptr);
    QLineEdit *lineEdit() const { return m_edit; }
    void setOnChanged(std::function<void(const QString &)> onChanged) { m_onChanged = std::move(onChanged); }
    QString counterText() const;

private:
    void refreshCounter();
    QLineEdit *m_edit;
    QLabel *m_counter;
    int m_limit;
    std::function<void(const QString &)> m_onChanged;
};

// The boxed "+ label" row that adds an item to a list.
QWidget *panelAddRow(const QString &label, std::function<void()> onTap, const QString &objectName = QStringLiteral("addItem"));

// "16px", "12.5px".
QString _px(double v);
// A caption with the value text on the right.
QWidget *_valueRow(const QString &label, const QString &valueText);
// A slider in whole steps from min to max; the value shown clamped; moves report integers.
QSlider *_slider(double value, int min, int max, std::function<void(int)> onChange);
QWidget *panelSlider(const QString &label, int max, std::function<void(int)> onChange, double value);

// A coupon's face on one line, in the text colour: the prefix (monospaced, 10 px, 600) when there is
// one, the amount (monospaced, 13 px, 600), the suffix (10 px) when there is one; "¥20", "8.8折".
QWidget *couponFaceText(const CouponFace &face);
// The same line painted centred in `box` (a list row's leading box), scaled down when it is wider.
void paintCouponFace(QPainter *p, const QRectF &box, const CouponFace &face);

} // namespace storefront
