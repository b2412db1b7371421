/*
 * Shows a searchable dialog of shop goods and hands the tapped one back to an awaiting caller. The
 * two pick coroutines at the end open the dialog with a shared result slot; a tap on a row fills
 * that slot and pops the route, and the coroutine then reads it. The dialog body is rebuilt from
 * the shared goods catalog whenever the search text, the kind or the catalog changes, and it shows
 * a spinner, a message or the list. The list is a model holding the filtered rows plus the taken
 * and selected ids, painted by a custom delegate. The catalog load starts after the dialog is
 * first shown, so the body must cope with having no goods yet.
 */
#include "desktop/features/care/goods_picker.h"

#include "desktop/app/care/goods_catalog.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/domain/care/goods_pick.h"

#include <QAbstractListModel>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The delegate insets a row by 2 above and below, so 52 leaves a 48 high wash, and a 34 thumbnail
// sits in it with 7 to spare on both sides.
constexpr int kRowHeight = 52;
constexpr int kThumb = 34;

} // namespace

// The listed goods; pictures are asked for when a row is first painted.
class GoodsPickModel : public QAbstractListModel {
public:
    // One picture can belong to several goods, so the callback repaints every row with that url
    // instead of stopping at the first match.
    explicit GoodsPickModel(QObject *parent)
        : QAbstractListModel(parent), m_thumbs(new NetThumbs(this, [this](const QString &url) {
              for (int i = 0; i < m_rows.size(); ++i)
                  if (m_rows.at(i).image == url)
                      Q_EMIT dataChanged(index(i), index(i));
          }))
    {
    }

    // Rows, taken ids and the selected id are swapped inside one model reset, so a view can't
    // paint new rows against old marks.
    void reset(QList<care::GoodsBrief> rows, QSet<qint64> taken, std::optional<qint64> selected)
    {
        beginResetModel();
        m_rows = std::move(rows);
        m_taken = std::move(taken);
        m_selected = selected;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The row check also covers an index kept from before a reset to a shorter list.
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        if (role == Qt::DisplayRole)
            return m_rows.at(index.row()).name;
        // A string built from the goods id, such as pick_goods_42 for id 42, so a row can be found
        // whatever its position after filtering.
        if (role == Qt::UserRole)
            return QString(QStringLiteral("pick_goods_") + QString::number(m_rows.at(index.row()).id));
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // A taken row is disabled. An enabled row is still not selectable, because the check mark
        // comes from the model's selected id and not from the view's selection.
        return taken(index.row()) ? Qt::NoItemFlags : Qt::ItemIsEnabled;
    }
    // There is no bounds check in these row accessors; callers must pass a row taken from a valid
    // index of the current rows.
    const care::GoodsBrief &brief(int row) const { return m_rows.at(row); }
    bool taken(int row) const { return m_taken.contains(m_rows.at(row).id); }
    bool selected(int row) const { return m_selected == m_rows.at(row).id; }
    const QList<care::GoodsBrief> &rows() const { return m_rows; }

    // Decoded for the row's box, kept within the loader's memory budget.
    QImage thumb(const QString &url) const { return m_thumbs->image(url, QSizeF(kThumb, kThumb)); }

private:
    QList<care::GoodsBrief> m_rows;
    QSet<qint64> m_taken;
    std::optional<qint64> m_selected;
    NetThumbs *m_thumbs;
};

