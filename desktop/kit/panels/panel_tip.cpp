#include "desktop/kit/panels/panel_tip.h"

#include "desktop/theme/at.h"

#include <QLabel>

QLabel *panelTip(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QStringLiteral("panelTip"));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(11);
    l->setFont(f);
    // Line height 1.5: the extra half line split above and below each line.
    l->setText(text);
    l->setStyleSheet(QStringLiteral("QLabel { padding: 2px 0; }"));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, AT::textFaint);
    l->setPalette(p);
    return l;
}
