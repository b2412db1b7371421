// The shop page editor's dialogs: adding modules, the JSON source, the preview
// of the narrow layout and the page settings with the home page's flash-sale
// switch.

#include "desktop/app/backend/backend.h"
#include "desktop/app/care/coupon_catalog.h"
#include "desktop/app/care/goods_catalog.h"
#include "desktop/app/storefront/shop_page_requests.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/storefront/link_picker/new_tag.h"
#include "desktop/features/storefront/module_editor/module_editor.h"
#include "desktop/features/storefront/module_panels/page_panels.h"
#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/features/storefront/module_panels/panel_rows.h"
#include "desktop/features/storefront/renderer/pc_module_canvas.h"
#include "desktop/features/storefront/shop_editor/add_templates.h"
#include "desktop/features/storefront/shop_editor/shop_editor.h"
#include "desktop/features/uploads/image_upload.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/panels/panel_tip.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/json/ordered_page.h"
#include "shared/core/text/text.h"
#include "shared/domain/storefront/page/decor_space.h"
#include "shared/domain/storefront/page/module_meta.h"
#include "shared/domain/storefront/page/page_style.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScreen>

namespace storefront {

namespace {

// The width is that of the whole box, padding included: 520 with a padding of 20 leaves the
// content at most 480.
QWidget *panelBox(QWidget *content, int width, int padding)
{
    auto *box = new kit::Box(content, {AT::panel, AT::hairline, 16, 1}, QMargins(padding, padding, padding, padding));
    box->setFixedWidth(width);
    return box;
}

// An empty `aside` adds no second label, so the title stands alone at the left; otherwise the
// stretch pushes the aside to the right edge.
QWidget *headerLine(const QString &title, const QString &aside)
{
    auto *w = new QWidget;
    auto *lay = new QHBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(kit::text(title, 15, 600, AT::text));
    lay->addStretch(1);
    if (!aside.isEmpty())
        lay->addWidget(kit::text(aside, 11, 400, AT::textDim));
    return w;
}

// Makes a new rule on each call, because a widget has one parent and one place in a layout;
// callers cannot share one between rows.
QWidget *hairline()
{
    return kit::rule(AT::hairline);
}

// The window width the page settings dialog lays itself out for.
int windowWidth(QWidget *w)
{
    // This measures the top-level window, not the editor inside it. A null widget gives 1280,
    // which the settings dialog treats as wide (its limit is 900).
    QWidget *top = w ? w->window() : nullptr;
    return top ? top->width() : 1280;
}

// Keeps a tile's "新" tag at the tile's top-right corner, rising 12 px above its edge: the tag
// lives on the group's section (the tile and its row would clip it; it may rise into the gap
// under the caption) and follows the tile as the row and the section lay it out.
class TagFollower : public QObject {
public:
    // The follower is a child of the tile, so it goes when the tile goes and nobody needs to store
    // it. The row is looked up once, here: the tile must already have been added to its row's
    // layout, or only the tile's own events would be watched.
    TagFollower(QWidget *tile, QWidget *tag) : QObject(tile), m_tile(tile), m_tag(tag)
    {
        tile->installEventFilter(this);
        if (QWidget *row = tile->parentWidget())
            row->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        // Moves of the row matter too: when the section shifts the row, the tile keeps its
        // position inside the row and gets no move event of its own.
        if (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show) {
            // `mapTo` needs the tag's parent to be an ancestor of the tile, which the section is.
            // With a tile 92 wide and a tag 30 wide, the tag starts 62 px from the tile's left
            // edge and 12 px above its top.
            m_tag->move(m_tile->mapTo(m_tag->parentWidget(), QPoint(m_tile->width() - m_tag->width(), -12)));
            m_tag->raise();
        }
        // The events are only observed; returning true would keep the tile and the row from
        // handling their own moves and resizes.
        return false;
    }

private:
    QWidget *m_tile;
    QWidget *m_tag;
};

} // namespace

// ---- adding modules

QCoro::Task<> ShopEditor::pickAdd()
{
    // The dialog's callbacks can run after the editor is destroyed, so they go through this
    // guarded pointer and test it, never through a captured `this`.
    QPointer<ShopEditor> self(this);
    auto showing = showDesktopDialog(this, [self](DialogRoute *route) -> QWidget * {
        auto *body = new QWidget;
        auto *col = new QVBoxLayout(body);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        col->addWidget(headerLine(QStringLiteral("添加组件"), QStringLiteral("与小程序的组件一致")));
        col->addSpacing(16);
        auto *sections = new QWidget;
        auto *sl = new QVBoxLayout(sections);
        sl->setContentsMargins(0, 0, 0, 0);
        sl->setSpacing(20);
        // This list decides only how the tiles are drawn. A tap reads the modules again, since the
        // page may have changed while the dialog stood open.
        const ojson::List mods = self ? self->modules() : ojson::List();
        for (const ModuleTemplateGroup &group : moduleTemplateGroups()) {
            auto *section = new QWidget;
            auto *sec = new QVBoxLayout(section);
            sec->setContentsMargins(0, 0, 0, 0);
            sec->setSpacing(10);
            auto *caption = kit::text(group.caption.toUpper(), kit::uiFont(11, 700, 1.2), AT::textMut);
            sec->addWidget(caption);
            auto *tiles = new QWidget;
            auto *flow = new FlowLayout(tiles, 8, 8);
            flow->setContentsMargins(0, 0, 0, 0);
            for (const ojson::Map &tpl : group.templates) {
                const ModuleMeta meta = miniModuleMeta(int(tpl.value(QStringLiteral("type")).toDouble()), moduleNameText(tpl));
                auto *card = new QWidget;
                card->setFixedWidth(92);
                auto *cl = new QVBoxLayout(card);
                cl->setContentsMargins(6, 12, 6, 10);
                cl->setSpacing(6);
                auto *icon = Glyphs::label(Glyphs::text(meta.icon), 22, AT::accent);
                icon->setAlignment(Qt::AlignCenter);
                cl->addWidget(icon);
                // The card is 92 wide with 6 px of margin on each side, which leaves 80 for the
                // name; a longer name is cut with an ellipsis at 78, so it cannot widen the card.
                auto *name = kit::text(QFontMetrics(kit::uiFont(12)).elidedText(meta.name, Qt::ElideRight, 78), 12, 400, AT::text);
                name->setAlignment(Qt::AlignCenter);
                cl->addWidget(name);
                auto *boxed = new kit::Box(card, {AT::card(), AT::hairline, 12, 1});
                auto *tileHost = new QWidget;
                auto *th = new QVBoxLayout(tileHost);
                th->setContentsMargins(0, 0, 0, 0);
                th->addWidget(boxed);
                // An exhausted template is faded but not disabled: its tap must still arrive, so
                // that the merchant is told why nothing is added.
                const bool exhausted = self && templateExhausted(tpl, mods);
                if (exhausted) {
                    auto *fade = new QGraphicsOpacityEffect(tileHost);
                    fade->setOpacity(0.4);
                    tileHost->setGraphicsEffect(fade);
                }
                auto *tap = new Clickable(tileHost, [self, route, tpl] {
                    if (!self)
                        return;
                    // The limit is tested before the dialog closes. At the limit, `addTile` only
                    // reports the refusal and the merchant can choose another tile; below it, the
                    // dialog is popped first and the module added after.
                    if (templateExhausted(tpl, self->modules())) {
                        self->addTile(tpl); // the toast; the dialog stays
                        return;
                    }
                    route->pop(true);
                    self->addTile(tpl);
                });
                tap->setObjectName(QStringLiteral("addTile_") + tpl.value(QStringLiteral("key")).toString());
                tap->setProperty("exhausted", exhausted);
                flow->addWidget(tap);
                if (tpl.value(QStringLiteral("isNew")).toBool()) {
                    QWidget *tag = newTag();
                    // The tag is placed by hand and belongs to no layout, so it needs its parent
                    // set here and its size fixed by `adjustSize` before the follower uses its
                    // width.
                    tag->setParent(section);
                    tag->setObjectName(QStringLiteral("newTag"));
                    // The tag covers a corner of the tile; without this, a click on that corner
                    // would end at the tag and the tile would miss it.
                    tag->setAttribute(Qt::WA_TransparentForMouseEvents);
                    tag->adjustSize();
                    // The tag is the section's child, not the tile's, so the tile's fade does not
                    // reach it. It gets an effect of its own because a graphics effect can serve
                    // only one widget.
                    if (exhausted) {
                        auto *fade = new QGraphicsOpacityEffect(tag);
                        fade->setOpacity(0.4);
                        tag->setGraphicsEffect(fade);
                    }
                    // This has to come after `flow->addWidget(tap)`, which gives the tile the
                    // parent that the follower watches, and after the tag has been given its
                    // parent.
                    new TagFollower(tap, tag);
                }
            }
            sec->addWidget(tiles);
            sl->addWidget(section);
        }
        // Takes up the spare height, so that the groups stay together at the top when they are
        // shorter than the scroll area.
        sl->addStretch(1);
        auto *scroll = kit::scrollArea(QStringLiteral("addScroll"));
        scroll->setWidget(sections);
        // Only the groups scroll; the heading was added to the outer column and stays in view.
        col->addWidget(scroll, 1);
        QWidget *panel = panelBox(body, 520, 20);
        panel->setObjectName(QStringLiteral("addDialog"));
        panel->setMinimumHeight(560);
        if (self)
            self->m_dialog = panel;
        return escDismissible(panel);
    });
    // Nothing after this wait touches the editor, so no check of `self` is needed here even if the
    // editor goes while the dialog is open.
    co_await std::move(showing);
}

// ---- the source

QCoro::Task<> ShopEditor::editSource()
{
    QPointer<ShopEditor> self(this);
    // When the stored content could not be read there is no module list worth writing out, so the
    // raw text is offered for repair instead. The text is taken once, before the dialog opens, and
    // holds the modules only, not the page's configuration.
    const QString text = m_contentError ? m_rawContent : QString::fromUtf8(ojson::write(modules(), 2));
    DialogOptions options;
    options.barrierColor = QColor(0, 0, 0, 153);
    auto showing = showDesktopDialog(
        this,
        [self, text](DialogRoute *route) -> QWidget * {
            auto *body = new QWidget;
            auto *col = new QVBoxLayout(body);
            col->setContentsMargins(0, 0, 0, 0);
            col->setSpacing(12);
            col->addWidget(headerLine(QStringLiteral("源码编辑"), QStringLiteral("顶层需为模块数组")));
            auto *edit = new QPlainTextEdit;
            edit->setObjectName(QStringLiteral("sourceText"));
            edit->setPlainText(text);
            // A read-only account can still select and copy the source. The apply button below is
            // hidden by the same test, so the two must stay in step.
            edit->setReadOnly(readOnly());
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            mono.setPixelSize(12);
            edit->setFont(mono);
            // The height is fixed, so a long source scrolls inside the field and the buttons below
            // it stay on screen.
            edit->setFixedHeight(360);
            edit->setFrameShape(QFrame::NoFrame);
            edit->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; }").arg(AT::bg.name(), AT::text.name()));
            col->addWidget(new kit::Box(edit, {AT::bg, AT::hairline, 10, 1}, QMargins(8, 8, 8, 8)));
            auto *buttons = new QHBoxLayout;
            buttons->addStretch(1);
            auto *cancel = new Clickable(ghostButton(QStringLiteral("取消")), [route] { route->pop(); });
            cancel->setObjectName(QStringLiteral("sourceCancel"));
            buttons->addWidget(cancel);
            // The dialog closes only when the text was accepted. After a refusal it stays open
            // with the text as typed, so the merchant can correct it rather than start again.
            auto *apply = new Clickable(primaryButton(QStringLiteral("应用"), true, false, Glyph::check), [self, route, edit] {
                if (self && self->applySource(edit->toPlainText()))
                    route->pop(true);
            });
            apply->setObjectName(QStringLiteral("sourceApply"));
            apply->setVisible(!readOnly());
            buttons->addWidget(apply);
            col->addLayout(buttons);
            QWidget *panel = panelBox(body, 600, 20);
            panel->setObjectName(QStringLiteral("sourceDialog"));
            if (self)
                self->m_dialog = panel;
            return escDismissible(panel);
        },
        options);
    co_await std::move(showing);
}

