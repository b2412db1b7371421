/*
 * Gives the whole program one task centre, built on first use.
 */
#include "desktop/data/growth_task_center.h"

GrowthTaskCenter &GrowthTaskCenter::instance()
{
    static GrowthTaskCenter center;
    return center;
}
