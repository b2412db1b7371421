/*
 * Builds the settings page where a merchant's brand columns are shown to or hidden from buyers.
 * The constructor copies the loaded columns into a shared State and makes one row and one switch
 * per column, next to a preview drawn from the same State. A switch goes to toggle(), which
 * changes the row first, redraws, then sends the request and settles the result when the answer
 * arrives. Rows, save trackers and switches are parallel lists, so one index must mean the same
 * column in all three.
 */
#include "desktop/features/storefront/settings/brand_page.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/storefront/page_previews/brand_preview.h"
#include "desktop/features/storefront/page_previews/pc_mini_previews.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/settings/pt_save.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/readers/settings_json.h"
#include "shared/domain/storefront/settings/brand_columns.h"
#include "shared/domain/storefront/settings/field_saves.h"

#include <QJsonArray>
#include <QPointer>
#include <QVBoxLayout>

using namespace storefront;

namespace {

// The icon of a column's row by type.
QString iconOf(qint64 type)
{
    switch (type) {
    case 1: return Glyphs::text(char32_t(0xE0BE)); // email: an official-account article
    case 2: return Glyphs::text(char32_t(0xE873)); // description: an article
    case 3: return Glyphs::text(char32_t(0xE3F4)); // photo: rich text
    default: return Glyphs::text(char32_t(0xE8B0)); // a poster and anything else
    }
}

// The path is taken by value because a coroutine copies its parameters into its frame; a reference
// could dangle once the caller has returned.
QCoro::Task<> putShown(QString path, bool on)
{
    const QJsonObject body{{QStringLiteral("is_show"), on ? 1 : 0}};
    QCoro::Task<QJsonObject> put = Backend::put(std::move(path), QJsonValue(body));
    co_await std::move(put);
}

} // namespace

// Kept behind a shared_ptr so that the preview and pending answers can hold weak references and
// notice when the page has gone.
struct BrandPage::State {
    QList<QJsonObject> rows;
    // Per column: what its switches' saves leave on screen.
    QList<FieldSaves<bool>> saves;
    // Guarded pointers: the widgets belong to the page's widget tree, and an entry turns null when
    // its widget is destroyed.
    QList<QPointer<PtSwitch>> switches;
    QList<QPointer<pc::MiniPageView>> previews;
    PtSaver *saver = nullptr;
    // Goes up in toggle() before a request starts and down in its finish callback, whether the
    // save succeeded or failed.
    int inFlight = 0;

    // Hidden columns are left out and the rest keep their order, so with three columns and the
    // second one hidden the preview gets the first and third. Rebuilt from the rows on each call,
    // so a switch just flipped counts at once.
    QList<pc::MiniBrandColumn> shownColumns() const
    {
        QList<pc::MiniBrandColumn> out;
        for (const QJsonObject &row : rows) {
            if (!brandShown(row))
                continue;
            const QJsonObject data = brandData(row.value(QStringLiteral("data")));
            out.append({text::trim(strOf(row.value(QStringLiteral("title")))),
                        firstUrl(data.value(QStringLiteral("background"))),
                        plainLine(strOf(data.value(QStringLiteral("content"))))});
        }
        return out;
    }

    // Pushes the rows back into the switches and has the previews draw themselves again. Call it
    // after changing a row; nothing here watches the list.
    void redraw()
    {
        for (int i = 0; i < switches.size(); ++i) {
            if (switches[i])
                switches[i]->setValue(brandShown(rows[i]));
        }
        for (const QPointer<pc::MiniPageView> &v : previews) {
            if (v)
                v->rebuild();
        }
    }
};

