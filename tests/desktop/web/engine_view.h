#pragma once
// The engine's own view inside a web view's page, read through its properties: the
// test programs link no part of Qt WebEngine.

#include "desktop/web/web_host.h"

#include <QObject>
#include <QString>
#include <QWidget>

namespace mewstead::test {

// The QWebEngineView inside the view's page; nullptr without an engine.
inline QObject *engineView(const DesktopWebView &view)
{
    if (!view.browser())
        return nullptr;
    for (QObject *o : view.browser()->findChildren<QObject *>())
        if (o->inherits("QWebEngineView"))
            return o;
    return nullptr;
}

inline QString titleOf(const DesktopWebView &view)
{
    QObject *o = engineView(view);
    return o ? o->property("title").toString() : QString();
}

} // namespace mewstead::test
