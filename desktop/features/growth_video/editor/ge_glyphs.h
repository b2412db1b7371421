#pragma once
// The growth editor's own icons: code points of the bundled icon font, each named for what it
// stands for, with the font's name for it. The icons the kit has a role for (close, delete, add,
// back, check, the magic sparkle) come from `Glyphs::codePoint` instead.

namespace geglyph {

// Films and pictures.
inline constexpr char32_t kFilm = 0xE02C;    // movie: a film without a picture, the empty desk
inline constexpr char32_t kPicture = 0xE3F4; // image: a picture that cannot be shown, the cover
inline constexpr char32_t kExport = 0xE2C6;  // file_upload: the film goes out
inline constexpr char32_t kExportFailed = 0xE001; // error_outline: the export stage that failed

// The top bar and the tab rail.
inline constexpr char32_t kDrafts = 0xE873;   // description
inline constexpr char32_t kUndo = 0xE166;     // undo
inline constexpr char32_t kRedo = 0xE15A;     // redo
inline constexpr char32_t kCollapse = 0xE5CB; // chevron_left: folds the tab panel away
inline constexpr char32_t kTabText = 0xE262;  // text_fields
inline constexpr char32_t kMusic = 0xE405;    // music_note: the audio tab, the music lane and pane
inline constexpr char32_t kTabVoice = 0xE91F; // record_voice_over
inline constexpr char32_t kTabStyle = 0xE40A; // palette
inline constexpr char32_t kData = 0xE24B;     // insert_chart: the data tab and lane
inline constexpr char32_t kTabHookEnd = 0xE153; // flag

// The timeline and its bar.
inline constexpr char32_t kLaneText = 0xE264; // title
inline constexpr char32_t kVoice = 0xE029;    // mic: the voice lane and pane
inline constexpr char32_t kSplit = 0xE14E;    // content_cut
inline constexpr char32_t kCopy = 0xE14D;     // content_copy: duplicate, apply to all
inline constexpr char32_t kFreeze = 0xEB3B;   // ac_unit: a freeze frame
inline constexpr char32_t kZoomOut = 0xE900;  // zoom_out
inline constexpr char32_t kZoomIn = 0xE8FF;   // zoom_in
inline constexpr char32_t kFit = 0xE85B;      // aspect_ratio: the whole film in view

// Steppers and the transport.
inline constexpr char32_t kMinus = 0xE15B;   // remove: a stepper's minus, a failed drafting step
inline constexpr char32_t kPlay = 0xE037;    // play_arrow
inline constexpr char32_t kPause = 0xE034;   // pause
inline constexpr char32_t kStop = 0xE047;    // stop: a sample or preview playing
inline constexpr char32_t kToStart = 0xE045; // skip_previous
inline constexpr char32_t kToEnd = 0xE044;   // skip_next

// The panes and tabs.
inline constexpr char32_t kEdit = 0xE3C9;     // edit
inline constexpr char32_t kReroll = 0xE863;   // autorenew: another wording
inline constexpr char32_t kSpeak = 0xE050;    // volume_up: a line that is spoken
inline constexpr char32_t kMute = 0xE04F;     // volume_off: a line that is not
inline constexpr char32_t kRefresh = 0xE5D5;  // refresh: reset a place, retry
inline constexpr char32_t kReplay = 0xE042;   // replay: the cover's title back in place
inline constexpr char32_t kBeat = 0xE1B8;     // graphic_eq: on the beat
inline constexpr char32_t kHide = 0xE8F5;     // visibility_off
inline constexpr char32_t kDuration = 0xE8B5; // schedule: a span of time
inline constexpr char32_t kReplace = 0xE8D4;  // swap_horiz
inline constexpr char32_t kCrop = 0xE3BE;     // crop
inline constexpr char32_t kRadioOn = 0xE837;  // radio_button_checked
inline constexpr char32_t kRadioOff = 0xE836; // radio_button_unchecked
inline constexpr char32_t kMore = 0xE5D3;     // more_horiz: the "…" of a caption row
inline constexpr char32_t kLanguage = 0xE8E2; // translate
inline constexpr char32_t kNoMusic = 0xE440;  // music_off

} // namespace geglyph
