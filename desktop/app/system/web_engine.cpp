#include "desktop/app/system/web_engine.h"

#include "desktop/app/system/module_loader.h"
#include "shared/core/net/app_logger.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QOpenGLContext>

#include <unistd.h>

#ifndef MEWSTEAD_WEB_ENGINE_BUILD_PATH
#define MEWSTEAD_WEB_ENGINE_BUILD_PATH ""
#endif

// The toolkit's own hook for the context every OpenGL context of the program
// shares with; the browser engine sets it itself only when it is linked into
// the program, before the application object exists.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace webengine {
namespace {

const QString kFileName = QStringLiteral("mewstead_webengine.so");

struct State {
    WebEngineModule *module = nullptr;
    QString error;
};

State &state()
{
    static State s;
    return s;
}

// The browser draws through textures shared with the program's contexts, so
// the shared context has to exist before the engine starts; made here, when the
// first page needs it, instead of at start.
void prepareSharedContext()
{
    if (QOpenGLContext::globalShareContext() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    static QOpenGLContext *shared = nullptr;
    shared = new QOpenGLContext;
    shared->setFormat(QSurfaceFormat::defaultFormat());
    shared->create();
    qt_gl_set_global_share_context(shared);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qAddPostRoutine([] {
        if (QOpenGLContext::globalShareContext() == shared)
            qt_gl_set_global_share_context(nullptr);
        delete shared;
        shared = nullptr;
    });
}

// The engine's helper program, where the engine itself will look for it: the engine
// ends the process when it finds none, so a missing helper is found out here first.
QString helperProgram()
{
    const QString name = QStringLiteral("QtWebEngineProcess");
    const QString configured = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!configured.isEmpty())
        return QFileInfo::exists(configured) ? configured : QString();
    QStringList candidates{QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + u'/' + name};
    if (QCoreApplication::instance())
        candidates.append(QCoreApplication::applicationDirPath() + u'/' + name);
    for (const QString &candidate : candidates) {
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

} // namespace

bool prepareSandbox()
{
    if (::geteuid() != 0)
        return false;
    if (qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
        qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").split(u' ', Qt::SkipEmptyParts).contains(
            QStringLiteral("--no-sandbox")))
        return true;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    AppLogger::i(QStringLiteral("running as root: the browser engine starts without its sandbox"));
    return true;
}

QString modulePath()
{
    return modules::locate("MEWSTEAD_WEB_ENGINE_MODULE", kFileName, QStringLiteral(MEWSTEAD_WEB_ENGINE_BUILD_PATH));
}

WebEngineModule *loadModule(const QString &path, QString *error)
{
    auto fail = [error](const QString &text) -> WebEngineModule * {
        if (error)
            *error = text;
        return nullptr;
    };
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("网页组件不存在:") + path);
    if (helperProgram().isEmpty())
        return fail(QStringLiteral("网页组件无法启动:找不到它的辅助程序 QtWebEngineProcess"));
    prepareSandbox();
    prepareSharedContext();
    QString why;
    QObject *root = modules::loadRoot(path, &why);
    if (!root)
        return fail(QStringLiteral("网页组件无法加载:") + why);
    auto *module = qobject_cast<WebEngineModule *>(root);
    if (!module)
        return fail(QStringLiteral("网页组件无法加载:") + path + QStringLiteral(" 不是本程序的网页组件"));
    return module;
}

WebEngineModule *module()
{
    State &s = state();
    if (s.module)
        return s.module;
    QString error;
    s.module = loadModule(modulePath(), &error);
    s.error = s.module ? QString() : error;
    if (!s.module)
        qWarning("%s", qPrintable(error));
    return s.module;
}

bool loaded()
{
    return state().module != nullptr;
}

QString loadError()
{
    return state().error;
}

} // namespace webengine
