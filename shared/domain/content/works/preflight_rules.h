#pragma once
// The rules of the last check before a video is composed, without widgets: a
// shot's planned duration and its stepper, the estimate of the finished length,
// the titles a save writes, the compose request's body, the AI music prompt and
// the order after a row is dragged.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace preflight {

// A shot's "dur" ("3s", 2.5, "3.5秒"): every character but digits and points
// removed, the rest read as a decimal number; none when that does not read.
std::optional<double> parseDur(const QJsonValue &dur);
// The parsed duration, or 3 s.
double durOrDefault(const QJsonValue &dur);
// "4" for a whole number, else one decimal ("2.5").
QString durText(double seconds);
// One step of the duration stepper: d + delta kept within 2..15; none when that
// equals d (nothing changes, nothing is saved).
std::optional<double> bumpDur(double d, int delta);

// A shot's length on the film: a line's spoken length to a tenth of a second (the shot follows
// its line), else its planned duration (3 s when it does not read).
double shotSeconds(const QString &say, const QJsonValue &dur);
// The "dur" a save writes for a shot on the film: `shotSeconds` in the script's form ("3.2s",
// "3s"), so that the script, the timeline and the film count the length the check shows.
QString savedDur(const QString &say, const QJsonValue &dur);

// One shot with a clip, as the length estimate reads it.
struct ShotLine {
    QString say;    // the line as typed (or stored)
    QJsonValue dur; // the planned duration
};
// "整片约 N 秒", and "(K 镜按台词长度自动对齐,画面短了会定格补足)" when K ≥ 1 shots
// have a line (each shot counted by `shotSeconds`).
QString lengthHint(const QList<ShotLine> &shots);

// A film is the shots that have a clip, a shot without one is skipped: a film can be composed
// (and previewed) once one shot has its clip. The last check and the review desk ask this one rule.
bool canCompose(int filledShots);
// The note on the shots a compose skips, "还有 N 镜没有素材,会跳过;想补可以<fillWhere>,不补也能出。";
// empty when none is missing. `fillWhere` is where they are filled: "去审片台补" from the last
// check, "回拍摄页传" at the review desk.
QString skippedShotsNote(int missingShots, const QString &fillWhere);

// The script's titles after a save: the trimmed title field replaces the first
// title (or is the only one); an empty field leaves them as they are.
QJsonArray savedTitles(const QJsonValue &titles, const QString &titleField);

// The compose request: "caption", "voice_mode", "tts_voice" (only for "tts"),
// "bgm_url" only for a web address, "bgm_label" only with it and when not empty.
QJsonObject composeBody(const QString &caption, const QString &voiceMode, const QString &bgmUrl,
                        const QString &bgmLabel);
// The work's compose config with the panel's choices in it, for the review desk that reads
// its settings there: "caption" and "voice_mode" set, "tts_voice" added for "tts" when the
// config has none, the music left out for "none"; everything else the config holds stays. For
// "ai" and "last" a web address given (the music made for the desk, the last compose's) goes in
// with its label; without one the music stays as it is.
QJsonObject configWithChoices(QJsonObject config, const QString &caption, const QString &voiceMode,
                              const QString &bgmMode, const QString &bgmUrl = {}, const QString &bgmLabel = {});
// The music choice a check starts from, as the review desk reads the work's compose config:
// "last" for a web address there; "none" for a config a compose or the desk wrote ("caption" or
// "voice_mode" in it) without music, which the desk shows as "无音乐"; else "ai" (never composed).
QString initialMusic(const QJsonObject &config);
// Whether the desk needs AI music made before it opens: "ai" is chosen and the config holds no
// music yet (the desk would say "无音乐" where this panel said "AI 生成").
bool musicToMake(const QJsonObject &config, const QString &bgmMode);
// The AI music prompt from the script's suggested style.
QString bgmPrompt(const QString &scriptBgm);

// The positions after the row at `from` is dropped at `to` (counted before it
// was taken out): a permutation of 0..count-1; unchanged for positions out of range.
QList<int> movedOrder(int count, int from, int to);

} // namespace preflight
