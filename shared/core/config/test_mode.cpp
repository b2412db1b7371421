/*
 * Compares the variable's exact bytes, so "1 " is off.
 */
#include "shared/core/config/test_mode.h"

#include <QByteArray>
#include <QtGlobal>

namespace config {

bool testMode()
{
    return qgetenv("MEWSTEAD_TEST_MODE") == "1";
}

} // namespace config
