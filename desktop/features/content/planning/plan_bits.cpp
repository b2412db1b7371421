/*
 * Builds the small chip and monospaced label widgets for planning views and turns a caught
 * exception into text a user can read; monoLabel takes its font from monoFont, and the functions
 * keep no state.
 */
#include "desktop/features/content/planning/plan_bits.h"

#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/theme/at.h"
#include "shared/core/net/errors.h"

#include <QHBoxLayout>
#include <QLabel>

namespace planning {

QWidget *planChip(const QString &text, const QColor &color, bool outline)
{
    QColor fill = color;
    fill.setAlphaF(outline ? 0.0 : 0.14);
    QColor border = color;
    border.setAlphaF(outline ? 0.22 : 0.32);
    auto *b = new creation::Box(fill, border, 6);
    b->setObjectName(QStringLiteral("chip"));
    b->setProperty("text", text);
    b->setProperty("outline", outline);
    auto *l = new QHBoxLayout(b);
    l->setContentsMargins(8, 2, 8, 2);
    l->addWidget(creation::label(text, 10, color, 600));
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}

QFont monoFont(qreal px)
{
    // The monospaced face's figures are all one width.
    return AT::monoStyle(AT::text, px, 600).font;
}

QLabel *monoLabel(const QString &text, const QColor &color, qreal px)
{
    QLabel *l = creation::label(text, px, color, 600);
    l->setFont(monoFont(px));
    return l;
}

QString errText(const std::exception_ptr &error, const QString &fallback)
{
    // An exception_ptr can't be asked for its type, so it is rethrown here and sorted by the catch
    // clauses. A null pointer skips the throw, and both that and any other exception type end at
    // the fallback.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const ReadOnlyException &) {
        return QStringLiteral("只读账号,无编辑权限");
    } catch (...) {
    }
    return fallback;
}

} // namespace planning
