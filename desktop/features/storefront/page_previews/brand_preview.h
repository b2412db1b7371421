#pragma once
// The brand page on the buyer's phone: the shown columns' titles down the left,
// the first column's picture (or its text) beside them.

#include "desktop/features/storefront/pc_node.h"

#include <QList>
#include <QString>

namespace mini {

struct MiniBrandColumn {
    QString title;         // trimmed
    QString backgroundUrl; // may be empty
    QString content;       // one plain line
};

pc::NodeP brandPreview(const QList<MiniBrandColumn> &columns);

} // namespace mini
