/*
 * Stacks the rail's panels from the settings it is given, all in the constructor, and closes with
 * a row of links. A tap calls back through the settings, opens another view, or starts cadence
 * editing or the re-import, which run here as detached coroutines. Those can outlast the rail,
 * because the view builds a new one on every reload, so they carry copies of their data and check
 * a guarded pointer before touching it. A saved cadence asks the view to reload, while a started
 * re-import only shows a toast.
 */
#include "desktop/features/content/today/today_rail.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/content/today/content_chips.h"
#include "desktop/features/content/today/today_bits.h"
#include "desktop/features/content/today/today_seams.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/data/services/content/content_library_api_service.h"
#include "shared/domain/content/today/content_display.h"
#include "shared/domain/content/today/today_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace kit::pieces;

namespace {

constexpr char32_t kTuneGlyph = 0xe429;  // tune
constexpr char32_t kMakeGlyph = 0xe145;  // add, as the card's "排今天这条"

QLabel *railText(const QString &name, const QString &text, qreal px = 12, QColor color = {})
{
    QLabel *l = kit::text(text, px, 400, color.isValid() ? color : AT::textBody);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

// The count is also stored as a number on a widget named after the tier, such as "stock_S", apart
// from the text that shows it.
QWidget *stockFigure(const QString &tier, qint64 count)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("stock_") + tier);
    w->setProperty("count", count);
    auto *l = hbox(w, {}, 6);
    l->addWidget(contentchips::tierChip(tier));
    l->addWidget(kit::monoText(QString::number(count), 15, AT::text, 500));
    return w;
}

} // namespace

RightRail::RightRail(RightRailSettings settings, QWidget *parent) : QWidget(parent), m_s(std::move(settings))
{
    setObjectName(QStringLiteral("rightRail"));
    // Points into m_s, as settings has been moved from and must not be read any more.
    const ContentToday &t = m_s.data.today;
    auto *col = vbox(this, {}, 12);

    col->addWidget(todaybits::panel(QStringLiteral("yesterdayPanel"), QStringLiteral("昨天"), {},
                                    railText(QStringLiteral("yesterday"), todayrules::yesterdayText(t.yesterday))));

    auto *stock = new QWidget;
    auto *sl = vbox(stock, {}, 10);
    auto *figures = new QWidget;
    auto *fl = hbox(figures, {}, 18);
    fl->addWidget(stockFigure(QStringLiteral("S"), t.stock.s()));
    fl->addWidget(stockFigure(QStringLiteral("A"), t.stock.a()));
    fl->addWidget(stockFigure(QStringLiteral("B"), t.stock.b()));
    fl->addStretch(1);
    sl->addWidget(figures);
    sl->addWidget(railText(QStringLiteral("stockUntil"), todayrules::stockText(t.stock.stockUntil)));
    // Without a library view to open, the panel ends at the stock line, so no dead link is
    // offered.
    if (todayseams::routable(QStringLiteral("creationLibrary")))
        sl->addWidget(todaybits::link(QStringLiteral("toLibrary"), QStringLiteral("去内容库"),
                                      [] { goView(QStringLiteral("creationLibrary")); }, AT::accent));
    col->addWidget(todaybits::panel(QStringLiteral("stockPanel"), QStringLiteral("还够发多久"), {}, stock));

    auto *cadence = new QWidget;
    auto *cl = vbox(cadence, {}, 8);
    cl->addWidget(railText(QStringLiteral("cadenceLine"), contentday::cadenceLine(t.cadence), 12, AT::text));
    cl->addWidget(railText(QStringLiteral("remindLine"),
                           QStringLiteral("每天 ") + t.cadence.remindAt + QStringLiteral(" 推到手机"), 12, AT::textDim));
    // Shared by the cadence and re-import handlers below; each checks it before calling into the
    // rail.
    QPointer<RightRail> self(this);
    cl->addWidget(todaybits::button(QStringLiteral("editCadence"), QStringLiteral("改节奏"), kTuneGlyph, false, [self] {
        if (self)
            self->editCadence();
    }));
    // Reads as platform, dot, nickname; without an account the note is empty and panel() then
    // leaves it out.
    const QString note = t.account ? contentday::platformLabel(t.account->platform) + QStringLiteral(" · ") +
                                         t.account->nickname
                                   : QString();
    col->addWidget(todaybits::panel(QStringLiteral("cadencePanel"), QStringLiteral("节奏"), note, cadence));

    // Only the first event is offered, however many came. The dismissed flag is kept by the view,
    // which is why a dismissal outlives the rail being rebuilt.
    if (!m_s.restockDismissed && !t.events.isEmpty()) {
        const ContentEvent &e = t.events.first();
        auto *inner = new QWidget;
        auto *el = vbox(inner, {}, 8);
        el->addWidget(kit::text(QStringLiteral("可以做一条"), 12, 600, contentchips::goldText()));
        el->addWidget(contentchips::eventChip(todayrules::eventChipText(e)), 0, Qt::AlignLeft);
        el->addWidget(railText(QStringLiteral("eventTitle"), todayrules::eventTitle(e), 14, AT::text));
        const QString eventNote = todayrules::eventNote(e);
        if (!eventNote.isEmpty()) {
            // The spacer is 6 less the layout's own spacing: with the 8 asked for above that gives
            // -2, to set the note closer to its title than the other rows.
            el->addSpacing(6 - el->spacing());
            el->addWidget(railText(QStringLiteral("eventNote"), eventNote, 12, AT::textDim));
        }
        auto *row = new QWidget;
        auto *rl = hbox(row, {}, 8);
        if (todayseams::routable(QStringLiteral("creationMake")))
            rl->addWidget(todaybits::button(QStringLiteral("makeOne"), QStringLiteral("做一条"), kMakeGlyph, true,
                                            [] { goView(QStringLiteral("creationMake")); }));
        rl->addStretch(1);
        rl->addWidget(todaybits::link(QStringLiteral("dismissRestock"), QStringLiteral("先不做"), m_s.onDismissRestock));
        el->addWidget(row);
        auto *box = new kit::Box(inner, {kit::withAlpha(contentchips::gold(), 0.06), contentchips::gold(), 14, 1},
                                 QMargins(16, 14, 16, 14));
        box->setObjectName(QStringLiteral("restockPanel"));
        col->addWidget(box);
    }

    QList<QWidget *> links{todaybits::link(QStringLiteral("bindMore"), QStringLiteral("绑定更多平台"), m_s.onBindMore)};
    if (todayrules::canReimport(t.account))
        links << todaybits::link(QStringLiteral("reimport"), QStringLiteral("重新拉取作品"), [self] {
            if (self)
                self->reimport();
        });
    QWidget *linkRow = kit::flowRow(links, 16, 8);
    linkRow->setObjectName(QStringLiteral("railLinks"));
    col->addWidget(linkRow);
    col->addStretch(1);
}

