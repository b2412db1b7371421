#pragma once
// The program's levelled logger (information, warning, error) on the debug console.
// Never log a token, an Authorization value, a device id or a signed address.

#include <QString>

class AppLogger {
public:
    static void init();
    static void i(const QString &message);
    static void w(const QString &message);
    static void e(const QString &message);
};
