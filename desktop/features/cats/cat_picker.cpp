/*
 * Shows a dialog for choosing one cat and, when a partner is given, puts the inbreeding
 * coefficient with that partner beside each candidate. `pickCat` opens the dialog and waits; the
 * picker closes its route with the chosen cat's map, which travels back as a QVariant. The query,
 * the sort choice, the fold and the state of the coefficient request are kept as members. Each
 * change to them must be followed by `updateBody`, and by `updateBar` where the bar shows it,
 * because both build from the members as they stand at that moment.
 */
#include "desktop/features/cats/cat_picker.h"

#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/list_glyphs.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/utils/loose_json.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/domain/cat/breeding_age.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {


// Plain text format keeps Qt from guessing at rich text. The label has no parent yet; the layout
// that takes it gives it one.
QLabel *glyphLabel(const QString &g, qreal px, const QColor &color)
{
    auto *l = new QLabel(g);
    l->setTextFormat(Qt::PlainText);
    l->setFont(Glyphs::font(px));
    kit::setColor(l, color);
    return l;
}

// One line of text cut with an ellipsis to the width it gets.
class ElidedLine : public QWidget {
public:
    ElidedLine(QString text, qreal px, QColor color)
        : m_text(std::move(text)), m_font(kit::uiFont(px)), m_color(color)
    {
        // The ignored width policy lets the layout make the line narrower than its text; otherwise
        // a long partner name would push the sort toggle out of the bar.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setMinimumHeight(qCeil(QFontMetricsF(m_font).height()));
    }
    QString text() const { return m_text; }
    QSize sizeHint() const override
    {
        const QFontMetricsF fm(m_font);
        return {qCeil(fm.horizontalAdvance(m_text)), qCeil(fm.height())};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(m_font);
        p.setPen(m_color);
        // The cut is worked out at each paint from the current width, so it follows a resize
        // without further code.
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(m_font).elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
};

// Rank of a candidate in the arranged list: full pedigree, partial, no result.
int rankOf(const PairCoi *pair)
{
    if (!pair)
        return 2;
    // `arrange` takes the pairs without a pedigree out before it sorts, so rank 1 stands for the
    // partial ones there.
    return pair->pedigree == CoiPedigree::full ? 0 : 1;
}

} // namespace

QCoro::Task<std::optional<QJsonObject>> pickCat(QWidget *context, QString title,
                                                std::optional<CatPairing> pairing, std::optional<int> sex, bool breeders)
{
    // The builder captures copies, so it does not depend on the arguments of the suspended call.
    DialogBuilder builder = [title, sex, pairing, breeders](DialogRoute *) -> QWidget * {
        return escDismissible(new CatPicker(title, sex, pairing, breeders));
    };
    auto showing = showDesktopDialog(context, std::move(builder));
    const QVariant result = co_await std::move(showing);
    // A dialog closed without a choice gives an invalid value, which becomes "no cat" for the
    // caller.
    if (!result.isValid() || !result.canConvert<QJsonObject>())
        co_return std::nullopt;
    co_return result.value<QJsonObject>();
}

QCoro::Task<> pickCatThen(QWidget *context, QString title, std::function<void(qint64 id, QString name)> open)
{
    QPointer<QWidget> guard(context);
    auto picking = pickCat(context, std::move(title));
    const std::optional<QJsonObject> cat = co_await std::move(picking);
    // The context may have been destroyed while the dialog was open; `open` is then not called,
    // since it probably works on that widget.
    if (!guard || !cat || !open)
        co_return;
    const qint64 id = mapInt(*cat, QStringLiteral("id"));
    if (id < 1)
        co_return;
    open(id, mapStr(*cat, QStringLiteral("name")));
}

CatPicker::CatPicker(QString title, std::optional<int> sex, std::optional<CatPairing> pairing, bool breeders,
                     QWidget *parent)
    : QWidget(parent), m_sex(sex), m_pairing(std::move(pairing)), m_breeders(breeders)
{
    setObjectName(QStringLiteral("catPicker"));
    setFixedSize(420, 520);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(pickerHeader(title));
    m_search = new CatSearchField([this](const QString &q) { setQuery(q); });
    col->addWidget(m_search);
    // The two slots are layouts that stay in place while their content is replaced, so a new bar
    // still lands between the search field and the list. The body slot has the stretch and takes
    // the height that the bar leaves.
    m_barSlot = new QVBoxLayout;
    m_barSlot->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_barSlot);
    m_bodySlot = new QVBoxLayout;
    m_bodySlot->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_bodySlot, 1);
    // Bar and body are built before the request starts, so there is something to see while it
    // runs; `loadCoi` updates both again when the answer arrives.
    updateBar();
    updateBody();
    if (m_pairing)
        async::detach(loadCoi());
}