// ---- the preview of the narrow layout

QCoro::Task<> ShopEditor::showPreview()
{
    QPointer<ShopEditor> self(this);
    DialogOptions options;
    options.barrierColor = QColor(0, 0, 0, 153);
    auto showing = showDesktopDialog(
        this,
        [self](DialogRoute *) -> QWidget * {
            auto *box = new QWidget;
            box->setObjectName(QStringLiteral("previewDialog"));
            // The side margins of 10 leave 387 px of the 407 for the canvas.
            box->setFixedSize(407, 640);
            auto *lay = new QVBoxLayout(box);
            lay->setContentsMargins(10, 0, 10, 0);
            auto *canvas = new pc::PcModuleCanvas;
            if (self) {
                // This second canvas shows the editor's own page object, not a copy, so what is
                // changed through either canvas is a change of the same page.
                canvas->setPage(self->m_page);
                canvas->setCatalogs(&GoodsCatalog::instance(), &CouponCatalog::instance());
                canvas->setStoreName(currentMerchantName().value_or(QString()));
                canvas->setBackground(self->bgColor());
                canvas->setBackgroundImage(self->bgImage());
                canvas->setSelectedIndex(self->m_selected);
                // Held in a guarded pointer that clears itself when the canvas is destroyed with
                // its dialog, so code elsewhere in the editor can test whether the dialog's canvas
                // still exists.
                self->m_dialogCanvas = canvas;
                self->m_dialog = box;
                // The editor is the context object, so the connection ends with it. Selecting and
                // reordering go through the same two methods as in the side pane, which keeps
                // their effects alike in both layouts.
                QObject::connect(canvas, &pc::PcModuleCanvas::selectRequested, self, [self](int i) { if (self) self->select(i); });
                QObject::connect(canvas, &pc::PcModuleCanvas::reorderRequested, self,
                                 [self](int from, int to) { if (self) self->reorder(from, to); });
            }
            lay->addWidget(canvas);
            return escDismissible(box);
        },
        options);
    co_await std::move(showing);
}

