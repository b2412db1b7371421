#include "shared/domain/outputs/format_error.h"

#include "shared/core/net/http_types.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/integer_text.h"

qint64 parseIdText(const QString &id)
{
    if (const auto n = integer_text::decimal(text::trim(id)))
        return *n;
    throw FormatError(QStringLiteral("Invalid radix-10 number: ") + id);
}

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
