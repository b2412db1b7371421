#pragma once
// What the program and the service's web template editor agree on: the editor's
// addresses for an editing session and for a headless render, the script that
// hands the page its session data, the answer to a page's bridge call, and the
// cleaning of the base64 image a headless render returns.

#include <QJsonValue>
#include <QMap>
#include <QString>
#include <optional>

class HeadlessRenderContract {
public:
    // User templates travel as negative ids.
    static QMap<QString, QString> templateParams(qint64 signedTemplateId);
    static QString url(const QString &businessMode, const QString &catId, qint64 timestampMs,
                       qint64 signedTemplateId);
    static QString editorUrl(const QString &businessMode, const QString &catId, qint64 timestampMs,
                             qint64 signedTemplateId);
    // `userRecord`: the stored user record, a map or its JSON text.
    static QString appDataScript(qint64 timestampMs, const std::optional<QString> &token,
                                 const QJsonValue &userRecord, bool headless = true);
    static QString callbackScript(const QString &callbackId, int code, const QJsonValue &data,
                                  const std::optional<QString> &message);
    static QString normalizeBase64(const QString &text);

    // The service's site address the editor lives on, without a trailing "/".
    static QString siteUrl();
    // A JSON value as script text that is safe inside any JavaScript source.
    static QString scriptJson(const QJsonValue &value);
};
