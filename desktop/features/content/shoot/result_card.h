#pragma once
// The composed film at the foot of the review desk: its cover with a play
// button, "成片就绪" with its length, the editor's decisions, where it was
// published and how it did, and the card's actions (play, phone pickup, the
// publish desk when it exists, the publish record, the caption copy).

#include <QJsonObject>
#include <QString>

#include <optional>

class QWidget;
class ShootBoard;

QWidget *resultCard(ShootBoard *board, const QJsonObject &project, const QString &output);

namespace result {
// The caption and topics copied for the publish page: the first title, the hook,
// an empty line and the tags joined by spaces; trimmed.
QString captionText(const QJsonObject &script);
// The publish record's body: "platform" and "performance", the trimmed note and link
// when not empty, and the play and like counts when they read as integers.
QJsonObject publishBody(const QString &platform, const QString &performance, const QString &note, const QString &play,
                        const QString &like, const QString &url);
// Why the dialog's counts or link cannot be kept, so that nothing typed is dropped unsaid: a
// count that is no whole number of at least 0 ("播放量要填 0 或以上的整数"), a link that is no web
// address ("发布链接要以 http:// 或 https:// 开头"); none when all can (empty fields can).
std::optional<QString> publishRefusal(const QString &play, const QString &like, const QString &url);
QString platformLabel(const QString &value);
QString performanceLabel(const QString &value);
// The badge of a publish record: "<platform> · <performance>".
QString badgeText(const QJsonObject &published);
} // namespace result
