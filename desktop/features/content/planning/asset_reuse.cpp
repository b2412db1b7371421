/*
 * Runs a two-stage choice inside a dialog: a list of works first, then the shots of the work that
 * was tapped, fetched on demand. Which stage shows follows from the chosen id, the loading flag
 * and the fetched detail; openWork() and back() change these and then call rebuild(), which
 * redraws from them. A counter numbers the openings so that an answer arriving after the user
 * moved on is dropped. The result leaves only through the route, as the value it is popped with.
 */
#include "desktop/features/content/planning/asset_reuse.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/creation/creation_bits.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/path_segment.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace creation;

// The title holder, list holder and back link must exist before the closing rebuild(), which fills
// or hides them. The `rebuilt` signal of that first call reaches no outside listener, since none
// can be connected yet.
ReusePicker::ReusePicker(DialogRoute *route, QList<assets::ReuseWork> works) : m_route(route), m_works(std::move(works))
{
    setObjectName(QStringLiteral("reusePicker"));
    auto *frame = new Box(AT::surface, AT::hairline, 16);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto *l = new QVBoxLayout(frame);
    l->setContentsMargins(20, 18, 20, 14);
    l->setSpacing(12);
    m_title = kit::holder();
    l->addWidget(m_title);
    m_holder = kit::holder();
    // A fixed size keeps the dialog from jumping when the list, spinner and empty stage replace
    // each other.
    m_holder->setFixedSize(420, 360);
    l->addWidget(m_holder);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    QPointer<ReusePicker> self(this);
    m_backLink = link(QStringLiteral("reuseBack"), QStringLiteral("返回"), AT::textBody, [self] {
        // back() hides this very link through rebuild(), so it waits for the next turn of the
        // event loop, when the click handler has returned.
        QTimer::singleShot(0, self, [self] {
            if (self)
                self->back();
        });
    });
    actions->addWidget(m_backLink);
    actions->addSpacing(16);
    // Pops without a value, whereas pick() hands over an object.
    actions->addWidget(link(QStringLiteral("reuseCancel"), QStringLiteral("取消"), AT::textDim, [self] {
        if (self && self->m_route)
            self->m_route->pop();
    }));
    l->addLayout(actions);
    rebuild();
}

// m_chosen alone decides the stage: unset gives the works without a back link, set gives the shots
// with one.
void ReusePicker::rebuild()
{
    QLabel *t = label(m_chosen ? QStringLiteral("选一个镜位") : QStringLiteral("复用到哪个项目"), 16, AT::text, 700);
    t->setObjectName(QStringLiteral("reuseTitle"));
    kit::setContent(m_title, t);
    m_backLink->setVisible(m_chosen.has_value());
    kit::setContent(m_holder, m_chosen ? shotList() : workList());
    Q_EMIT rebuilt();
}

