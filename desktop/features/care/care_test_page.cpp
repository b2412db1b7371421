/*
 * Builds a page whose buttons open the daily record form for a new record or an edit, and which
 * can host the goods, diet and litter sections below them. The constructor reads the setup once
 * and lays out only what it asks for. A tap starts a detached coroutine that holds the page
 * weakly, waits for the form and counts a save in `m_saved`. A diet save also raises
 * `m_dietVersion`, which makes the summary reload.
 */
#include "desktop/features/care/care_test_page.h"

#include "desktop/features/care/cat_goods_section.h"
#include "desktop/features/care/diet_views.h"
#include "desktop/features/care/record_form_dialog.h"
#include "shared/core/async/async.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Parameters by value: the frame keeps them while the form is open.
QCoro::Task<> recordDietFor(QPointer<CareTestPage> page, QJsonObject cat, DietSeed seed)
{
    if (!page)
        co_return;
    // The task sits in a named local while it is awaited. The page can be deleted before it ends,
    // hence the second check of `page` below.
    auto opening = openDietRecord(page, QList<QJsonObject>{cat}, std::move(seed));
    const bool saved = co_await std::move(opening);
    if (saved && page)
        page->dietSaved();
}
} // namespace

CareTestPage::CareTestPage(Setup setup, QWidget *parent) : QWidget(parent), m_s(std::move(setup))
{
    setObjectName(QStringLiteral("CareTestPage"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(24, 24, 24, 24);
    auto *l = new QHBoxLayout;
    page->addLayout(l);
    l->setSpacing(12);
    const auto add = [this, l](const QString &label, std::function<void()> onTap) {
        auto *b = new QPushButton(label, this);
        b->setObjectName(label);
        connect(b, &QPushButton::clicked, this, std::move(onTap));
        l->addWidget(b);
    };
    add(QStringLiteral("记一笔"), [this] { openNew(std::nullopt); });
    for (const QJsonObject &t : m_s.types) {
        const qint64 id = care::looseInt(t.value(QStringLiteral("id")));
        add(t.value(QStringLiteral("name")).toString(), [this, id] { openNew(id); });
    }
    if (m_s.record)
        add(QStringLiteral("编辑记录"), [this] { openEdit(); });
    l->addStretch(1);
    if (m_s.catGoods && !m_s.cats.isEmpty()) {
        const QJsonObject &cat = m_s.cats.first();
        // An id may arrive as text or as a number: "12" is used as it is, 12 goes through looseInt
        // and becomes "12".
        const QJsonValue id = cat.value(QStringLiteral("id"));
        m_catGoods = new CatGoodsSection(CatGoodsSectionParams{
            .catId = id.isString() ? id.toString() : QString::number(care::looseInt(id)),
            .catName = cat.value(QStringLiteral("name")).toString(),
            .topGap = 8});
        m_catGoods->setMaximumWidth(560);
        page->addWidget(m_catGoods);
    }
    if (m_s.dietSummary && !m_s.cats.isEmpty()) {
        const QJsonObject cat = m_s.cats.first();
        const QJsonValue id = cat.value(QStringLiteral("id"));
        QPointer<CareTestPage> self(this);
        // Version 0 equals the initial `m_dietVersion`, so the first save passes 1 and counts as a
        // change. The record action can be set afterwards because the summary looks it up at each
        // tap.
        auto *body = new DietSummaryBody(id.isString() ? id.toString() : QString::number(care::looseInt(id)), 0, {});
        body->setOnRecord([self, cat](DietSeed seed) { return recordDietFor(self, cat, std::move(seed)); });
        m_dietSummary = body;
        page->addWidget(body);
    }
    if (!m_s.litterPlan.isEmpty()) {
        m_litter = new LitterDietSection(m_s.litterPlan, m_s.cats);
        page->addWidget(m_litter);
    }
    page->addStretch(1);
}

void CareTestPage::dietSaved()
{
    ++m_saved;
    // The same cat id with a higher version refreshes the summary instead of starting it over.
    // Without a summary the cast gives null and only the count rises.
    if (auto *body = qobject_cast<DietSummaryBody *>(m_dietSummary))
        body->setParams(body->catId(), ++m_dietVersion);
}

void CareTestPage::openNew(std::optional<qint64> eventId)
{
    QPointer<CareTestPage> self(this);
    // The lambda captures nothing: it is gone before the form closes, while its parameters live on
    // in the coroutine frame.
    auto run = [](QPointer<CareTestPage> page, RecordFormArgs args) -> QCoro::Task<> {
        auto showing = RecordFormDialog::show(page, std::move(args));
        const bool ok = co_await std::move(showing);
        if (page && ok)
            ++page->m_saved;
    };
    async::detach(run(self, RecordFormArgs{.preselectedCats = m_s.cats, .initialEventId = eventId, .types = m_s.types}));
}

void CareTestPage::openEdit()
{
    QPointer<CareTestPage> self(this);
    auto run = [](QPointer<CareTestPage> page, RecordFormArgs args) -> QCoro::Task<> {
        auto showing = RecordFormDialog::show(page, std::move(args));
        const bool ok = co_await std::move(showing);
        if (page && ok)
            ++page->m_saved;
    };
    async::detach(run(self, RecordFormArgs{.record = m_s.record, .types = m_s.types}));
}