// The panel is painted by hand to get rounded corners; what lies outside the path stays unpainted.
void CatPicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 16, 16);
    p.fillPath(shape, AT::panel);
}

// An unchanged query returns early and spares a rebuild. The bar is rebuilt too, because it offers
// the sort toggle only while the query is empty.
void CatPicker::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    updateBar();
    updateBody();
}

void CatPicker::toggleSort()
{
    m_lowFirst = !m_lowFirst;
    updateBar();
    updateBody();
}

// The fold is a row of the feed and the bar does not show its state, so the body alone is updated.
void CatPicker::toggleNoParents()
{
    m_showNoParents = !m_showNoParents;
    updateBody();
}

void CatPicker::retryCoi()
{
    async::detach(loadCoi());
}

// Asks for the coefficients of all candidates with the partner in one batch and stores them by
// candidate. Does nothing without a pairing, or once the service has answered that it has none to
// give.
QCoro::Task<> CatPicker::loadCoi()
{
    if (!m_pairing || m_coiOff)
        co_return;
    QPointer<CatPicker> self = this;
    // Only the newest call may write its result: each start raises the counter, and a call that
    // finds another number after its wait leaves without a change.
    const int seq = ++m_coiSeq;
    // On a retry the failure is cleared before the request goes out, so the retry note disappears
    // at once and cannot be clicked again meanwhile.
    if (m_coiFailed) {
        m_coiFailed = false;
        updateBar();
        updateBody();
    }
    const qint64 anchor = m_pairing->partnerId;
    const bool anchorIsDam = m_pairing->partnerIsDam;
    const qint64 generations = m_pairing->coiTable.generations();
    std::optional<BreedingCheckBatchResult> result;
    bool failed = false;
    try {
        auto checking = fetchCoiBatch(anchor, anchorIsDam, generations);
        result = co_await std::move(checking);
    } catch (...) {
        // The failure is only noted here, so that a late error passes the same test for a
        // destroyed picker or a newer call as a late answer does.
        failed = true;
    }
    if (!self || m_coiSeq != seq)
        co_return;
    // Three outcomes: an error offers a retry, an empty result turns the coefficients off for this
    // picker, and a real one replaces the stored table.
    if (failed) {
        m_coiFailed = true;
    } else if (!result) {
        m_coiOff = true;
    } else {
        m_coiById.clear();
        // The key is the candidate, which is the side opposite the partner: with dam 5 as partner,
        // the pair of sire 8 and dam 5 is stored under 8.
        for (const PairCoi &pair : std::as_const(result->results))
            m_coiById.insert(anchorIsDam ? pair.sireId : pair.damId, pair);
        m_generations = result->generations;
        m_excludedUnsexed = result->excludedUnsexed;
        m_coiLoaded = true;
    }
    updateBar();
    updateBody();
}

// Gives nothing for a cat that the batch result does not hold.
std::optional<DeskCoiLook> CatPicker::lookOf(const QJsonObject &cat) const
{
    if (!m_pairing)
        return std::nullopt;
    const auto it = m_coiById.constFind(CatFeed::idOf(cat));
    if (it == m_coiById.constEnd())
        return std::nullopt;
    return DeskCoiLook::ofPair(*it, m_generations, m_pairing->coiTable);
}