void RightRail::editCadence()
{
    QPointer<RightRail> self(this);
    const ContentCadence cadence = m_s.data.today.cadence;
    // State goes in as parameters because a coroutine copies those into its frame, while captures
    // would stay in the temporary lambda, which is gone at the end of this statement.
    async::detach([](QPointer<RightRail> self, ContentCadence cadence) -> QCoro::Task<> {
        auto dialog = todayseams::cadence(self, cadence);
        const bool saved = co_await std::move(dialog);
        // The dialog may stay open while a reload replaces the rail; then the result is dropped
        // here. A dialog that saved nothing asks for no reload.
        if (self && saved && self->m_s.onReload)
            self->m_s.onReload();
    }(self, cadence));
}

void RightRail::reimport()
{
    if (!m_s.data.today.account)
        return;
    const ContentAccount account = *m_s.data.today.account;
    QPointer<RightRail> self(this);
    async::detach([](QPointer<RightRail> self, ContentAccount account) -> QCoro::Task<> {
        ApiClient *client = Backend::client();
        if (!client)
            co_return;
        // The failure is kept rather than shown in the catch, so one check of the rail covers both
        // outcomes below.
        std::exception_ptr failed;
        try {
            const ContentLibraryApiService api(client);
            auto importing = api.reimportAccount(account.id);
            (void)co_await std::move(importing);
        } catch (...) {
            failed = std::current_exception();
        }
        // The request itself is not cancelled when the rail goes; just the message is left unsaid.
        if (!self)
            co_return;
        if (failed)
            toast(self, contentErrorText(failed, QStringLiteral("没拉起来")));
        else
            toast(self, QStringLiteral("开始重新拉取「") + account.nickname + QStringLiteral("」的作品,几分钟后回来看"));
    }(self, account));
}
