#pragma once
// The small pieces the creation workspace, its dialogs and the persona view
// share: loose readers over order-keeping maps, the texts of heat, rise and
// age of a hot topic, the plain-text copy of a script, and the look helpers
// (labels, chips, boxes, tappable controls, the auto-growing cell).

#include "desktop/kit/overlay/form_fields.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/json/ordered_value.h"

#include <QColor>
#include <QDateTime>
#include <QJsonValue>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class TextController;

namespace creation {

// GET of an admin path read as order-keeping JSON; a "data" map is unwrapped, anything
// that is not a map reads as an empty map.
QCoro::Task<ojson::Map> getRawMap(QString path);

// The value's text when present and not empty (numbers in their text form), else `fallback`.
QString ostr(const ojson::Map &m, const QString &key, const QString &fallback = {});
// An integer, a real cut to its integer part, else a text parsed as an integer, else `fallback`.
qint64 oint(const ojson::Map &m, const QString &key, qint64 fallback = 0);
qint64 oint(const ojson::Value &v, qint64 fallback = 0);
// The text entries of a list value, others in their text form.
QStringList otexts(const ojson::Value &v);

// "B站", "抖音", "微博" for the known platforms, else the name itself.
QString sourceName(const QString &source);
// A card's heat: "赞" for douyin, "播放" elsewhere; 10000 and above as "1.2w".
QString heatLabel(qint64 value, const QString &source);
// The source strip's heat: always "播放"; empty for 0 or less.
QString stripHeat(qint64 value);
// "↑ 1.5w/24h".
QString risingText(qint64 value);
// How long ago `value` (a date-time text, "T" or a space) was, against `now`: empty when unreadable.
QString relTime(const QJsonValue &value, const QDateTime &now);
// The uniqueness and fit colour bands.
QColor uniqColor(qint64 score);
QColor fitColor(qint64 score);
// The plain-text copy of a script, every line ending in a line feed.
QString scriptCopyText(const ojson::Map &script);

// Icons of the creation views, by meaning (the bundled icon font's code points).
inline constexpr char32_t kRadarGlyph = 0xE8E1; // track_changes: the topic radar's empty states
inline constexpr char32_t kBriefHookGlyph = 0xE3E7;  // flash_on: a brief's opening hook
inline constexpr char32_t kRefreshGlyph = 0xE5D5;  // refresh: load the picks or the schedule again
inline constexpr char32_t kMaterialGlyph = 0xE413; // photo_library: the footage a topic can be shot from
inline constexpr char32_t kTipGlyph = 0xE3C9;   // edit: a shot's shooting tip
inline constexpr char32_t kRiseGlyph = 0xE5D8;  // arrow_upward: a topic's heat rising
inline constexpr char32_t kFallGlyph = 0xE5DB;  // arrow_downward: falling
inline constexpr char32_t kStepDownGlyph = 0xE15B; // remove: a count one lower
inline constexpr char32_t kStepUpGlyph = 0xE145;   // add: a count one higher

QLabel *label(const QString &text, qreal px, const QColor &color, int weight = 400, bool wrap = false,
              QWidget *parent = nullptr);
// A wrapping label that a centred column shows across its width, each of its lines centred
// (placed centred by its layout instead, it takes a narrow width of Qt's choosing and wraps there,
// its lines flush left).
QLabel *centredLines(QLabel *label);
// A one-line label whose text is cut with an ellipsis to its width.
QLabel *elided(const QString &text, qreal px, const QColor &color, int weight = 400);
// One line as wide as its text while its row has room, cut with an ellipsis where it has not
// (it asks for its text's width but shrinks below it; `text()` stays the whole text).
QLabel *oneLine(const QString &text, qreal px, const QColor &color, int weight = 400);
// At most `lines` lines, the rest cut.
QLabel *clamped(const QString &text, qreal px, const QColor &color, int lines);
// A small rounded label in one colour (text, light fill and border); outline only without fill.
QWidget *chip(const QString &text, const QColor &color, bool outline = false);
// The same chip led by a small icon in its colour.
QWidget *iconChip(Glyph icon, const QString &text, const QColor &color);
// A tappable control named `name` over `look`; inert without a handler.
QWidget *tap(const QString &name, QWidget *look, std::function<void()> onTap);
// A text link in `color`.
// With an icon, the icon (13 px, in the link's colour) and 4 px before the words.
QWidget *link(const QString &name, const QString &text, const QColor &color, std::function<void()> onTap,
              std::optional<GlyphMark> icon = std::nullopt);

// A rounded box painted with a fill and a border.
class Box : public QWidget {
public:
    explicit Box(QColor fill, QColor border = {}, qreal radius = 10, QWidget *parent = nullptr);
    void setColors(QColor fill, QColor border);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_fill, m_border;
    qreal m_radius;
};

// A one-line borderless input in a soft box of the given corner radius, bound both ways to its
// controller; `onEnter` runs on Return.
QWidget *boundInput(TextController *c, const QString &hint, const QString &name, qreal radius,
                    std::function<void()> onEnter = {});

// A borderless text editor that grows with its text, bound both ways to a controller.
class GrowEdit : public QPlainTextEdit {
public:
    GrowEdit(TextController *controller, const QString &hint, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    TextController *controller() const { return m_controller; }
    // Never fewer than `lines` lines high (a field offered for a longer text).
    void setMinLines(int lines);
    // Never more than `lines` lines high: a longer text scrolls inside it.
    void setMaxLines(int lines);
    // What the field keeps of a typed text (a duration's figures): the rest is left out as it
    // is typed or pasted, the cursor after the same characters.
    void setKeep(std::function<QString(const QString &)> keep);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void fit();
    QPointer<TextController> m_controller;
    bool m_syncing = false;
    int m_minLines = 1;
    int m_maxLines = 0; // 0: grows without a limit
    std::function<QString(const QString &)> m_keep;
};

// A scrolling column whose rows are filled again by `refresh` (the scroll position kept).
class ListPane : public QWidget {
public:
    using Fill = std::function<void(QVBoxLayout *rows)>;
    explicit ListPane(Fill fill, QWidget *parent = nullptr);
    void refresh();

private:
    Fill m_fill;
    QScrollArea *m_scroll;
};

} // namespace creation
