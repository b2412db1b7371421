#pragma once
// The edit list of one content project: the storyboard's shots in playback
// order plus the project's compose settings. It is read from, and written back
// as, the two documents the service stores for a project: the script and the
// compose config. Both are order-keeping JSON (ojson), so the script's extra
// keys keep their places and reals stay reals ("no": 3.0 is not the integer 3,
// an offset of 2 s goes out as 2.0).
//
// Times inside the document are integer milliseconds; the stored forms keep
// seconds. Shots are addressed by their number, never by position (only
// reordering uses positions). A document owns its shots and maps: copying one
// shares nothing only through `deepCopy`, so plain copies are not offered.

#include "shared/core/json/ordered_value.h"
#include "shared/core/net/errors.h"

#include <QString>
#include <optional>
#include <vector>

// A stored script or compose config that cannot be read (a focus x that is no
// number, a "tts_speed" or "voiceover_offset" of the wrong kind).
class EdlReadError : public AppError {
public:
    using AppError::AppError;
};

// Where a shot's picture is centred when cropped to 9:16, as fractions of the clip's size.
struct EdlFocus {
    double x = 0.5;
    double y = 0.5;
    friend bool operator==(const EdlFocus &, const EdlFocus &) = default;
};

class EdlShot {
public:
    qint64 no = 0;
    qint64 durMs = 0;
    QString say;
    qint64 srcInMs = 0;
    std::optional<EdlFocus> focus;
    ojson::Map extra; // every other key of the script entry, in its stored order

    // One element of the script's "shots": "no", "dur", "say", then the extra keys.
    ojson::Map toJson() const;
    bool contentEquals(const EdlShot &o) const;
    // A copy whose extra map is its own.
    EdlShot deepCopy() const;

    // Duration texts: "3s", "2.5", "0-3s" (a range gives its length), a JSON number
    // of seconds; anything else is 3 s.
    static qint64 parseDurMs(const ojson::Value &v);
    // Tenths of a second, "3s" or "2.5s".
    static QString formatDur(qint64 ms);
    // What a duration field keeps of a typed text: figures, points, the range's "-" or "~",
    // blanks and the unit "s" ("秒" and the full-width figures and signs taken as the plain ones);
    // letters and words are left out.
    static QString durTyped(const QString &typed);
};

class EdlDoc {
public:
    EdlDoc() = default;
    EdlDoc(EdlDoc &&) = default;
    EdlDoc &operator=(EdlDoc &&) = default;
    EdlDoc(const EdlDoc &) = delete;
    EdlDoc &operator=(const EdlDoc &) = delete;

    std::vector<EdlShot> shots;
    QString captionStyle = QStringLiteral("karaoke");
    QString voiceMode = QStringLiteral("none");
    QString ttsVoice = QStringLiteral("101001");
    double ttsSpeed = 0;
    std::optional<QString> voiceoverUrl;
    qint64 voiceoverOffsetMs = 0;
    std::optional<QString> bgmUrl;
    std::optional<QString> bgmLabel;
    ojson::Map scriptExtra; // every top-level script key but "shots", in stored order

    // Throws EdlReadError for a focus point, speed or offset that is not a number.
    static EdlDoc fromV0(const ojson::Map &script, const ojson::Map &config);
    ojson::Map toScript() const;
    ojson::Map toComposeConfig() const;
    EdlDoc deepCopy() const;
    bool contentEquals(const EdlDoc &o) const;
    // The first shot with that number.
    EdlShot *shotOf(qint64 no);
    const EdlShot *shotOf(qint64 no) const;
    qint64 totalDurMs() const;
};

// Loose JSON equality: maps regardless of key order, lists element by element,
// numbers by value (1 equals 1.0).
bool deepEqualsJson(const ojson::Value &a, const ojson::Value &b);
ojson::Value deepCopyJson(const ojson::Value &v);
