#pragma once
// "发自己的内容": a video or a set of images the merchant finished elsewhere,
// with its title, text, topics and cats, becomes a work of its own ("source"
// "own" in its script) that the publish desk can fill and register.

#include "desktop/features/uploads/media_picker.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

// What tests replace; empty members use the program's own.
struct OwnContentSeams {
    // Several local files; an empty list is a cancelled picker.
    std::function<QCoro::Task<QStringList>(QWidget *parent, QString title, QStringList exts)> pickFiles;
    std::function<QCoro::Task<std::optional<MediaPick>>(QWidget *context, MediaKind kind, QString title)> pickMedia;
    // Uploads one file and gives its address (throws on failure).
    std::function<QCoro::Task<QString>(QString name, QString path)> upload;
    static OwnContentSeams &instance();
};

inline constexpr int kOwnImagesMax = 18;

// The body of the created work (keys in the service's order), from what the dialog holds.
struct OwnContent {
    QString kind = QStringLiteral("video");
    QString video;
    QString cover;
    QStringList images;
    QString title;
    QString body;
    QString topics;
    QList<QJsonObject> cats;
};
// The failed check's text, or none when the content may be sent.
std::optional<QString> ownContentProblem(const OwnContent &c, int uploadsInFlight);
QByteArray ownContentBody(const OwnContent &c);

// Completes with the created work's id, or nothing when the dialog was closed without one.
QCoro::Task<std::optional<qint64>> showOwnContentDialog(QWidget *context);
