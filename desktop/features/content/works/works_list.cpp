#include "desktop/features/content/works/works_list.h"
#include "desktop/features/content/works/work_changes.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/content/works/work_pieces.h"
#include "desktop/features/growth_video/desk/growth_video_desk.h"
#include "desktop/features/growth_video/editor/ge_drafts.h"
#include "desktop/features/media_wall/media_wall_area.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/kit/base/box_paint.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/utils/microchip.h"
#include "shared/data/services/content/content_library_api_service.h"
#include "shared/domain/content/editing/creation_err.h"
#include "shared/domain/content/works/work_card.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kCardHeight = 176;
constexpr int kGap = 12;
constexpr int kPad = 20;

bool hasBuilder(const QString &viewId)
{
    if (const auto &routable = WorksSeams::instance().routable)
        return routable(viewId);
    const ViewSpec *spec = findViewSpec(viewId);
    return spec && spec->builder;
}

int filledOf(const QJsonObject &row)
{
    return row.value(QLatin1String("filled")).toInt();
}

// The cards placed by hand: the column count follows the width, every card is
// as wide as its column, the grid as tall as its rows. Only the cards in the
// viewport exist, and, hidden, those of about a screen that left it last: a chip or
// a scroll makes the few that come into view and are not among those, hides those that
// leave and lets go of the longest hidden on the next turn, so the cost of a change follows the screen,
// not the list, and a chip and back makes nothing. A card is kept while its row is the
// one it was made from.
class WorkGrid : public QWidget {
public:
    using Make = std::function<QWidget *(const QJsonObject &row)>;
    explicit WorkGrid(Make make) : m_make(std::move(make)) {}

    // Watches the scroll area that shows the grid: a scroll or a taller viewport brings other cards in.
    void attach(QScrollArea *scroll)
    {
        connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { place(); });
        scroll->viewport()->installEventFilter(this);
    }

    // The rows shown, in order (indices into `rows`, held as a shared copy); a kept card whose row
    // changed is made again.
    void setShown(QList<int> shown, const QList<QJsonObject> &rows)
    {
        for (auto it = m_cards.begin(); it != m_cards.end();) {
            if (it.key() >= rows.size() || rows.at(it.key()) != it->row) {
                kit::retire(it->widget);
                it = m_cards.erase(it);
            } else {
                ++it;
            }
        }
        m_shown = std::move(shown);
        m_rows = rows;
        const int columns = WorksList::columnsFor(width());
        const int lines = (int(m_shown.size()) + columns - 1) / columns;
        setMinimumHeight(2 * kPad + lines * kCardHeight + std::max(0, lines - 1) * kGap);
        place();
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        const int columns = WorksList::columnsFor(e->size().width());
        const int lines = (int(m_shown.size()) + columns - 1) / columns;
        setMinimumHeight(2 * kPad + lines * kCardHeight + std::max(0, lines - 1) * kGap);
        place();
    }
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Resize && watched == parentWidget())
            place();
        return false;
    }

