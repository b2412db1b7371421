/*
 * Builds the plain widgets the picker's tabs share; each call returns a new one without a parent,
 * for the caller to place in a layout.
 */
#include "desktop/features/storefront/link_picker/picker_parts.h"

#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/theme/at.h"

#include <QBoxLayout>
#include <QLabel>

namespace storefront {

QWidget *pickerTip(const QString &text)
{
    auto *label = kit::text(text, 12, 400, AT::textDim);
    label->setWordWrap(true);
    return new kit::Box(label, {AT::whiteA05, QColor(), 10, 1}, QMargins(12, 10, 12, 10));
}

QWidget *pickerCentred(const QString &text, const QString &objectName)
{
    auto *label = kit::text(text, 13, 400, AT::textMut);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

QWidget *pickerSpinner()
{
    auto *w = new QWidget;
    auto *lay = new QVBoxLayout(w);
    // Spare height is split 1 to 2, so the spinner sits above the middle: of 300 px, 100 go above
    // it and 200 below.
    lay->addStretch(1);
    lay->addWidget(new Spinner(20, 2), 0, Qt::AlignCenter);
    lay->addStretch(2);
    w->setObjectName(QStringLiteral("linkLoading"));
    return w;
}

QWidget *pickerPadded(QList<QWidget *> parts, QWidget *fill)
{
    auto *w = new QWidget;
    auto *lay = new QVBoxLayout(w);
    lay->setContentsMargins(20, 16, 20, 16);
    lay->setSpacing(12);
    // Null parts are skipped, so a caller can pass an optional tip without testing it first.
    for (QWidget *p : parts)
        if (p)
            lay->addWidget(p);
    if (fill)
        lay->addWidget(fill, 1);
    else
        lay->addStretch(1);
    return w;
}

} // namespace storefront
