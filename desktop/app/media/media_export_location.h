#pragma once
// Where exports go: the remembered or default export base, the cat's folder
// below it, whether a folder can be written, how a picked folder becomes a base,
// and showing folders and files in the file manager.

#include <QString>
#include <qcoro/qcorotask.h>

class ExportLocation {
public:
    static inline const QString kProbeName = QStringLiteral(".mewstead_write_probe");

    // The user's profile folder ("USERPROFILE"; the home folder off Windows), or empty.
    static QString realHome();
    // "<profile>/Pictures/栖爪工坊", empty without a profile folder.
    static QString defaultBase();
    // The stored base, trimmed, or the default one.
    static QString base();
    static QString catDir(const QString &base, const QString &catName);
    static QString remember(const QString &base);
    // Creates the folder, writes and deletes a probe file in it. Never throws.
    static QCoro::Task<bool> probeWritable(QString folder);
    // The base whose cat folder is the picked one when the user picked the cat's own folder.
    static QString baseFromPicked(const QString &picked, const QString &catName);
    // Creates the folder and opens it in the file manager; a file of that name is never opened.
    static QCoro::Task<> openFolder(QString folder);
    static QCoro::Task<> reveal(QString path);
};
