#pragma once
// The small pieces that show a work's derived state: the state's colour, the
// coloured state pill, the kind tag, the kind's placeholder icon, and the error
// toast of the creation views.

#include "shared/domain/content/work_state.h"

#include <QColor>
#include <QString>

class QWidget;

QColor workStateColor(WorkState state);
// The state's label in its colour, on a 12 % fill with a 35 % border.
QWidget *statePill(const WorkInfo &info);
// "图文", "文章", "海报" or "成片".
QWidget *kindTag(const QString &kind);
// An icon-font code point for the kind's placeholder.
char32_t kindIcon(const QString &kind);
// The text (as `creationErr` made it) as an error toast.
void toastCreationError(QWidget *context, const QString &text);