private:
    struct Card {
        QWidget *widget = nullptr;
        QJsonObject row;    // what it was made from
        quint64 shownIn = 0; // the place() round it was last in view
    };

    void place()
    {
        const int columns = WorksList::columnsFor(width());
        const int cardWidth = (width() - 2 * kPad - kGap * (columns - 1)) / columns;
        const int pitch = kCardHeight + kGap;
        // The lines the viewport shows (a scroll places the next ones before it paints).
        const QWidget *port = parentWidget();
        const int top = port ? -y() : 0;
        const int bottom = port ? top + port->height() : height();
        const int firstLine = std::max(0, (top - kPad) / pitch);
        const int lastLine = std::max(0, (bottom - kPad - 1) / pitch);
        const int first = std::min(int(m_shown.size()), firstLine * columns);
        const int last = std::min(int(m_shown.size()), (lastLine + 1) * columns);

        QSet<int> wanted;
        for (int i = first; i < last; ++i)
            wanted.insert(m_shown.at(i));
        ++m_round;
        // The cards that leave are hidden; past a screen's worth (the current one's, and no fewer
        // than twelve) the longest hidden go on the turn after this one, once the change is
        // painted, and past two screens' worth at once.
        int hidden = 0;
        for (auto it = m_cards.begin(); it != m_cards.end(); ++it)
            if (!wanted.contains(it.key())) {
                if (!it->widget->isHidden())
                    it->widget->hide();
                ++hidden;
            }
        m_spare = std::max(12, last - first);
        if (hidden > 2 * m_spare)
            trim(2 * m_spare);
        if (hidden > m_spare && !m_trimQueued) {
            m_trimQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_trimQueued = false;
                trim(m_spare);
            });
        }
        QList<QWidget *> order;
        order.reserve(last - first);
        for (int i = first; i < last; ++i) {
            const int row = m_shown.at(i);
            auto it = m_cards.find(row);
            if (it == m_cards.end()) {
                QWidget *card = m_make(m_rows.at(row));
                card->setParent(this);
                it = m_cards.insert(row, Card{card, m_rows.at(row)});
            }
            it->shownIn = m_round;
            it->widget->setGeometry(kPad + (i % columns) * (cardWidth + kGap), kPad + (i / columns) * pitch, cardWidth,
                                    kCardHeight);
            it->widget->show();
            order << it->widget;
        }
        // The children in the order shown, as lookups meet them. A raise repaints the card, so
        // only when the order is not already so (a card made at the end of a line is already last).
        int at = 0;
        for (QObject *child : children())
            if (at < order.size() && child == order.at(at))
                ++at;
        if (at < order.size())
            for (QWidget *card : std::as_const(order))
                card->raise();
    }

    // Lets go of the longest hidden cards past `keep`.
    void trim(int keep)
    {
        QList<std::pair<quint64, int>> hidden; // (the round last shown, row)
        for (auto it = m_cards.cbegin(); it != m_cards.cend(); ++it)
            if (it->widget->isHidden())
                hidden.append({it->shownIn, it.key()});
        if (hidden.size() <= keep)
            return;
        std::sort(hidden.begin(), hidden.end());
        for (qsizetype i = 0; i < hidden.size() - keep; ++i)
            kit::retire(m_cards.take(hidden.at(i).second).widget);
    }

    Make m_make;
    QList<int> m_shown;
    QList<QJsonObject> m_rows;
    QHash<int, Card> m_cards; // by row, those in view and the hidden ones
    quint64 m_round = 0;      // of place()
    int m_spare = 12;         // hidden cards kept
    bool m_trimQueued = false;
};

int s_keptPainted = 0;

// A box (the list's frame, a card's box) painted from a kept picture of it drawn over the plain
// colour that lies under it in the window: the fills and outlines are translucent, and drawn over
// the same colour in a picture of the window's own format they give the very pixels drawn there
// afresh. What lies under it is read from the window's image as its parents left it, row by row;
// the rows where it is not that one colour (a card cut by the list's bottom edge, over the frame's
// outline) are drawn afresh, and so is the whole box when the window is not an image at one pixel
// a point.
class KeptBox : public kit::Box {
public:
    using kit::Box::Box;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        if (!WorksSeams::instance().keepBoxes || !paintKept())
            kit::Box::paintEvent(e);
    }

