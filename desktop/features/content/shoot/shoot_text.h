#pragma once
// Small pieces the shoot board's files share: the text of a failure for a
// toast, the file kinds a slot takes, and the look helpers of its controls.

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class QWidget;
class QLabel;

namespace shoot {

// The failure's own message (without the "Exception: " of a plain failure); for a failed
// request the service's "error" or "message" when it sent one.
QString failureText(const std::exception_ptr &error);

enum class FileKind { video, image, other };
// By the text after the last "." of the name (lower case).
FileKind fileKindOf(const QString &name);

// A tappable control named `name`; inert (dimmed by its look) without a handler.
QWidget *control(const QString &name, QWidget *look, std::function<void()> onTap);
// A plain-text label in the given style size and colour role.
QLabel *plainLabel(const QString &text, qreal size, const QString &colorRole = {}, int weight = 400,
                   QWidget *parent = nullptr);
// An icon of the bundled icon font in the given size and colour role.
QLabel *glyphLabel(char32_t glyph, qreal size, const QString &colorRole = {});
// The icons the shoot board's views draw, by meaning.
inline constexpr char32_t kFilmGlyph = 0xE02C;  // movie: a clip of film
inline constexpr char32_t kVideoGlyph = 0xE04B; // videocam: a video without its picture
inline constexpr char32_t kPlayGlyph = 0xE037;  // play_arrow
inline constexpr char32_t kPauseGlyph = 0xE034; // pause
inline constexpr char32_t kReplayGlyph = 0xE042; // replay: a film played to its end
inline constexpr char32_t kAudioGlyph = 0xE405; // music_note: an audio track
inline constexpr char32_t kUndoGlyph = 0xE166;
inline constexpr char32_t kRedoGlyph = 0xE15A;
inline constexpr char32_t kMinusGlyph = 0xE15B;  // remove: a step down
inline constexpr char32_t kPlusGlyph = 0xE145;   // add: a step up
inline constexpr char32_t kTargetGlyph = 0xE1B3; // gps_fixed: the selected shot
inline constexpr char32_t kSettingsGlyph = 0xE8B8; // settings: the compose settings' heading
// The same on one line: it asks for its text's width and, given less, cuts the text with "…"
// (`text()` keeps it whole), so a long name never widens the row it sits in.
QLabel *oneLine(const QString &text, qreal size, const QString &colorRole = {}, int weight = 400);

} // namespace shoot