// Orders the loaded cats for display and folds away those whose pedigree is not recorded. The
// candidates point into `items` and `m_coiById` instead of copying, which holds because neither
// changes during the call.
QList<CatFeedEntry> CatPicker::arrange(const QList<QJsonObject> &items) const
{
    struct Candidate {
        const QJsonObject *cat;
        const PairCoi *pair;
    };
    QList<Candidate> main;
    QList<const QJsonObject *> noParents;
    for (const QJsonObject &cat : items) {
        const auto it = m_coiById.constFind(CatFeed::idOf(cat));
        const PairCoi *pair = it == m_coiById.constEnd() ? nullptr : &*it;
        // A cat without a result differs from one whose result says that no pedigree is known: the
        // first stays in the main list, the second goes under the fold.
        if (pair && pair->pedigree == CoiPedigree::none)
            noParents.append(&cat);
        else
            main.append({&cat, pair});
    }
    if (m_lowFirst) {
        // Stable: equal rank and coefficient keep the loaded order.
        std::stable_sort(main.begin(), main.end(), [](const Candidate &a, const Candidate &b) {
            const int ra = rankOf(a.pair), rb = rankOf(b.pair);
            // Rank decides before the number, so a low figure from a partial pedigree does not
            // pass a well-founded one: full 6.25, partial 0, full 3.1 and no result become full
            // 3.1, full 6.25, partial 0, no result.
            if (ra != rb)
                return ra < rb;
            return (a.pair ? a.pair->coiPercent : 0.0) < (b.pair ? b.pair->coiPercent : 0.0);
        });
    }
    // This must come after the sort. The partition is stable, so within the breedable cats and
    // within the others the order by coefficient is kept.
    if (m_breeders) {
        // Breeders first: a kitten of months, a cat sold or gone comes after every cat that may be bred.
        const QDate today = CalendarDate::beijingToday();
        std::stable_partition(main.begin(), main.end(),
                              [&today](const Candidate &c) { return breeding_age::breedable(*c.cat, today); });
        std::stable_partition(noParents.begin(), noParents.end(),
                              [&today](const QJsonObject *c) { return breeding_age::breedable(*c, today); });
    }
    QList<CatFeedEntry> out;
    out.reserve(main.size() + noParents.size() + 1);
    for (const Candidate &c : std::as_const(main))
        out.append(CatFeedEntry::ofCat(*c.cat));
    if (!noParents.isEmpty()) {
        // The fold row always tells how many cats it covers; the cats themselves follow it only
        // while it is open.
        CatFeedEntry fold;
        fold.kind = CatFeedEntry::Kind::fold;
        fold.text = QStringLiteral("没登记父母 ") + QString::number(noParents.size()) +
                    QStringLiteral(" 只 · 算不出");
        fold.trailing = m_showNoParents ? QStringLiteral("收起") : QStringLiteral("展开");
        fold.open = m_showNoParents;
        out.append(fold);
        if (m_showNoParents) {
            for (const QJsonObject *cat : std::as_const(noParents))
                out.append(CatFeedEntry::ofCat(*cat));
        }
    }
    return out;
}

// The signal goes out before the route closes. Outside a dialog there is no route, and the signal
// is then the only answer.
void CatPicker::pick(const QJsonObject &cat)
{
    Q_EMIT picked(cat);
    if (DialogRoute *route = DialogRoute::of(this))
        route->pop(QVariant::fromValue(cat));
}

// The query and the sex are copied into the settings, so a later change reaches the feed only
// through a new call from `updateBody`. The look and the order are asked of the picker each time
// they are needed.
CatFeedSettings CatPicker::feedSettings() const
{
    CatFeedSettings s;
    s.sex = m_sex;
    s.query = m_query;
    QPointer<const CatPicker> self = this;
    s.look = [self](const QJsonObject &cat) {
        CatRowLook look;
        if (!self)
            return look;
        if (self->pairingOn())
            look.coi = self->lookOf(cat);
        else
            look.sexGlyph = true;
        return look;
    };
    // An arranged list needs all pages, as the lowest coefficient may stand on the last one. While
    // a query is typed the feed keeps its own order, and there is no fold row.
    const bool arranged = (pairingOn() || m_breeders) && m_query.isEmpty();
    s.loadAll = arranged;
    if (arranged)
        s.arrange = [self](const QList<QJsonObject> &items) {
            return self ? self->arrange(items) : QList<CatFeedEntry>{};
        };
    // The method is const, but activating a row changes the picker, so the callback needs a
    // pointer that is not.
    CatPicker *me = const_cast<CatPicker *>(this);
    QPointer<CatPicker> mut = me;
    s.onActivate = [mut](const CatFeedEntry &e) {
        if (!mut)
            return;
        if (e.kind == CatFeedEntry::Kind::cat)
            mut->pick(e.cat);
        else if (e.kind == CatFeedEntry::Kind::fold)
            mut->toggleNoParents();
    };
    return s;
}

