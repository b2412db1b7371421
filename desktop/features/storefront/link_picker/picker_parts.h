#pragma once
// The small pieces every tab of the link picker lays out: the tip box, a
// centred message, the loading spinner and the padded column of a tab.

#include <QList>
#include <QString>

class QWidget;

namespace storefront {

QWidget *pickerTip(const QString &text);
QWidget *pickerCentred(const QString &text, const QString &objectName);
QWidget *pickerSpinner();
// `parts` from the top with 12 px between them; `fill` takes the rest, else a stretch.
QWidget *pickerPadded(QList<QWidget *> parts, QWidget *fill = nullptr);

} // namespace storefront
