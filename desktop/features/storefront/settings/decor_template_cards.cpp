/*
 * Shows two cards with the decoration state of the "list" and "detail" pages and opens the
 * decorator from them. The widget starts hidden, loads the state, and loads it again when
 * DecorTemplates reports a new epoch. Each accepted answer replaces m_state, and rebuild() then
 * throws the old cards away and makes new ones from it. State therefore flows one way, from load
 * to cards, and the cards keep no copy to be updated. Opening the decorator is guarded by a flag
 * that lasts until its task ends.
 */
#include "desktop/features/storefront/settings/decor_template_cards.h"

#include "desktop/app/storefront/decor_templates.h"
#include "desktop/features/storefront/decor/decor_window.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/kit/settings/pt_buttons.h"
#include "desktop/kit/settings/pt_choices.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

using namespace storefront;

namespace {

// The muted outlined tag of a page still on the platform's default.
class DecorDefaultTag : public QWidget {
public:
    explicit DecorDefaultTag(const QString &text, QWidget *parent = nullptr) : QWidget(parent), m_text(text)
    {
        setObjectName(QStringLiteral("decorStateTag"));
    }
    // Leaves 6 px on the left and right of the text and 2 px above and below. A text 40 px wide
    // and 14 px high asks for 52 × 18.
    QSize sizeHint() const override
    {
        const QFontMetrics fm(font10());
        return {fm.horizontalAdvance(m_text) + 12, fm.height() + 4};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(PT::hairline(), 1));
        p.setBrush(Qt::NoBrush);
        // A 1-px pen is centred on its path, so the half-pixel inset puts the line on whole pixels
        // and keeps it inside the widget. At 52 × 18 the path runs from 0.5 to 51.5 across and
        // from 0.5 to 17.5 down.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        p.setPen(PT::t3());
        p.setFont(font10());
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    // Shared by sizeHint() and paintEvent(): if they used different fonts, the measured width
    // would no longer fit the drawn text.
    static QFont font10()
    {
        QFont f;
        f.setPointSizeF(10);
        f.setWeight(QFont::DemiBold);
        return f;
    }
    QString m_text;
};

QWidget *decorCard(const DecorTemplateState &state, const QString &pageType, std::function<void()> onOpen)
{
    // A page type missing from the map and one stored without a row both give an empty optional,
    // and both count as not decorated.
    const bool decorated = state.rows.value(pageType).has_value();
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("decorCard-") + pageType);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(16, 14, 16, 14);
    h->setSpacing(12);
    h->addWidget(new PtIconBox(Glyphs::text(char32_t(pageType == u"detail" ? 0xE873 : 0xE8EF))), 0, Qt::AlignTop);
    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(new PtTextLine(decorTemplateTitle(pageType), PT::rowTitle()));
    QWidget *badge = decorated ? static_cast<QWidget *>(new PtBadge(QStringLiteral("已装修")))
                               : new DecorDefaultTag(QStringLiteral("平台默认"));
    badge->setObjectName(QStringLiteral("decorStateTag"));
    titleRow->addWidget(badge);
    titleRow->addStretch(1);
    text->addLayout(titleRow);
    text->addWidget(new PtTextLine(pageType == u"detail" ? QStringLiteral("买家点开一只猫看到的页面")
                                                         : QStringLiteral("买家点「种群」看到的分类和猫"),
                                   PT::rowSub()));
    const TextStyle sub = PT::rowSub();
    auto *status = new ClampedText(DecorTemplateCards::statusText(state, pageType), sub.font, sub.color, 2);
    // Lets clicks on the status text fall through to the widget beneath it.
    status->setAttribute(Qt::WA_TransparentForMouseEvents);
    status->setObjectName(QStringLiteral("decorCardStatus"));
    text->addWidget(status);
    h->addLayout(text, 1);
    // A read-only account gets an empty callback; open() checks the account again for calls that
    // do not come through this button.
    auto *open = new PtButton({.label = decorated ? QStringLiteral("继续装修") : QStringLiteral("开始装修"),
                               .onTap = accountReadOnly() ? std::function<void()>() : std::move(onOpen),
                               .height = 32,
                               .fontSize = 13});
    open->setObjectName(QStringLiteral("decorCardOpen"));
    h->addWidget(open, 0, Qt::AlignVCenter);
    return new PtCard({w});
}

} // namespace