// Keeps either the skeleton or the feed in the body, not both. While the coefficients are pending
// the feed is dropped, so the list does not first appear in one order and then jump to another.
void CatPicker::updateBody()
{
    if (coiPending()) {
        if (m_feed)
            m_feed->deleteLater();
        m_feed = nullptr;
        if (!m_skeleton) {
            auto *wrap = new QWidget;
            wrap->setObjectName(QStringLiteral("pickerSkeleton"));
            auto *col = new QVBoxLayout(wrap);
            col->setContentsMargins(16, 0, 16, 0);
            col->addWidget(skeletonRows(200));
            col->addStretch(1);
            m_skeleton = wrap;
            m_bodySlot->addWidget(wrap);
        }
        return;
    }
    if (m_skeleton)
        m_skeleton->deleteLater();
    m_skeleton = nullptr;
    if (m_feed) {
        // An existing feed is given new settings instead of being replaced. This also matters when
        // the call comes from a click on its own fold row.
        m_feed->setSettings(feedSettings());
    } else {
        m_feed = new CatFeed(feedSettings());
        m_bodySlot->addWidget(m_feed);
    }
}

// Builds the bar anew each time instead of changing its parts; without a pairing there is no bar.
void CatPicker::updateBar()
{
    // The call may come from a click on the toggle or the note inside this very bar, so it is
    // hidden now and deleted later, when that handler has returned.
    if (m_bar) {
        m_bar->hide();
        m_bar->deleteLater();
    }
    m_bar = nullptr;
    m_sortToggle = nullptr;
    m_note = nullptr;
    if (!pairingOn())
        return;
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("pairingBar"));
    auto *col = new QVBoxLayout(bar);
    col->setContentsMargins(20, 0, 16, 8);
    col->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *line = new ElidedLine(QStringLiteral("和「") + m_pairing->partnerName +
                                    QStringLiteral("」配 · 每只后面是近亲系数"),
                                12, AT::textDim);
    line->setObjectName(QStringLiteral("pairingLine"));
    row->addWidget(line, 1);
    // The toggle is offered under the same condition on the query under which `feedSettings`
    // arranges the list; during a search it would have no effect.
    if (m_query.isEmpty()) {
        auto *content = new QWidget;
        auto *tr = new QHBoxLayout(content);
        tr->setContentsMargins(0, 0, 0, 0);
        tr->setSpacing(3);
        tr->addWidget(glyphLabel(list_glyphs::sort(), 12, AT::textMut));
        auto *label = kit::text(m_lowFirst ? QStringLiteral("近亲低的在前") : QStringLiteral("原顺序"), 12,
                                400, AT::textMut);
        label->setObjectName(QStringLiteral("sortLabel"));
        tr->addWidget(label);
        auto *toggle = new Clickable(content, [this] { toggleSort(); });
        toggle->setObjectName(QStringLiteral("sortToggle"));
        row->addWidget(toggle);
        m_sortToggle = toggle;
    }
    col->addLayout(row);

    QString note;
    // There is room for one note, and a failed request comes first, since it asks for an action
    // and the count of unsexed cats may be out of date.
    if (m_coiFailed)
        note = QStringLiteral("近亲系数没算出来,点一下重试");
    else if (m_excludedUnsexed >= 1 && SpeciesProfileRegistry::forMerchant().breeding().offspringSexUnknown())
        note = QStringLiteral("还有 ") + QString::number(m_excludedUnsexed) +
               QStringLiteral(" 只性别未定,没列在这里;定了性别才能配");
    if (!note.isEmpty()) {
        col->addSpacing(4);
        auto *content = new QWidget;
        auto *nr = new QHBoxLayout(content);
        nr->setContentsMargins(0, 0, 0, 0);
        nr->setSpacing(4);
        nr->addWidget(glyphLabel(m_coiFailed ? list_glyphs::retry() : Glyphs::text(Glyph::info), 12, AT::textDim),
                      0, Qt::AlignTop);
        auto *text = kit::text(note, 11, 400, AT::textDim);
        text->setObjectName(QStringLiteral("noteText"));
        text->setWordWrap(true);
        nr->addWidget(text, 1);
        QWidget *noteWidget = content;
        // Only the failure note reacts to a click. The name is set on the outermost widget, so it
        // is found the same way in both cases.
        if (m_coiFailed)
            noteWidget = new Clickable(content, [this] { retryCoi(); });
        noteWidget->setObjectName(QStringLiteral("pairingNote"));
        col->addWidget(noteWidget);
        m_note = noteWidget;
    }
    m_barSlot->addWidget(bar);
    m_bar = bar;
}
