/*
 * Collects the name, parent, icon and colour of one bookkeeping category and saves them to the
 * backend. showCategoryDialog opens the form and waits for its result. The constructor fills a
 * draft from the given category or from defaults; each pick changes one draft field and calls
 * rebuild, which replaces the parent picker, icon grid and colour dots. The name field sits
 * outside those parts, so picks leave the typing alone. submit checks the name, sends the draft
 * and pops the route with true, or shows the error and keeps the form open.
 */
#include "desktop/features/finance/category_dialog.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/backend/failure_text.h"
#include "desktop/features/finance/bookkeeping_look.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/integer_text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/category/category_icons.h"
#include "shared/domain/finance/bookkeeping.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Runs a handler from the event loop instead of inside the click. Choosing a colour makes rebuild
// replace the very dot that was clicked, which must not happen during that dot's own mouse event.
// The dialog may be gone on delivery, so it is tested again.
template <typename F> std::function<void()> later(CategoryDialog *d, F fn)
{
    QPointer<CategoryDialog> self(d);
    return [self, fn] {
        QMetaObject::invokeMethod(
            self.data(), [self, fn] { if (self) fn(self.data()); }, Qt::QueuedConnection);
    };
}

// Spells a colour the way the palette does, since colorDots finds the chosen dot by comparing
// texts. Each channel is padded to two hex digits: 255, 82, 82 becomes "#FF5252". Alpha is
// dropped.
QString hexColor(const QColor &c)
{
    return QStringLiteral("#%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// A 30-px dot of a palette colour; the chosen one has a light ring and a check.
class ColorDot : public QWidget {
public:
    ColorDot(const QColor &color, bool selected) : m_color(color), m_selected(selected) { setFixedSize(30, 30); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(QRectF(1, 1, 28, 28));
        if (!m_selected)
            return;
        // The 2-px pen straddles a circle inset by 2 px, so the ring lies 1 to 3 px from the
        // widget's edge and stays on the disc.
        p.setPen(QPen(QColor(255, 255, 255, 220), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2, 2, 26, 26));
        p.setFont(Glyphs::font(16));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, Glyphs::text(Glyph::check));
    }

private:
    QColor m_color;
    bool m_selected;
};

} // namespace

const QStringList &categoryPalette()
{
    static const QStringList palette{"#FF5252", "#FF4081", "#E040FB", "#7C4DFF", "#536DFE", "#448AFF",
                                     "#40C4FF", "#18FFFF", "#64FFDA", "#69F0AE", "#B2FF59", "#EEFF41",
                                     "#FFFF00", "#FFD740", "#FFAB40", "#FF6E40"};
    return palette;
}

