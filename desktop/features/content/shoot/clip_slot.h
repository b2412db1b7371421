#pragma once
// One shot's slot on the shoot board: its picture (cover, "镜 N", the play
// button, a spinner while uploading, "待拍" when empty), the script's visual
// and tip, and the ways to fill or change it. A slot reads its busy marks and
// focus point from the board on `refresh`, so the board changes it in place
// (a drag over it must keep its target). It is also a drop target for files.

#include <QImage>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <optional>

class ShootBoard;
class QLabel;
class QStackedLayout;

class ClipSlot : public QWidget {
    Q_OBJECT
public:
    ClipSlot(ShootBoard *board, QJsonObject shot, int position, std::optional<QJsonObject> clip,
             QWidget *parent = nullptr);

    // The shot's "no", else its position from 1.
    static qint64 shotNoOf(const QJsonObject &shot, int position);
    // The clip's "snapshot_url", else the video cover of its "raw_url", else empty.
    static QString coverOf(const std::optional<QJsonObject> &clip);

    qint64 no() const { return m_no; }
    bool hasClip() const { return m_clip.has_value(); }
    QString cover() const { return coverOf(m_clip); }
    void refresh();
    // The slot's state as a person reads it: "待拍", "已回收", "上传中…"…
    QString stateText() const;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragLeaveEvent(QDragLeaveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void build();

    QPointer<ShootBoard> m_board;
    QJsonObject m_shot;
    int m_position;
    std::optional<QJsonObject> m_clip;
    qint64 m_no;
    QWidget *m_picture = nullptr;
    QWidget *m_actions = nullptr;
};