QWidget *ShopEditor::buildPreviewPane()
{
    m_canvas = new pc::PcModuleCanvas;
    m_canvas->setObjectName(QStringLiteral("editorCanvas"));
    m_canvas->setPage(m_page);
    m_canvas->setCatalogs(&GoodsCatalog::instance(), &CouponCatalog::instance());
    // The name may not be known yet; an empty one is used until the signal connected below brings
    // another.
    m_canvas->setStoreName(currentMerchantName().value_or(QString()));
    // The cattery renamed in its profile meanwhile: the preview takes the new name.
    if (WorkbenchController *c = WorkbenchController::current())
        connect(c, &WorkbenchController::merchantNameChanged, m_canvas,
                [canvas = m_canvas] { canvas->setStoreName(currentMerchantName().value_or(QString())); });
    connect(m_canvas, &pc::PcModuleCanvas::selectRequested, this, [this](int i) { select(i); });
    connect(m_canvas, &pc::PcModuleCanvas::reorderRequested, this, [this](int from, int to) { reorder(from, to); });
    // `pane` fills this pointer through its out-parameter, so the hint's text can be set only
    // after that call.
    QLabel *hint = nullptr;
    QWidget *w = pane(Glyphs::text(char32_t(0xe325)), QStringLiteral("预览"), &hint, m_canvas, true);
    hint->setText(QStringLiteral("点模块可选中 · 可直接拖排"));
    // This width is part of `kWideFrom`: 240 + 33 + 360 + 33 + 403 = 1069. A change of the
    // constant therefore also moves the window size from which the three panes stand side by side.
    w->setFixedWidth(kPreviewWidth);
    w->setObjectName(QStringLiteral("previewPane"));
    return w;
}

