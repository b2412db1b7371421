#pragma once
// The two-week strip under the today card: today and the next thirteen days of
// the posting queue as small day cells (tier, rest, make, shoot, important day,
// posted), seven to a row from 720 px on, else four. The cells have no action. Until the
// queue answers, the cells are skeleton blocks.

#include "shared/domain/content/works/content_library.h"

#include <QList>
#include <QWidget>

// The cells, placed by hand so that their width follows the strip's.
class TwoWeeksGrid : public QWidget {
    Q_OBJECT
public:
    explicit TwoWeeksGrid(QWidget *parent = nullptr);
    int columns() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;
    void childEvent(QChildEvent *) override;

private:
    void place();
};

class TwoWeeks : public QWidget {
    Q_OBJECT
public:
    // `day`: today's "date" as the service sent it (the machine's day when it does not parse).
    // `loading`: the queue has not answered yet: the fourteen cells are skeleton blocks, so that
    // no day reads as a rest day before its slot is known.
    TwoWeeks(const QList<ContentQueueSlot> &slots, const QString &day, bool loading = false, QWidget *parent = nullptr);
    TwoWeeksGrid *grid() const { return m_grid; }

private:
    TwoWeeksGrid *m_grid;
};
