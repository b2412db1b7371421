#pragma once
// The shop area's colours and glyphs over the theme.

#include "shared/domain/shop/order_money.h"
#include "shared/domain/shop/order_rows.h"

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLayout;

namespace shoplook {

// The rounded, opaque card a shop dialog is drawn on (the kit's dialog panel fill).
class DialogCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override;
};

QColor toneColor(shop::OrderTone tone);
QColor refundColor(shop::RefundTone tone);
// The glyph of an order's state.
QString orderGlyph(const QString &statusKey);
QString verifyGlyph();
// A label in small dim type on the left, the value on the right (wrapping), "—" when empty.
QWidget *pickupKv(const QString &label, const QString &value);
// A label on the left, the value in monospaced figures on the right.
QWidget *kv(const QString &label, const QString &value);
// The pick-up code in a small rounded badge.
QWidget *pickupCodeBadge(const QString &code);
// A faint line.
QLabel *faint(const QString &text);
// The non-empty parts joined with " · ".
QString joinedParts(const QStringList &parts);
// Service text in plain form.
QLabel *plain(const QString &text, qreal px, int weight, const QColor &color);
// Takes every widget out of the layout at once and deletes it later (a click
// inside may have caused the rebuild).
void clearLayout(QLayout *layout);

} // namespace shoplook