// ---- page settings

void ShopEditor::pickPageStyle(const QString &key)
{
    // The configuration may be a different map after this, so a handle taken earlier can be stale.
    // That is why the dialog's callbacks call `config()` when they run and the kept panels are
    // given the map anew on each redraw.
    m_page->setGlobalConfig(applyPageStyle(config(), key));
    // Both the remembered text and the live field have to be emptied: the field is kept across
    // redraws and takes `m_bgField` only when it is built, so clearing the member alone would
    // leave the old colour on show.
    m_bgField.clear();
    if (m_settingsBody)
        if (auto *field = m_settingsBody->findChild<PanelTextField *>(QStringLiteral("bgHex")))
            field->setText(QString());
    configChanged();
}

// Turns the typed text into the stored colour. "FF6A3D" and " #FF6A3D " both become {"hex":
// "#FF6A3D"}, while an empty text or a lone "#" removes the key, so the page has no colour of its
// own and goes back to its style's.
void ShopEditor::setBgHex(const QString &typed)
{
    // Kept exactly as typed, without the trimming or the added "#", because a field built anew
    // must show the merchant's own text and not the stored form.
    m_bgField = typed;
    const QString t = text::trim(typed);
    // `conf` is a handle on the page's own configuration: the insert and the remove below change
    // the page itself, and nothing has to be written back.
    ojson::Map conf = config();
    if (t.isEmpty() || t == u"#")
        conf.remove(QStringLiteral("background"));
    else
        conf.insert(QStringLiteral("background"), ojson::Map{{QStringLiteral("hex"), t.startsWith(u'#') ? t : u'#' + t}});
    configChanged();
}

