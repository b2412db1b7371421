#pragma once
// The rules of batch clip recovery: which shot a new file is put on (a number
// at the start of its name, else the first free shot), the open shots sent to
// the AI matcher, and how its answer is read. Pure functions over the board's
// shot maps.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// The numbers of the shots whose "no" is a number above 0, in script order.
QList<qint64> batchShotNos(const QList<QJsonObject> &shots);
// The shot for a new file, or none when every shot is taken. A number taken
// already (or not in the script) gives the first free shot instead.
std::optional<qint64> batchAssign(const QString &fileName, const QList<qint64> &shotNos, const QSet<qint64> &taken);
// The video kinds batch recovery takes ("mp4", "mov", "m4v", "webm", "avi", "mkv"), by extension.
bool batchIsVideo(const QString &fileName);

// {"no", "visual", "say"} of every shot not in `filled` (a "no" that is no number counts as open).
QJsonArray matchShots(const QList<QJsonObject> &shots, const QSet<qint64> &filled);

struct MatchPlace {
    int clip = 0;
    qint64 shotNo = 0;
    QString reason;
};
// The usable entries of the answer's "assign": a clip index below `clipCount`, a shot of 1 or
// more, the first entry for a clip winning.
QList<MatchPlace> readMatchAssign(const QJsonObject &reply, int clipCount);
// The answer's "visions", one optional map per clip.
QList<std::optional<QJsonObject>> readMatchVisions(const QJsonObject &reply, int clipCount);