namespace {

// Paints a whole row from the model's brief and marks, without the base class drawing. From the
// view it uses the rectangle and the hover state.
class GoodsRowDelegate : public QStyledItemDelegate {
public:
    GoodsRowDelegate(GoodsPickModel *model, QObject *parent) : QStyledItemDelegate(parent), m_model(model) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return QSize(200, kRowHeight); }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        const care::GoodsBrief &b = m_model->brief(row);
        const bool taken = m_model->taken(row);
        const bool selected = m_model->selected(row);
        const bool hovered = !taken && (option.state & QStyle::State_MouseOver);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(option.rect).adjusted(4, 2, -4, -2);
        if (selected || hovered) {
            p->setPen(Qt::NoPen);
            // The selected wash wins over the hover wash when both apply.
            p->setBrush(selected ? AT::selectWash : kit::withAlpha(AT::text, 0.05));
            p->drawRoundedRect(r, 10, 10);
        }
        // This opacity lasts until the final restore, so the thumbnail, the trailing word and the
        // text of a taken row all fade together.
        if (taken)
            p->setOpacity(0.5);
        // Thumbnail.
        const QRectF t(r.left() + 8, r.center().y() - kThumb / 2.0, kThumb, kThumb);
        QPainterPath clip;
        clip.addRoundedRect(t, 6, 6);
        const QImage image = m_model->thumb(b.image);
        // A second save level keeps the rounded clip and the thumbnail's own opacity away from the
        // mark and text drawn afterwards.
        p->save();
        p->setClipPath(clip);
        if (!image.isNull()) {
            // Scales to cover the square and centres the overflow. A 100x50 picture becomes 68x34,
            // so 17 is cut off by the clip at the left and at the right.
            const QSizeF s = QSizeF(image.size()).scaled(t.size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target(t.center().x() - s.width() / 2, t.center().y() - s.height() / 2, s.width(), s.height());
            // Goods not on sale fade in the picture alone; the name keeps full strength and the
            // row can still be picked. A taken row is already at 0.5.
            if (!b.onSale && !taken)
                p->setOpacity(0.5);
            p->drawImage(target, image);
        } else {
            p->fillRect(t, kit::withAlpha(AT::text, 0.06));
            p->setPen(AT::textFaint);
            p->setFont(Glyphs::font(16));
            p->drawText(t, Qt::AlignCenter, Glyphs::text(char32_t(0xe1a1)));
        }
        p->restore();
        // Trailing mark.
        qreal right = r.right() - 12;
        // Taken goes before selected, so a row that is both shows the word and no check. Both
        // branches move the right edge inwards, which later limits the width of the name and meta.
        if (taken) {
            p->setFont(kit::uiFont(12, 500));
            p->setPen(AT::textDim);
            const QString word = QStringLiteral("已挂上");
            const qreal w = p->fontMetrics().horizontalAdvance(word);
            p->drawText(QRectF(right - w, r.top(), w, r.height()), Qt::AlignVCenter | Qt::AlignRight, word);
            right -= w + 10;
        } else if (selected) {
            p->setFont(Glyphs::font(18));
            p->setPen(AT::accent);
            p->drawText(QRectF(right - 18, r.top(), 18, r.height()), Qt::AlignCenter, Glyphs::text(Glyph::check));
            // The 18 wide check plus a gap of 10.
            right -= 28;
        }
        // Name over meta.
        const qreal x = t.right() + 12;
        const QString name = b.name.isEmpty() ? QStringLiteral("未命名商品") : b.name;
        const QString meta = b.meta();
        p->setFont(kit::uiFont(13, 500));
        p->setPen(AT::text);
        const QFontMetricsF nm(p->font());
        // With meta, the name's box ends at the row's centre line and the meta starts 2 below it.
        // Without meta, the name takes the full height and is centred.
        const QRectF nameBox(x, meta.isEmpty() ? r.top() : r.center().y() - nm.height(), right - x,
                             meta.isEmpty() ? r.height() : nm.height());
        p->drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft, nm.elidedText(name, Qt::ElideRight, nameBox.width()));
        if (!meta.isEmpty()) {
            p->setFont(kit::uiFont(11, 400));
            p->setPen(AT::textFaint);
            const QFontMetricsF mm(p->font());
            const QRectF metaBox(x, r.center().y() + 2, right - x, mm.height());
            p->drawText(metaBox, Qt::AlignTop | Qt::AlignLeft, mm.elidedText(meta, Qt::ElideRight, metaBox.width()));
        }
        p->restore();
    }

private:
    GoodsPickModel *m_model;
};

