#pragma once

#include <QString>

class QObject;

// The program's run-time modules (the browser engine, sound and video): found and loaded
// the same way, and never unloaded.
namespace modules {

// Where a module is looked for: the environment variable's path when set, else the file
// beside the program, else where the build put it (builtPath), else the bare file name.
QString locate(const char *envVar, const QString &fileName, const QString &builtPath);

// Loads the plugin at `path` and keeps it loaded for good, even at exit (Qt unloads what is
// still loaded then, while the module's objects may still be going). Returns its root object,
// or nullptr with the loader's reason in *error.
QObject *loadRoot(const QString &path, QString *error);

} // namespace modules
