#pragma once
// Small faint hint text of the module panels and form dialogs (11 px, line
// height 1.5, every line): empty-list hints and field notes. Plain text, wrapped, never cut.

#include <QString>

class QLabel;
class QWidget;

QLabel *panelTip(const QString &text, QWidget *parent = nullptr);
