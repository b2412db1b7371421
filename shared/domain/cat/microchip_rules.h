#pragma once
// The cat form's microchip rules: the live hint while a number is typed, the
// keys the save sends for the number and its implant day, and the message for
// a number the service says is registered to another dossier. All work on the
// normalised number (`Microchip::normalize`).

#include <QJsonObject>
#include <QString>
#include <exception>
#include <optional>

enum class MicrochipTone { idle, ok, soft, error };

struct MicrochipHint {
    QString message;
    MicrochipTone tone = MicrochipTone::idle;
    bool operator==(const MicrochipHint &) const = default;
};

namespace microchip_rules {

// The refusal before saving a number that is neither empty nor valid.
QString formatRefusal();
MicrochipHint microchipHint(const QString &typed);
// True when the typed number may be saved (empty or valid).
bool passes(const QString &typed);
// The chip keys of a save body (see cat_form_body.h for when they are sent).
QJsonObject microchipFields(const QString &typed, qint64 implantDay, bool isEdit, const QJsonObject &record);
// For a 409 answer with code "MICROCHIP_TAKEN": the text to show; else none.
std::optional<QString> microchipTakenMessage(const std::exception_ptr &failure);

} // namespace microchip_rules
