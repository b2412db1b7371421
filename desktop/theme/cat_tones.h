#pragma once
// The theme colour of a cat label's tone.

#include "shared/domain/cat/cat_display.h"

#include <QColor>

QColor catToneColor(CatTone tone);