CategoryIconGrid::CategoryIconGrid(qint64 selected, QColor color, std::function<void(qint64)> onPick, QWidget *parent)
    : QWidget(parent), m_options(CategoryIcons::getAllIcons()), m_selected(selected), m_color(color),
      m_onPick(std::move(onPick))
{
    // Glyphs are resolved once, in the order of m_options, so one index serves both lists while
    // painting.
    for (const CategoryIconOption &o : std::as_const(m_options))
        m_glyphs << CategoryIcons::resolve(QString::number(o.codePoint));
    QSizePolicy p(QSizePolicy::Expanding, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
    // Without tracking, move events would come only while a button is held, and hover would not
    // show.
    setMouseTracking(true);
}

int CategoryIconGrid::columnsFor(int width) const
{
    // n tiles need n * 38 + (n - 1) * 6 px; adding one gap to the width turns that into a division
    // by 44. A width of 522 gives 528 / 44 = 12 columns, 521 gives 11. The minimum of 1 keeps the
    // column count usable as a divisor.
    return std::max(1, (width + kGap) / (kTile + kGap));
}

int CategoryIconGrid::heightForWidth(int width) const
{
    const int columns = columnsFor(width);
    // Rounds up so that a part-filled row counts: 25 icons in 12 columns give 36 / 12 = 3 rows,
    // which are 3 * 38 + 2 * 6 = 126 px high.
    const int rows = int((m_options.size() + columns - 1) / columns);
    return rows > 0 ? rows * kTile + (rows - 1) * kGap : 0;
}

QSize CategoryIconGrid::sizeHint() const
{
    const int width = 12 * (kTile + kGap) - kGap;
    return QSize(width, heightForWidth(width));
}

QRect CategoryIconGrid::tileRect(int index) const
{
    // Painting and hit testing both use this rectangle, so they agree at any width. With 12
    // columns, index 13 is column 1 of row 1, at (44, 44).
    const int columns = columnsFor(width());
    return QRect((index % columns) * (kTile + kGap), (index / columns) * (kTile + kGap), kTile, kTile);
}

int CategoryIconGrid::indexAt(const QPoint &pos) const
{
    for (int i = 0; i < m_options.size(); ++i)
        if (tileRect(i).contains(pos))
            return i;
    return -1;
}

void CategoryIconGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < m_options.size(); ++i) {
        const QRectF r = QRectF(tileRect(i)).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool selected = m_options.at(i).codePoint == m_selected;
        p.setPen(QPen(selected ? m_color : (i == m_hovered ? AT::whiteA15 : AT::whiteA08), 1));
        p.setBrush(selected ? kit::withAlpha(m_color, 0.18) : AT::whiteA03);
        p.drawRoundedRect(r, 10, 10);
        QFont f(m_glyphs.at(i).fontFamily);
        f.setPixelSize(18);
        p.setFont(f);
        p.setPen(selected ? m_color : AT::zinc500);
        p.drawText(r, Qt::AlignCenter, m_glyphs.at(i).text());
    }
}

