/*
 * Classifies failures and turns them into text, either technical detail or a sentence a merchant
 * can read. `plainFailureText` first settles requests that got no answer, then tries the error's
 * own words, and last logs the detail and picks a sentence by kind. The exception_ptr overloads
 * rethrow the stored exception to recover its type, then hand it to the overload taking a
 * reference.
 */
#include "shared/domain/outputs/format_error.h"

#include "shared/core/net/app_logger.h"
#include "shared/core/net/http_types.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/integer_text.h"

#include <QRegularExpression>

// Surrounding space is trimmed for parsing, so " 42 " gives 42, while the error quotes the id
// exactly as it was received.
qint64 parseIdText(const QString &id)
{
    if (const auto n = integer_text::decimal(text::trim(id)))
        return *n;
    throw FormatError(QStringLiteral("Invalid radix-10 number: ") + id);
}

// The pointer must hold an exception, as `std::rethrow_exception` requires. The first matching
// handler wins, so the specific types have to stand before `std::exception`, or their own text
// would give way to what().
QString errorTextOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TransportError &e) {
        return e.text();
    } catch (const AppError &e) {
        return e.text();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

bool failedBeforeAnswer(const std::exception &error)
{
    const auto *t = dynamic_cast<const TransportError *>(&error);
    // A response means the service did answer, whatever the kind says, so a time-out that carries
    // one does not count.
    if (!t || t->response())
        return false;
    switch (t->kind()) {
    case TransportKind::ConnectionTimeout:
    case TransportKind::SendTimeout:
    case TransportKind::ReceiveTimeout:
    case TransportKind::ConnectionError:
    case TransportKind::Unknown:
        return true;
    default:
        return false;
    }
}

bool failedBeforeAnswer(const std::exception_ptr &error)
{
    // Rethrowing a null pointer is undefined, so it is answered here as no such failure.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return failedBeforeAnswer(e);
    } catch (...) {
        return false;
    }
}

namespace {
const char *const kNetwork = "网络或服务暂时不可用";
const QString kNotDone = QStringLiteral("操作没有完成,请稍后重试");
} // namespace

bool readsAsMerchantWords(const QString &message)
{
    static const QRegularExpression han(QStringLiteral("\\p{Han}"));
    // A text form's prefix, a dotted or snake-case name, a camel-case word: the program's own.
    static const QRegularExpression builders(
        QStringLiteral("(?:Exception|Error|Bad state)\\s*:|[A-Za-z]\\w*[._][A-Za-z]\\w*|Exception|Error\\b"));
    // Both tests must hold. "图片已删除" passes, while "缺少 draft_id" is turned down for its snake-case
    // name; a file name such as photo.jpg also counts as a dotted name.
    return message.contains(han) && !message.contains(builders);
}

namespace {
// The sentence of a failure whose own words are not for a merchant.
QString kindSentence(const std::exception &error)
{
    if (const auto *t = dynamic_cast<const TransportError *>(&error)) {
        switch (t->kind()) {
        case TransportKind::BadCertificate:
            return QStringLiteral("连接不安全,已停止请求");
        case TransportKind::Cancel:
            return QStringLiteral("请求已取消");
        case TransportKind::BadResponse:
            return QStringLiteral("服务暂时出了问题,请稍后重试");
        // A time-out gets this far only when it carries a response, because `plainFailureText`
        // answers the others before asking for a sentence.
        default:
            return QString::fromUtf8(kNetwork);
        }
    }
    if (dynamic_cast<const FormatError *>(&error))
        return QStringLiteral("服务返回的内容读不懂,请稍后重试");
    if (dynamic_cast<const StateError *>(&error))
        return QStringLiteral("程序还没准备好,请稍后重试");
    return kNotDone;
}

// The words the failure carries for whoever reads it: the service's message, the
// program's message without its text form, what() of anything else.
QString ownWords(const std::exception &error)
{
    if (const auto *t = dynamic_cast<const TransportError *>(&error))
        return t->text();
    // Takes message() and not text(): the "FormatException: " prefix would make
    // `readsAsMerchantWords` reject even a Chinese message.
    if (const auto *a = dynamic_cast<const AppError *>(&error))
        return a->message();
    return QString::fromUtf8(error.what());
}
} // namespace

QString plainFailureText(const std::exception &error)
{
    // Tested before the error's own words, so an unanswered request gets the network sentence
    // whatever text the transport error carries.
    if (failedBeforeAnswer(error))
        return QString::fromUtf8(kNetwork);
    const QString own = ownWords(error).trimmed();
    if (readsAsMerchantWords(own))
        return own;
    const auto *t = dynamic_cast<const TransportError *>(&error);
    const auto *a = dynamic_cast<const AppError *>(&error);
    // The sentence returned below drops the detail, so the log line is where the technical text is
    // kept.
    AppLogger::w(QStringLiteral("failure shown as its kind: ")
                 + (t ? t->text() : a ? a->text() : QString::fromUtf8(error.what())));
    return kindSentence(error);
}

QString plainFailureText(const std::exception_ptr &error)
{
    if (!error)
        return kNotDone;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return plainFailureText(e);
    } catch (...) {
        return kNotDone;
    }
}
