#pragma once
// Where the mascot's pictures lie among the program's assets: one picture per
// pose, the parts of the companion's rig and the frames of its short clips.
// The art comes in two kinds, cat and dog, and follows the species of the
// merchant's business (`applySpecies`, called each time the merchant record is
// read). Every getter returns an asset path ("assets/rilo/..."), computed on
// each call; `resource` turns one into the path inside the program's resources.

#include <QImage>
#include <QJsonValue>
#include <QPixmap>
#include <QString>

class Rilo {
public:
    // "2" or "dog" (trimmed, any case) selects "dog"; anything else, or nothing, "cat".
    static void applySpecies(const QJsonValue &targetSpecies);
    static QString species();

    // Poses.
    static QString idle();
    static QString desk();
    static QString search();
    static QString ledger();
    static QString scale();
    static QString note();
    static QString mail();
    static QString emptyArchive();
    static QString gift();
    static QString done();
    static QString sleep();
    static QString offline();
    static QString clear();
    static QString birth();

    // Rig parts, drawn tail, body, left paw, right paw, bell, head.
    static QString rigHead();
    static QString rigBody();
    static QString rigBell();
    static QString rigPawL();
    static QString rigPawR();
    static QString rigTail();

    // The pose for an empty state's hint: the first group with a word in the hint wins.
    static QString forHint(const QString &hint);
    static QString clipFrame(const QString &clip, int frame);

    // The names that have art, for the generator and the tests.
    static const QStringList &poseNames();
    static const QStringList &rigPartNames();
    static const QStringList &dogClipNames();

    // ":/" and the asset path: where the picture is inside the program.
    static QString resource(const QString &assetPath);
    // The picture, kept in the pixmap cache. With a height, it is decoded just
    // tall enough to be drawn at that height on the sharpest screen (never
    // enlarged): a 64-pixel mark does not hold a 640-pixel picture.
    static QPixmap pixmap(const QString &assetPath, int height = 0);
    // The picture as an image `height` device pixels tall (never enlarged; 0: as
    // it is), not kept: safe on any thread.
    static QImage image(const QString &assetPath, int height = 0);
    // The picture's size as its file gives it, without decoding it.
    static QSize size(const QString &assetPath);
};
