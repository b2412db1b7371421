#pragma once

#include <QWidget>

class WorkbenchController;

// The sign-in screen shown behind the auth gate: password, SMS code and QR tabs.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(WorkbenchController &controller, QWidget *parent = nullptr);
    ~LoginScreen() override;

private:
    WorkbenchController &controller_;
};
