/*
 * Builds the editor page's addresses and the scripts that pass data to it. Both address builders
 * take the template's id and source from templateParams and join their pairs in editorAddress on
 * top of siteUrl. Both script builders write outside values through scriptJson, so that each lands
 * in the source as one literal. normalizeBase64 works the other way, reducing a data address or
 * wrapped text to its bare payload.
 */
#include "shared/core/web/headless_render_contract.h"

#include "shared/core/config/hosts.h"
#include "shared/core/text/text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QUrl>
#include <utility>

namespace {
using Pairs = QList<std::pair<QString, QString>>;

// A form query component: UTF-8 percent-encoding with a blank as "+".
QString component(const QString &value)
{
    // Blanks are spared from encoding so that they can become "+"; a real "+" is already "%2B" by
    // then. "a b+c" gives "a+b%2Bc".
    QByteArray enc = QUrl::toPercentEncoding(value, QByteArrayLiteral(" "));
    enc.replace(' ', '+');
    return QString::fromLatin1(enc);
}

QString editorAddress(const Pairs &pairs)
{
    // Only values are encoded; keys go in as they are and must need no escaping. The order of the
    // pairs is the order in the address.
    QStringList parts;
    for (const auto &[k, v] : pairs)
        parts << k + u'=' + component(v);
    return HeadlessRenderContract::siteUrl() + QStringLiteral("/editor/?") + parts.join(u'&');
}
} // namespace

QString HeadlessRenderContract::siteUrl()
{
    QString s = Hosts::webHost().toString();
    // Callers append paths that begin with "/", so a slash left here would be doubled.
    while (s.endsWith(u'/'))
        s.chop(1);
    return s;
}

QMap<QString, QString> HeadlessRenderContract::templateParams(qint64 signedTemplateId)
{
    // The sign carries the source and the magnitude the id: -42 gives "42" and "user", 42 gives
    // "42" and "official", and 0 counts as official. Unsigned subtraction also covers the most
    // negative id.
    const quint64 magnitude =
        signedTemplateId < 0 ? quint64(0) - quint64(signedTemplateId) : quint64(signedTemplateId);
    return {{QStringLiteral("template_id"), QString::number(magnitude)},
            {QStringLiteral("template_source"),
             signedTemplateId < 0 ? QStringLiteral("user") : QStringLiteral("official")}};
}

QString HeadlessRenderContract::url(const QString &businessMode, const QString &catId, qint64 timestampMs,
                                    qint64 signedTemplateId)
{
    const auto t = templateParams(signedTemplateId);
    // The timestamp goes in as "_t", so two calls with different times give different addresses
    // even for the same template and cat.
    return editorAddress({{QStringLiteral("headless"), QStringLiteral("1")},
                          {QStringLiteral("template_id"), t.value(QStringLiteral("template_id"))},
                          {QStringLiteral("template_source"), t.value(QStringLiteral("template_source"))},
                          {QStringLiteral("business_mode"), businessMode},
                          {QStringLiteral("cat_id"), catId},
                          {QStringLiteral("pixel_ratio"), QStringLiteral("4")},
                          {QStringLiteral("format"), QStringLiteral("png")},
                          {QStringLiteral("_t"), QString::number(timestampMs)}});
}

QString HeadlessRenderContract::editorUrl(const QString &businessMode, const QString &catId,
                                          qint64 timestampMs, qint64 signedTemplateId)
{
    const auto t = templateParams(signedTemplateId);
    // Names the same template, business mode and cat as url(), but asks for "mode=shop" in place
    // of the headless, pixel ratio and format settings.
    return editorAddress({{QStringLiteral("template_id"), t.value(QStringLiteral("template_id"))},
                          {QStringLiteral("template_source"), t.value(QStringLiteral("template_source"))},
                          {QStringLiteral("business_mode"), businessMode},
                          {QStringLiteral("cat_id"), catId},
                          {QStringLiteral("mode"), QStringLiteral("shop")},
                          {QStringLiteral("_t"), QString::number(timestampMs)}});
}

QString HeadlessRenderContract::scriptJson(const QJsonValue &value)
{
    QString out;
    if (value.isObject()) {
        out = QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    } else if (value.isArray()) {
        out = QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    } else if (value.isUndefined()) {
        // Undefined has no JSON form, so it is written as null.
        out = QStringLiteral("null");
    } else {
        // QJsonDocument takes only an object or an array as its root, so a scalar is wrapped in an
        // array and the two brackets are cut off again: ["x"] leaves "x" with its quotes.
        out = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
        out = out.mid(1, out.size() - 2);
    }
    // JSON allows these two raw inside strings; older script engines end a line there.
    out.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    // Both replacements work on the finished JSON; made before serialising, their backslash would
    // itself be escaped and the page would read the six characters literally.
    out.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return out;
}