private:
    struct Key {
        QSize size;
        bool hasFill, hasOutline;
        QRgb fill, outline, under;
        qreal radius, width;
        QImage::Format format;
        bool operator==(const Key &) const = default;
    };
    struct Kept {
        Key key;
        QImage picture;
    };

    // False when the box is to be drawn afresh (the painter ended).
    bool paintKept()
    {
        const kit::BoxLook look = shownLook();
        QPainter p(this);
        QPaintEngine *engine = p.paintEngine();
        QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
        if (!device || device->devType() != QInternal::Image)
            return false;
        const QImage &window = *static_cast<QImage *>(device);
        const QTransform t = p.deviceTransform();
        if (window.depth() != 32 || window.devicePixelRatio() != 1 || t.type() > QTransform::TxTranslate ||
            t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
            return false;
        const QPoint at(int(t.dx()), int(t.dy()));
        const QRect onWindow = QRect(at, size()) & window.rect();
        // The pixels the picture would cover: those the paint may change.
        const QRegion clip = engine->systemClip();
        const QRegion covered = clip.isEmpty() ? QRegion(onWindow) : clip & onWindow;
        if (covered.isEmpty())
            return true;
        const auto pixels = [&window](int x, int y) { return reinterpret_cast<const QRgb *>(window.constScanLine(y)) + x; };
        const QRect &largest = *std::max_element(covered.begin(), covered.end(), [](const QRect &a, const QRect &b) {
            return qint64(a.width()) * a.height() < qint64(b.width()) * b.height();
        });
        const QRgb under = *pixels(largest.left(), largest.center().y());
        const Key key{size(),       look.fill.isValid(), look.outline.isValid(), look.fill.rgba(), look.outline.rgba(),
                      under,        look.radius,         look.outlineWidth,      window.format()};
        // A look at a size is kept from its second paint on (a window being resized meets a new
        // size at every step), the newest use first: at most eight pictures and 24 MB of them.
        constexpr qsizetype kKeptBytes = 24 << 20;
        static QList<Kept> kept;
        static QList<Key> seen; // painted once, not kept
        qsizetype found = -1;
        for (qsizetype i = 0; i < kept.size(); ++i)
            if (kept.at(i).key == key)
                found = i;
        if (found < 0 && (!seen.contains(key) || qsizetype(width()) * height() * 4 > kKeptBytes)) {
            if (!seen.contains(key)) {
                seen.prepend(key);
                if (seen.size() > 8)
                    seen.removeLast();
            }
            p.end();
            return false;
        }
        // The rows of each rectangle over that colour alone (compared with one such row once found).
        QRegion plain;
        for (const QRect &r : covered) {
            const QRgb *same = nullptr;
            int from = -1;
            for (int y = r.top(); y <= r.bottom() + 1; ++y) {
                bool ok = false;
                if (y <= r.bottom()) {
                    const QRgb *line = pixels(r.left(), y);
                    if (same) {
                        ok = std::memcmp(line, same, size_t(r.width()) * sizeof(QRgb)) == 0;
                    } else {
                        ok = std::all_of(line, line + r.width(), [under](QRgb v) { return v == under; });
                        if (ok)
                            same = line;
                    }
                }
                if (ok && from < 0)
                    from = y;
                if (!ok && from >= 0) {
                    plain += QRect(r.left(), from, r.width(), y - from);
                    from = -1;
                }
            }
        }
        if (plain.isEmpty()) {
            p.end();
            return false;
        }
        if (found < 0) {
            seen.removeOne(key);
            QImage picture(size(), window.format());
            picture.fill(under);
            QPainter pp(&picture);
            kit::paintBox(pp, rect(), look);
            pp.end();
            kept.prepend(Kept{key, std::move(picture)});
            qsizetype total = 0;
            for (const Kept &k : std::as_const(kept))
                total += k.picture.sizeInBytes();
            while (kept.size() > 8 || total > kKeptBytes) {
                total -= kept.last().picture.sizeInBytes();
                kept.removeLast();
            }
        } else if (found > 0) {
            kept.move(found, 0);
        }
        const QRegion afresh = covered - plain;
        if (!afresh.isEmpty()) {
            p.setClipRegion(afresh.translated(-at));
            kit::paintBox(p, rect(), look);
            p.setRenderHint(QPainter::Antialiasing, false);
        }
        p.setClipRegion(plain.translated(-at));
        p.drawImage(0, 0, kept.first().picture);
        ++s_keptPainted;
        return true;
    }
};

QWidget *coverOf(const QString &address, const QString &kind)
{
    NetImg::Settings s;
    s.url = address.startsWith(QLatin1String("http")) ? address : QString();
    s.width = 96;
    s.height = kCardHeight - 32;
    s.radius = 10;
    s.icon = Glyphs::text(kindIcon(kind));
    return new NetImg(s);
}

} // namespace

WorksSeams &WorksSeams::instance()
{
    static WorksSeams seams;
    return seams;
}

