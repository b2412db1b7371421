#pragma once
// The spoken line of a shot as the preflight panel edits it: the role markers a
// script writer puts in front ("【字幕】", "旁白:", "(VO)"...) come off, and its
// length in speech decides the shot's duration.

#include <QString>

// The line trimmed, with up to three leading role markers removed (a role word
// in any pair of opening and closing brackets with an optional colon, or bare
// with a colon), trimmed again after each.
QString stripSayMarker(const QString &line);

// Seconds the line takes to speak: 0.16 per character (white space not counted)
// plus 1.6, kept within 1.5..30; 0 for a line of nothing but white space.
double estSpeechSeconds(const QString &line);
