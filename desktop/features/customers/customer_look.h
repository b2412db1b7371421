#pragma once
// The small pieces the customer views share: the colours of a customer's
// kind and of a ledger type, the pill, the avatar, the tag chips, and copying
// a customer's phone number from the service.

#include "shared/domain/customers/customer_record.h"

#include <QColor>
#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace customers {

QColor kindColor(KindTone tone);
QColor pointColor(PointTone tone);
QString pointGlyph(const QString &typeKey);
// The detail's link colour ("复制", "绑定爱宠", "查看全部").
QColor linkColor();

// A 24-px pill: a dot in the colour, then the text.
QWidget *pill(const QString &text, const QColor &color);
// A network picture for an http address, else the name's monogram seal.
QWidget *avatarOf(const QString &url, const QString &name, qreal radius, qreal size);

// Fetches the number from the service and copies it, with a toast on every
// outcome while `context` lives. Never throws.
QCoro::Task<> copyPhoneOf(QWidget *context, QString id);

} // namespace customers
