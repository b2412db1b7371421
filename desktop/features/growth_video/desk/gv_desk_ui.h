#pragma once
// Small drawing helpers shared by the desk's screens: fonts at a pixel size,
// a rounded box, an icon of the program's icon font, a plain-text label and
// the desk's text link.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <functional>

class QLabel;
class QPainter;
class QWidget;

class QHBoxLayout;

namespace gvui {

// The base font at `size` pixels and `weight`.
QFont font(int size, int weight = 400);
void roundedBox(QPainter &p, const QRectF &r, double radius, const QColor &fill, const QColor &border, double width = 1);
// A label drawing one code point of the icon font.
QLabel *icon(char32_t codePoint, int px, const QColor &color, QWidget *parent = nullptr);
// A plain-text label. `lines` 1 keeps it to one line cut with an ellipsis at its width (it asks
// for no width of its own); `lines` 2 or more wraps it over at most that many lines, the last one
// cut with an ellipsis; 0 leaves it as it is. `text()` stays the whole text.
QLabel *label(const QString &text, int size, int weight, const QColor &color, QWidget *parent = nullptr,
              int lines = 0);
void setColor(QWidget *w, const QColor &color);
// A 1-px hairline across the top of `w` (or at `y`), drawn over its children.
void hairline(QWidget *w, int y = 0);
// A row holding `w` centred: it takes the whole width up to its maximum, the room beyond that
// shared equally on its two sides.
QHBoxLayout *centredRow(QWidget *w);

// Icon code points used by the desk.
inline constexpr char32_t kEdit = 0xE3C9;
inline constexpr char32_t kRemove = 0xE15D;
inline constexpr char32_t kDrag = 0xE945;
inline constexpr char32_t kPlay = 0xE037;
inline constexpr char32_t kPhoto = 0xE410;
inline constexpr char32_t kVideo = 0xE04B;
inline constexpr char32_t kFolder = 0xE2C7;
inline constexpr char32_t kSave = 0xE161;    // save: the video saved as a file of one's choosing
inline constexpr char32_t kCopy = 0xE14D;    // content_copy: the posting text copied
inline constexpr char32_t kAlbum = 0xE04A;   // video_library: the cat's video album
inline constexpr char32_t kMinus = 0xE15B;   // remove: a step down
inline constexpr char32_t kPlus = 0xE145;    // add: a step up
inline constexpr char32_t kMusic = 0xE405;
inline constexpr char32_t kHistory = 0xE889;
inline constexpr char32_t kSwap = 0xE8D4;
inline constexpr char32_t kWarning = 0xE002;
inline constexpr char32_t kClose = 0xE5CD;
inline constexpr char32_t kLeft = 0xE314;
inline constexpr char32_t kRight = 0xE315;
inline constexpr char32_t kImage = 0xE3F4;
inline constexpr char32_t kError = 0xE000;
inline constexpr char32_t kEditor = 0xE3C9;
inline constexpr char32_t kStepReached = 0xE86C; // check_circle: a generating step done
inline constexpr char32_t kStepAhead = 0xE836;   // radio_button_unchecked: a step still to come

} // namespace gvui

// The desk's text link: the label at 12 px, semibold, rose when `danger`, else the text colour.
QWidget *exportLinkLike(const QString &label, std::function<void()> tap, bool danger = false, QWidget *parent = nullptr);