WorksList::WorksList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("worksList"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(kPad, kPad, kPad, kPad);
    auto *content = new QWidget;
    auto *frame = new QVBoxLayout(content);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    m_header = kit::holder();
    m_chips = kit::holder();
    m_body = kit::holder();
    frame->addWidget(m_header);
    frame->addWidget(m_chips);
    frame->addWidget(m_body, 1);
    m_layout->addWidget(new KeptBox(content, kit::BoxLook{AT::card(), AT::hairline, 16, 1}));
    // The header and the chips follow nothing an answer brings: made here and by a chip only,
    // so an answer repaints no more than the cards it changed.
    kit::setContent(m_header, buildHeader());
    kit::setContent(m_chips, buildChips());
    rebuild();
    // A work written in another view (its editor, the review desk, the publish desk…).
    workchanges::followWorks(this, [this](const QString &, const QJsonObject &) { async::detach(load(true)); });
    workchanges::followWorkRemovals(this, [this](const QString &) { async::detach(load(true)); });
    async::detach(load());
}

int WorksList::keptBoxesPainted()
{
    return s_keptPainted;
}

int WorksList::columnsFor(int width)
{
    return width >= 1080 ? 3 : (width >= 720 ? 2 : 1);
}

QCoro::Task<> WorksList::load(bool quiet)
{
    QPointer<WorksList> self(this);
    if (!quiet && m_loading != m_rows.isEmpty()) {
        m_loading = m_rows.isEmpty();
        rebuild();
    }
    const quint64 ticket = ++m_loadsStarted;
    try {
        if (!Backend::client())
            throw StateError(QStringLiteral("Backend.init has not run"));
        // Decoded and read on a worker: thousands of works are megabytes of JSON.
        const ContentLibraryApiService api(Backend::client());
        auto asking = api.works();
        ContentWorks works = co_await std::move(asking);
        if (!self || ticket <= m_loadShown)
            co_return;
        m_loadShown = ticket;
        MicrochipSupport::observe(works.rest);
        QList<QJsonObject> old = std::exchange(m_rows, std::move(works.rows));
        m_states = std::move(works.states);
        m_loading = false;
        m_error.reset();
        rebuild();
        // The rows shown before go on a worker: freeing thousands of maps is a frame's worth.
        (void)QtConcurrent::run([old = std::move(old)]() mutable { old = {}; });
        syncPoll();
    } catch (...) {
        const QString text = creationErr(std::current_exception(), QStringLiteral("加载失败"));
        if (!self || ticket <= m_loadShown)
            co_return;
        m_loadShown = ticket;
        m_loading = false;
        m_error = text;
        rebuild();
    }
}

void WorksList::syncPoll()
{
    const bool working = m_states.contains(WorkState::working);
    if (!working) {
        if (m_poll) {
            m_poll->stop();
            m_poll->deleteLater();
        }
        m_poll = nullptr;
        return;
    }
    if (m_poll)
        return;
    m_poll = new QTimer(this);
    m_poll->setInterval(WorksSeams::instance().pollMs);
    connect(m_poll, &QTimer::timeout, this, [this] { async::detach(load(true)); });
    m_poll->start();
}

// A chip makes again the two chips whose selection changed and shows the grid's cards in view;
// the header and the other chips stay.
void WorksList::setFilter(std::optional<WorkState> filter)
{
    const std::optional<WorkState> was = std::exchange(m_filter, filter);
    for (auto &[state, chip] : m_chipList)
        if (was != filter && (state == was || state == filter)) {
            QWidget *made = makeChip(state);
            delete m_chipRow->replaceWidget(chip, made);
            kit::retire(chip);
            made->show();
            chip = made;
        }
    if (m_scroll)
        m_scroll->verticalScrollBar()->setValue(0); // another list: from its top
    showBody();
    Q_EMIT rebuilt();
}

void WorksList::rebuild()
{
    showBody();
    Q_EMIT rebuilt();
}

