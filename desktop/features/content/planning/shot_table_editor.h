#pragma once
// The shots of a storyboard script as a column of editable cards: duration,
// picture, line, camera move and shooting tip of each shot, with adding and
// removing (never the last shot) and renumbering 1 to n.
//
// The editor works on the owner's list itself (order-keeping `ojson` handles):
// every keystroke writes the cell's whole text into its shot map, and the owner
// reads the list when it needs the shots. Each shot gets a row key "_k" on its
// first display (the owner strips it before sending); a cell's text field is
// kept by row key and shot key, so typed text survives rebuilds and other
// shots' removal. The key counter starts above the largest "_k" present, so a
// new shot never shares the fields of one handed in.

#include "shared/core/json/ordered_value.h"

#include <QHash>
#include <QString>
#include <QWidget>

class TextController;

class ShotTableEditor : public QWidget {
    Q_OBJECT
public:
    explicit ShotTableEditor(ojson::List shots, QWidget *parent = nullptr);

    const ojson::List &shots() const { return m_shots; }
    void addShot();
    void removeShot(qsizetype position);
    // The field of a cell key ("3:dur"), or null.
    TextController *cell(const QString &key) const { return m_cells.value(key); }

Q_SIGNALS:
    void rebuilt();

private:
    void rebuild();
    void renumber();
    qint64 keyOf(ojson::Map shot);
    TextController *field(const QString &cellKey, ojson::Map shot, const QString &shotKey);
    QWidget *shotCard(qsizetype position);

    ojson::List m_shots;
    qint64 m_counter = 0;
    QHash<QString, TextController *> m_cells;
    QWidget *m_holder = nullptr;
};
