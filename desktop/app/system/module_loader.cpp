/*
 * Picks the path of a run-time module and loads its root object; a failure comes back as nullptr
 * plus a text, not as an exception.
 */
#include "desktop/app/system/module_loader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>

namespace modules {

QString locate(const char *envVar, const QString &fileName, const QString &builtPath)
{
    const QString configured = qEnvironmentVariable(envVar);
    // A configured path is returned without checking that it exists, so a wrong setting shows up
    // as a load error, not as a silent fallback.
    if (!configured.isEmpty())
        return configured;
    if (QCoreApplication::instance()) {
        const QString beside = QCoreApplication::applicationDirPath() + u'/' + fileName;
        if (QFileInfo::exists(beside))
            return beside;
    }
    return builtPath.isEmpty() ? fileName : builtPath;
}

QObject *loadRoot(const QString &path, QString *error)
{
    auto *loader = new QPluginLoader(path, QCoreApplication::instance());
    loader->setLoadHints(QLibrary::PreventUnloadHint);
    QObject *root = loader->instance();
    if (!root) {
        if (error)
            *error = loader->errorString();
        // The reason is read first, while the loader still exists; deleting it keeps failed
        // retries from piling up under the application.
        delete loader;
    }
    return root;
}

QObject *loadFile(const QString &path, const QString &what, QString *error)
{
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = what + QStringLiteral("不存在:") + path;
        return nullptr;
    }
    return loadRoot(path, error);
}

} // namespace modules
