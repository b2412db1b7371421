/*
 * Builds a fixed-size tag around the accent-coloured text "新", with a border in the same accent at
 * 60% opacity, so that layouts do not stretch it.
 */
#include "desktop/features/storefront/link_picker/new_tag.h"

#include "desktop/kit/base/kit_paint.h"
#include "desktop/theme/at.h"

#include <QLabel>

namespace storefront {

QWidget *newTag()
{
    QColor border = AT::accent;
    border.setAlphaF(0.6);
    auto *box = new kit::Box(kit::text(QStringLiteral("新"), 10, 600, AT::accent), {QColor(), border, 3, 1},
                             QMargins(4, 1, 4, 1));
    box->setObjectName(QStringLiteral("newTag"));
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

} // namespace storefront
