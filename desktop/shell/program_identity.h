#pragma once
// What names the program to the system: its command line (--help, --version, answered before the
// window's toolkit starts, so they work without a display), its desktop entry's name (the Wayland
// application id, matched to the installed .desktop file) and its icon in the window and taskbar.

#include <QIcon>
#include <QString>
#include <QStringList>
#include <optional>

namespace identity {

// The installed desktop entry is <kDesktopId>.desktop, the icon <kDesktopId>.png in hicolor.
inline constexpr auto kDesktopId = "example.mewstead.Workbench";

// "栖爪工坊 3.8.20(内部版本 38200)".
QString versionLine();

struct CommandLineAnswer {
    int exitCode = 0;
    QString out; // for standard output
    QString err; // for standard error
};
// What the command line asks to be answered at once (--help, --version, an option the program
// does not know); none when the program is to start. Qt's own options (-platform, -style …) start it.
std::optional<CommandLineAnswer> answerCommandLine(const QStringList &arguments);

// The mascot's icon at each size the resources hold.
QIcon programIcon();

} // namespace identity