QCoro::Task<> ShopEditor::editBackground()
{
    QPointer<ShopEditor> self(this);
    const ojson::Value bg = config().value(QStringLiteral("background"));
    // The background may be stored as a map with a "hex" entry or as a plain string. {"hex":
    // "#FF6A3D"} and "#FF6A3D" both start the field with "#FF6A3D"; a map without "hex", or any
    // other kind of value, starts it empty.
    m_bgField = bg.isMap() ? (bg.toMap().contains(QStringLiteral("hex")) ? _jsString(bg.toMap().value(QStringLiteral("hex"))) : QString())
                : bg.isString() ? bg.toString()
                                : QString();
    m_settingsOpen = true;
    auto showing = showDesktopDialog(this, [self](DialogRoute *) -> QWidget * {
        auto *body = new QWidget;
        if (self) {
            // `rebuildSettings` finds the dialog through this member and adds its panel to the
            // body's layout, so both the member and the layout must be in place before it is
            // called below.
            self->m_settingsBody = body;
            self->m_dialog = body;
        }
        auto *col = new QVBoxLayout(body);
        col->setContentsMargins(0, 0, 0, 0);
        if (self)
            self->rebuildSettings();
        return escDismissible(body);
    });
    co_await std::move(showing);
    // The wait lasts as long as the dialog, and the editor may have been destroyed meanwhile; its
    // members may be touched only after this check.
    if (!self)
        co_return;
    m_settingsOpen = false;
    // From here a refresh that arrives late finds no body, and `rebuildSettings` returns at once.
    m_settingsBody = nullptr;
}