QWidget *WorksList::buildHeader()
{
    auto *trailing = new QWidget;
    auto *l = new QHBoxLayout(trailing);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(16);
    auto *refresh = new Clickable(Glyphs::label(Glyphs::text(char32_t(0xe5d5)), 18, AT::textDim), // refresh
                                  [this] { async::detach(load()); });
    refresh->setObjectName(QStringLiteral("worksRefresh"));
    if (hasBuilder(QStringLiteral("growthEditor"))) {
        auto *box = new QWidget;
        auto *bl = new QHBoxLayout(box);
        bl->setContentsMargins(0, 0, 0, 0);
        bl->setSpacing(4);
        bl->addWidget(Glyphs::label(Glyphs::text(char32_t(0xe922)), 14, AT::textMut)); // film
        QLabel *text = kit::text(QStringLiteral("成长视频草稿"), 12, 500, AT::textMut);
        text->setTextFormat(Qt::PlainText);
        bl->addWidget(text);
        QPointer<WorksList> self(this);
        auto *drafts = new Clickable(box, [self] {
            if (self)
                async::detach(self->openDrafts());
        });
        drafts->setObjectName(QStringLiteral("worksDrafts"));
        drafts->setToolTip(QStringLiteral("成长视频剪辑器自动存的草稿"));
        l->addWidget(drafts);
    }
    l->addWidget(refresh);
    if (hasBuilder(QStringLiteral("creationMake"))) {
        auto *make = new Clickable(primaryButton(QStringLiteral("做一条"), true, false, Glyph::plus),
                                   [] { goView(QStringLiteral("creationMake")); });
        make->setObjectName(QStringLiteral("worksMake"));
        l->addWidget(make);
    }
    return panelHeader(QStringLiteral("我的作品"), trailing, Glyph::sparkle);
}

QCoro::Task<> WorksList::openDrafts()
{
    const auto open = [](const GvDraftSummary &d) {
        const GrowthEditorOpen o = geOpenOfDraft(d, QStringLiteral("works"));
        if (const auto &seam = WorksSeams::instance().openGrowthEditor)
            seam(o);
        else
            openGrowthEditor(o);
    };
    if (const auto &seam = WorksSeams::instance().showDrafts) {
        co_await seam(this, open);
        co_return;
    }
    co_await showGeDrafts(this, open);
}

QWidget *WorksList::makeChip(std::optional<WorkState> state)
{
    const QString label = state ? workStateLabel(*state) : QStringLiteral("全部");
    auto *chip = new ChipW(label, m_filter == state, [this, state] { setFilter(state); });
    chip->setObjectName(QStringLiteral("worksChip:") + label);
    return chip;
}

QWidget *WorksList::buildChips()
{
    auto *row = new QWidget;
    m_chipRow = new QHBoxLayout(row);
    m_chipRow->setContentsMargins(kPad, 12, kPad, 0);
    m_chipRow->setSpacing(6);
    m_chipList.clear();
    for (std::optional<WorkState> s : {std::optional<WorkState>(), std::optional(WorkState::needMaterial),
                                       std::optional(WorkState::ready), std::optional(WorkState::working),
                                       std::optional(WorkState::done), std::optional(WorkState::published),
                                       std::optional(WorkState::failed)}) {
        QWidget *chip = makeChip(s);
        m_chipRow->addWidget(chip);
        m_chipList.append({s, chip});
    }
    m_chipRow->addStretch(1);
    return row;
}

// The grid stays while there are cards to show (its scroll position too); a card in
// view is made again only when its row changed.
void WorksList::showBody()
{
    QWidget *other = nullptr;
    QList<int> shown;
    if (m_loading) {
        other = skeletonRows(320);
    } else if (m_error) {
        other = emptyBento(*m_error);
        other->setObjectName(QStringLiteral("worksError"));
    } else {
        for (int i = 0; i < m_rows.size(); ++i)
            if (!m_filter || m_states.at(i) == *m_filter)
                shown << i;
        if (shown.isEmpty()) {
            EmptyBentoOptions options;
            QString hint = QStringLiteral("这个状态下没有作品");
            if (m_rows.isEmpty()) {
                hint = QStringLiteral("还没有作品。选一只猫,把它的视频或照片交给「做一条」。");
                if (hasBuilder(QStringLiteral("creationMake"))) {
                    options.actionLabel = QStringLiteral("做一条");
                    options.onAction = [] { goView(QStringLiteral("creationMake")); };
                }
            }
            other = emptyBento(hint, options);
            other->setObjectName(QStringLiteral("worksEmpty"));
        }
    }
    if (other) {
        m_scroll = nullptr;
        m_grid = nullptr;
        kit::setContent(m_body, other);
        return;
    }
    if (!m_grid) {
        QScrollArea *scroll = kit::scrollArea(QStringLiteral("worksScroll"));
        auto *grid = new WorkGrid([this](const QJsonObject &row) { return buildCard(row); });
        scroll->setWidget(grid);
        grid->setAutoFillBackground(false); // setWidget turned it on: the card's fill shows through
        grid->attach(scroll);
        kit::setContent(m_body, scroll);
        m_scroll = scroll;
        m_grid = grid;
    }
    static_cast<WorkGrid *>(m_grid.data())->setShown(std::move(shown), m_rows);
}

