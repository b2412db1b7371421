/*
 * Builds shortcut hints by letting Qt render a Ctrl chord in the platform's native form; the other
 * two functions derive their text from shortcutText.
 */
#include "desktop/platform/shortcut_text.h"

#include <QKeySequence>

QString shortcutText(const QString &key)
{
    return QKeySequence(QStringLiteral("Ctrl+") + key, QKeySequence::PortableText).toString(QKeySequence::NativeText);
}

QString shortcutTableText(const QString &key)
{
    const QString text = shortcutText(key);
    // macOS writes a chord as glyphs without separators ("⇧⌘Z"); elsewhere "Ctrl+Shift+Z".
    if (shortcutText(QStringLiteral("A")).contains(u'+'))
        return text;
    QStringList parts;
    for (const QChar c : text)
        parts << QString(c);
    return parts.join(u' ');
}

QString shortcutModifierText()
{
    QString text = shortcutText(QStringLiteral("A"));
    // Dropping the probe letter turns "Ctrl+A" into "Ctrl+", whose plus goes next; "⌘A" is down to
    // "⌘" at once.
    text.chop(1);
    if (text.endsWith(u'+'))
        text.chop(1);
    return text;
}