DecorTemplateCards::DecorTemplateCards(QWidget *parent) : QWidget(parent), m_box(new QVBoxLayout(this))
{
    m_box->setContentsMargins(0, 0, 0, 0);
    m_box->setSpacing(0);
    connect(&DecorTemplates::instance(), &DecorTemplates::epochChanged, this, &DecorTemplateCards::reload);
    // Runs before the load is asked for. With no state yet it hides the widget, so nothing shows
    // until an answer says templates are supported.
    rebuild();
    reload();
}

// A decorated page tells when it was changed, and the time part is dropped when decorWhen() gives
// no text. A page on the default tells what starting will do and, from one deleted decoration up,
// how many can be found again: 2 adds "删掉过 2 份", while 0 or an unknown count adds nothing.
QString DecorTemplateCards::statusText(const DecorTemplateState &state, const QString &pageType)
{
    const std::optional<DecorTemplateRow> row = state.rows.value(pageType);
    if (row) {
        const QString when = decorWhen(row->when());
        return (when.isEmpty() ? QString() : when + QStringLiteral(" 改过 · ")) +
               QStringLiteral("平台以后改默认不会动到这一页");
    }
    QString out = QStringLiteral("和现在线上一样;开始装修会复制一份给你,复制完样子不变");
    const int deleted = state.deleted.value(pageType).value_or(0);
    if (deleted >= 1)
        out += QStringLiteral("。删掉过 ") + QString::number(deleted) + QStringLiteral(" 份,进去能找回");
    return out;
}

void DecorTemplateCards::rebuild()
{
    // takeAt() hands over the layout item but does not delete its widget, so both are deleted
    // here. The spacing between the cards is an item without a widget, for which deleting null
    // does nothing.
    while (QLayoutItem *item = m_box->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool shown = m_state && m_state->supported == true;
    setVisible(shown);
    if (!shown)
        return;
    m_box->addWidget(new PtGroupLabel(QStringLiteral("种群页 · 详情页"), 18));
    m_box->addWidget(decorCard(*m_state, QStringLiteral("list"), [this] { open(QStringLiteral("list")); }));
    m_box->addSpacing(10);
    m_box->addWidget(decorCard(*m_state, QStringLiteral("detail"), [this] { open(QStringLiteral("detail")); }));
    m_box->addWidget(new PtFoot(
        accountReadOnly()
            ? QStringLiteral("只读账号看得到装修状态;要装修请找管理员。")
            : QStringLiteral("没装修过就是平台默认的样子(和现在线上一样)。恢复平台默认、找回删掉的装修都在装修器里。"
                             "还没升级的小程序照旧显示原来的样子,批量升级后按装修显示。")));
}

// Takes a new ticket for each load and drops an answer whose ticket is no longer the latest. If
// load 2 starts before load 1 has answered, m_loads is 2 and the answer with ticket 1 is ignored,
// whichever arrives first.
void DecorTemplateCards::reload()
{
    const int ticket = ++m_loads;
    QPointer<DecorTemplateCards> self(this);
    async::detach([](QPointer<DecorTemplateCards> self, int ticket) -> QCoro::Task<> {
        QCoro::Task<DecorTemplateState> asking = DecorTemplates::load();
        const DecorTemplateState state = co_await std::move(asking);
        // The widget may be destroyed while the load is under way, so the guarded pointer is
        // tested before its members are read.
        if (!self || self->m_loads != ticket)
            co_return;
        self->m_state = state;
        self->rebuild();
    }(self, ticket));
}

void DecorTemplateCards::open(const QString &pageType)
{
    if (accountReadOnly() || m_opening)
        return;
    // Set before the task starts, so a second click finds it set. Both ways out of the coroutine
    // have to clear it, or the buttons would stay without effect for as long as this widget lives.
    m_opening = true;
    QPointer<DecorTemplateCards> self(this);
    async::detach([](QPointer<DecorTemplateCards> self, QString pageType) -> QCoro::Task<> {
        try {
            QCoro::Task<bool> showing = openDecorTemplateWindow(self.data(), pageType);
            co_await std::move(showing);
        } catch (...) {
            if (self)
                self->m_opening = false;
            // The flag is reset and the exception passed on, so the failure still leaves the
            // coroutine instead of vanishing here.
            throw;
        }
        if (self)
            self->m_opening = false;
    }(self, pageType));
}