QLabel *centred(const QString &text)
{
    QLabel *l = kit::text(text, 13, 400, AT::textDim);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setObjectName(QStringLiteral("pickerBodyText"));
    return l;
}

} // namespace

// The order matters: the search controller must exist before the field built on it, and the model
// before the first refreshBody, which resets it. The kind row can be built earlier because
// rebuildKind doesn't touch the model.
GoodsOnePicker::GoodsOnePicker(GoodsOnePickerArgs args, DialogRoute *route,
                               std::shared_ptr<std::optional<GoodsPickResult>> out, QWidget *parent)
    : QWidget(parent), m_args(std::move(args)), m_route(route), m_out(std::move(out))
{
    setObjectName(QStringLiteral("GoodsOnePicker"));
    setFixedSize(520, 560);
    m_search = new TextController(QString(), this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(20, 18, 20, 16);
    l->setSpacing(12);

    auto *head = new QWidget;
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    // A long cat name in the title is cut with an ellipsis, not clipped.
    auto *title = new ElidedText(m_args.title, 16, 600, AT::text);
    title->setObjectName(QStringLiteral("pickerTitle"));
    hl->addWidget(title, 1);
    // Closing leaves the result slot empty, so the awaiting caller gets nothing.
    auto *close = new Clickable(Glyphs::label(Glyph::close, 18, AT::textDim), [this] {
        if (m_route)
            m_route->pop();
    });
    close->setObjectName(QStringLiteral("pickerClose"));
    hl->addWidget(close);
    l->addWidget(head);

    if (m_args.askKind) {
        m_kindHolder = new QWidget;
        auto *kl = new QVBoxLayout(m_kindHolder);
        kl->setContentsMargins(0, 0, 0, 0);
        l->addWidget(m_kindHolder);
        rebuildKind();
    }

    auto *field = new LabeledText(QString(), m_search, LabeledTextSettings{.hint = QStringLiteral("搜商品名")});
    field->setObjectName(QStringLiteral("pickerSearch"));
    l->addWidget(field);
    connect(m_search, &TextController::textChanged, this, [this] { refreshBody(); });

    m_bodyHolder = new QWidget;
    auto *bl = new QVBoxLayout(m_bodyHolder);
    bl->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_bodyHolder, 1);

    m_model = new GoodsPickModel(this);
    // Catalog news arrives here while the dialog is open, which is how the spinner gives way to
    // rows or an error. Using this as the context ends the connection with the picker.
    connect(&GoodsCatalog::instance(), &GoodsCatalog::changed, this, [this] { refreshBody(); });
    refreshBody();
}

GoodsOnePicker::~GoodsOnePicker() = default;

void GoodsOnePicker::showEvent(QShowEvent *)
{
    // A widget can be shown more than once; the flag limits the load request to the first time.
    if (m_ensured)
        return;
    m_ensured = true;
    // After the first frame, while still shown.
    QPointer<GoodsOnePicker> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            async::detach(GoodsCatalog::instance().ensure());
    });
}

void GoodsOnePicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AT::panel);
    p.drawRoundedRect(QRectF(rect()), 16, 16);
}

// The kind decides which ids count as taken, so the body has to be refreshed along with the
// switch.
void GoodsOnePicker::setKind(const QString &kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    rebuildKind();
    refreshBody();
}

void GoodsOnePicker::rebuildKind()
{
    if (!m_kindHolder)
        return;
    // takeAt passes ownership of the layout item to the caller, hence the delete; the widget is
    // separate. It goes through kit::retire because this can run inside the callback of the very
    // switch being replaced.
    if (QLayoutItem *old = m_kindHolder->layout()->takeAt(0)) {
        if (old->widget())
            kit::retire(old->widget());
        delete old;
    }
    auto *row = new QWidget;
    auto *rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->setSpacing(10);
    rl->addWidget(kit::text(QStringLiteral("它"), 13, 500, AT::textBody));
    auto *seg = new Segmented({{QStringLiteral("eat"), QStringLiteral("在吃")}, {QStringLiteral("use"), QStringLiteral("在用")}},
                              m_kind, [this](const QString &v) { setKind(v); });
    seg->setObjectName(QStringLiteral("pickerKind"));
    rl->addWidget(seg);
    rl->addStretch(1);
    m_kindHolder->layout()->addWidget(row);
    row->show();
}

