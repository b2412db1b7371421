#include "desktop/platform/shortcut_text.h"

#include <QKeySequence>

QString shortcutText(const QString &key)
{
    return QKeySequence(QStringLiteral("Ctrl+") + key, QKeySequence::PortableText).toString(QKeySequence::NativeText);
}
