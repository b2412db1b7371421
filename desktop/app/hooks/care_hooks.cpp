/*
 * Holds the one set of care hooks, created on first use.
 */
#include "desktop/app/hooks/care_hooks.h"

CareServices &CareServices::instance()
{
    static CareServices services;
    return services;
}
