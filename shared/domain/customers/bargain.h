#pragma once
// A buyer's price offer for a cat: what the buyer filled in (a JSON text
// holding an object with Chinese field names) and the lines its card shows.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace customers {

// The form's entries; empty for anything that is not a JSON object written as text.
QJsonObject bargainForm(const QJsonValue &form);
// "¥" and the offered price, or "—".
QString bargainPrice(const QJsonObject &form);
// Contact name ("买家" when missing), " · ", the contact method.
QString bargainContact(const QJsonObject &form);
// The non-empty ones of city and purpose joined by " · ".
QString bargainExtra(const QJsonObject &form);
// "reply_res" 0 or missing.
bool bargainPending(const QJsonObject &request);

} // namespace customers
