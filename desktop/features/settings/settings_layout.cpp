/*
 * Builds unparented widgets that callers place in their own layouts; optionPills() makes the chips
 * and leaves their arrangement to wrappingRow().
 */
#include "desktop/features/settings/settings_layout.h"

#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/pieces/tags.h"

QWidget *wrappingRow(const QList<QWidget *> &parts)
{
    auto *w = new QWidget;
    auto *l = new FlowLayout(w, 8, 8);
    for (QWidget *p : parts)
        l->addWidget(p);
    // A narrower row wraps into more lines, so height depends on width. sizePolicy() returns a
    // copy, hence the write back.
    QSizePolicy policy = w->sizePolicy();
    policy.setHeightForWidth(true);
    w->setSizePolicy(policy);
    return w;
}

QWidget *optionPills(const QList<OnboardingOption> &options, qint64 current, const QString &name,
                     std::function<void(qint64)> onChoose)
{
    QList<QWidget *> pills;
    for (const OnboardingOption &o : options) {
        const qint64 value = o.value;
        // Captures copies, since clicks come after this function has returned.
        auto *pill = new ChipW(o.label, value == current, [onChoose, value] { onChoose(value); });
        pill->setObjectName(name + u'_' + QString::number(value));
        pills << pill;
    }
    return wrappingRow(pills);
}
