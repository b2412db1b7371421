#include "desktop/features/companion/companion_area.h"

#include "desktop/features/companion/rilo_companion.h"

void registerCompanionArea()
{
    // Nothing to register: the stage asks for the companion when it shows it.
}

QWidget *makeCompanion(WorkbenchController &controller, QWidget *stage)
{
    return new RiloCompanion(controller, stage);
}
