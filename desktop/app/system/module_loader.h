#pragma once

#include <QObject>
#include <QString>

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

// The root object of the module file at `path`, loaded for good; nullptr with the reason in
// *error: "<what>不存在:<path>" when there is no such file, else the loader's reason.
QObject *loadFile(const QString &path, const QString &what, QString *error);

// One module of `Interface`, loaded on the first `get` and kept; a load that fails leaves its
// reason in `error()` ("不是<what>:<path>" for a file of another interface) and is tried again
// on the next call. `what` names the module in the texts ("播放组件").
template <class Interface>
class Module {
public:
    explicit Module(QString what) : m_what(std::move(what)) {}

    Interface *get(const QString &path)
    {
        if (m_module)
            return m_module;
        QObject *root = loadFile(path, m_what, &m_error);
        if (!root)
            return nullptr;
        m_module = qobject_cast<Interface *>(root);
        m_error = m_module ? QString() : QString(QStringLiteral("不是") + m_what + u':' + path);
        return m_module;
    }
    bool loaded() const { return m_module != nullptr; }
    QString error() const { return m_error; }

private:
    QString m_what;
    Interface *m_module = nullptr;
    QString m_error;
};

} // namespace modules
