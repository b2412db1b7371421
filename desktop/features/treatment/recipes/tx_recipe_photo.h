#pragma once
// Reading a photo of a paper prescription into the recipe editor: which dropped
// or picked files count as photos, and the two roads the photo takes out of the
// program (the upload queue and the file picker), which tests replace. The page
// (`TxRecipesPage::readPhoto`) uploads the photo, has the assistant read it and
// opens the draft.

#include "shared/data/services/treatment/api_tx_repo.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

struct TxRecipePhoto {
    // The photo's address once the upload queue has stored it.
    using Upload = std::function<QCoro::Task<QString>(QString fileName, QString path)>;
    // The local path of the one image chosen, or nothing when the picker was dismissed.
    using Pick = std::function<QCoro::Task<std::optional<QString>>(QWidget *context)>;
    static Upload upload; // CosUploader::upload by default
    static Pick pick;     // the system's file dialog by default
    static void reset();

    // "jpg", "jpeg", "png", "webp", "heic", "heif".
    static const QStringList &extensions();
    // The last component of a local path.
    static QString nameOf(const QString &path);
    // The text after the name's last ".", in lower case, is one of the extensions.
    static bool accepted(const QString &fileName);
    // The first path whose file is a photo.
    static std::optional<QString> firstAccepted(const QStringList &paths);
    // The service's warnings, then one question per value the photo lacked.
    static QStringList warningsOf(const TxPhotoDraft &draft);
};