// The dialog's contents, drawn again after every change: the panels and the colour field are
// kept, so what is typed keeps its caret.
void ShopEditor::rebuildSettings()
{
    // Null while the settings dialog is closed, which makes this method harmless to call on any
    // refresh.
    QWidget *body = m_settingsBody;
    if (!body)
        return;
    QPointer<ShopEditor> self(this);
    const bool twoColumns = windowWidth(this) >= 900;
    QWidget *shown = body->findChild<QWidget *>(QStringLiteral("settingsDialog"));
    // The window has crossed the 900-px limit since the last drawing, so the frame no longer fits.
    // It is deleted at once rather than later, because the lookups by name further down would
    // otherwise find the old panels. The typed colour survives in `m_bgField`.
    if (shown && shown->property("twoColumns").toBool() != twoColumns) {
        delete shown;
        shown = nullptr;
    }
    // The frame is built on the first call and after a change of column count; other calls reuse
    // it and only renew the rows.
    if (!shown) {
        auto *panels = new PanelRows;
        panels->setObjectName(QStringLiteral("settingsPanels"));
        auto *settings = new PanelRows;
        settings->setObjectName(QStringLiteral("settingsGroup"));
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("settingsInner"));
        content->setProperty("twoColumns", twoColumns);
        // Disabling this one widget disables every setting inside it for a read-only account. The
        // heading with the close mark lies outside it and keeps working.
        content->setEnabled(!readOnly());
        QBoxLayout *lay = twoColumns ? static_cast<QBoxLayout *>(new QHBoxLayout(content)) : new QVBoxLayout(content);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(twoColumns ? 20 : 16);
        lay->addWidget(panels, 1);
        auto *line = new QWidget;
        line->setAutoFillBackground(true);
        QPalette pal = line->palette();
        pal.setColor(QPalette::Window, AT::hairline);
        line->setPalette(pal);
        // The divider is upright between two columns and lies flat between stacked groups, so the
        // thin side changes with the layout.
        if (twoColumns)
            line->setFixedWidth(1);
        else
            line->setFixedHeight(1);
        lay->addWidget(line);
        lay->addWidget(settings, 1);
        auto *scrollBody = new QWidget;
        auto *sb = new QVBoxLayout(scrollBody);
        sb->setContentsMargins(0, 0, 0, 0);
        sb->addWidget(content);
        auto *scroll = kit::scrollArea(QStringLiteral("settingsScroll"));
        scroll->setWidget(scrollBody);
        // setWidget fills the body with the window colour: the panel's own fill shows through,
        // with no darker band under the heading.
        scrollBody->setAutoFillBackground(false);
        // The height follows the window's width: 60% of it, up to 640. A window 1000 wide gives
        // 600, and from 1067 on it stays at 640.
        scroll->setMinimumHeight(qMin(640, int(windowWidth(this) * 0.6)));
        // The heading and the close mark stay above the scrolled settings.
        auto *head = new QWidget;
        auto *hl = new QHBoxLayout(head);
        hl->setContentsMargins(0, 0, 0, 0);
        hl->addWidget(kit::text(QStringLiteral("页面设置"), 15, 600, AT::text), 1);
        // The route is looked up at the click, since the heading is not yet inside any dialog when
        // this is built.
        auto *close = new Clickable(Glyphs::label(Glyph::close, 18, AT::textDim), [head] {
            if (DialogRoute *route = DialogRoute::of(head))
                route->maybePop();
        });
        close->setObjectName(QStringLiteral("settingsClose"));
        close->setToolTip(kit::plainToolTip(QStringLiteral("关闭")));
        hl->addWidget(close, 0, Qt::AlignVCenter);
        auto *framed = new QWidget;
        auto *fl = new QVBoxLayout(framed);
        fl->setContentsMargins(0, 0, 0, 0);
        fl->setSpacing(16);
        fl->addWidget(head);
        fl->addWidget(scroll, 1);
        QWidget *panel = panelBox(framed, twoColumns ? 760 : 360, 20);
        panel->setObjectName(QStringLiteral("settingsDialog"));
        // The next call compares this mark with the window's width then, to decide whether the
        // frame can stay.
        panel->setProperty("twoColumns", twoColumns);
        body->layout()->addWidget(panel);
    }
    auto *panels = body->findChild<PanelRows *>(QStringLiteral("settingsPanels"));
    auto *settings = body->findChild<PanelRows *>(QStringLiteral("settingsGroup"));
    const ojson::Map conf = config();
    const auto changed = [self] {
        if (self)
            self->configChanged();
    };
    // `keep` runs the builder only when no panel is kept under that key, so the `conf` given to
    // the constructor counts just the first time.
    auto *topbar = panels->keep<TopbarPanel>(QStringLiteral("topbar"), [&] { return new TopbarPanel(conf, changed); });
    auto *floats = panels->keep<FloatButtonsPanel>(QStringLiteral("float"), [&] { return new FloatButtonsPanel(conf, changed); });
    auto *share = panels->keep<PageSharePanel>(QStringLiteral("share"), [&] { return new PageSharePanel(conf, changed); });
    // A keystroke of the share title is stored and marks the page changed; nothing shows it but
    // its field, so the dialog is not drawn again under the typist's keys.
    share->setOnTyped([self] {
        if (self)
            self->configTyped();
    });
    // A kept panel may still hold the map from an earlier drawing, which a picked page style can
    // have replaced. It must get the current one before it refreshes, or it would show and write
    // the old one.
    topbar->setConfig(conf);
    floats->setConfig(conf);
    share->setConfig(conf);
    topbar->refresh();
    floats->refresh();
    share->refresh();
    panels->setRows({{topbar, 0}, {hairline(), 16}, {floats, 16}, {hairline(), 16}, {share, 16}});

    QList<PanelRows::Row> rows;
    const QString styleKey = resolvePageStyleKey(conf);
    rows << PanelRows::Row{panelSeg(QStringLiteral("页面风格"), [self](const QString &v) { if (self) self->pickPageStyle(v); },
                                    {{QStringLiteral("paper"), QStringLiteral("纸白")}, {QStringLiteral("ink"), QStringLiteral("墨夜")}},
                                    styleKey, QStringLiteral("组件的颜色默认跟着页面风格走;单独改过颜色的组件照旧。")),
                           0};
    rows.last().widget->setObjectName(QStringLiteral("seg-pageStyle"));
    // Anything but "sans", a missing value included, is shown as the serif choice.
    const QString font = conf.value(QStringLiteral("font")).toString() == u"sans" ? QStringLiteral("sans") : QStringLiteral("serif");
    rows << PanelRows::Row{panelSeg(QStringLiteral("标题字体"),
                                    [self](const QString &v) {
                                        if (!self)
                                            return;
                                        // Written into the page's map in place, and fetched at the
                                        // click rather than taken from `conf`, which may be out of
                                        // date by then.
                                        self->config().insert(QStringLiteral("font"), v);
                                        self->configChanged();
                                    },
                                    {{QStringLiteral("serif"), QStringLiteral("宋体")}, {QStringLiteral("sans"), QStringLiteral("黑体")}}, font,
                                    QStringLiteral("猫名、价格、模块标题用的字。选黑体就整页统一成黑体。")),
                           16};
    rows.last().widget->setObjectName(QStringLiteral("seg-font"));
    const std::optional<PageSpace> space = readPageSpace(conf);
    // A page with no readable spacing is shown as "standard"; nothing is written until the
    // merchant picks a value.
    const QString gap = space ? space->gap : QStringLiteral("standard");
    rows << PanelRows::Row{panelSeg(QStringLiteral("模块间距"),
                                    [self](const QString &v) {
                                        if (!self)
                                            return;
                                        setPageGap(self->config(), v);
                                        self->configChanged();
                                    },
                                    {{QStringLiteral("compact"), QStringLiteral("紧凑")},
                                     {QStringLiteral("standard"), QStringLiteral("标准")},
                                     {QStringLiteral("loose"), QStringLiteral("宽松")},
                                     {QStringLiteral("custom"), QStringLiteral("自定义")}},
                                    gap),
                           16};
    rows.last().widget->setObjectName(QStringLiteral("seg-gap"));
    // The slider is kept between redraws because each of its changes leads to one; a new slider
    // under the mouse would break off the drag.
    if (gap == u"custom") {
        auto *slider = settings->keep<QWidget>(QStringLiteral("gapSlider"), [&] {
            QWidget *w = panelSlider(QStringLiteral("自定义间距"), 60, [self](int px) {
                if (!self)
                    return;
                // The same call as for the presets, but with a number of pixels in place of a
                // preset's key.
                setPageGap(self->config(), qint64(px));
                self->configChanged();
            }, space ? space->gapPx : 24);
            w->setObjectName(QStringLiteral("gapSlider"));
            return w;
        });
        rows << PanelRows::Row{slider, 12};
    } else {
        // The slider takes its start value only when built. Forgetting it here means that a later
        // return to "custom" builds one with the spacing stored by then, not with the old
        // position.
        settings->forget(QStringLiteral("gapSlider"));
    }
    // Kept so that a redraw caused by typing does not replace the field being typed in.
    // `m_bgField` supplies its text when it is first built and again after a change of column
    // count.
    auto *bgField = settings->keep<PanelTextField>(QStringLiteral("bgHex"), [&] {
        auto *f = new PanelTextField({.label = QStringLiteral("背景色"), .text = m_bgField, .hint = QStringLiteral("例如 #FF6A3D"),
                                      .onChanged = [self](const QString &t) { if (self) self->setBgHex(t); }});
        f->setObjectName(QStringLiteral("bgHex"));
        return f;
    });
    rows << PanelRows::Row{bgField, 16};
    auto *status = new QWidget;
    status->setObjectName(QStringLiteral("bgStatus"));
    auto *sl = new QHBoxLayout(status);
    sl->setContentsMargins(0, 0, 0, 0);
    sl->setSpacing(6);
    // The row has two forms: a page with its own colour gets a link back to the style, and a page
    // without one gets a swatch of the style's colour.
    if (!readPageBackground(conf).isEmpty()) {
        sl->addWidget(kit::text(QStringLiteral("单独配了底色,不跟风格。"), 11, 400, AT::textMut));
        auto *label = kit::text(QStringLiteral("回到跟风格"), 11, 500, AT::accent);
        QFont f = label->font();
        f.setUnderline(true);
        label->setFont(f);
        // Picks the style already in force once more, by the same path as the style buttons, so
        // the colour field is emptied as well.
        auto *back = new Clickable(label, [self] {
            if (self)
                self->pickPageStyle(resolvePageStyleKey(self->config()));
        });
        back->setObjectName(QStringLiteral("bgFollowStyle"));
        sl->addWidget(back);
    } else {
        const PageStyle tokens = pageStyleTokens(styleKey);
        auto *swatch = new kit::Box(new QWidget, {QColor(tokens.bg), AT::hairline, 3, 1});
        swatch->setFixedSize(14, 14);
        sl->addWidget(swatch);
        sl->addWidget(kit::text(QStringLiteral("跟页面风格"), 11, 400, AT::textMut));
    }
    sl->addStretch(1);
    rows << PanelRows::Row{status, 6};
    rows << PanelRows::Row{fieldLabel(QStringLiteral("背景图(可选)")), 16};
    ImageUploadFieldSettings img;
    // With no stored image the list stays empty, so the field is not handed an empty address as if
    // it were a picture.
    if (!bgImage().isEmpty())
        img.urls = {bgImage()};
    img.maxCount = 1;
    img.tileSize = 96;
    // The field expects a task, hence the bare `co_return`. The body never suspends, so its
    // capture is not used after the lambda could have gone; a wait added here would need `self`
    // copied to a local first.
    img.onAdded = [self](QString url) -> QCoro::Task<> {
        if (self) {
            self->config().insert(QStringLiteral("backgroundImage"), url);
            self->configChanged();
        }
        co_return;
    };
    img.onRemove = [self](QString) {
        if (self) {
            // Removing the image stores an empty string and leaves the key in place, unlike the
            // colour, whose key is removed.
            self->config().insert(QStringLiteral("backgroundImage"), QString());
            self->configChanged();
        }
    };
    auto *imageField = settings->keep<ImageUploadField>(QStringLiteral("bgImage"), [&] {
        auto *f = new ImageUploadField(img);
        f->setObjectName(QStringLiteral("bgImage"));
        return f;
    });
    // The kept field was built with the settings of an earlier drawing; this gives it the current
    // image and callbacks.
    imageField->setSettings(img);
    rows << PanelRows::Row{imageField, 8};
    // The switch is offered on the home page only. It is not part of the page's content and has
    // its own request, so it never goes through `configChanged`.
    if (homePage()) {
        rows << PanelRows::Row{hairline(), 16};
        // Three cases: still reading, reading failed (no value), and known. In the first two with
        // no value, the switch shows as off but a tap changes nothing, because `toggleSpecialZone`
        // refuses while the state is unknown.
        const QString tip = m_zoneLoading ? QStringLiteral("正在读取…")
                            : !m_specialZone
                                ? QStringLiteral("没读到这个开关,退出装修页再进来试试。")
                                : QStringLiteral("有进行中的特价时,首页第一个宠物模块上方自动出现一排「限时特价」。和 App「营销工具」里是同一个开关,改了马上生效,不用保存页面。");
        QWidget *zone = panelSwitch(QStringLiteral("首页显示限时特价"), [self](bool v) { if (self) async::detach(self->toggleSpecialZone(v)); },
                                    m_specialZone.value_or(false), tip);
        zone->setObjectName(QStringLiteral("specialZone"));
        rows << PanelRows::Row{zone, 16};
    }
    settings->setRows(rows);
}