QWidget *WorksList::buildCard(const QJsonObject &row)
{
    const QJsonObject project = row.value(QLatin1String("project")).toObject();
    const WorkInfo info = workInfoOf(project, filledOf(row));

    // A card whose next place is not built yet stays inert, without a next-step button.
    const WorkRoute route = workRouteOf(project, info);
    const bool routable = route.growthCatId > 0 || hasBuilder(route.viewId);

    auto *face = new QWidget;
    auto *h = new QHBoxLayout(face);
    h->setContentsMargins(16, 16, 16, 16);
    h->setSpacing(14);
    h->addWidget(coverOf(workCardCover(project, info.kind), info.kind), 0, Qt::AlignTop);

    auto *right = new QVBoxLayout;
    right->setSpacing(6);
    // At most two lines, the second cut with an ellipsis (never half a third).
    QLabel *title = new ClampedText(workCardTitle(project), kit::uiFont(14, 600), AT::text, 2);
    title->setObjectName(QStringLiteral("workTitle"));
    right->addWidget(title);
    auto *tags = new QHBoxLayout;
    tags->setSpacing(6);
    tags->addWidget(kindTag(info.kind));
    tags->addWidget(statePill(info));
    tags->addStretch(1);
    right->addLayout(tags);
    QLabel *summary = new ClampedText(workCardSummary(project, info), kit::uiFont(12, 400), AT::textDim, 2);
    summary->setObjectName(QStringLiteral("workSummary"));
    right->addWidget(summary);
    right->addStretch(1);
    if (routable) {
        auto *bottom = new QHBoxLayout;
        bottom->addWidget(kit::text(QStringLiteral("下一步"), 11, 400, AT::textFaint));
        bottom->addStretch(1);
        const bool strong =
            info.state == WorkState::ready || info.state == WorkState::done || info.state == WorkState::failed;
        QWidget *next = strong ? static_cast<QWidget *>(primaryButton(info.next()))
                               : ghostButton(info.next(), info.state != WorkState::working);
        next->setObjectName(QStringLiteral("workNext"));
        bottom->addWidget(next);
        right->addLayout(bottom);
    }
    h->addLayout(right, 1);

    const QColor border = info.state == WorkState::failed ? kit::withAlpha(AT::rose, 0.3) : AT::hairline;
    auto *box = new KeptBox(face, kit::BoxLook{AT::whiteA03, border, 16, 1});

    std::function<void()> onTap;
    if (routable)
        onTap = [this, project, info] { open(project, info); };
    auto *card = new Clickable(box, onTap);
    card->setObjectName(QStringLiteral("workCard"));
    card->setProperty("workState", workStateName(info.state));
    return card;
}

void WorksList::open(const QJsonObject &project, const WorkInfo &info)
{
    const WorkRoute route = workRouteOf(project, info);
    if (route.growthCatId > 0) {
        const auto &opener = WorksSeams::instance().openGrowthVideo;
        if (opener)
            opener(route.growthCatId, *route.workId);
        else
            openGrowthVideo(route.growthCatId, QString(), route.workId);
        return;
    }
    goView(route.viewId, route.params);
}

QWidget *worksView(QWidget *context, const ViewParams &)
{
    return new WorksList(context);
}
