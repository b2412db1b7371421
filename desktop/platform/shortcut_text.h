#pragma once
// How a shortcut hint is written on this platform. The workbench binds its keys
// with the command modifier, which Qt calls Control: ⌘ on macOS, Ctrl on Linux
// and Windows, so a hint shows the key the user actually presses there:
//
//   shortcutText(QStringLiteral("K"))         // "⌘K" on macOS, "Ctrl+K" elsewhere
//   shortcutTableText(QStringLiteral("Shift+Z")) // "⇧ ⌘ Z" on macOS, "Ctrl+Shift+Z" elsewhere
//   shortcutModifierText()                    // "⌘" on macOS, "Ctrl" elsewhere ("Ctrl + 滚轮")

#include <QString>

// `key` in Qt's portable form ("1", "K", "/", "Shift+Z").
QString shortcutText(const QString &key);
// The same chord as key lists write it: its glyphs apart on macOS, as `shortcutText` elsewhere.
QString shortcutTableText(const QString &key);
// The command modifier alone, for hints of a modifier with the mouse.
QString shortcutModifierText();
