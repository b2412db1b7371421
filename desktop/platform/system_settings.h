#pragma once
// What the operating system says about the user's settings.

class SystemSettings {
public:
    // The accessibility setting that turns animations off.
    static bool animationsDisabled();
};
