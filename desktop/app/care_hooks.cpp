/*
 * Holds the one shared set of hooks, made on first use.
 */
#include "desktop/app/care_hooks.h"

CareServices &CareServices::instance()
{
    static CareServices services;
    return services;
}
