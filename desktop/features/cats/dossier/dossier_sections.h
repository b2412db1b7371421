#pragma once
// The layout pieces the dossier's tabs share: a section (heading, optional
// note and action, content), the two-track layout (main and side tracks from
// 860 px, one column below) and the dossier's inline link.

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace dossier {

// The link colour of the dossier ("重试", "记一笔", "复制"…).
QColor linkColor();
// A plain-text link ("登记", "重试", "复制", the completeness link), `px` high.
QWidget *link(const QString &text, std::function<void()> onTap, qreal px = 12);
// The dossier's inline link: a 12-px glyph of the icon font, 4 px, the text at 12 px.
QWidget *link(const QString &text, char32_t glyph, std::function<void()> onTap);

// Glyphs of the icon font that the dossier's links, menu and banner show.
namespace icons {
inline constexpr char32_t add = 0xE145;          // add
inline constexpr char32_t edit = 0xE3C9;         // edit
inline constexpr char32_t forward = 0xE5C8;      // arrow_forward
inline constexpr char32_t tree = 0xE97A;         // account_tree
inline constexpr char32_t price = 0xF05B;        // sell
inline constexpr char32_t category = 0xE574;     // category
inline constexpr char32_t level = 0xE7AF;        // workspace_premium
inline constexpr char32_t parents = 0xF1A2;      // family_restroom
inline constexpr char32_t tags = 0xE892;         // label
inline constexpr char32_t photo = 0xE43E;        // add_photo_alternate
inline constexpr char32_t note = 0xE745;         // edit_note
inline constexpr char32_t weight = 0xF039;       // monitor_weight
inline constexpr char32_t link = 0xE157;         // link
inline constexpr char32_t revive = 0xE8B3;       // restore
inline constexpr char32_t deceased = 0xE545;     // local_florist
inline constexpr char32_t remove = 0xE872;       // delete
inline constexpr char32_t retouch = 0xE663;      // auto_fix_high
inline constexpr char32_t shoot = 0xE04B;        // videocam
inline constexpr char32_t birth = 0xEB41;        // child_care
inline constexpr char32_t poster = 0xE65F;       // auto_awesome
} // namespace icons
QWidget *section(const QString &title, QWidget *content, const QString &note = {}, QWidget *action = nullptr);

// Main blocks and side blocks, 30 apart in each track; the side track is 320
// wide beside the main one from 860 px of width, else below it.
class TwoTrack : public QWidget {
    Q_OBJECT
public:
    TwoTrack(QList<QWidget *> main, QList<QWidget *> side, QWidget *parent = nullptr);
    bool twoTracks() const { return m_two; }
    static constexpr int kWide = 860;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    void arrange(bool two);
    QList<QWidget *> m_main, m_side;
    QWidget *m_mainCol = nullptr;
    QWidget *m_sideCol = nullptr;
    bool m_two = true;
};

} // namespace dossier
