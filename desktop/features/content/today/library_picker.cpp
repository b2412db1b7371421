/*
 * Shows a dialog with the library items that can be posted and returns the one that was tapped.
 * `AsyncBox` runs the loader, which fetches a page and drops frozen items, and its builder turns
 * the result into rows. A tap first hands the item to `m_onPick` and then closes the route.
 * `pickLibraryItem` wraps this for callers: it waits for the dialog and reads the item from a slot
 * shared with the pick callback.
 */
#include "desktop/features/content/today/library_picker.h"

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/today/content_chips.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/net/errors.h"
#include "shared/data/services/content/content_library_api_service.h"
#include "shared/domain/content/today/content_display.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace kit::pieces;

namespace {

constexpr int kPickerSide = 560;

// The list of the picker: it asks for the height of all its rows, up to `cap` (a scroll area
// asks for a few rows only), so that the dialog is as high as its rows, never higher.
class RowsScroll : public QScrollArea {
public:
    explicit RowsScroll(int cap) : m_cap(cap)
    {
        setObjectName(QStringLiteral("pickerList"));
        setFrameShape(QFrame::NoFrame);
        kit::scrollLook(this);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        viewport()->setAutoFillBackground(false);
    }
    // Rows of 300 in total with a cap of 500 ask for 300; rows of 900 ask for 500 and scroll.
    // Until `setWidget` was called there is nothing to measure, and the base hint stands.
    QSize sizeHint() const override
    {
        QSize s = QScrollArea::sizeHint();
        if (widget())
            s.setHeight(std::min(widget()->sizeHint().height(), m_cap));
        return s;
    }

private:
    int m_cap;
};

QWidget *pickerRow(const ContentLibraryItem &item, std::function<void()> onTap)
{
    auto *w = new QWidget;
    auto *l = hbox(w, QMargins(12, 10, 12, 10), 10);
    // The text for an item without a known tier depends on its source: one from the archive is
    // called unposted, others are said to have had no hit.
    const QString unknown = item.source == QLatin1String("archive") ? QStringLiteral("未发") : QStringLiteral("没爆过");
    l->addWidget(contentchips::tierChip(item.tier, false, unknown));
    auto *title = new ElidedText(item.title.isEmpty() ? QStringLiteral("未命名") : item.title, 13, 400, AT::text);
    title->setObjectName(QStringLiteral("rowTitle"));
    l->addWidget(title, 1);
    l->addWidget(kit::text(contentday::likesText(item.likes) + QStringLiteral("赞"), 11, 400, AT::textDim));
    auto *c = new Interactive(w, {.onTap = std::move(onTap), .hoverFill = true, .radius = 8});
    c->setObjectName(QStringLiteral("pickRow"));
    // The id is kept on the row because the titles are not unique and may be the placeholder.
    c->setProperty("itemId", item.id);
    return c;
}

} // namespace

// Keeps the given order and leaves out frozen items; the result can be empty even when the page
// was not.
QList<ContentLibraryItem> LibraryPicker::postable(const QList<ContentLibraryItem> &items)
{
    QList<ContentLibraryItem> out;
    for (const ContentLibraryItem &it : items)
        if (!it.frozen())
            out << it;
    return out;
}

LibraryPicker::LibraryPicker(DialogRoute *route, const QString &title,
                             std::function<void(const ContentLibraryItem &)> onPick)
    : m_route(route), m_onPick(std::move(onPick))
{
    setObjectName(QStringLiteral("libraryPicker"));
    setMaximumSize(kPickerSide, kPickerSide);
    auto *inner = new QWidget;
    auto *col = vbox(inner, {}, 0);

    auto *head = new QWidget;
    auto *hl = hbox(head, QMargins(18, 14, 12, 14), 8);
    QLabel *t = kit::text(title, 15, 600, AT::text);
    t->setObjectName(QStringLiteral("pickerTitle"));
    hl->addWidget(t, 1);
    // The closures below sit in child widgets and in the box's builder; the guarded pointer lets
    // them notice that the picker is gone.
    QPointer<LibraryPicker> self(this);
    auto *close = new Clickable(Glyphs::label(Glyph::close, 18, AT::textDim), [self] {
        if (self && self->m_route)
            self->m_route->pop();
    });
    close->setObjectName(QStringLiteral("pickerClose"));
    hl->addWidget(close);
    col->addWidget(head);
    col->addWidget(kit::rule(AT::hairline));
    // The list asks for all its rows up to the dialog's height (a scroll area alone asks for a few).
    const int listCap = kPickerSide - head->sizeHint().height() - 1;

    auto *box = new AsyncBox<QList<ContentLibraryItem>>(
        {.loader = []() -> QCoro::Task<QList<ContentLibraryItem>> {
             ApiClient *client = Backend::client();
             // Thrown inside the loader, so a client that is not ready takes the same path as a
             // failed request.
             if (!client)
                 throw AppError(QStringLiteral("服务还没准备好,请稍后再试"));
             const ContentLibraryApiService api(client);
             auto loading = api.library(60);
             const ContentLibraryPage page = co_await std::move(loading);
             co_return postable(page.items);
         },
         .builder = [self, listCap](QWidget *, const QList<ContentLibraryItem> &items) -> QWidget * {
             // An empty list gets a hint on how to fill the library instead of a blank scroll
             // area.
             if (items.isEmpty())
                 return emptyBento(QStringLiteral("库里还没有可发的内容 · 先导入历史作品,或从相册与记录里扫一批"),
                                   {.compact = true});
             auto *list = new QWidget;
             auto *ll = vbox(list, QMargins(8, 8, 8, 8), 2);
             // Each row's closure holds its own copy of the item, because `items` is only a
             // reference that the closure may outlive.
             for (const ContentLibraryItem &it : items)
                 ll->addWidget(pickerRow(it, [self, it] {
                     if (!self || !self->m_route)
                         return;
                     // The item must be stored before the pop: closing the route is what lets the
                     // waiting `pickLibraryItem` go on and read it.
                     if (self->m_onPick)
                         self->m_onPick(it);
                     self->m_route->pop(true);
                 }));
             ll->addStretch(1);
             auto *scroll = new RowsScroll(listCap);
             scroll->setWidget(list);
             return scroll;
         },
         .skeletonHeight = 260});
    box->setObjectName(QStringLiteral("pickerBox"));
    col->addWidget(box, 1);

    auto *frame = new kit::Box(inner, {AT::surface, AT::hairline, 16, 1});
    auto *l = vbox(this);
    l->addWidget(frame);
}

// The width is always the full side, so it does not jump between the loading state and the loaded
// rows; the height follows the content up to the same limit.
QSize LibraryPicker::sizeHint() const
{
    const QSize s = QWidget::sizeHint();
    return {kPickerSide, qMin(kPickerSide, s.height())};
}

QCoro::Task<std::optional<ContentLibraryItem>> pickLibraryItem(QWidget *context, QString title)
{
    // Shared ownership, because both this coroutine and the callback inside the dialog use the
    // slot, and neither is sure to outlive the other.
    auto picked = std::make_shared<std::optional<ContentLibraryItem>>();
    auto dialog = showDesktopDialog(context, [title, picked](DialogRoute *route) -> QWidget * {
        return escDismissible(new LibraryPicker(route, title, [picked](const ContentLibraryItem &it) { *picked = it; }));
    });
    const QVariant result = co_await std::move(dialog);
    // The close button pops without a value, which arrives as an invalid result and means nothing
    // was picked; a tapped row pops with true after filling the slot.
    if (!result.isValid())
        co_return std::nullopt;
    std::optional<ContentLibraryItem> out = *picked;
    co_return out;
}
