#include "desktop/app/system/web_engine.h"

#include "desktop/app/system/module_loader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOpenGLContext>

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

} // namespace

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
