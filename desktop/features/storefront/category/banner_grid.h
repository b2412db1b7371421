#pragma once
// The top banners of one category as a wrap of 96 × 56 cells: each banner's
// picture with a remove mark, and while there are fewer than three an add cell
// that picks a picture, uploads it and hands its address on.

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

class BannerGrid : public QWidget {
    Q_OBJECT
public:
    struct Settings {
        QStringList urls;
        bool editable = false;
        std::function<QCoro::Task<>(QString)> onAdd;
        std::function<void(int)> onRemove;
    };
    explicit BannerGrid(Settings settings, QWidget *parent = nullptr);

    bool busy() const { return m_busy; }
    // The add cell, or null when three banners are shown.
    QWidget *addCell() const { return m_add; }
    QList<QWidget *> removeButtons() const { return m_removes; }
    // Picks, uploads and adds one picture (what a click on the add cell does).
    QCoro::Task<> add();

private:
    void refreshAdd();
    Settings m_s;
    bool m_busy = false;
    QPointer<QWidget> m_add;
    QList<QWidget *> m_removes;
};
