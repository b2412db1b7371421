/*
 * Stores the controller by reference, so the controller must outlive the screen widget.
 */
#include "desktop/shell/login_screen.h"

#include "desktop/shell/workbench_controller.h"

LoginScreen::LoginScreen(WorkbenchController &controller, QWidget *parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("loginScreen"));
}

LoginScreen::~LoginScreen() = default;
