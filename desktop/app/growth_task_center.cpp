/*
 * Holds the one instance, made on first use.
 */
#include "desktop/app/growth_task_center.h"

GrowthTaskCenter &GrowthTaskCenter::instance()
{
    static GrowthTaskCenter center;
    return center;
}
