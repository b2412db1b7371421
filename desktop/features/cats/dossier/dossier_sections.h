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
QWidget *link(const QString &text, std::function<void()> onTap);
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
