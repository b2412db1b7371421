/*
 * Shows a settings row for a decorated page and opens that page's decorator from it. The
 * constructor draws the row it was given; later epoch changes go through reload, which asks for
 * the row again and hands it to rebuild. Both reload and open run detached and may finish after
 * the widget is gone, so they hold it through a QPointer and check that before touching it.
 */
#include "desktop/features/storefront/decor/decor_template_notice.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/storefront/decor_templates.h"
#include "desktop/features/storefront/decor/decor_window.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"

#include <QPointer>
#include <QVBoxLayout>

using namespace storefront;

DecorTemplateNotice::DecorTemplateNotice(QString pageType, std::optional<DecorTemplateRow> initial, QWidget *parent)
    : QWidget(parent), m_pageType(std::move(pageType)), m_row(std::move(initial)), m_box(new QVBoxLayout(this))
{
    m_box->setContentsMargins(0, 0, 0, 0);
    connect(&DecorTemplates::instance(), &DecorTemplates::epochChanged, this, &DecorTemplateNotice::reload);
    rebuild();
}

void DecorTemplateNotice::rebuild()
{
    // takeAt passes the layout item to the caller but deletes neither it nor its widget, so both
    // are deleted here.
    while (QLayoutItem *item = m_box->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    setVisible(m_row.has_value());
    if (!m_row)
        return;
    const QString when = decorWhen(m_row->when());
    QPointer<DecorTemplateNotice> self(this);
    std::function<void()> onTap;
    // For a read-only account the function stays empty, so the row is shown without a tap action.
    if (!Backend::readOnly())
        onTap = [self] {
            if (self)
                self->open();
        };
    auto *row = new PtRow({.icon = Glyphs::text(char32_t(0xE40A)), // palette
                           .title = QStringLiteral("继续装修") + decorTemplateTitle(m_pageType),
                           .subtitle = when.isEmpty() ? QString() : when + QStringLiteral(" 改过"),
                           .value = QStringLiteral("已装修"),
                           .tone = PtTone::gold,
                           .onTap = onTap,
                           .chevron = true});
    row->setObjectName(QStringLiteral("decorNoticeRow"));
    m_box->addWidget(new PtGroup({.title = QStringLiteral("装修"), .rows = {row}, .note = decorLegacyNote(m_pageType)}));
}

void DecorTemplateNotice::open()
{
    if (m_opening)
        return;
    m_opening = true;
    QPointer<DecorTemplateNotice> self(this);
    // Everything is passed as a parameter because parameters are copied into the coroutine's
    // frame. Captures would live in the temporary lambda and be gone after the first suspension.
    async::detach([](QPointer<DecorTemplateNotice> self, QString pageType) -> QCoro::Task<> {
        // A window that failed to open leaves the row tappable again.
        try {
            auto opening = openDecorTemplateWindow(self, pageType);
            co_await std::move(opening);
        } catch (...) {
            // The flag is cleared on both ways out, otherwise one failed opening would block every
            // later tap. The exception still travels on to the detached task.
            if (self)
                self->m_opening = false;
            throw;
        }
        if (self)
            self->m_opening = false;
    }(self, m_pageType));
}

void DecorTemplateNotice::reload()
{
    // Each load takes a number. If load 1 finishes after load 2 has started, m_loads is 2 and the
    // older row is dropped.
    const int ticket = ++m_loads;
    QPointer<DecorTemplateNotice> self(this);
    async::detach([](QPointer<DecorTemplateNotice> self, int ticket, QString pageType) -> QCoro::Task<> {
        QCoro::Task<std::optional<DecorTemplateRow>> asking = DecorTemplates::rowOf(pageType);
        const std::optional<DecorTemplateRow> row = co_await std::move(asking);
        if (!self || self->m_loads != ticket)
            co_return;
        self->m_row = row;
        self->rebuild();
    }(self, ticket, m_pageType));
}