QString HeadlessRenderContract::appDataScript(qint64 timestampMs, const std::optional<QString> &token,
                                              const QJsonValue &userRecord, bool headless)
{
    // Stays null unless the record is an object or a text that parses; a bare number, boolean or
    // array passed in directly is not taken over.
    QJsonValue user(QJsonValue::Null);
    if (userRecord.isObject()) {
        user = userRecord;
    } else if (userRecord.isString()) {
        // A record held as JSON text is parsed first, so the page gets an object and not a quoted
        // string.
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(userRecord.toString().toUtf8(), &err);
        if (err.error == QJsonParseError::NoError && doc.isObject())
            user = doc.object();
        else if (err.error == QJsonParseError::NoError && doc.isArray())
            user = doc.array();
        else {
            // A scalar JSON text ("42", "\"x\"", "true") is valid JSON too.
            const QJsonDocument wrapped =
                QJsonDocument::fromJson('[' + userRecord.toString().toUtf8() + ']', &err);
            // Exactly one element is required: an empty text wraps to "[]" and "1,2" to two
            // elements, and both leave the user null.
            if (err.error == QJsonParseError::NoError && wrapped.array().size() == 1)
                user = wrapped.array().at(0);
        }
    }
    const QString site = scriptJson(siteUrl());
    // The data is assigned before the event fires, so a listener finds window.__APP_DATA__ already
    // filled. The pieces are joined with + and not through arg(), so a "%1" inside the token or
    // the record stays as it is. A missing token is written as null, an empty one as "".
    return QStringLiteral("(function() {\n"
                          "  try {\n"
                          "    window.__APP_DATA__ = {\n"
                          "      token: ") +
           (token ? scriptJson(*token) : QStringLiteral("null")) +
           QStringLiteral(",\n      platform: \"windows\",\n      userInfo: ") + scriptJson(user) +
           QStringLiteral(",\n      seoSiteUrl: ") + site + QStringLiteral(",\n      webViewUrl: ") + site +
           QStringLiteral(",\n      headless: ") +
           (headless ? QStringLiteral("true") : QStringLiteral("false")) +
           QStringLiteral(",\n      timestamp: ") + QString::number(timestampMs) +
           QStringLiteral(
               "\n    };\n"
               "    window.dispatchEvent(new CustomEvent('appDataReady', { detail: window.__APP_DATA__ }));\n"
               "  } catch (e) {\n"
               "    console.error('[HeadlessRender] 注入App数据失败:', e);\n"
               "  }\n"
               "})();");
}

QString HeadlessRenderContract::callbackScript(const QString &callbackId, int code, const QJsonValue &data,
                                               const std::optional<QString> &message)
{
    // The id is written as a JSON string literal: whatever a page sends as its
    // id, it cannot end the string and run code of its own.
    QJsonObject answer; // keys come out in the order code, data, message
    answer.insert(QStringLiteral("code"), code);
    // Inserting an undefined value into a QJsonObject removes the key, so it is turned into null
    // and the page always finds "data".
    answer.insert(QStringLiteral("data"), data.isUndefined() ? QJsonValue(QJsonValue::Null) : data);
    // No message gives null, while an empty message stays an empty string.
    answer.insert(QStringLiteral("message"), message ? QJsonValue(*message) : QJsonValue(QJsonValue::Null));
    return QStringLiteral("window.LMBridge.receiveCallback(") + scriptJson(callbackId) +
           QStringLiteral(", ") + scriptJson(answer) + QStringLiteral(");");
}

QString HeadlessRenderContract::normalizeBase64(const QString &text)
{
    QString s = text;
    // "data:image/png;base64,AAAA" leaves "AAAA". The prefix is matched in lower case only, and
    // without a comma the text is kept whole.
    if (s.startsWith(QLatin1String("data:"))) {
        const qsizetype comma = s.indexOf(u',', 1);
        if (comma >= 0)
            s = s.mid(comma + 1);
    }
    QString out;
    out.reserve(s.size());
    for (const QChar c : std::as_const(s)) {
        // Only white space is dropped, such as the line breaks of wrapped base64; alphabet and
        // padding are not checked here.
        if (!text::isSpace(c.unicode()))
            out.append(c);
    }
    return out;
}
