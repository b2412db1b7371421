#pragma once
// The small looks the week's schedule and the series list share: their chips,
// the monospaced figures, and the error text of a planning write.

#include <QColor>
#include <QFont>
#include <QString>
#include <exception>

class QLabel;
class QWidget;

namespace planning {

// 10-px semibold text in `color`, 8 px across and 2 px down, corner radius 6; filled: the
// colour at 14 % as fill and 32 % as border; outline only: no fill, the colour at 22 %.
QWidget *planChip(const QString &text, const QColor &color, bool outline = false);
// The monospaced semibold face with tabular figures.
QFont monoFont(qreal px);
QLabel *monoLabel(const QString &text, const QColor &color, qreal px);
// "只读账号,无编辑权限" for the read-only refusal, else `fallback`: the service's own message
// is never shown here.
QString errText(const std::exception_ptr &error, const QString &fallback);

} // namespace planning