BrandPage::BrandPage(QList<QJsonObject> columns, QWidget *parent)
    : QWidget(parent), m_state(std::make_shared<State>())
{
    State &s = *m_state;
    QJsonArray loaded;
    for (const QJsonObject &c : columns)
        loaded.append(c);
    // The rows must be filled before the loop below, which gives each one a save tracker starting
    // from its loaded value. That value is what a first failed save falls back to.
    s.rows = copyMaps(loaded);
    for (const QJsonObject &row : std::as_const(s.rows)) {
        s.saves.append(FieldSaves<bool>(brandShown(row)));
    }
    s.saver = new PtSaver(this);

    const bool canEdit = !accountReadOnly();
    QList<QWidget *> groups;
    groups << new PtIntro({.text = QStringLiteral("买家在小程序「品牌」页看到的栏目。显示开关改了当场生效。"),
                           .status = new PtSaveStatus(s.saver)});
    QList<QWidget *> rows;
    for (int i = 0; i < s.rows.size(); ++i) {
        const QJsonObject &row = s.rows[i];
        const QString title = text::trim(strOf(row.value(QStringLiteral("title"))));
        std::function<void(bool)> onSwitch;
        std::function<void()> onTap;
        if (canEdit) {
            // The captured index stays right because the list is neither reordered nor resized
            // after construction. A read-only account gets empty callbacks instead.
            onSwitch = [this, i](bool on) { toggle(i, on); };
            // Tapping the row reads the current value at that moment, so repeated taps alternate
            // instead of sending the loaded value's opposite each time.
            onTap = [this, i] { toggle(i, !shown(i)); };
        }
        auto *sw = new PtSwitch(brandShown(row), onSwitch);
        sw->setObjectName(QStringLiteral("brandSwitch"));
        s.switches.append(sw);
        auto *line = new PtRow({.icon = iconOf(brandType(row)),
                                .title = title.isEmpty() ? QStringLiteral("未命名") : title,
                                .subtitle = brandSummary(row),
                                .trailing = sw,
                                .onTap = onTap,
                                .chevron = false,
                                .enabled = canEdit});
        line->setObjectName(QStringLiteral("brandRow"));
        rows << line;
    }
    const QString note =
        QStringLiteral("栏目的内容(海报、按钮、文章、图文)和顺序在网页后台「小程序 · 品牌页」里改;这里管显不显示。");
    if (rows.isEmpty()) {
        groups << new PtGroupLabel(QStringLiteral("栏目"), 18);
        auto *empty = new PtEmpty({.text = QStringLiteral("还没有品牌栏目。在网页后台「小程序 · 品牌页」里加。")});
        empty->setObjectName(QStringLiteral("brandEmpty"));
        groups << empty << new PtFoot(note);
    } else {
        groups << new PtGroup({.title = QStringLiteral("栏目"), .rows = rows, .note = note});
    }
    groups << new PtFoot(QStringLiteral("底部导航里「品牌」这一项要显示出来,买家才进得来;在「底部导航」里开。"));

    // The preview holds the state weakly and does not prolong its life. If it has to draw after
    // the state is gone, it gets an empty column list.
    std::weak_ptr<State> weak = m_state;
    PtPageSettings ps;
    ps.groups = groups;
    ps.caption = QStringLiteral("预览 · 和买家看到的一样");
    ps.preview = [weak]() -> QWidget * {
        auto view = new pc::MiniPageView([weak]() -> pc::NodeP {
            const std::shared_ptr<State> st = weak.lock();
            return pc::brandPreview(st ? st->shownColumns() : QList<pc::MiniBrandColumn>{});
        });
        view->setObjectName(QStringLiteral("brandPreview"));
        // Registers the new view so that redraw() reaches it; without this the preview would keep
        // showing the columns as first loaded.
        if (const std::shared_ptr<State> st = weak.lock())
            st->previews.append(view);
        return view;
    };
    m_page = new PtPage(std::move(ps), this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_page);
}

BrandPage::~BrandPage() = default;

const QList<QJsonObject> &BrandPage::rows() const
{
    return m_state->rows;
}

// An index out of range reads an empty object, since value() returns a default, so the answer is
// whatever brandShown() gives for a row without fields.
bool BrandPage::shown(int index) const
{
    return brandShown(m_state->rows.value(index));
}

PtSaver *BrandPage::saver() const
{
    return m_state->saver;
}

int BrandPage::savesInFlight() const
{
    return m_state->inFlight;
}

// Changes the screen before the service has answered. An index out of range or a read-only account
// is ignored, even when the call does not come from a switch.
void BrandPage::toggle(int index, bool on)
{
    State &s = *m_state;
    if (index < 0 || index >= s.rows.size() || accountReadOnly())
        return;
    s.rows[index].insert(QStringLiteral("is_show"), on ? 1 : 0);
    // This number marks the change and goes back with its answer, which lets the tracker tell a
    // late answer from the latest one. Switching a column off and on again quickly makes two
    // changes, each with its own number.
    const int change = s.saves[index].changed();
    s.redraw();
    QString path;
    try {
        path = QStringLiteral("/api/admin/brands/update/") +
               net::pathSegment(strOf(s.rows[index].value(QStringLiteral("id")))) + QStringLiteral("/show");
    } catch (const PathSegmentError &) {
        // No id to save under: handled like any failed save below.
    }
    ++s.inFlight;
    std::weak_ptr<State> weak = m_state;
    QPointer<BrandPage> self(this);
    // Settles one request. The counter comes first, so it is right even if the page widget is
    // already being destroyed; the redraw needs the page and is skipped then.
    auto finish = [weak, self, index, change, on](bool saved) {
        const std::shared_ptr<State> st = weak.lock();
        if (!st)
            return;
        --st->inFlight;
        if (!self)
            return;
        const std::optional<bool> show = saved ? st->saves[index].saved(change, on) : st->saves[index].failed(change);
        // Tests whether there is a value to show, not whether that value is true: an optional
        // holding false passes on and hides the column, while an empty one leaves the screen as it
        // is.
        if (!show)
            return;
        st->rows[index].insert(QStringLiteral("is_show"), *show ? 1 : 0);
        st->redraw();
    };
    // What the coroutine needs is passed as parameters rather than captured. Captures live in the
    // lambda object, which is gone at the end of this statement, while parameters are kept in the
    // coroutine's frame until the answer arrives.
    async::detach([](PtSaver *saver, QPointer<BrandPage> page, QString path, bool on,
                     std::function<void(bool)> finish) -> QCoro::Task<> {
        QCoro::Task<bool> run = saver->run(page.data(), [path, on]() -> QCoro::Task<> {
            // The path is still empty if building it threw. Throwing here, inside the saver's
            // action, means no request goes out.
            if (path.isEmpty())
                throw PathSegmentError();
            return putShown(path, on);
        });
        const bool saved = co_await std::move(run);
        finish(saved);
    }(s.saver, self, path, on, finish));
}

QWidget *miniBrandView(QWidget *context)
{
    return new PtLoader<QList<QJsonObject>>(
        [] { return Backend::list(QStringLiteral("/api/admin/brands")); },
        [](QWidget *, const QList<QJsonObject> &columns, std::function<void()>) -> QWidget * {
            return new BrandPage(columns);
        },
        QStringLiteral("品牌页"), context);
}
