#pragma once
// Flushes usage events when the window loses focus, is minimised or closes.

class QWidget;

void watchWindowForUsage(QWidget *window);
