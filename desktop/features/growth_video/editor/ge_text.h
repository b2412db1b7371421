#pragma once
// The growth editor's display formats: speeds, seconds, minutes and seconds,
// the playhead clock, and the labels of style packs, transitions and purpose
// templates. Pure functions; keys outside the tables fall back as noted.

#include <QString>
#include <optional>

struct GvTransitionSpec;

class GeText {
public:
    // The number only, two decimals at most (1, 1.5, 0.33); callers append "×".
    static QString speed(double x);
    // Seconds with at most one decimal (3, 2.5); callers append " 秒".
    static QString secs(qint64 ms);
    // Whole seconds as m:ss (1:05).
    static QString mmss(qint64 ms);
    // mm:ss.d with tenths truncated (00:12.3); negative counts as 0.
    static QString clock(qint64 ms);
    // Unknown or none: "数据看板".
    static QString pack(const std::optional<QString> &key);
    // Unknown or none: "成长日记".
    static QString templateLabel(const std::optional<QString> &key);
    // Unknown types show as the type itself.
    static QString transition(const GvTransitionSpec &spec);
    static QString transitionType(const QString &type);
    // Rounds half away from zero.
    static qint64 roundHalfAway(double x);
};
