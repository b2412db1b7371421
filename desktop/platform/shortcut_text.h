#pragma once
// How a shortcut hint is written on this platform. The workbench binds its keys
// with the command modifier, which Qt calls Control: ⌘ on macOS, Ctrl on Linux
// and Windows, so a hint shows the key the user actually presses there:
//
//   shortcutText(QStringLiteral("K")) // "⌘K" on macOS, "Ctrl+K" elsewhere

#include <QString>

// `key` in Qt's portable form ("1", "K", "/").
QString shortcutText(const QString &key);
