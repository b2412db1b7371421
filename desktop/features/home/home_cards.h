#pragma once
// The cards of the home dashboard, built by `HomeDashboard` into its layouts.
// Each loading card is an `AsyncBox` whose content follows the dashboard's
// redraw (`home::LiveContent`), so the clock moves it on without a request.

#include <QColor>
#include <QLabel>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>

class HomeDashboard;

namespace home {

// Material icon code points used by the dashboard.
namespace icon {
inline constexpr char32_t bell = 0xE7F4, calendar = 0xE935, check = 0xE5CA, plus = 0xE145, arrow = 0xE5C8,
                          caret = 0xE5CC, grip = 0xE945, layout = 0xE871, marked = 0xE86C, unmarked = 0xE836,
                          baby = 0xEB41, trend = 0xE8E5, fire = 0xE80E, templates = 0xE8F1, backup = 0xE864,
                          scan = 0xE43F, gallery = 0xE3B6, transfer = 0xE8D4, mini = 0xE325, ledger = 0xE850,
                          shop = 0xE8D1, back = 0xE5CB, bulb = 0xE90F, pets = 0xE91D, health = 0xE548,
                          event = 0xE878, favorite = 0xE87D, weight = 0xEB43, assign = 0xE85E, edit = 0xE3C9,
                          trash = 0xE872, done = 0xE876;
}
QString glyph(char32_t cp);
QWidget *glyphLabel(char32_t cp, qreal px, const QColor &color);

// A one-line figure that keeps every digit: in a column narrower than its text it is drawn
// smaller to fit, never larger, at its alignment (the finance card's amounts).
class ShrinkText : public QLabel {
public:
    ShrinkText(const QString &text, const QFont &font, const QColor &color, Qt::Alignment align);
    // Its own width when there is room; any width down to a few pixels when there is not.
    QSize minimumSizeHint() const override;
    // The share of its font size it is drawn at (1 when the text fits).
    qreal scale() const;

protected:
    void paintEvent(QPaintEvent *) override;
};

// The standard dashboard card: radius 24, the surface at 40 %, a faint border;
// with a tap the whole card is a tap target.
QWidget *card(QWidget *content, std::function<void()> onTap = {}, QMargins padding = QMargins(20, 16, 20, 16));
// The 26 × 26 round jump to a view.
QWidget *jump(const QString &viewId);
// A loading card's placeholder block.
QWidget *placeholderBlock(qreal height);

QWidget *todoCard(HomeDashboard *d);
QWidget *weekCard(HomeDashboard *d);
QWidget *ringCard(HomeDashboard *d, bool compact);
QWidget *finCard(HomeDashboard *d, bool compact);
QWidget *weightCard(HomeDashboard *d);
QWidget *panelCard();

QWidget *queenCard(HomeDashboard *d);
QWidget *kpiBand(HomeDashboard *d);
QWidget *hotRisingStrip(HomeDashboard *d);

// A 36 px round button; without an action it is dimmed and inert.
QWidget *rbtn(char32_t icon, const QString &tip, std::function<void()> onTap, bool prime = false);

} // namespace home