void CategoryIconGrid::mouseMoveEvent(QMouseEvent *e)
{
    const int at = indexAt(e->position().toPoint());
    if (at != m_hovered) {
        m_hovered = at;
        setCursor(at >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void CategoryIconGrid::leaveEvent(QEvent *)
{
    m_hovered = -1;
    update();
}

void CategoryIconGrid::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const int at = indexAt(e->position().toPoint());
    // m_selected stays as it is: the dialog answers a pick by building a new grid with the new
    // choice.
    if (at >= 0 && m_onPick)
        m_onPick(m_options.at(at).codePoint);
}

bool CategoryIconGrid::event(QEvent *e)
{
    // Tiles are not widgets, so the tip is looked up by position; over a gap the previous one is
    // hidden.
    if (e->type() == QEvent::ToolTip) {
        const int at = indexAt(static_cast<QHelpEvent *>(e)->pos());
        if (at >= 0)
            QToolTip::showText(static_cast<QHelpEvent *>(e)->globalPos(), kit::plainToolTip(m_options.at(at).label), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

// The draft has to be complete before rebuild runs at the end, because the three pickers are drawn
// from it. When a category is given, presetParent is not used.
CategoryDialog::CategoryDialog(QList<QJsonObject> tops, int type, std::optional<QJsonObject> category,
                               std::optional<qint64> presetParent, DialogRoute *route, QWidget *parent)
    : QWidget(parent), m_route(route), m_tops(std::move(tops)), m_type(type)
{
    setObjectName(QStringLiteral("CategoryDialog"));
    m_isEdit = category.has_value();
    m_c = category.value_or(QJsonObject());
    m_name = new TextController(mapStr(m_c, QStringLiteral("name")), this);
    if (m_isEdit) {
        // The draft keeps the icon and colour as the lookups resolve them, and submit sends both
        // even when only the name changed.
        m_iconCp = finance::catIcon(m_c.value(QStringLiteral("icon_code"))).codePoint;
        m_color = hexColor(finance::catColor(m_c.value(QStringLiteral("color"))));
        // A parent id sent as a numeric text is still the parent: read as none, a save of the
        // name alone would move the category to the top level.
        const QJsonValue parentId = m_c.value(QStringLiteral("parent_id"));
        // An integer is taken as it stands. A text is trimmed and must parse to a number above 0,
        // so " 12 " gives parent 12 and "0" leaves the category without one.
        if (json::isInteger(parentId))
            m_parentId = parentId.toInteger();
        else if (parentId.isString())
            if (const std::optional<qint64> id = integer_text::decimal(text::trim(parentId.toString())); id && *id > 0)
                m_parentId = *id;
    } else {
        const QList<CategoryIconOption> icons = CategoryIcons::getAllIcons();
        m_iconCp = icons.isEmpty() ? 0 : icons.first().codePoint;
        m_color = QStringLiteral("#FF5252");
        m_parentId = presetParent;
    }

    m_parentHolder = kit::holder();
    m_iconHolder = kit::holder();
    m_colorHolder = kit::holder();
    auto *name = new LabeledText(QStringLiteral("分类名称(≤10 字)"), m_name,
                                 LabeledTextSettings{.hint = QStringLiteral("如:疫苗")});
    name->setObjectName(QStringLiteral("category-name"));
    auto *basics = new QWidget;
    auto *bh = new QHBoxLayout(basics);
    bh->setContentsMargins(0, 0, 0, 0);
    bh->setSpacing(16);
    bh->addWidget(name, 1);
    bh->addWidget(m_parentHolder, 1);
    QWidget *body = kit::column({accentSection(basics, QStringLiteral("基本信息")),
                                 accentSection(m_iconHolder, QStringLiteral("图标")),
                                 accentSection(m_colorHolder, QStringLiteral("颜色"))},
                                16);
    DialogShellSettings s;
    if (m_isEdit)
        s.title = QStringLiteral("编辑分类");
    else
        s.title = type == 1 ? QStringLiteral("新建收入分类") : QStringLiteral("新建支出分类");
    s.icon = Glyphs::text(char32_t(0xe574)); // category
    s.iconColor = type == 1 ? AT::emerald : AT::rose;
    s.children = {body};
    s.primaryLabel = m_isEdit ? QStringLiteral("保存") : QStringLiteral("创建");
    s.width = 620;
    QPointer<CategoryDialog> self(this);
    // The button can be pressed again while a save is running; m_busy turns that press away, so
    // the category is not sent twice.
    s.onPrimary = [self] {
        if (self && !self->m_busy)
            async::detach(self->submit());
    };
    m_shell = new DialogShell(s);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_shell);
    setMaximumWidth(620);
    rebuild();
}

// A pick renews all three parts because one field can show in several: m_color marks a dot and
// also tints the selected icon. The route is fitted last, once the new contents are in place.
void CategoryDialog::rebuild()
{
    kit::setContent(m_parentHolder, parentPicker());
    kit::setContent(m_iconHolder, iconGrid());
    kit::setContent(m_colorHolder, colorDots());
    if (m_route)
        m_route->fit();
}

QList<QJsonObject> CategoryDialog::candidates() const
{
    QList<QJsonObject> out;
    const qint64 own = mapInt(m_c, QStringLiteral("id"));
    // A category must not be offered as its own parent, so an edit skips it by id. A new category
    // has no id to compare, hence the m_isEdit test first.
    for (const QJsonObject &t : m_tops)
        if (!m_isEdit || mapInt(t, QStringLiteral("id")) != own)
            out << t;
    return out;
}

QString CategoryDialog::parentText() const
{
    // An id that matches no candidate also shows the top-level text; m_parentId itself is left
    // unchanged.
    if (m_parentId)
        for (const QJsonObject &c : candidates())
            if (mapInt(c, QStringLiteral("id")) == *m_parentId)
                return mapStr(c, QStringLiteral("name"));
    return QStringLiteral("无(顶级分类)");
}

QWidget *CategoryDialog::parentPicker()
{
    bool matched = false;
    if (m_parentId)
        for (const QJsonObject &c : candidates())
            matched = matched || mapInt(c, QStringLiteral("id")) == *m_parentId;
    auto *inner = new QWidget;
    auto *h = new QHBoxLayout(inner);
    h->setContentsMargins(12, 9, 10, 9);
    QLabel *text = kit::text(parentText(), 13, 400, matched ? AT::text : AT::textDim);
    text->setTextFormat(Qt::PlainText);
    text->setObjectName(QStringLiteral("category-parent-text"));
    h->addWidget(text, 1);
    h->addWidget(Glyphs::label(Glyph::caretDown, 14, AT::textDim));
    auto *box = new kit::Box(inner, kit::BoxLook{.fill = AT::whiteA03, .outline = AT::whiteA08, .radius = 10}, QMargins());
    QPointer<CategoryDialog> self(this);
    // The click handler needs the Clickable to place the menu, but has to exist before it. This
    // shared slot is filled right after construction, and its QPointer turns null once a rebuild
    // has destroyed the widget.
    auto anchor = std::make_shared<QPointer<QWidget>>();
    auto *tap = new Clickable(box, [self, anchor] {
        if (!self || !*anchor)
            return;
        auto *menu = new QMenu(self);
        // Each click makes a new menu owned by the dialog; without this, closed menus would pile
        // up until the dialog goes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->setObjectName(QStringLiteral("category-parent-menu"));
        menu->setStyleSheet(QStringLiteral("QMenu::item { min-height: 36px; padding: 0 14px; }"));
        const auto add = [&](const QString &label, qint64 value, const QIcon &icon) {
            QAction *a = menu->addAction(icon, label);
            a->setData(value);
            QObject::connect(a, &QAction::triggered, self, [self, value] {
                if (self)
                    self->chooseParent(value);
            });
        };
        add(QStringLiteral("无(作为顶级分类)"), 0, QIcon());
        for (const QJsonObject &c : self->candidates()) {
            const CategoryGlyph g = finance::catIcon(c.value(QStringLiteral("icon_code")));
            QPixmap pm(36, 36);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            QFont f(g.fontFamily);
            f.setPixelSize(28);
            p.setFont(f);
            p.setPen(finance::catColor(c.value(QStringLiteral("color"))));
            p.drawText(pm.rect(), Qt::AlignCenter, g.text());
            // Painting has to end before the pixmap is copied into the icon.
            p.end();
            add(mapStr(c, QStringLiteral("name")), mapInt(c, QStringLiteral("id")), QIcon(pm));
        }
        menu->popup((*anchor)->mapToGlobal(QPoint(0, (*anchor)->height())));
    });
    *anchor = tap;
    tap->setObjectName(QStringLiteral("category-parent"));
    return kit::column({fieldLabel(QStringLiteral("父分类(可选)")), tap}, 0);
}

QWidget *CategoryDialog::iconGrid()
{
    QPointer<CategoryDialog> self(this);
    // The pick is reported from inside the grid's mouse event and chooseIcon replaces the grid, so
    // the call is queued, as later does for the dots.
    auto *grid = new CategoryIconGrid(m_iconCp, finance::catColor(m_color), [self](qint64 cp) {
        if (self)
            QMetaObject::invokeMethod(
                self.data(), [self, cp] { if (self) self->chooseIcon(cp); }, Qt::QueuedConnection);
    });
    grid->setObjectName(QStringLiteral("category-icons"));
    return grid;
}

QWidget *CategoryDialog::colorDots()
{
    QList<QWidget *> dots;
    for (const QString &c : categoryPalette()) {
        // Exact text comparison: an edited category whose colour is outside the palette marks no
        // dot, and keeps that colour until the user picks another.
        const bool selected = c == m_color;
        auto *tap = new Clickable(new ColorDot(QColor(c), selected),
                                  later(this, [c](CategoryDialog *d) { d->chooseColor(c); }));
        tap->setObjectName(QStringLiteral("category-color-") + c.mid(1));
        tap->setProperty("selected", selected);
        dots << tap;
    }
    return kit::flowRow(dots, 10, 10);
}

void CategoryDialog::chooseIcon(qint64 codePoint)
{
    m_iconCp = codePoint;
    rebuild();
}

void CategoryDialog::chooseColor(const QString &color)
{
    m_color = color;
    rebuild();
}

void CategoryDialog::chooseParent(qint64 id)
{
    m_parentId = id == 0 ? std::nullopt : std::optional<qint64>(id);
    rebuild();
}

QCoro::Task<> CategoryDialog::submit()
{
    // The dialog can be closed while the request is under way, so members are reached through this
    // pointer after the wait.
    QPointer<CategoryDialog> self(this);
    const QString name = text::trim(m_name->text());
    if (name.isEmpty()) {
        m_shell->setError(QStringLiteral("请输入分类名称"));
        co_return;
    }
    // Counted after trimming, in UTF-16 units: ten common Chinese characters pass, while a
    // character outside the basic plane, such as most emoji, counts as two.
    if (name.size() > 10) {
        m_shell->setError(QStringLiteral("名称最多 10 个字"));
        co_return;
    }
    // A second category of one name beside another is allowed, once the user has read that it is one.
    if (finance::sameNamedSibling(m_tops, name, m_parentId, m_isEdit ? mapInt(m_c, QStringLiteral("id")) : 0) &&
        m_sameName.stops(name)) {
        m_shell->setError(QStringLiteral("已经有叫「") + name + QStringLiteral("」的分类了;再点一次仍然保存"));
        co_return;
    }
    // Set before the first suspension, so a second press already finds it when the request is
    // waiting.
    m_busy = true;
    m_shell->setError(QString());
    m_shell->setBusy(true);
    // The icon travels as lower-case hex text with a prefix: code point 58740 is sent as "0xe574".
    QJsonObject body{{QStringLiteral("name"), name},
                     {QStringLiteral("icon_code"), QString(QStringLiteral("0x") + QString::number(m_iconCp, 16))},
                     {QStringLiteral("color"), m_color}};
    // For a top-level category the key is left out, not sent as 0.
    if (m_parentId)
        body.insert(QStringLiteral("parent_id"), *m_parentId);
    try {
        if (m_isEdit) {
            const QString path = QStringLiteral("/api/admin/accounting/categories/") +
                                 net::pathSegment(mapInt(m_c, QStringLiteral("id")));
            auto sending = Backend::put(path, body);
            co_await std::move(sending);
        } else {
            // Only a new category sends its type; an edit leaves it out.
            body.insert(QStringLiteral("type"), m_type);
            auto sending = Backend::post(QStringLiteral("/api/admin/accounting/categories"), body);
            co_await std::move(sending);
        }
    } catch (...) {
        // The exception can be read only inside this handler, and its text is needed before the
        // form is unlocked.
        const QString failure = plainFailureText(std::current_exception());
        if (self) {
            self->m_busy = false;
            self->m_shell->setBusy(false);
            self->m_shell->setError(QStringLiteral("保存失败:") + failure);
        }
        co_return;
    }
    // m_busy stays set after a successful save, since the dialog is closing. The route is tested
    // as well because it may have ended during the wait.
    if (self && self->m_route)
        self->m_route->pop(true);
}

QCoro::Task<bool> showCategoryDialog(QWidget *context, QList<QJsonObject> tops, int type,
                                     std::optional<QJsonObject> category, std::optional<qint64> presetParent)
{
    QPointer<QWidget> ctx(context);
    if (!ctx)
        co_return false;
    // The builder holds copies of the arguments, so it does not depend on the caller's variables
    // while the dialog opens.
    DialogBuilder build = [tops, type, category, presetParent](DialogRoute *route) -> QWidget * {
        return escDismissible(new CategoryDialog(tops, type, category, presetParent, route));
    };
    auto showing = showDesktopDialog(ctx, build);
    const QVariant result = co_await std::move(showing);
    // Only a boolean true counts as saved; a dialog closed without a result gives an invalid
    // QVariant and so false.
    co_return result.isValid() && result.typeId() == QMetaType::Bool && result.toBool();
}
