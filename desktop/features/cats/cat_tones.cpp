/*
 * Turns a cat tone into a colour of the current theme; gold is the one mixed here, from a fixed
 * value for dark and one for light.
 */
#include "desktop/features/cats/cat_tones.h"

#include "desktop/theme/at.h"

QColor catToneColor(CatTone tone)
{
    switch (tone) {
    case CatTone::rose:
        return AT::rose;
    case CatTone::emerald:
        return AT::emerald;
    case CatTone::gold:
        return AT::isDark() ? QColor(0xB8, 0x92, 0x4A) : QColor(0xA8, 0x84, 0x3A);
    case CatTone::primary:
        return AT::primary;
    case CatTone::zinc400:
        return AT::zinc400;
    case CatTone::zinc500:
        return AT::zinc500;
    case CatTone::textFaint:
        break;
    }
    return AT::textFaint;
}
