/*
 * Shows what one litter has been fed and lets the user record a feeding for all its kittens at
 * once. The constructor builds the heading and an empty body, then starts load() without waiting
 * for it. load() fetches the plan's summary and fills the body, and recordForLitter() opens the
 * lent form and starts load() again after a save. Both coroutines keep a QPointer to the section,
 * because it can be destroyed while they wait.
 */
#include "desktop/features/breeding/litter_diet_section.h"

#include "desktop/app/backend.h"
#include "desktop/app/care_hooks.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/utils/loose_json.h"
#include "shared/data/services/cat_diet_api_service.h"
#include "shared/domain/food/protein_catalog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

LitterDietSection::LitterDietSection(QString planId, QList<QJsonObject> kittens, QWidget *parent)
    : QWidget(parent), m_planId(std::move(planId)), m_kittens(std::move(kittens))
{
    setObjectName(QStringLiteral("litterDiet"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    // The inner lambda takes the section as a parameter instead of capturing it: parameters are
    // copied into the coroutine's frame, while captures would die with the temporary lambda.
    auto *action = new Clickable(kit::text(QStringLiteral("记给全窝"), 12, 500, AT::accent),
                                 [this] { async::detach([](QPointer<LitterDietSection> self) -> QCoro::Task<> {
                                     if (self) {
                                         auto recording = self->recordForLitter();
                                         co_await std::move(recording);
                                     }
                                 }(this)); });
    action->setObjectName(QStringLiteral("litterDietRecord"));
    col->addWidget(secHead(QStringLiteral("口粮"), action, QString::number(m_kittens.size()) + QStringLiteral(" 只")));
    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(6);
    col->addWidget(body);
    async::detach(load());
}

QCoro::Task<> LitterDietSection::load()
{
    QPointer<LitterDietSection> self(this);
    std::optional<PlaneDietSummary> summary;
    // A failure is swallowed and leaves the summary empty, so the section ends in the same "no
    // records" state as a litter without feedings.
    try {
        auto loading = Backend::diet()->getPlaneSummary(m_planId);
        summary = co_await std::move(loading);
    } catch (...) {
    }
    if (!self)
        co_return;
    m_loaded = true;
    // The old lines go only after the answer has arrived, so they stay visible during a reload.
    // Deleting a layout item does not delete its widget, hence the separate retire.
    while (QLayoutItem *item = m_body->takeAt(0)) {
        kit::retire(item->widget());
        delete item;
    }
    QStringList lines;
    if (summary) {
        // Catalogue proteins with a count of 0 are left out; custom foods are listed whatever
        // their count.
        for (const ProteinStat &p : summary->proteins)
            if (p.count > 0)
                lines << ProteinCatalog::nameOf(p.code) + QStringLiteral(" · ") + QString::number(p.count)
                             + QStringLiteral(" 次");
        for (const CustomFoodStat &c : summary->custom)
            lines << c.name + QStringLiteral(" · ") + QString::number(c.count) + QStringLiteral(" 次");
    }
    if (lines.isEmpty()) {
        QLabel *none = kit::text(QStringLiteral("还没有口粮记录"), 12, 400, AT::textDim);
        none->setObjectName(QStringLiteral("litterDietEmpty"));
        m_body->addWidget(none);
        co_return;
    }
    for (const QString &line : lines) {
        QLabel *l = kit::text(line, 12, 400, AT::textBody);
        l->setTextFormat(Qt::PlainText);
        l->setObjectName(QStringLiteral("litterDietLine"));
        m_body->addWidget(l);
    }
}

QCoro::Task<bool> LitterDietSection::recordForLitter()
{
    QPointer<LitterDietSection> self(this);
    const auto open = CareServices::instance().openRecordForm;
    if (!open)
        co_return false;
    QList<QJsonObject> types;
    try {
        auto loading = Backend::list(QStringLiteral("/api/admin/common/events"));
        types = co_await std::move(loading);
    } catch (...) {
    }
    // Stays empty when the event types can't be read or none is named "饮食"; the form is then
    // opened without a preset type.
    std::optional<qint64> diet;
    for (const QJsonObject &t : types)
        if (t.value(QStringLiteral("name")).toString() == u"饮食")
            diet = mapInt(t, QStringLiteral("id"));
    if (!self)
        co_return false;
    QList<QJsonObject> cats;
    for (const QJsonObject &k : m_kittens)
        cats << QJsonObject{{QStringLiteral("id"), k.value(QStringLiteral("id"))},
                            {QStringLiteral("name"), k.value(QStringLiteral("name"))},
                            {QStringLiteral("thumb"), k.value(QStringLiteral("thumb"))}};
    auto opening = open(this, std::nullopt, cats, diet);
    const bool saved = co_await std::move(opening);
    // The save is reported even if the section has gone meanwhile; only the reload needs it alive.
    if (saved && self)
        async::detach(self->load());
    co_return saved;
}
