#pragma once
// Telling a cancelled request apart from a failed one.

#include <exception>

// True when `e` holds a TransportError of a request that was cancelled.
bool isTransportCancel(const std::exception_ptr &e);