QWidget *ReusePicker::workList()
{
    auto *inner = new QWidget;
    auto *l = new QVBoxLayout(inner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    QPointer<ReusePicker> self(this);
    for (const assets::ReuseWork &w : m_works) {
        auto *face = new Box(AT::whiteA05, AT::hairline, 10);
        auto *rl = new QHBoxLayout(face);
        rl->setContentsMargins(12, 9, 10, 9);
        rl->setSpacing(8);
        rl->addWidget(elided(w.title, 13, AT::text, 500), 1);
        rl->addWidget(kit::monoText(QStringLiteral("%1/%2").arg(w.filled).arg(w.total), 11.5, AT::textDim));
        rl->addWidget(Glyphs::label(Glyph::caretRight, 16, AT::textFaint));
        const qint64 id = w.id;
        // A work with id 0 is still listed, but its callback is empty, so tapping it opens
        // nothing.
        QWidget *row = creation::tap(QStringLiteral("reuseWork"), face, id >= 1 ? std::function<void()>([self, id] {
            if (self)
                async::detach(self->openWork(id));
        })
                                                                        : std::function<void()>());
        row->setProperty("workId", id);
        l->addWidget(row);
    }
    l->addStretch();
    auto *scroll = kit::scrollArea(QStringLiteral("reuseScroll"));
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    return scroll;
}

// Has three outcomes: a spinner while loading, an empty widget when loading ended without a detail
// (a failed request), otherwise the rows.
QWidget *ReusePicker::shotList()
{
    if (m_loading) {
        auto *w = new QWidget;
        auto *l = new QVBoxLayout(w);
        l->addStretch();
        auto *spin = new Spinner(22, 2.4, AT::accent);
        spin->setObjectName(QStringLiteral("reuseLoading"));
        l->addWidget(spin, 0, Qt::AlignCenter);
        l->addStretch();
        return w;
    }
    if (!m_detail)
        return new QWidget;
    auto *inner = new QWidget;
    auto *l = new QVBoxLayout(inner);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    QPointer<ReusePicker> self(this);
    for (const assets::ReuseShot &s : assets::reuseShots(*m_detail)) {
        const QColor amber = QColor(0xE2, 0xA8, 0x55);
        auto *face = new Box(AT::whiteA05, s.filled ? kit::withAlpha(amber, 0.2) : kit::withAlpha(AT::accent, 0.2), 10);
        auto *rl = new QHBoxLayout(face);
        rl->setContentsMargins(12, 9, 12, 9);
        rl->setSpacing(10);
        rl->addWidget(kit::monoText(QStringLiteral("镜 %1").arg(s.no), 12, AT::accent, 600));
        rl->addWidget(elided(s.visual, 12.5, AT::textBody), 1);
        // The mark only warns: a filled shot gets the same tap handler as a free one.
        if (s.filled) {
            QLabel *mark = label(QStringLiteral("已占·覆盖"), 11, AT::amber, 500);
            mark->setObjectName(QStringLiteral("shotFilled"));
            rl->addWidget(mark);
        }
        const qint64 no = s.no;
        QWidget *row = creation::tap(QStringLiteral("reuseShot"), face, [self, no] {
            if (self)
                self->pick(no);
        });
        row->setProperty("shotNo", no);
        l->addWidget(row);
    }
    l->addStretch();
    auto *scroll = kit::scrollArea(QStringLiteral("reuseScroll"));
    scroll->setWidget(inner);
    scroll->setWidgetResizable(true);
    return scroll;
}

// Everything before the co_await runs at once, so the spinner shows before the request is
// answered. After it the picker may be gone, hence the checks of `self`.
QCoro::Task<> ReusePicker::openWork(qint64 id)
{
    QPointer<ReusePicker> self(this);
    // Example: opening work 7 takes number 1, back() raises the counter to 2, and the late answer
    // finds 2 != 1 and changes nothing.
    const int opening = ++m_opening;
    m_chosen = id;
    m_loading = true;
    m_detail.reset();
    rebuild();
    std::exception_ptr failure;
    try {
        auto loading = Backend::obj(QStringLiteral("/api/admin/content/projects/") + net::pathSegment(id));
        QJsonObject detail = co_await std::move(loading);
        if (self && self->m_opening == opening)
            self->m_detail = std::move(detail);
    } catch (...) {
        // Kept rather than rethrown here, so that the spinner is removed first. It is rethrown
        // even when the opening is stale or the picker is gone.
        failure = std::current_exception();
    }
    if (self && self->m_opening == opening) {
        self->m_loading = false;
        self->rebuild();
    }
    // No message: the shot stage stays empty; the failure goes to the program's handler.
    if (failure)
        std::rethrow_exception(failure);
}

void ReusePicker::back()
{
    // Outdates a request still in flight, which is not cancelled.
    ++m_opening;
    m_chosen.reset();
    m_detail.reset();
    m_loading = false;
    rebuild();
}

void ReusePicker::pick(qint64 shotNo)
{
    if (!m_chosen || !m_route)
        return;
    // Shot 3 of work 7 pops {"work": 7, "shot": 3}.
    m_route->pop(QJsonObject{{QStringLiteral("work"), *m_chosen}, {QStringLiteral("shot"), shotNo}});
}
