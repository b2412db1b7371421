/*
 * Turns a failure into one short sentence for the user, or into its cleaned one-line text for
 * details. For an exception pointer, humanErrorText first asks whether the service was reached,
 * then lets answerSentence judge the status, and only then passes the text on to the overload that
 * searches the rules in order. Words that match nothing are shown in shortened form if they suit a
 * merchant, else a generic sentence stands in. rawErrorText skips this judging and only cleans.
 * The rule table is constant, and its first three rows are also read by position.
 */
#include "desktop/app/backend/failure_text.h"

#include "desktop/app/backend/backend.h"

#include "shared/core/net/errors.h"
#include "shared/core/net/http_types.h"
#include "shared/domain/outputs/format_error.h"

#include <QStringList>

namespace {
// Drops the first "Exception: ", 11 characters, wherever it stands, and joins the lines:
// "Exception: 名称\r\n重复" becomes "名称 重复".
QString clean(QString s)
{
    const int at = s.indexOf(QLatin1String("Exception: "));
    if (at >= 0)
        s.remove(at, 11);
    // The pair goes first, so that a Windows line end becomes one space and not two.
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Only spaces are trimmed: the line breaks became spaces above.
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

const char *const kNetwork = "网络或服务暂时不可用";

// Keys must be written in lower case, because they are searched for in the lowered text; a key
// with a capital would not match.
struct Rule {
    QStringList keys;
    const char *result;
};

const QList<Rule> &rules()
{
    // The first row with a matching key wins, so a text with both "404" and "timeout" reads as not
    // found. answerSentence takes rows 0, 1 and 2 for 404, 401 and 403: keep them in front and add
    // new rows after them.
    static const QList<Rule> r{
        {{QStringLiteral("404"), QStringLiteral("not found"), QStringLiteral("资源不存在"), QStringLiteral("不存在")},
         "没有找到这条记录,可能已被删除或不属于当前宠舍"},
        {{QStringLiteral("401"), QStringLiteral("unauthorized"), QStringLiteral("未登录"), QStringLiteral("登录已过期")},
         "登录已过期,请重新登录"},
        {{QStringLiteral("403"), QStringLiteral("forbidden"), QStringLiteral("无权限"), QStringLiteral("没有权限")},
         "当前账号没有查看这块内容的权限"},
        {{QStringLiteral("timeout"), QStringLiteral("socketexception"), QStringLiteral("connection"),
          QStringLiteral("network"), QStringLiteral("failed host lookup"), QStringLiteral("handshake"),
          QStringLiteral("500"), QStringLiteral("502"), QStringLiteral("503"), QStringLiteral("504"),
          QStringLiteral("bad gateway"), QStringLiteral("网络")},
         kNetwork},
    };
    return r;
}

const QString kGeneric = QStringLiteral("加载失败,请稍后重试");
} // namespace

QString failureTextForm(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

QString errorTextForm(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        // The program's own types are caught before std::exception, so that their text() is
        // printed and not their what().
        std::rethrow_exception(error);
    } catch (const AppError &e) {
        return e.text();
    } catch (const TransportError &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

QString humanErrorText(const std::optional<QString> &textForm)
{
    if (!textForm)
        return kGeneric;
    const QString lower = textForm->toLower();
    for (const Rule &rule : rules()) {
        // A key matches anywhere in the text, even inside a longer number: "15003" contains "500".
        // Failures with a status are therefore settled before they get here.
        for (const QString &key : rule.keys) {
            if (lower.contains(key))
                return QString::fromUtf8(rule.result);
        }
    }
    const QString cleaned = clean(*textForm);
    // The program's English and its text forms are for the log, not for the merchant.
    if (cleaned.isEmpty() || !readsAsMerchantWords(cleaned))
        return kGeneric;
    const QString prefix = QStringLiteral("加载失败:");
    // Counts UTF-16 units after cleaning: 40 are shown whole, 41 are cut to 40 and an ellipsis.
    if (cleaned.size() <= 40)
        return prefix + cleaned;
    return prefix + cleaned.left(40) + QStringLiteral("…");
}

bool reachedNoService(const std::exception_ptr &error)
{
    return failedBeforeAnswer(error);
}

namespace {
// The sentence of the service's answer by its status, with its own words for the others; empty
// when the failure is no answer of the service.
QString answerSentence(const std::exception_ptr &error)
{
    // The pointer must not be null; humanErrorText has already returned for that case.
    try {
        std::rethrow_exception(error);
    } catch (const TransportError &e) {
        const std::optional<int> status = e.status();
        // Without a status there is no answer to judge. The empty text sends the caller on to the
        // tell-tale words.
        if (!status)
            return {};
        if (*status == 404)
            return QString::fromUtf8(rules().at(0).result);
        if (*status == 401)
            return QString::fromUtf8(rules().at(1).result);
        if (*status == 403)
            return QString::fromUtf8(rules().at(2).result);
        if (*status >= 500)
            return QString::fromUtf8(kNetwork);
        // Statuses left over here, such as 400 or 409, are explained by the service's own words,
        // under the same limits as other texts.
        const QString own = clean(e.text());
        if (own.isEmpty() || !readsAsMerchantWords(own))
            return kGeneric;
        return QStringLiteral("加载失败:") + (own.size() <= 40 ? own : own.left(40) + QStringLiteral("…"));
    } catch (...) {
    }
    return {};
}
} // namespace

QString humanErrorText(const std::exception_ptr &error)
{
    // The client words a refused connection as "未知错误": the kind tells more than the text.
    if (reachedNoService(error))
        return QString::fromUtf8(kNetwork);
    if (!error)
        return humanErrorText(std::nullopt);
    // An answer of the service goes by its status: its words are the service's, and a figure in
    // them ("记录 15003 已锁定") is no status.
    if (const QString answered = answerSentence(error); !answered.isEmpty())
        return answered;
    return humanErrorText(std::optional<QString>(failureTextForm(error)));
}

// Takes no account of a status: after the network check only the words of what() count. Pass an
// exception_ptr where the service's status should decide.
QString humanErrorText(const std::exception &error)
{
    if (Backend::isNetworkError(error))
        return QString::fromUtf8(kNetwork);
    return humanErrorText(std::optional<QString>(QString::fromUtf8(error.what())));
}

// No value gives an empty text, not the generic sentence. The words are not checked for the
// merchant, so English may appear.
QString rawErrorText(const std::optional<QString> &textForm)
{
    return textForm ? clean(*textForm) : QString();
}

QString rawErrorText(const std::exception_ptr &error)
{
    return error ? clean(failureTextForm(error)) : QString();
}
