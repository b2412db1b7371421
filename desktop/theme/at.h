#pragma once
// Theme tokens: the mode (light or dark) with its epoch, the reduce-motion
// flag and the motion durations. Applying a mode bumps the epoch; the root view
// rebuilds on `epochChanged`.

#include <QObject>
#include <QString>

class ThemeNotifier : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void epochChanged(int epoch);
    void reduceMotionChanged(bool on);
};

class AT {
public:
    // "light" applies the light palette, anything else the dark one.
    static void applyMode(const QString &mode);
    static bool isDark();
    static int epoch();

    static bool reduceMotion();
    static void setReduceMotion(bool on);

    // Motion durations in milliseconds; zero while reduce-motion is on.
    static int d(int ms);
    static int dInstant() { return d(80); }
    static int dFast() { return d(120); }
    static int dBase() { return d(200); }
    static int dStage() { return d(260); }
    static int dSlow() { return d(360); }

    static ThemeNotifier *notifier();
};
