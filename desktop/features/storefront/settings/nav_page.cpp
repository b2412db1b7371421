/*
 * Shows and edits the row of entries at the bottom of the mini-program, beside a phone preview.
 * One NavState holds the tabs, colours, open row and form revision; the controls change it, and
 * its changed callback queues build(), which replaces the whole page. With no set in use the page
 * offers a default one, with several it asks which to keep, and with exactly one it shows the
 * editor. Edits to existing tabs go straight to editTab() or save(), while a new tab is collected
 * in m_new until it is added. A drag or a field being typed in can put the rebuild off.
 */
#include "desktop/features/storefront/settings/nav_page.h"

#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/settings/pt_buttons.h"
#include "desktop/kit/settings/pt_input.h"
#include "desktop/kit/settings/pt_page.h"
#include "desktop/kit/settings/pt_pickers.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/settings/pt_save.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/settings/tabbar.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainterPath>
#include <QMouseEvent>
#include <QPainter>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <algorithm>

using namespace storefront;

namespace {

const QString kNavHomePath = QStringLiteral("/pages/introduction/index");
const QString kNavCustomPath = QStringLiteral("/pages/introduction/custom");
const QString kNavHomeFixed = QStringLiteral("「首页」固定在第一个");

// A number is written out as its JSON text, so a name stored as 12 reads "12". A missing value, a
// bool, a list or a map gives an empty string, which callers treat as not set.
QString navTrimmed(const ojson::Value &v)
{
    if (v.isString())
        return v.toString().trimmed();
    return v.isNumber() ? QString::fromUtf8(ojson::write(v)) : QString();
}

// Ids may arrive as a number or as a string. Both become plain text, so 12 and "12" compare equal
// to the id taken from a page path or from a RecordChanges signal.
QString decoratedId(const QJsonObject &page)
{
    const QJsonValue id = page.value(QStringLiteral("id"));
    if (id.isDouble())
        return QString::number(qint64(id.toDouble()));
    return id.toString();
}

// Takes a number or a string holding one: "12" and " 12 " both give 12. Text that doesn't parse,
// and an empty value, give 0.
qreal navNumber(const ojson::Value &v)
{
    if (v.isNumber())
        return v.toDouble();
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0;
}

void navErrorToast(QWidget *context, const QString &text)
{
    ToastOptions o;
    o.error = true;
    toast(context, text, o);
}

// A pill with its label; selected ones are gold with a mark before the label.
class NavChip : public PtTapArea {
    static constexpr int kMarkPx = 13;
    static constexpr int kMarkGap = 4;

public:
    NavChip(const QString &label, bool selected, std::function<void()> onTap) : m_label(label), m_selected(selected)
    {
        setObjectName(QStringLiteral("navChip"));
        setProperty("label", label);
        setProperty("selected", selected);
        setOnTap(std::move(onTap));
        setCursor(tappable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
        const QFontMetrics fm(font());
        // The width is the label, 12 px on each side, and 17 px more for the mark when selected. A
        // 40 px label makes a chip 64 px wide, or 81 px selected. The size is fixed here, so a
        // chip whose selection changes has to be made again.
        setFixedSize(fm.horizontalAdvance(label) + (selected ? kMarkPx + kMarkGap : 0) + 24, 30);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor gold = PT::gold();
        p.setPen(QPen(m_selected ? gold : PT::hairline(), m_selected ? 1.5 : 1));
        p.setBrush(m_selected ? PT::withAlpha(gold, 0.14) : (hovered() && tappable() ? PT::sunkenDeep() : PT::sunken()));
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setPen(tappable() ? PT::t1() : PT::t3());
        // A selected chip: the check mark, then the label, centred together.
        const int labelW = fontMetrics().horizontalAdvance(m_label);
        const int markW = m_selected ? kMarkPx + kMarkGap : 0;
        // For a 40 px label on a selected chip of 81 px this gives (81 - 40 - 17) / 2 = 12, the
        // same side space as an unselected chip has.
        const int left = (width() - labelW - markW) / 2;
        if (m_selected) {
            // The glyph font is needed for the mark alone; restore() brings back the widget's own
            // font, in which the label was measured.
            p.save();
            p.setFont(Glyphs::font(kMarkPx));
            p.drawText(QRect(left, 0, kMarkPx, height()), Qt::AlignCenter, Glyphs::text(Glyph::check));
            p.restore();
        }
        p.drawText(QRect(left + markW, 0, labelW + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
    }

private:
    QString m_label;
    bool m_selected;
};

// Three short lines; a press lifts the row, each move carries it, the release reports where it ended.
class NavDragHandle : public QWidget {
public:
    // All three report global positions, since the handle sits deep inside a row while the page
    // works out the drag in its own coordinates. Any of them may be empty.
    struct Moves {
        std::function<void(QPoint)> pressed, moved, dropped;
    };
    NavDragHandle(bool enabled, Moves moves) : m_moves(std::move(moves))
    {
        setObjectName(QStringLiteral("navDragHandle"));
        setFixedSize(24, 24);
        setEnabled(enabled);
        setCursor(enabled ? Qt::OpenHandCursor : Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(isEnabled() ? PT::t2() : PT::t3(), 1.5, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(6, 8 + i * 4), QPointF(18, 8 + i * 4));
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        setCursor(Qt::ClosedHandCursor);
        // The accepted press stays with the handle and doesn't travel up to the row, where a tap
        // opens the editor. Qt then sends the following moves and the release to this same widget,
        // even when the pointer is far outside it.
        e->accept();
        if (e->button() == Qt::LeftButton && m_moves.pressed)
            m_moves.pressed(e->globalPosition().toPoint());
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        // A move event carries no single button, so the held buttons are tested instead.
        if ((e->buttons() & Qt::LeftButton) && m_moves.moved)
            m_moves.moved(e->globalPosition().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        setCursor(Qt::OpenHandCursor);
        if (m_moves.dropped)
            m_moves.dropped(e->globalPosition().toPoint());
    }

private:
    Moves m_moves;
};

// The row being dragged, lifted onto a card with rounded corners and a soft shadow.
class NavLiftedRow : public QWidget {
public:
    static constexpr int kMargin = 14; // room for the shadow
    NavLiftedRow(const QPixmap &row, QWidget *parent) : QWidget(parent), m_row(row)
    {
        setObjectName(QStringLiteral("navLiftedRow"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The pixmap holds device pixels, but the widget is sized in logical ones. A 600 × 56 row
        // at a ratio of 2 comes as 1200 × 112 pixels; here it is 600 × 56 again, and 628 × 84 with
        // the margins.
        const QSize size = row.deviceIndependentSize().toSize();
        resize(size.width() + 2 * kMargin, size.height() + 2 * kMargin);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
        ptPaintBox(p, card, 14, PT::surface(), PT::hairline(), 1, PT::liftShadow());
        // The clip is set only after the card is painted, because the shadow lies outside the
        // rounded outline and would be cut off by it. It then trims the square corners of the
        // row's picture.
        QPainterPath clip;
        clip.addRoundedRect(card, 14, 14);
        p.setClipPath(clip);
        p.drawPixmap(card.topLeft(), m_row);
    }

private:
    QPixmap m_row;
};

// The tab's normal icon in a 32 × 32 box, drawn whole inside 20 × 20 (an icon is a transparent
// picture: neither cropped to fill the square nor clipped round); the picture glyph while there is none.
class NavIconBox : public QWidget {
public:
    explicit NavIconBox(const QString &url)
    {
        setFixedSize(32, 32);
        // Only an address starting with "http" gets an image child. For anything else, an empty
        // address included, the box stays without children, and that is what paintEvent() tests
        // before it draws the glyph.
        if (url.startsWith(QStringLiteral("http"))) {
            auto *l = new QVBoxLayout(this);
            l->setContentsMargins(6, 6, 6, 6);
            auto *icon = new NetImg({.url = url, .width = 20, .height = 20, .icon = ptglyph::image(), .fit = NetImg::Fit::Contain});
            icon->setObjectName(QStringLiteral("navTabIcon"));
            l->addWidget(icon);
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(PT::sunken());
        p.drawRoundedRect(rect(), 8, 8);
        if (findChildren<QWidget *>().isEmpty()) {
            p.setPen(PT::t3());
            p.setFont(ptglyph::font(16));
            p.drawText(rect(), Qt::AlignCenter, ptglyph::image());
        }
    }
};

} // namespace

// Serves as the whole choice of pages when the bundle brings none, and as a second source of names
// in pageLabel() when the bundle's own list lacks a path. The list is a function static, so the
// returned reference stays valid.
const QList<QPair<QString, QString>> &navBuiltInPages()
{
    static const QList<QPair<QString, QString>> pages{
        {kNavHomePath, QStringLiteral("首页")},
        {QStringLiteral("/pages/mewstead/index"), QStringLiteral("种群")},
        {QStringLiteral("/pages/record-list/index"), QStringLiteral("日常记录")},
        {QStringLiteral("/pages/goods/list"), QStringLiteral("商品列表")},
        {QStringLiteral("/pages/brand/index"), QStringLiteral("品牌页")},
        {QStringLiteral("/pages/mine/index"), QStringLiteral("我的")},
    };
    return pages;
}

// Compares by prefix, so the home path with a query behind it, such as "?from=x", still counts as
// home. A tab without a path doesn't.
bool navIsHome(const ojson::Map &tab)
{
    return navTrimmed(tab.value(QStringLiteral("pagePath"))).startsWith(kNavHomePath);
}

// The page list and the edit right are set before build(), which reads both. The state is shared
// rather than owned outright, because a running task can hold it longer than the page lives.
NavPage::NavPage(NavBundle bundle, std::function<void()> reload, QWidget *parent)
    : QWidget(parent), m_bundle(std::move(bundle))
{
    m_state = std::make_shared<NavState>(m_bundle, this);
    m_state->reload = std::move(reload);
    // The state may call changed after the page is gone, so the callback holds a guarded pointer
    // instead of this.
    QPointer<NavPage> self(this);
    m_state->changed = [self] {
        if (self)
            self->scheduleBuild();
    };
    m_pages = m_bundle.pages.isEmpty() ? navBuiltInPages() : m_bundle.pages;
    m_canEdit = !accountReadOnly();
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    build();
    // Picks up a rebuild that build() put off for a field being typed in. If another field of the
    // page is being edited by then, build() puts it off once more.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (m_buildAfterEdit)
            scheduleBuild();
    });

    // The decorated pages the pickers offer follow the pages list: a deleted page is offered no
    // more, a renamed one under its new name. A bar written elsewhere (a deleted page's tabs taken
    // off) is read again, a turn later (never inside the teller's call).
    connect(&RecordChanges::instance(), &RecordChanges::removed, this, [this](const QString &kind, const QString &id) {
        if (kind != RecordChanges::decorPage)
            return;
        // The sizes are compared so that the deletion of a page this bundle never listed causes no
        // rebuild.
        const qsizetype before = m_bundle.decorated.size();
        m_bundle.decorated.removeIf([&id](const QJsonObject &d) { return decoratedId(d) == id; });
        if (m_bundle.decorated.size() != before)
            scheduleBuild();
    });
    connect(&RecordChanges::instance(), &RecordChanges::changed, this,
            [this](const QString &kind, const QString &id, const QJsonObject &record) {
                if (kind == RecordChanges::tabbar) {
                    // With this as the context object, Qt drops the queued call if the page is
                    // destroyed first. The reload callback is tested when the call runs, not when
                    // it is queued.
                    QMetaObject::invokeMethod(
                        this, [this] {
                            if (m_state->reload)
                                m_state->reload();
                        },
                        Qt::QueuedConnection);
                    return;
                }
                // A decorated page shows here by its name alone, so a change record without one is
                // of no interest.
                if (kind != RecordChanges::decorPage || !record.contains(QStringLiteral("name")))
                    return;
                // Only a name that differs is copied and followed by a rebuild; a save that left
                // the name alone keeps the column as it is.
                for (QJsonObject &d : m_bundle.decorated)
                    if (decoratedId(d) == id && d.value(QStringLiteral("name")) != record.value(QStringLiteral("name"))) {
                        d.insert(QStringLiteral("name"), record.value(QStringLiteral("name")));
                        scheduleBuild();
                    }
            });
}

// A task such as addNewTab() holds its own share of the state and can go on after the page.
// Emptying both callbacks keeps the state from reaching back into a view that no longer exists.
NavPage::~NavPage()
{
    m_state->changed = nullptr;
    m_state->reload = nullptr;
}

// Tries the decorated pages, then the bundle's pages, then the built-in ones, and at last shows
// the raw path. "/pages/introduction/custom?id=12" yields the id "12" and the name of that
// decorated page; with no id, or one not in the bundle, only the general label is left.
QString NavPage::pageLabel(const QString &path) const
{
    if (path.startsWith(kNavCustomPath)) {
        const int q = path.indexOf(u'?');
        const QString id = q < 0 ? QString() : QUrlQuery(path.mid(q + 1)).queryItemValue(QStringLiteral("id"));
        for (const QJsonObject &d : m_bundle.decorated) {
            if (!id.isEmpty() && decoratedId(d) == id)
                return QStringLiteral("装修页面 · ") + d.value(QStringLiteral("name")).toString().trimmed();
        }
        return QStringLiteral("装修页面");
    }
    for (const auto &p : m_pages) {
        if (p.first == path)
            return p.second;
    }
    for (const auto &p : navBuiltInPages()) {
        if (p.first == path)
            return p.second;
    }
    return path.isEmpty() ? QStringLiteral("还没选") : path;
}

// Reads the state afresh at each call and keeps nothing. Hidden tabs are passed on with their flag
// rather than left out here.
pc::TabbarPreview NavPage::preview() const
{
    const NavState &s = *m_state;
    pc::TabbarPreview p;
    for (const ojson::Value &v : s.tabs) {
        const ojson::Map t = v.toMap();
        p.tabs << pc::MiniTab{navTrimmed(t.value(QStringLiteral("text"))), iconUrl(t.value(QStringLiteral("iconPath"))),
                              iconUrl(t.value(QStringLiteral("selectedIconPath"))),
                              t.value(QStringLiteral("is_hidden")).toBool()};
    }
    // These three fallback colours are the same as those of the colour rows in editorColumn(), so
    // an unset colour looks alike in the preview and in its picker. Change them in both places
    // together.
    p.background = navColor(s.color.value(QStringLiteral("background")), Qt::white);
    p.text = navColor(s.color.value(QStringLiteral("text")), QColor(0x33, 0x33, 0x33));
    p.activeText = navColor(s.color.value(QStringLiteral("activeText")), QColor(0x23, 0x83, 0xE7));
    p.floating = s.color.value(QStringLiteral("mode")).toString() == u"floating";
    p.radius = navNumber(s.color.value(QStringLiteral("radius")));
    p.marginSide = navNumber(s.color.value(QStringLiteral("marginSide")));
    p.marginBottom = navNumber(s.color.value(QStringLiteral("marginBottom")));
    p.shadow = s.color.value(QStringLiteral("shadow")).toBool();
    // The background image is stored as a list, of which only the first entry is used; with an
    // empty list the preview keeps its default.
    const ojson::List images = s.color.value(QStringLiteral("backgroundImage")).toList();
    if (!images.isEmpty())
        p.backgroundImage = navTrimmed(images.at(0).toMap().value(QStringLiteral("url")));
    return p;
}

// Several changes within one turn of the event loop end in a single build, as the flag turns away
// further requests until build() has started.
void NavPage::scheduleBuild()
{
    // Built after the control that caused the change has returned from its handler.
    if (m_buildPending)
        return;
    m_buildPending = true;
    QMetaObject::invokeMethod(this, [this] { build(); }, Qt::QueuedConnection);
}

// Replaces the page with a new one made from the current state, unless a drag or a field being
// typed in makes it wait. The number of sets in use decides which of three contents is shown.
void NavPage::build()
{
    // Cleared before the early returns below: left standing, it would make scheduleBuild() refuse
    // each later request, and the page would stop following the state.
    m_buildPending = false;
    // The handle being dragged must outlive the drag: the column is built again when it ends.
    if (m_drag.from >= 0) {
        // However many builds are put off during a drag, dragEnd() finds this one flag and
        // schedules a single build.
        m_drag.buildAfter = true;
        return;
    }
    NavState &st = *m_state;
    // The key names what is open and which revision of the form is shown: "nav/2/3" is row 2 open
    // at revision 3. It becomes the page's object name, so the next build can tell whether it
    // would replace the same form.
    const QString key = QStringLiteral("nav/") + QString::number(st.openRow) + u'/' + QString::number(st.formRev);
    // The same column while one of its fields is typed in (an icon of the new tab arrived, say):
    // the field and what it holds stay until it lets go of the focus; a new open row or form
    // revision is built at once, as it is meant to show the stored values again.
    if (m_page && m_page->objectName() == key) {
        const QList<PtInput *> inputs = m_page->findChildren<PtInput *>();
        if (std::any_of(inputs.cbegin(), inputs.cend(), [](const PtInput *i) { return i->editing(); })) {
            // The focus handler connected in the constructor reads this flag and asks for the
            // build again.
            m_buildAfterEdit = true;
            return;
        }
    }
    m_buildAfterEdit = false;
    ++m_builds;
    // The old page is hidden at once, so the layout gives it no room beside the new one, and
    // deleted later by the event loop.
    if (m_page) {
        m_page->hide();
        m_page->deleteLater();
    }
    NavState &s = *m_state;
    const int active = m_bundle.activeSets.size();
    QList<QWidget *> groups;
    if (active == 0) {
        groups << new PtIntro({.text = QStringLiteral("买家在小程序底部看到的一排入口。"), .status = new PtSaveStatus(s.saver)});
        PtEmptySettings e{.text = QStringLiteral("还没有在用的底部导航,买家那边不出导航栏。")};
        if (m_canEdit) {
            e.actionLabel = QStringLiteral("用出厂的四项开一套");
            // The button holds a weak pointer, so an empty page left on screen doesn't keep the
            // state alive, and a tap after the state is gone does nothing.
            std::weak_ptr<NavState> weak = m_state;
            e.onAction = [weak] {
                if (const std::shared_ptr<NavState> st = weak.lock())
                    async::detach(st->startWithDefaults());
            };
        }
        groups << new PtCard({new PtEmpty(e)});
        groups << new PtFoot(QStringLiteral("出厂四项:简介、种群、品牌(先不显示)、我的。开了以后在这里改。"));
    } else if (active > 1) {
        groups << new PtIntro({.text = QStringLiteral("买家在小程序底部看到的一排入口。"), .status = new PtSaveStatus(s.saver)});
        QList<QWidget *> rows;
        for (const ojson::Map &set : m_bundle.activeSets) {
            const QString name = navTrimmed(set.value(QStringLiteral("name")));
            int count = 0;
            // Only entries that are maps are counted: a list of four maps and a null is shown as 4
            // items.
            for (const ojson::Value &v : set.value(QStringLiteral("tabbar")).toList())
                count += v.isMap() ? 1 : 0;
            std::weak_ptr<NavState> weak = m_state;
            // The whole set is captured by value, so the handler doesn't depend on the loop
            // variable or on the bundle's list.
            auto *keep = new PtTextButton({.label = QStringLiteral("只用这一套"), .onTap = [weak, set] {
                                               if (const std::shared_ptr<NavState> st = weak.lock())
                                                   async::detach(st->keepOnly(set));
                                           }});
            keep->setObjectName(QStringLiteral("navKeepOnly"));
            keep->setEnabled(m_canEdit);
            rows << new PtRow({.title = name.isEmpty() ? QStringLiteral("未命名") : name,
                               .subtitle = QString::number(count) + QStringLiteral(" 项 · ") +
                                           navTrimmed(set.value(QStringLiteral("updated_at"))),
                               .trailing = keep});
        }
        groups << new PtGroup({.title = QStringLiteral("有 ") + QString::number(active) + QStringLiteral(" 套同时在用"),
                               .rows = rows,
                               .note = QStringLiteral("同一时间只该有一套在用;现在买家那边随机拿到其中一套。选一套留着,别的自动停用。")});
    } else {
        groups << editorColumn();
    }

    PtPageSettings ps;
    ps.groups = groups;
    ps.caption = QStringLiteral("预览 · 和买家看到的一样");
    QPointer<NavPage> self(this);
    // The preview gets a function instead of a finished bar, so what it draws comes from the state
    // at the time it asks. Once the page is gone the function hands back an empty node.
    ps.preview = [self]() -> QWidget * {
        auto *view = new pc::MiniPageView([self]() -> pc::NodeP { return self ? self->preview().build() : pc::nothing(); });
        view->setObjectName(QStringLiteral("navPreview"));
        return view;
    };
    m_page = new PtPage(std::move(ps), this);
    // The next build() compares its own key with this name.
    m_page->setObjectName(key);
    layout()->addWidget(m_page);
    // Shown now rather than when the layout gets to it, so a rebuilt page never shows a blank frame.
    m_page->show();
}

// Lays out the editor for the one set in use: the entries, then the colours. The state's openRow
// steers it: an index opens that tab's editor under its row, -2 shows the form for a new tab, and
// -1 leaves everything folded.
QWidget *NavPage::editorColumn()
{
    NavState &s = *m_state;
    auto *column = new QWidget;
    auto *l = new QVBoxLayout(column);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(new PtIntro({.text = QStringLiteral("买家在小程序底部看到的一排入口。改了当场生效。"),
                              .status = new PtSaveStatus(s.saver)}));
    const int count = s.tabs.size();
    l->addWidget(new PtGroupLabel(QStringLiteral("入口 · ") + QString::number(count) + QStringLiteral("/5"), 18));
    QList<QWidget *> rows;
    // Each row and the open row's editor are rows of the card, which draws the dividers.
    for (int i = 0; i < count; ++i) {
        rows << tabRow(i, count);
        if (s.openRow == i)
            rows << tabEditor(i);
    }
    // The add row and the form take each other's place. With five tabs and no form open neither is
    // shown, as five is the most the list takes.
    if (s.openRow == -2) {
        rows << newTabForm();
    } else if (count < 5) {
        auto *add = new PtRow({.leading = new PtPlusBox(),
                               .title = QStringLiteral("加一个入口"),
                               .onTap = [this] { openNewTabForm(); },
                               .enabled = m_canEdit});
        add->setObjectName(QStringLiteral("navAddRow"));
        rows << add;
    }
    l->addWidget(new PtCard(rows));
    l->addWidget(new PtFoot(QStringLiteral("图标建议 81×81 的透明 PNG,平时和选中时两张都要传。「首页」固定在第一个。")));
    std::weak_ptr<NavState> weak = m_state;
    // The helper borrows locals by reference because it runs only inside this function. The
    // handler it creates lives on with the row, so that one copies the weak pointer and the key.
    auto colorRow = [&](const QString &label, const QString &key, const QColor &fallback) {
        auto *r = new PtColorRow({.label = label,
                                  .color = navColor(s.color.value(key), fallback),
                                  .onChanged = [weak, key](QColor c) {
                                      if (const std::shared_ptr<NavState> st = weak.lock())
                                          async::detach(st->setColor(key, c));
                                  }});
        r->setObjectName(QStringLiteral("navColor-") + key);
        return r;
    };
    l->addWidget(new PtGroup({.title = QStringLiteral("颜色"),
                              .rows = {colorRow(QStringLiteral("底色"), QStringLiteral("background"), Qt::white),
                                       colorRow(QStringLiteral("文字"), QStringLiteral("text"), QColor(0x33, 0x33, 0x33)),
                                       colorRow(QStringLiteral("选中时的文字"), QStringLiteral("activeText"),
                                                QColor(0x23, 0x83, 0xE7))},
                              .note = QStringLiteral("悬浮样式、底图、多套导航在网页后台「底部导航」里改。")}));
    return column;
}

// The handlers remember the position the tab had when the row was built. After an insertion, a
// removal or a move the rows must therefore be built again, or a tap would reach the wrong tab.
QWidget *NavPage::tabRow(int i, int count)
{
    Q_UNUSED(count);
    const ojson::Map tab = m_state->tabs.at(i).toMap();
    // Both conditions count: the home tab loses its switch and handle only while it stands first.
    // tabEditor() uses the same test to leave out the page choice and the delete row.
    const bool fixedHome = i == 0 && navIsHome(tab);
    const QString text = navTrimmed(tab.value(QStringLiteral("text")));
    auto *trailing = new QWidget;
    auto *tl = new QHBoxLayout(trailing);
    tl->setContentsMargins(0, 0, 0, 0);
    tl->setSpacing(8);
    // The switch shows the opposite of the stored flag, so a tab without is_hidden counts as
    // shown. setTabShown() turns the value round again on the way back.
    auto *sw = new PtSwitch(!tab.value(QStringLiteral("is_hidden")).toBool(),
                            [this, i](bool on) { setTabShown(i, on); });
    sw->setObjectName(QStringLiteral("navShownSwitch"));
    sw->setEnabled(m_canEdit && !fixedHome);
    tl->addWidget(sw);
    if (fixedHome) {
        // An empty 24-px place where the other rows have their handle, so the switches line up.
        auto *gap = new QWidget;
        gap->setFixedSize(24, 24);
        tl->addWidget(gap);
    } else {
        QPointer<NavPage> self(this);
        tl->addWidget(new NavDragHandle(m_canEdit, {.pressed = [self, i](QPoint global) {
                                                        if (self)
                                                            self->dragStart(i, global);
                                                    },
                                                    .moved = [self](QPoint global) {
                                                        if (self)
                                                            self->dragMove(global);
                                                    },
                                                    .dropped = [self](QPoint global) {
                                                        if (self)
                                                            self->dragEnd(global);
                                                    }}));
    }
    auto *row = new PtRow({.leading = new NavIconBox(iconUrl(tab.value(QStringLiteral("iconPath")))),
                           .title = text.isEmpty() ? QStringLiteral("未命名") : text,
                           .subtitle = pageLabel(navTrimmed(tab.value(QStringLiteral("pagePath")))),
                           .trailing = trailing,
                           .onTap = [this, i] { tapRow(i); }});
    row->setObjectName(QStringLiteral("navTabRow"));
    // tabRows() and dropIndexAt() find out from this property which tab a row stands for.
    row->setProperty("index", i);
    row->setProperty("key", QString(QStringLiteral("tab-") + QString::number(i) + u'-' + text));
    return row;
}

// Each control here writes its own change to the state as soon as it is committed; there is no
// shared confirm step as in the form for a new tab.
QWidget *NavPage::tabEditor(int i)
{
    const ojson::Map tab = m_state->tabs.at(i).toMap();
    const bool fixedHome = i == 0 && navIsHome(tab);
    auto *editor = new QWidget;
    editor->setObjectName(QStringLiteral("navTabEditor"));
    auto *l = new QVBoxLayout(editor);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    auto *input = new PtInput({.value = tab.value(QStringLiteral("text")).toString(),
                               .hint = QStringLiteral("比如:种群"),
                               .maxLength = 5,
                               .width = 160,
                               .onCommit = [this, i](const QString &t) { renameTab(i, t); },
                               .enabled = m_canEdit,
                               .label = QStringLiteral("名称")});
    input->setObjectName(QStringLiteral("navNameInput"));
    l->addWidget(new PtRow({.title = QStringLiteral("名称"), .field = input}));
    if (!fixedHome)
        l->addWidget(pagePicker(navTrimmed(tab.value(QStringLiteral("pagePath"))), m_canEdit,
                                [this, i](const QString &path) { pickTabPage(i, path); }));
    l->addWidget(iconPair(iconUrl(tab.value(QStringLiteral("iconPath"))), iconUrl(tab.value(QStringLiteral("selectedIconPath"))),
                          m_canEdit, [this, i](const QString &u) { setTabIcon(i, false, u); },
                          [this, i](const QString &u) { setTabIcon(i, true, u); }));
    if (!fixedHome) {
        QPointer<NavPage> self(this);
        auto *del = new PtRow({.icon = Glyphs::text(Glyph::trash),
                               .title = QStringLiteral("删掉这个入口"),
                               .onTap = [self, i] {
                                   if (self)
                                       async::detach(self->deleteTab(i));
                               },
                               .danger = true,
                               .enabled = m_canEdit});
        del->setObjectName(QStringLiteral("navDeleteRow"));
        l->addWidget(del);
    }
    return editor;
}

// Fields write into m_new through setNewTab(), and nothing is sent before the add button runs
// addNewTab(). The rebuild after each entry refreshes the subtitle and arms the button once all
// parts are there.
QWidget *NavPage::newTabForm()
{
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("navNewTabForm"));
    auto *l = new QVBoxLayout(form);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(new PtRow({.leading = new PtPlusBox(),
                            .title = QStringLiteral("新的入口"),
                            .subtitle = m_new.ready() ? QStringLiteral("都齐了") : QStringLiteral("名称、去哪一页、两张图标都要有")}));
    auto *input = new PtInput({.value = m_new.name,
                               .hint = QStringLiteral("比如:商城"),
                               .maxLength = 5,
                               .width = 160,
                               .onCommit = [this](const QString &t) {
                                   // The copy is taken when the field commits, not when the form
                                   // is built, so entries made in other fields since then are
                                   // kept.
                                   NavNewTab n = m_new;
                                   n.name = t;
                                   setNewTab(n);
                               },
                               .label = QStringLiteral("名称")});
    input->setObjectName(QStringLiteral("navNewNameInput"));
    l->addWidget(new PtRow({.title = QStringLiteral("名称"), .field = input}));
    l->addWidget(pagePicker(m_new.page, true, [this](const QString &path) {
        NavNewTab n = m_new;
        n.page = path;
        setNewTab(n);
    }));
    l->addWidget(iconPair(
        m_new.icon, m_new.selectedIcon, true,
        [this](const QString &u) {
            NavNewTab n = m_new;
            n.icon = u;
            setNewTab(n);
        },
        [this](const QString &u) {
            NavNewTab n = m_new;
            n.selectedIcon = u;
            setNewTab(n);
        }));
    auto *buttons = new QWidget;
    auto *bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(16, 8, 16, 12);
    bl->addStretch();
    auto *cancel = new PtTextButton({.label = QStringLiteral("取消"), .onTap = [this] { cancelNewTab(); }});
    cancel->setObjectName(QStringLiteral("navNewCancel"));
    bl->addWidget(cancel);
    QPointer<NavPage> self(this);
    auto *add = new PtButton({.label = QStringLiteral("加上"), .primary = true, .busy = m_new.adding, .height = 36});
    add->setObjectName(QStringLiteral("navNewAdd"));
    // The button gets a handler only when the form is complete. A form completed later is armed by
    // the rebuild that setNewTab() schedules.
    if (m_new.ready())
        add->setHandler([self] {
            if (self)
                async::detach(self->addNewTab());
        });
    add->setEnabled(m_new.ready());
    bl->addWidget(add);
    l->addWidget(buttons);
    return form;
}

// Offers the pages as chips and marks the one whose path equals the current path exactly. A stored
// path with an extra query parameter therefore marks no chip. When disabled, the chips get no
// handler but still show the choice.
QWidget *NavPage::pagePicker(const QString &current, bool enabled, std::function<void(QString)> pick)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("navPagePicker"));
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(16, 10, 16, 10);
    l->setSpacing(8);
    l->addWidget(new PtTextLine(QStringLiteral("去哪一页"), PT::rowTitle()));
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    auto chip = [&](const QString &path, const QString &label) {
        std::function<void()> tap;
        if (enabled)
            tap = [pick, path] { pick(path); };
        auto *c = new NavChip(label, path == current, tap);
        c->setProperty("path", path);
        flow->addWidget(c);
    };
    // The home page is left out, as its place in the bar is fixed and no other tab should be
    // pointed at it from here.
    for (const auto &p : m_pages) {
        if (p.first != kNavHomePath)
            chip(p.first, p.second);
    }
    // Builds the same form of path that pageLabel() takes apart: a decorated page with id 12 is
    // stored as the custom path followed by "?id=12".
    for (const QJsonObject &d : m_bundle.decorated)
        chip(kNavCustomPath + QStringLiteral("?id=") + decoratedId(d),
             QStringLiteral("装修页 · ") + d.value(QStringLiteral("name")).toString().trimmed());
    l->addWidget(chips);
    return box;
}

QWidget *NavPage::iconPair(const QString &icon, const QString &selected, bool enabled, std::function<void(QString)> onIcon,
                           std::function<void(QString)> onSelected)
{
    auto *box = new QWidget;
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    // An empty address (a removal) is ignored: an icon can be replaced, not cleared.
    auto wrap = [](std::function<void(QString)> f) {
        return [f](QString url) -> QCoro::Task<> {
            if (!url.isEmpty())
                f(url);
            co_return;
        };
    };
    auto *normal = new PtImageRow({.title = QStringLiteral("图标 · 平时"),
                                   .url = icon,
                                   .hint = QStringLiteral("建议 81×81 的透明 PNG。"),
                                   .enabled = enabled,
                                   .onChanged = wrap(onIcon)});
    normal->setObjectName(QStringLiteral("navIconRow"));
    auto *sel = new PtImageRow({.title = QStringLiteral("图标 · 选中时"),
                                .url = selected,
                                .hint = QStringLiteral("买家点到这一栏时换成这张。"),
                                .enabled = enabled,
                                .onChanged = wrap(onSelected)});
    sel->setObjectName(QStringLiteral("navSelectedIconRow"));
    l->addWidget(normal);
    l->addWidget(sel);
    return box;
}

// A second tap on the open row folds it. One number holds what is open, so opening a row also
// closes another row's editor or the new-tab form: with row 2 open, a tap on 2 gives -1 and a tap
// on 0 gives 0.
void NavPage::tapRow(int index)
{
    m_state->openRow = m_state->openRow == index ? -1 : index;
    scheduleBuild();
}

void NavPage::openNewTabForm()
{
    if (!m_canEdit)
        return;
    // The form starts blank each time it is opened; entries from a cancelled one aren't brought
    // back.
    m_new = NavNewTab();
    m_state->openRow = -2;
    scheduleBuild();
}

void NavPage::cancelNewTab()
{
    m_state->openRow = -1;
    scheduleBuild();
}

// Takes over the entries but keeps the current adding flag, so an entry committed while an add is
// running can't make the form look idle again.
void NavPage::setNewTab(const NavNewTab &entries)
{
    const bool adding = m_new.adding;
    m_new = entries;
    m_new.adding = adding;
    scheduleBuild();
}

// Appends the collected tab to a copy of the list and saves that. The result is false when the
// form is incomplete or an add is already running, and otherwise what the save returned.
QCoro::Task<bool> NavPage::addNewTab()
{
    QPointer<NavPage> self(this);
    std::shared_ptr<NavState> state = m_state;
    if (!m_new.ready() || m_new.adding)
        co_return false;
    // Set before the save begins, so a second tap is turned away by the check above; the build
    // scheduled below shows the button busy.
    m_new.adding = true;
    ojson::Map tab;
    tab.insert(QStringLiteral("text"), m_new.name);
    tab.insert(QStringLiteral("pagePath"), m_new.page);
    // An icon is stored as a list holding one map with the address under "url", the same shape
    // setTabIcon() writes.
    tab.insert(QStringLiteral("iconPath"), ojson::List{ojson::Map{{QStringLiteral("url"), m_new.icon}}});
    tab.insert(QStringLiteral("selectedIconPath"), ojson::List{ojson::Map{{QStringLiteral("url"), m_new.selectedIcon}}});
    tab.insert(QStringLiteral("is_hidden"), false);
    // The deep copy leaves the state's own list untouched while the new one is put together.
    ojson::List copy = ojson::deepCopy(state->tabs).toList();
    copy.append(tab);
    scheduleBuild();
    QCoro::Task<bool> saving = state->save(copy, std::nullopt, true);
    const bool ok = co_await std::move(saving);
    // The page may have been closed during the wait, so no member is touched before this check.
    // The local share of the state is what keeps that alive meanwhile.
    if (!self)
        co_return ok;
    // After a failed save the form stays open with its entries, ready for another try.
    if (ok)
        state->openRow = -1;
    m_new.adding = false;
    scheduleBuild();
    co_return ok;
}

// The result has one place per tab, filled by the index property and not by the order in which the
// children are found. A place without a row stays null, so callers have to test for it.
QList<QWidget *> NavPage::tabRows() const
{
    QList<QWidget *> rows(m_state->tabs.size(), nullptr);
    for (QWidget *r : findChildren<QWidget *>(QStringLiteral("navTabRow"))) {
        const int i = r->property("index").toInt();
        if (i >= 0 && i < rows.size() && !r->isHidden())
            rows[i] = r;
    }
    return rows;
}

// Gives the place to insert before, counted with the dragged row still in the list. Of four rows
// with row 1 dragged, a point over row 3 gives 4, the end; over row 0 it gives 0, and over row 1
// itself 1, no move. A point above the first row gives 0, and one over an open editor belongs to
// the row above it.
int NavPage::dropIndexAt(QPoint global, int from) const
{
    // The last row whose top is above the point; below the old place the list counts the row itself.
    int target = 0;
    for (QWidget *r : tabRows())
        if (r && r->mapFromGlobal(global).y() >= 0)
            target = qMax(target, r->property("index").toInt());
    return target > from ? target + 1 : target;
}

// Takes a picture of the row, dims the original and puts the picture and a drop line over the
// page. Nothing happens without the right to edit, during another drag, or when the row isn't
// found.
void NavPage::dragStart(int index, QPoint global)
{
    if (!m_canEdit || m_drag.from >= 0)
        return;
    const QList<QWidget *> rows = tabRows();
    QWidget *row = rows.value(index);
    if (!row)
        return;
    m_drag = {};
    m_drag.from = index;
    m_drag.to = index;
    const QPoint topLeft = row->mapTo(this, QPoint(0, 0));
    // The distance from the row's top to the pointer is kept for the whole drag, so the picture
    // doesn't jump: a row at 200 grabbed at 218 gives 18, and a pointer at 300 later puts its top
    // at 282.
    m_drag.grabDy = mapFromGlobal(global).y() - topLeft.y();
    m_drag.left = topLeft.x();
    // The row without the window's background: the lifted card gives it its own.
    const qreal dpr = row->devicePixelRatioF();
    // The picture is made in device pixels and then told its ratio, so it stays sharp on a scaled
    // screen.
    QPixmap shot(row->size() * dpr);
    shot.setDevicePixelRatio(dpr);
    shot.fill(Qt::transparent);
    row->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    m_drag.lift = new NavLiftedRow(shot, this);
    m_drag.marker = new QWidget(this);
    m_drag.marker->setObjectName(QStringLiteral("navDropMarker"));
    m_drag.marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_drag.marker->setAutoFillBackground(true);
    QPalette pal = m_drag.marker->palette();
    pal.setColor(QPalette::Window, PT::gold());
    m_drag.marker->setPalette(pal);
    // 16 px shorter than the row at each end; dragMove() adds the matching 16 to its left
    // position.
    m_drag.marker->resize(row->width() - 32, 2);
    // The row is dimmed only after its picture was taken, otherwise the lifted copy would be faint
    // as well. The row owns the effect, and dragEnd() removes it.
    auto *dim = new QGraphicsOpacityEffect(row);
    dim->setOpacity(0.3);
    row->setGraphicsEffect(dim);
    m_drag.row = row;
    m_drag.lift->show();
    m_drag.lift->raise();
    // Places the picture and the line at once, without waiting for the first move. It needs the
    // fields set above, as it returns early while no drag is recorded.
    dragMove(global);
}

void NavPage::dragMove(QPoint global)
{
    if (m_drag.from < 0 || !m_drag.lift)
        return;
    const QList<QWidget *> rows = tabRows();
    const QPoint at = mapFromGlobal(global);
    const int first = rows.value(0) ? rows.value(0)->mapTo(this, QPoint(0, 0)).y() : 0;
    QWidget *lastRow = rows.isEmpty() ? nullptr : rows.last();
    const int last = lastRow ? lastRow->mapTo(this, QPoint(0, lastRow->height())).y() : first;
    const int rowH = m_drag.row ? m_drag.row->height() : 0;
    // The picture may go half a row beyond either end of the list. Four rows of 56 px from 100 to
    // 324 let its top range from 72 to 296. The inner max keeps the upper bound from falling below
    // the lower one, which std::clamp requires.
    const int top = std::clamp(at.y() - m_drag.grabDy, first - rowH / 2, std::max(first, last - rowH / 2));
    // The lifted widget is larger than the row by its shadow margin, which is taken off so that
    // the card itself lines up.
    m_drag.lift->move(m_drag.left - NavLiftedRow::kMargin, top - NavLiftedRow::kMargin);
    m_drag.to = dropIndexAt(global, m_drag.from);
    // The line where the row would go: above the row it goes before, or under the last one.
    int y = last;
    // A target past the last row finds nothing here, and y keeps the bottom edge of the last row.
    if (QWidget *before = rows.value(m_drag.to))
        y = before->mapTo(this, QPoint(0, 0)).y();
    m_drag.marker->move(m_drag.left + 16, y - 1);
    // The places just before and just after the dragged row both leave it where it is, so no line
    // is drawn for them.
    m_drag.marker->setVisible(m_drag.to != m_drag.from && m_drag.to != m_drag.from + 1);
    m_drag.marker->raise();
    m_drag.lift->raise();
}

void NavPage::dragEnd(QPoint global)
{
    if (m_drag.from < 0)
        return;
    const int from = m_drag.from;
    // The target is worked out again from the release point, so it doesn't depend on a last move
    // event having arrived there.
    const int to = dropIndexAt(global, from);
    delete m_drag.lift;
    delete m_drag.marker;
    if (m_drag.row)
        m_drag.row->setGraphicsEffect(nullptr);
    // Read before the reset below wipes it. The reset in turn ends the drag, without which build()
    // would go on waiting.
    const bool rebuild = m_drag.buildAfter;
    m_drag = {};
    dropTab(from, to);
    if (rebuild)
        scheduleBuild();
}

// Moves tab a to place b, where b counts the list with the tab still in it, as dropIndexAt() gives
// it. With A B C D, moving 1 to 4 gives A C D B, and moving 3 to 1 gives A D B C.
void NavPage::dropTab(int a, int b)
{
    NavState &s = *m_state;
    if (!m_canEdit)
        return;
    // Taking the tab out shifts the later ones up by one, so a downward target drops by one: 1 to
    // 4 becomes 3, and 1 to 2 becomes 1, which is no move at all.
    if (a < b)
        b -= 1;
    if (a == b || a < 0 || a >= s.tabs.size() || b < 0 || b >= s.tabs.size())
        return;
    const bool movedHome = navIsHome(s.tabs.at(a).toMap());
    // Refuses to move a home tab, and refuses place 0 to another tab while home holds it.
    if (movedHome || (b == 0 && navIsHome(s.tabs.at(0).toMap()))) {
        navErrorToast(this, kNavHomeFixed);
        // A new revision changes the key in build(), so the column is built again even while a
        // field is being typed in.
        ++s.formRev;
        scheduleBuild();
        return;
    }
    ojson::List copy = ojson::deepCopy(s.tabs).toList();
    std::vector<ojson::Value> items(copy.begin(), copy.end());
    const ojson::Value moved = items[a];
    // Removal comes first because b was already adjusted to the list without the tab.
    items.erase(items.begin() + a);
    items.insert(items.begin() + b, moved);
    ojson::List reordered;
    for (const ojson::Value &v : items)
        reordered.append(v);
    async::detach(s.save(reordered));
}

// Saves the list without the tab and, once that has worked, offers an undo. The last remaining tab
// can't be deleted, and a failed save brings no undo message from here.
QCoro::Task<bool> NavPage::deleteTab(int index)
{
    QPointer<NavPage> self(this);
    std::shared_ptr<NavState> state = m_state;
    if (state->tabs.size() < 2) {
        navErrorToast(this, QStringLiteral("至少留一个入口"));
        co_return false;
    }
    if (index < 0 || index >= state->tabs.size())
        co_return false;
    const QString text = navTrimmed(state->tabs.at(index).toMap().value(QStringLiteral("text")));
    // The undo needs the complete old list, so it is copied before anything is removed; saving it
    // puts the tab back in its old place with all its fields.
    const ojson::List before = ojson::deepCopy(state->tabs).toList();
    ojson::List without = ojson::deepCopy(state->tabs).toList();
    without.removeAt(index);
    // The open editor belonged to the deleted tab, and the same index would now open the tab that
    // moves up into its place.
    state->openRow = -1;
    QCoro::Task<bool> saving = state->save(without);
    const bool ok = co_await std::move(saving);
    if (!ok || !self)
        co_return ok;
    ToastOptions o;
    o.actionLabel = QStringLiteral("撤销");
    o.duration = 4000;
    // The message can outlast the page, so its undo holds the state weakly and does nothing once
    // that is gone.
    std::weak_ptr<NavState> weak = state;
    o.onAction = [weak, before] {
        if (const std::shared_ptr<NavState> st = weak.lock())
            async::detach(st->save(before));
    };
    toast(this, QStringLiteral("已删掉「") + text + QStringLiteral("」"), o);
    co_return ok;
}

void NavPage::renameTab(int index, const QString &text)
{
    if (text.isEmpty()) {
        navErrorToast(this, QStringLiteral("名称不能空着"));
        // The empty text is still in the input; a new form revision makes build() replace the
        // field, which then shows the stored name again.
        ++m_state->formRev;
        scheduleBuild();
        return;
    }
    async::detach(m_state->editTab(index, [text](ojson::Map &t) { t.insert(QStringLiteral("text"), text); }));
}

void NavPage::setTabShown(int index, bool shown)
{
    async::detach(m_state->editTab(index, [shown](ojson::Map &t) { t.insert(QStringLiteral("is_hidden"), !shown); }));
}

void NavPage::pickTabPage(int index, const QString &path)
{
    // The edit captures the path by value, as it may be used after this call has returned. The
    // type is removed together with the old path, so none stays behind beside the new one.
    async::detach(m_state->editTab(index, [path](ojson::Map &t) {
        t.insert(QStringLiteral("pagePath"), path);
        t.remove(QStringLiteral("type"));
    }));
}

// One function serves both icons and replaces the stored list as a whole, leaving the tab with
// exactly one picture for that state.
void NavPage::setTabIcon(int index, bool selected, const QString &url)
{
    const QString key = selected ? QStringLiteral("selectedIconPath") : QStringLiteral("iconPath");
    async::detach(m_state->editTab(index, [key, url](ojson::Map &t) {
        t.insert(key, ojson::List{ojson::Map{{QStringLiteral("url"), url}}});
    }));
}

// The loader's reload callback is handed through the page to its state, where a bar changed
// elsewhere triggers it and the bundle is read again.
QWidget *miniNavView(QWidget *context)
{
    return new PtLoader<NavBundle>(
        [] { return loadNavBundle(); },
        [](QWidget *, const NavBundle &bundle, std::function<void()> reload) -> QWidget * { return new NavPage(bundle, reload); },
        QStringLiteral("底部导航"), context);
}
