#include "desktop/kit/panels/panel_tip.h"

#include "desktop/kit/text/clamped_text.h"
#include "desktop/theme/at.h"

#include <QFont>

namespace {
// Never cut: a tip shows all of its lines.
constexpr int kAllLines = 1000;
} // namespace

QLabel *panelTip(const QString &text, QWidget *parent)
{
    QFont f;
    f.setPixelSize(11);
    auto *l = new ClampedText(text, f, AT::textFaint, kAllLines, parent);
    l->setObjectName(QStringLiteral("panelTip"));
    l->setLineHeight(1.5);
    return l;
}
