/*
 * Maps a cat label's tone to the theme colour in force at the call, so it must be asked again
 * after a palette change.
 */
#include "desktop/theme/cat_tones.h"

#include "desktop/theme/at.h"

QColor catToneColor(CatTone tone)
{
    switch (tone) {
    case CatTone::rose:
        return AT::rose;
    case CatTone::emerald:
        return AT::emerald;
    case CatTone::gold:
        return AT::gold();
    case CatTone::primary:
        return AT::primary;
    case CatTone::zinc400:
        return AT::zinc400;
    case CatTone::zinc500:
        return AT::zinc500;
    case CatTone::textFaint:
        // Shares the final return, which also answers a value outside the enum.
        break;
    }
    return AT::textFaint;
}
