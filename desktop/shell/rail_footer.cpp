#include "desktop/shell/rail_footer.h"

#include "desktop/shell/workbench_controller.h"

RailFooter::RailFooter(WorkbenchController &controller, QWidget *parent)
    : QWidget(parent), m_controller(controller) {}

RailFooter::~RailFooter() = default;

void RailFooter::setCompact(bool compact) { m_compact = compact; }
void RailFooter::rebuild() {}
void RailFooter::refreshLook() {}
void RailFooter::refreshAgent() {}
