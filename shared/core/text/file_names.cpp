/*
 * Turns free text into a name that can serve as a single file or folder name, also under Windows
 * rules. cleaned replaces forbidden characters and trims; safeFolderName and safeFileName then
 * alter reserved device names and apply the length limits, the latter keeping the extension.
 * downloadsTarget puts such a name under the home folder's Downloads and returns an empty string
 * on failure.
 */
#include "shared/core/text/file_names.h"

#include "shared/core/text/text.h"

#include <QDir>
#include <QFileInfo>

namespace filenames {
namespace {

bool isReplaced(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7f)
        return true;
    switch (u) {
    case u'/': case u'\\': case u':': case u'*': case u'?': case u'"': case u'<': case u'>': case u'|':
        return true;
    default:
        return false;
    }
}

bool isReservedBase(const QString &base)
{
    const QString b = base.toUpper();
    if (b == u"CON" || b == u"PRN" || b == u"AUX" || b == u"NUL" || b == u"CONIN$" || b == u"CONOUT$")
        return true;
    // Windows reads the superscript digits ¹ ² ³ as ports too.
    if (b.size() == 4 && (b.startsWith(u"COM") || b.startsWith(u"LPT"))) {
        // "COM1" and "lpt9" are reserved; "COM0" is not, and "COM10" fails the length check.
        const QChar d = b.at(3);
        return (d >= u'1' && d <= u'9') || d == u'\u00B9' || d == u'\u00B2' || d == u'\u00B3';
    }
    return false;
}

// "CON", "con.jpg", "Lpt1.tar.gz": the base before the first dot gets a "_".
QString unreserved(const QString &name)
{
    const qsizetype dot = name.indexOf(u'.');
    const QString base = dot < 0 ? name : name.left(dot);
    // Compared without surrounding spaces, so "CON .txt" is caught too and becomes "CON _.txt";
    // "con.tar.gz" becomes "con_.tar.gz".
    if (!isReservedBase(text::trim(base)))
        return name;
    return base + u'_' + (dot < 0 ? QString() : name.mid(dot));
}

// At most `n` UTF-16 units and `bytes` UTF-8 bytes, without splitting a code point.
QString cutTo(const QString &s, qsizetype n, qsizetype bytes)
{
    qsizetype units = 0;
    qsizetype used = 0;
    while (units < s.size()) {
        const char16_t c = s.at(units).unicode();
        const bool pair = QChar::isHighSurrogate(c) && units + 1 < s.size() && s.at(units + 1).isLowSurrogate();
        // A lone half is written as U+FFFD: three bytes.
        const qsizetype width = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        const qsizetype size = pair ? 2 : 1;
        // Tested before the character is taken, so a surrogate pair goes in whole or not at all.
        // With 5 bytes allowed, "a😀b" is cut to "a😀": 1 + 4 bytes, and b no longer fits.
        if (units + size > n || used + width > bytes)
            break;
        units += size;
        used += width;
    }
    return s.left(units);
}

QString dropTrailingDots(QString s)
{
    // Windows drops dots and spaces at the end of a name, so "a. ." is reduced to "a" here.
    while (!s.isEmpty() && (s.endsWith(u'.') || s.endsWith(u' ')))
        s.chop(1);
    return s;
}

bool tooLong(const QString &s)
{
    // Both limits matter: a Chinese character is usually one unit but three bytes.
    return s.size() > kMaxLength || s.toUtf8().size() > kMaxBytes;
}

} // namespace

QString cleaned(const QString &name)
{
    QString out = name;
    for (QChar &c : out) {
        if (isReplaced(c))
            c = u'_';
    }
    // A name made of dots alone, such as "..", ends up empty, and the callers then use the
    // fallback. "../x" becomes ".._x".
    return dropTrailingDots(text::trim(out));
}

QString safeFolderName(const QString &name, const QString &fallback)
{
    // Dots are dropped again because the cut may end on one. The fallback is returned as given.
    const QString out = dropTrailingDots(cutTo(unreserved(cleaned(name)), kMaxLength, kMaxBytes));
    return out.isEmpty() ? fallback : out;
}

QString safeFileName(const QString &name, const QString &fallback)
{
    QString out = cleaned(name);
    if (out.isEmpty())
        out = fallback;
    out = unreserved(out);
    if (!tooLong(out))
        return out;
    const qsizetype dot = out.lastIndexOf(u'.');
    // For "photo.jpg" the tail is ".jpg", and its 4 units and 4 bytes come off the limits for the
    // base. A name whose only dot is the first character has no tail and is cut as a whole.
    const QString tail = dot > 0 ? out.mid(dot) : QString(); // ".ext"
    QString base = dropTrailingDots(cutTo(dot > 0 ? out.left(dot) : out, kMaxLength - tail.size(),
                                          kMaxBytes - tail.toUtf8().size()));
    if (base.isEmpty())
        base = fallback;
    return base + tail;
}

QString downloadsTarget(const QString &name, const QString &fallback)
{
    const QString file = safeFileName(name, fallback);
    const QByteArray home = qgetenv("HOME");
    // Without HOME, Downloads is created under the current folder.
    const QString base = home.isEmpty() ? QStringLiteral(".") : QString::fromLocal8Bit(home);
    const QString folder = QDir(base).absoluteFilePath(QStringLiteral("Downloads"));
    if (!QDir().mkpath(folder))
        return {};
    const QString target = QDir(folder).absoluteFilePath(file);
    // cleaned has removed separators from the name, but a fallback does not pass through it:
    // "sub/x" would land below Downloads and is refused here.
    if (QFileInfo(target).absolutePath() != QDir(folder).absolutePath())
        return {};
    // Whether a file already exists at the target is not checked; that is left to the caller.
    return target;
}

} // namespace filenames
