/*
 * Rethrows the held exception to learn its type; anything other than a cancelled TransportError
 * gives false.
 */
#include "shared/core/net/transport_cancel.h"

#include "shared/core/net/http_types.h"

bool isTransportCancel(const std::exception_ptr &e)
{
    try {
        std::rethrow_exception(e);
    } catch (const TransportError &t) {
        return t.kind() == TransportKind::Cancel;
    } catch (...) {
        return false;
    }
}