// Picks one of the body states and swaps the widget in the holder. The list branch returns early;
// the spinner and message states fall through to the shared swap at the end.
void GoodsOnePicker::refreshBody()
{
    const GoodsCatalog &catalog = GoodsCatalog::instance();
    m_bodyText.clear();
    m_spinning = false;
    QWidget *body = nullptr;
    if (!catalog.loaded()) {
        // Not loading and no error also counts as waiting: the constructor refreshes before
        // showEvent has requested the load, and an empty message would show otherwise.
        if (catalog.loading() || catalog.error().isEmpty()) {
            m_spinning = true;
            auto *w = new QWidget;
            auto *wl = new QVBoxLayout(w);
            wl->addStretch(1);
            wl->addWidget(new Spinner(24), 0, Qt::AlignHCenter);
            wl->addStretch(1);
            body = w;
        } else {
            m_bodyText = catalog.error();
        }
        // The list widget may live on while hidden, so its model is emptied here too.
        m_model->reset({}, {}, std::nullopt);
    } else {
        const QString query = m_search->text();
        QList<care::GoodsBrief> rows = care::goodsPickRows(*catalog.goods(), query);
        if (rows.isEmpty()) {
            // If the query yields no pieces to search by, the message speaks of the shop having no
            // goods; otherwise it quotes the typed text.
            m_bodyText = care::goodsQueryPieces(query).isEmpty()
                             ? QStringLiteral("店里还没有商品。")
                             : QStringLiteral("没有名字里带「") + query + QStringLiteral("」的商品。");
            m_model->reset({}, {}, std::nullopt);
        } else {
            // Taken ids are looked up per kind, so an item taken under "eat" can still be free
            // under "use". A kind without an entry gives an empty set.
            m_model->reset(std::move(rows), m_args.taken.value(m_kind), m_args.selectedId);
            // The list is built once, when there are first rows to show, and then reused; later
            // refreshes just reset the model.
            if (!m_list) {
                m_list = new QListView;
                m_list->setObjectName(QStringLiteral("pickerRows"));
                m_list->setModel(m_model);
                m_list->setItemDelegate(new GoodsRowDelegate(m_model, m_list));
                m_list->setFrameShape(QFrame::NoFrame);
                kit::scrollLook(m_list);
                // Tracking and the hover attribute let the delegate receive the mouse-over state
                // without a button pressed.
                m_list->setMouseTracking(true);
                m_list->viewport()->setAttribute(Qt::WA_Hover);
                m_list->setUniformItemSizes(true);
                m_list->setSelectionMode(QAbstractItemView::NoSelection);
                m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
                m_list->viewport()->setAutoFillBackground(false);
                m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
                connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
                    if (index.isValid())
                        tapRow(m_model->brief(index.row()).id);
                });
            }
            // While typing keeps matching something, the list is already the body and stays in
            // place.
            if (m_body != m_list) {
                if (m_body)
                    kit::retire(m_body);
                m_body = m_list;
                m_bodyHolder->layout()->addWidget(m_list);
                m_list->show();
            }
            return;
        }
    }
    if (!body)
        body = centred(m_bodyText);
    // The list is taken out of the layout and hidden, not retired, because m_list is used again
    // when rows return. Spinners and messages are made anew, so the old one is retired.
    if (m_body == m_list && m_list) {
        m_bodyHolder->layout()->removeWidget(m_list);
        m_list->hide();
    } else if (m_body) {
        kit::retire(m_body);
    }
    m_body = body;
    m_bodyHolder->layout()->addWidget(body);
    body->show();
}

// Ids in the order shown, or empty while a spinner or message is the body.
QList<qint64> GoodsOnePicker::rowIds() const
{
    QList<qint64> out;
    if (m_body != m_list || !m_list)
        return out;
    for (const care::GoodsBrief &b : m_model->rows())
        out << b.id;
    return out;
}