// ---- the flash-sale switch

QCoro::Task<> ShopEditor::refreshSpecialZone()
{
    QPointer<ShopEditor> self(this);
    // Set before the request, so a dialog drawn meanwhile says that the state is being read and
    // not that reading failed.
    m_zoneLoading = true;
    std::optional<bool> got;
    try {
        auto asking = fetchSpecialZone();
        got = co_await std::move(asking);
    } catch (...) {
        // A failure leaves the state unknown, not off: an assumed "off" could be shown to the
        // merchant as the real setting and then toggled from there.
        got.reset();
    }
    // The request may end after the editor has been closed; nothing of it may be touched before
    // this check.
    if (!self)
        co_return;
    m_specialZone = got;
    m_zoneLoading = false;
    scheduleRefresh();
}

QCoro::Task<> ShopEditor::toggleSpecialZone(bool on)
{
    // One write at a time, and none before the current state has been read: without it there would
    // be no value to go back to if the write failed.
    if (m_zoneBusy || !m_specialZone)
        co_return;
    QPointer<ShopEditor> self(this);
    const bool before = *m_specialZone;
    // The switch shows the new state at once, before the answer; `before` is what a failure
    // restores.
    m_specialZone = on;
    m_zoneBusy = true;
    scheduleRefresh();
    std::exception_ptr failure;
    bool answer = on;
    try {
        auto writing = putSpecialZone(on);
        answer = co_await std::move(writing);
    } catch (...) {
        // The exception is only stored here, so that the check of `self` below comes before any
        // use of the editor, on failure as on success.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        m_specialZone = before;
        toast(this, QStringLiteral("没保存上:") + Backend::humanError(failure), {.error = true});
    } else {
        // The value kept is the one the request returned, which replaces the one assumed while
        // waiting.
        m_specialZone = answer;
        toast(this, on ? QStringLiteral("首页会显示限时特价") : QStringLiteral("首页不再显示限时特价"));
    }
    // Cleared after success and failure alike; if one path skipped it, the switch would refuse
    // every later tap.
    m_zoneBusy = false;
    scheduleRefresh();
}

} // namespace storefront
