#pragma once
// The rating dimensions cats are scored by: the row's summary, the delete
// question, the full-score choices of the editor and the checked body of a
// create or update (camel-case keys, where the list reads snake-case ones).

#include <QJsonObject>
#include <QList>
#include <QString>

#include <utility>
#include <variant>

namespace customers {

// Characters a person sees (grapheme clusters).
int graphemeCount(const QString &text);
// "越高越好 · 满分 5", "越低越好 · 满分 10", "性格描述 · 独立 ↔ 粘人".
QString ratingSummary(const QJsonObject &dimension);
QString ratingDeleteMessage(const QJsonObject &dimension);
// ("5", "满分 5"), ("10", "满分 10") and the dimension's own full score when it is neither.
QList<std::pair<QString, QString>> maxScoreChoices(const QJsonObject &dimension);
// The body to send from the sheet's values, or the text that refuses them.
std::variant<QJsonObject, QString> ratingBody(const QJsonObject &values);

} // namespace customers