bool GoodsOnePicker::rowTaken(qint64 id) const
{
    return m_args.taken.value(m_kind).contains(id);
}

// Returns true just when the tap picked something and popped the dialog. It checks for taken ids
// itself, so a direct call is held to the same rule as a click.
bool GoodsOnePicker::tapRow(qint64 id)
{
    if (rowTaken(id) || !m_route || m_body != m_list)
        return false;
    for (const care::GoodsBrief &b : m_model->rows()) {
        if (b.id != id)
            continue;
        *m_out = GoodsPickResult{b, m_kind};
        // The slot is filled before the pop, since the coroutine waiting on the dialog reads it
        // once the dialog is done.
        m_route->pop(true);
        return true;
    }
    return false;
}

namespace {

// The slot is shared by this coroutine, the builder lambda and the picker, so it stays valid
// whichever of them goes first.
QCoro::Task<std::optional<GoodsPickResult>> openPicker(QWidget *context, GoodsOnePickerArgs args)
{
    auto out = std::make_shared<std::optional<GoodsPickResult>>();
    auto showing = showDesktopDialog(context, [args = std::move(args), out](DialogRoute *route) {
        return escDismissible(new GoodsOnePicker(args, route, out));
    });
    const QVariant result = co_await std::move(showing);
    std::optional<GoodsPickResult> picked;
    // A dialog closed without a result gives an invalid value, and the answer is then nullopt.
    if (result.isValid())
        picked = *out;
    co_return picked;
}

} // namespace

// The row of currentId carries the check mark but isn't taken, so it can be tapped again and is
// returned like the others. The kind in the result is dropped, as this dialog doesn't ask for it.
QCoro::Task<std::optional<care::GoodsBrief>> pickOneGoods(QWidget *context, std::optional<qint64> currentId)
{
    GoodsOnePickerArgs args{.title = QStringLiteral("这条口粮是店里的哪一件"), .selectedId = currentId};
    auto picking = openPicker(context, std::move(args));
    const std::optional<GoodsPickResult> picked = co_await std::move(picking);
    std::optional<care::GoodsBrief> out;
    if (picked)
        out = picked->brief;
    co_return out;
}

// The name and the taken ids come by value, so the coroutine keeps its own copies however long the
// dialog stays open.
QCoro::Task<std::optional<GoodsPickResult>> pickCatGoods(QWidget *context, QString catName, GoodsTaken taken)
{
    GoodsOnePickerArgs args{.title = QStringLiteral("给") + catName + QStringLiteral("加一件本店商品"),
                            .askKind = true,
                            .taken = std::move(taken)};
    auto picking = openPicker(context, std::move(args));
    const std::optional<GoodsPickResult> picked = co_await std::move(picking);
    co_return picked;
}

// Without a brief the url is empty but the widget keeps its fixed size, so a row's layout doesn't
// shift. It is returned without a parent, so the caller must place it in one.
QWidget *goodsThumb(const std::optional<care::GoodsBrief> &brief, int size)
{
    NetImg::Settings s;
    s.url = brief ? brief->image : QString();
    s.width = size;
    s.height = size;
    s.radius = 6;
    s.fit = NetImg::Fit::Cover;
    auto *img = new NetImg(s);
    img->setFixedSize(size, size);
    // Same half fade as the list gives goods that are not on sale.
    if (brief && !brief->onSale) {
        auto *fade = new QGraphicsOpacityEffect(img);
        fade->setOpacity(0.5);
        img->setGraphicsEffect(fade);
    }
    return img;
}

// Reads what the catalog holds now and doesn't request a load. Nullopt means either that the id
// wasn't found or that its row couldn't be parsed.
std::optional<care::GoodsBrief> catalogBrief(qint64 goodsId)
{
    const std::optional<QJsonObject> row = GoodsCatalog::instance().goodsById(goodsId);
    if (!row)
        return std::nullopt;
    return care::GoodsBrief::tryParse(*row);
}
