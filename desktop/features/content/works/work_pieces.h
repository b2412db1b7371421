#pragma once
// The small pieces that show a work's derived state: the state's colour, the
// coloured state pill, the kind tag, the kind's placeholder icon, the error
// toast of the creation views, and the two-column frame and card the work
// detail and its last check lay out with.

#include "shared/domain/content/works/work_state.h"

#include <QColor>
#include <QString>
#include <QWidget>

class QBoxLayout;

QColor workStateColor(WorkState state);
// The state's label in its colour, on a 12 % fill with a 35 % border.
QWidget *statePill(const WorkInfo &info);
// "图文", "文章", "海报" or "成片".
QWidget *kindTag(const QString &kind);
// An icon-font code point for the kind's placeholder.
char32_t kindIcon(const QString &kind);
// The text (as `creationErr` made it) as an error toast.
void toastCreationError(QWidget *context, const QString &text);

// Two parts side by side from 860 px of width (the right one 300 px wide, 16 px
// apart), else stacked 12 px apart at full width; "sideBySide" says which.
class WorkColumns : public QWidget {
public:
    WorkColumns(const QString &name, QWidget *left, QWidget *right);
    bool sideBySide() const;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void arrange(int width);
    QBoxLayout *m_box = nullptr;
    QWidget *m_left = nullptr;
    QWidget *m_right = nullptr;
};

// A card stretched to the full width: its head, then its content, 12 px apart.
QWidget *workCard(QWidget *head, QWidget *content);
