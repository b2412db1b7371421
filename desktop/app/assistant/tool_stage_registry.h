#pragma once
// The assistant's tools as the workbench knows them: for every tool the label
// of its turn, the text shown while it runs, the view its data belongs to, the
// input keys that name one record, and whether it writes. A tool the table does
// not know is classified by its name. The helpers below read a tool's input and
// result into what the stage can show: view parameters, the one record found,
// a one-line summary.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// Parameters in the order they were made (the stage key of a jump depends on it).
using ToolParams = QList<std::pair<QString, QJsonValue>>;

struct ToolMeta {
    QString label;
    QString progress;
    std::optional<QString> view;
    QStringList idKeys;
    bool writes = false;
};

ToolMeta toolMeta(const QString &name);
ToolParams toolViewParams(const QString &name, const QJsonObject &input);
// The one record a result holds: (id, label), or nothing.
std::optional<std::pair<QString, QString>> toolResultEntity(const QJsonValue &data);
// The list of records in a result: the data itself, or the first list under a list key.
std::optional<QJsonArray> entityList(const QJsonValue &data);
// The one-line result of a tool turn.
QString toolResultSummary(const QJsonValue &data, const QString &tool, bool error);

// An id of one record: 1 to 19 decimal digits in its text form (a 64-bit id;
// a number the reader could not hold exactly has no such form).
std::optional<QString> acceptedRecordId(const QJsonValue &value);
// Tools whose result data is kept as the turn's artifact.
bool isArtifactTool(const QString &tool);
// Tools whose success changes the shop's decoration.
bool isShopEditingTool(const QString &tool);
// The kind of record (RecordChanges) a writing tool of the table changes, or nothing: after
// its success the views that show such records follow what the service did.
std::optional<QString> toolRecordKind(const QString &tool);
// Views whose records open in the peek drawer.
bool isPeekableView(const QString &viewId);
// Input keys of "open_view" that may carry a record id, in order.
const QStringList &openViewIdKeys();
