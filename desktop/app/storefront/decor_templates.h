#pragma once
// Whether the category page and the cat detail page are decorated with a
// template, as the service tells it. Nothing here fails: a failed or
// unexpected answer reads as "not supported" (no row). `epoch` counts the
// changes anyone may have made (a decoration window closed, a package applied):
// every status view listens to it and loads again.

#include "shared/domain/storefront/settings/decor_template.h"

#include <QObject>

#include <qcoro/qcorotask.h>

namespace storefront {

class DecorTemplates : public QObject {
    Q_OBJECT
public:
    static DecorTemplates &instance();
    static int epoch();
    static void bump();

    static QCoro::Task<DecorTemplateState> load();
    static QCoro::Task<std::optional<DecorTemplateRow>> rowOf(QString pageType);

Q_SIGNALS:
    void epochChanged(int epoch);

private:
    DecorTemplates() = default;
    int m_epoch = 0;
};

} // namespace storefront
