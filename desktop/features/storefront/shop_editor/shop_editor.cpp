/*
 * Shows one stored shop page for editing: a module list, a property form for the selected module
 * and a live preview, with undo, source editing and saving. miniEditorView loads the record, and
 * the ShopEditor made from it keeps the working modules and config in m_page. A structural edit
 * takes a snapshot, changes the page inside m_page->edit and ends in afterStructure; page changes
 * queue one refresh, which brings the widgets in line with the page. Coroutines check a QPointer
 * to the editor after a wait, as it can be closed meanwhile. m_dirty, m_saving and m_contentError
 * together decide whether saving is offered.
 */
#include "desktop/features/storefront/shop_editor/shop_editor.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/care/care_records.h"
#include "desktop/app/care/coupon_catalog.h"
#include "desktop/app/care/goods_catalog.h"
#include "desktop/app/storefront/shop_page_requests.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/unsaved_work.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/storefront/module_editor/module_editor.h"
#include "desktop/features/storefront/module_forms/module_forms.h"
#include "desktop/features/storefront/renderer/pc_module_canvas.h"
#include "desktop/features/storefront/shop_editor/add_templates.h"
#include "desktop/features/storefront/shop_editor/module_list.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/rilo.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_hash.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/json/ordered_page.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/storefront/page/decor_space.h"
#include "shared/domain/storefront/page/module_meta.h"
#include "shared/domain/storefront/pets/pet_settings.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QJsonObject>
#include <QLabel>
#include <QResizeEvent>
#include <QShortcut>
#include <QTimer>

namespace storefront {

namespace {

constexpr char32_t kIconList = 0xe8ef;     // view_list
constexpr char32_t kIconEdit = 0xe3c9;     // edit
constexpr char32_t kIconPhone = 0xe325;    // phone_iphone
constexpr char32_t kIconWarning = 0xe002;  // warning
constexpr char32_t kIconTune = 0xe429;     // tune
constexpr char32_t kIconCode = 0xe86f;     // code
constexpr char32_t kIconStar = 0xe838;     // star
constexpr char32_t kIconUndo = 0xe166;     // undo
constexpr char32_t kIconTouch = 0xe913;    // touch_app
constexpr char32_t kIconAdd = 0xe146;      // add_box

QJsonObject qtRecord(const ojson::Map &record)
{
    return ojson::toQt(record).toObject();
}

QString moduleName(const ojson::Value &module)
{
    return miniModuleMeta(moduleType(module), moduleNameText(module)).name;
}

// Puts `values` into `list` in place (the page keeps the same list handle).
void refill(ojson::List list, const QList<ojson::Value> &values)
{
    // The list is passed by value but is a handle, so the page's own list is emptied here.
    // `values` therefore has to be a separate copy, which the callers build beforehand.
    list.clear();
    for (const ojson::Value &v : values)
        list.append(v);
}

QWidget *vline()
{
    auto *w = new QWidget;
    auto *lay = new QHBoxLayout(w);
    lay->setContentsMargins(16, 0, 16, 0);
    auto *line = new QWidget;
    line->setFixedWidth(1);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, AT::hairline);
    line->setPalette(pal);
    lay->addWidget(line);
    return w;
}

// Saves the page before the merchant leaves it; true once nothing is left unsaved (a failed
// save, or "确认保存" turned down, keeps them on the page).
QCoro::Task<bool> saveBeforeLeaving(QPointer<ShopEditor> editor)
{
    if (!editor)
        co_return false;
    if (!editor->dirty())
        co_return true;
    QCoro::Task<> saving = editor->save();
    co_await std::move(saving);
    // save() returns normally after a failure or a refused question too, so the dirty flag is what
    // tells the outcome. Edits made while the request ran also leave it set.
    co_return editor && !editor->dirty();
}

} // namespace

// ---- the view

QWidget *miniEditorView(QWidget *context, const ViewParams &params)
{
    Q_UNUSED(context);
    const QJsonValue idValue = params.value(QStringLiteral("id"));
    // The id may come as text or as a number; another type gives an empty id and so the empty
    // state below.
    const QString id = idValue.isString() ? idValue.toString()
                       : idValue.isDouble() ? QString::number(idValue.toInteger())
                                            : QString();
    auto *outer = new QWidget;
    outer->setObjectName(QStringLiteral("miniEditorView"));
    auto *lay = new QVBoxLayout(outer);
    lay->setContentsMargins(24, 24, 24, 24);
    if (id.trimmed().isEmpty()) {
        // Opened by name alone (the command palette): the page is chosen in the pages list, where
        // each page opens here.
        lay->addWidget(new EmptyState({.rilo = Rilo::search(),
                                       .title = QStringLiteral("没有指定装修哪一页"),
                                       .body = QStringLiteral("在「装修页面」里点一页的「装修」就能改它"),
                                       .actionLabel = QStringLiteral("去装修页面"),
                                       .onAction = [] { goView(QStringLiteral("miniShops")); }}),
                       1);
        return outer;
    }
    lay->addWidget(shopEpochBuilder([id](qint64 epoch) -> QWidget * {
        // Id and epoch together name one load, such as "12_3", so a new epoch gives both the box
        // and the editor another key.
        const QString key = id + u'_' + QString::number(epoch);
        auto *box = new AsyncBox<ojson::Map>({
            .loader = [id]() { return fetchShopPage(id); },
            .builder = [key](QWidget *, const ojson::Map &record) -> QWidget * {
                auto *editor = new ShopEditor(record);
                editor->setProperty("editorKey", key);
                return editor;
            },
            .skeletonHeight = 400,
            .loadKey = key,
        });
        // The page deleted in the pages list: the editor lets it go and the page is asked for
        // afresh, so nothing offers to save a page that is gone.
        QObject::connect(&RecordChanges::instance(), &RecordChanges::removed, box,
                         [box, id](const QString &kind, const QString &removedId) {
                             if (kind == RecordChanges::decorPage && !id.isEmpty() && removedId == id)
                                 box->retry();
                         });
        return box;
    }));
    return outer;
}

// Installs the module forms along with the route, so that an editor opened through "miniEditor"
// finds them in place.
void registerShopEditorViews()
{
    installModuleForms();
    registerViewBuilder(QStringLiteral("miniEditor"),
                        [](QWidget *context, const ViewParams &params) { return miniEditorView(context, params); });
}

// ---- the editor

ShopEditor::ShopEditor(ojson::Map record, QWidget *parent) : QWidget(parent), m_record(std::move(record)), m_page(new ojson::Page(this))
{
    setObjectName(QStringLiteral("shopEditor"));
    // The undo shortcuts work while the focus is on the editor or inside it, so the editor itself
    // must be able to take the focus; showEvent gives it on the first show.
    setFocusPolicy(Qt::StrongFocus);
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Z), QKeySequence(Qt::META | Qt::Key_Z)}) {
        auto *undo = new QShortcut(keys, this);
        undo->setContext(Qt::WidgetWithChildrenShortcut);
        connect(undo, &QShortcut::activated, this, [this] { undoLast(); });
    }

    // Marks the stored version that this editor started from. save() compares it with the page as
    // stored at that time to notice a version saved elsewhere.
    m_storedStamp = storedPageStamp(m_record);
    // Fills the page and the selection before the widgets exist. Code reached from here may queue
    // a refresh but not run one, since the bar, list and panes are made further down; the
    // refresh() at the end of the constructor shows the result.
    firstShow();

    // Another page set as the default (in its own editor): this page may have stopped being it.
    // A page told without its record is such a change; a saved page comes with its record.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this,
            [this](const QString &kind, const QString &id, const QJsonObject &record) {
                // This editor's own messages fail the test: save() sends a record along, and
                // setDefault() sends this page's id.
                if (kind == RecordChanges::decorPage && record.isEmpty() && m_isDefault
                    && id != QString::number(pageId()))
                    async::detach(followDefault());
            });

    // Leaving the page, or closing the window, with it unsaved asks first.
    QString pageName = mapStr(qtRecord(m_record), QStringLiteral("name"));
    if (pageName.isEmpty())
        pageName = QStringLiteral("这一页");
    // The callbacks handed to unsaved::hold capture a QPointer, so once the editor is gone they
    // report nothing pending and do nothing.
    QPointer<ShopEditor> self(this);
    unsaved::hold(this, UnsavedWork{.what = QStringLiteral("「") + pageName + QStringLiteral("」的装修"),
                                    .pending = [self] { return self && self->m_dirty; },
                                    .save = [self] { return saveBeforeLeaving(self); },
                                    .discard = [self] { if (self) self->discardChanges(); }});

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildTopBar());
    m_banner = buildBanner();
    root->addWidget(m_banner);
    root->addSpacing(16);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_listPane = buildListPane();
    row->addWidget(m_listPane);
    row->addWidget(vline());
    m_editorHost = new QWidget;
    auto *editorLay = new QVBoxLayout(m_editorHost);
    editorLay->setContentsMargins(0, 0, 0, 0);
    m_emptyEditor = kit::column({Glyphs::label(Glyphs::text(kIconTouch), 36, AT::textFaint),
                                 kit::text(QStringLiteral("选一个模块开始编辑"), 14, 500, AT::textMut),
                                 kit::text(QStringLiteral("左边点一下，或者先「添加组件」"), 12, 400, AT::textDim)},
                                8);
    m_emptyEditor->setObjectName(QStringLiteral("editorEmpty"));
    for (QLabel *l : m_emptyEditor->findChildren<QLabel *>())
        l->setAlignment(Qt::AlignCenter);
    // refreshEditorPane shows and hides this wrapper as the parent of m_emptyEditor, so the
    // stretches that centre the text go away with it and leave the room to the form.
    auto *emptyWrap = new QWidget;
    auto *emptyLay = new QVBoxLayout(emptyWrap);
    emptyLay->addStretch(1);
    emptyLay->addWidget(m_emptyEditor);
    emptyLay->addStretch(1);
    editorLay->addWidget(emptyWrap);
    // The stretch of 1 gives the property pane the width that the list and preview panes leave
    // over.
    row->addWidget(pane(Glyphs::text(kIconEdit), QStringLiteral("编辑"), &m_editorHint, m_editorHost, false), 1);
    m_previewLine = vline();
    row->addWidget(m_previewLine);
    m_previewPane = buildPreviewPane();
    row->addWidget(m_previewPane);
    root->addLayout(row, 1);

    refresh();
}

ShopEditor::~ShopEditor() = default;

ModuleEditor *ShopEditor::moduleEditor() const
{
    return m_editor;
}

ojson::List ShopEditor::modules() const
{
    return m_page->modules();
}

ojson::Map ShopEditor::config() const
{
    return m_page->globalConfig();
}

qint64 ShopEditor::pageId() const
{
    return mapInt(qtRecord(m_record), QStringLiteral("id"));
}

// m_isDefault follows changes while the editor is open; the two platform flags are read from the
// record as it was loaded.
bool ShopEditor::homePage() const
{
    const QJsonObject r = qtRecord(m_record);
    return m_isDefault || mapInt(r, QStringLiteral("is_dy_default")) == 1 || mapInt(r, QStringLiteral("is_xhs_default")) == 1;
}

QString ShopEditor::bannerLine() const
{
    return m_contentError ? *m_contentError + QStringLiteral(" 保存已停用。") : QString();
}

void ShopEditor::firstShow()
{
    const ShopContentParse parse = parseShopContent(m_record.value(QStringLiteral("content")));
    // A parse error is kept, not thrown: while it is set, the banner shows and save() refuses, so
    // the blank page on screen cannot replace the stored one.
    m_contentError = parse.error;
    m_rawContent = parse.raw;
    ojson::List mods = parse.modules;
    ojson::Map conf = parsePageConfig(m_record.value(QStringLiteral("global_config")));
    // The spacing is converted before the lists go into the page, so that opening a page neither
    // marks it dirty nor leaves an undo step.
    convertPageSpace(mods, conf);
    m_page->setModules(mods);
    m_page->setGlobalConfig(conf);
    // The module count that save() compares with, to ask before a page that shrank by more than
    // two is written.
    m_baseCount = int(mods.size());
    m_isDefault = mapInt(qtRecord(m_record), QStringLiteral("is_default")) == 1;
    m_selected = mods.isEmpty() ? -1 : 0;
    // With unreadable content there are no real modules to match figures to, so neither stat keys
    // nor clicks are set up.
    if (!m_contentError) {
        m_statKeys.attachFirst(mods, false);
        async::detach(loadClicks());
    }
    // The catalogues are shared by the whole application. They are cleared before startCatalogues,
    // as clearing them afterwards would undo what it asks for.
    GoodsCatalog::instance().forget();
    CouponCatalog::instance().reset();
    startCatalogues(mods);
    if (homePage())
        async::detach(refreshSpecialZone());
    // Connected last, so that setModules and setGlobalConfig above queue no refresh. configTyped
    // sets m_quietChange to keep its own change out of this handler.
    connect(m_page, &ojson::Page::changed, this, [this] {
        if (!m_quietChange)
            scheduleRefresh();
    });
}

// Asks for a catalogue when one of the given modules needs it. firstShow passes the whole page,
// addModule a list with just the new module.
void ShopEditor::startCatalogues(const ojson::List &mods)
{
    if (pageUsesGoods(mods))
        async::detach(GoodsCatalog::instance().ensure());
    if (pageUsesCoupons(mods))
        async::detach(CouponCatalog::instance().ensure());
}

QCoro::Task<> ShopEditor::loadClicks()
{
    QPointer<ShopEditor> self(this);
    auto asking = care_api::fetchDecorClicks(pageId());
    std::optional<DecorClicks> got = co_await std::move(asking);
    // Without an answer m_clicks stays empty, and the list goes without figures, sort chips and
    // hint.
    if (!self || !got)
        co_return;
    m_clicks = std::move(got);
    scheduleRefresh();
}

// ---- refreshing

void ShopEditor::scheduleRefresh()
{
    // Collects the changes of one turn of the event loop into one refresh: adding a module asks
    // once through the page's signal and once through afterStructure, and is shown once. The timer
    // looks at m_queued again because flush() may have done the work already.
    if (m_queued)
        return;
    m_queued = true;
    QTimer::singleShot(0, this, [this] {
        if (m_queued)
            refresh();
    });
}

// For callers that need the widgets up to date now; does nothing when no refresh is waiting.
void ShopEditor::flush()
{
    if (m_queued)
        refresh();
}

void ShopEditor::refresh()
{
    // Cleared first, so that a change made during the refresh queues another one and is not
    // swallowed.
    m_queued = false;
    ++m_refreshes;
    const int count = int(modules().size());
    // Brings the selection back into range after modules went away: 5 of 3 becomes 2, and an empty
    // page gives -1, which means no selection.
    if (m_selected >= count)
        m_selected = count - 1;
    refreshBar();
    refreshList();
    refreshEditorPane();
    m_banner->setVisible(m_contentError.has_value());
    m_bannerLine->setText(bannerLine());
    // Either canvas may be missing: the dialog's exists while its preview is open. Both are given
    // the same background and selection.
    for (pc::PcModuleCanvas *c : {m_canvas, m_dialogCanvas.data()}) {
        if (!c)
            continue;
        c->setBackground(bgColor());
        c->setBackgroundImage(bgImage());
        c->setSelectedIndex(m_selected);
    }
    if (m_settingsBody)
        rebuildSettings();
    // The change's frame is most often asked for before this refresh (the preview follows the
    // page at once), so what the refresh posts came after it: the layouts it invalidated (a
    // label's new text, a form shown) moved the panes a frame later, and a shown form's own
    // updates painted it whole again, a second frame. Settled and marked now, the next frame
    // paints each widget once, where it stays.
    QPointer<ShopEditor> self(this);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    if (!self)
        return; // (a layout's handler elsewhere closed the view)
    Q_EMIT refreshed();
}

void ShopEditor::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    setWide(e->size().width() >= kWideFrom);
}

void ShopEditor::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Takes the focus on the first show so that undo works at once; later shows leave the focus
    // where it is.
    if (!m_shown) {
        m_shown = true;
        setFocus();
    }
}

// Below kWideFrom the preview pane and its divider give way to a preview button in the bar, and
// the list gets its narrow width. Repeating the same state is harmless, so each resize may call
// this.
void ShopEditor::setWide(bool wide)
{
    m_wide = wide;
    m_previewPane->setVisible(wide);
    m_previewLine->setVisible(wide);
    m_listPane->setFixedWidth(wide ? kListWide : kListNarrow);
    if (m_previewButton)
        m_previewButton->setVisible(!wide);
}

// No colour unless the config's "background" is a map with a "hex" key; the canvas is then told
// that there is none.
std::optional<QColor> ShopEditor::bgColor() const
{
    const ojson::Value bg = config().value(QStringLiteral("background"));
    if (!bg.isMap() || !bg.toMap().contains(QStringLiteral("hex")))
        return std::nullopt;
    return parseHexColor(_jsString(bg.toMap().value(QStringLiteral("hex"))));
}

// A missing image reads as an empty string, and a value that is not text is turned into text the
// way JavaScript would.
QString ShopEditor::bgImage() const
{
    const ojson::Value v = config().value(QStringLiteral("backgroundImage"));
    return v.isNull() ? QString() : (v.isString() ? v.toString() : _jsString(v));
}

// ---- top bar

QWidget *ShopEditor::barAction(char32_t icon, const QString &label, std::function<void()> action, const QString &name)
{
    auto *inner = new QWidget;
    auto *lay = new QHBoxLayout(inner);
    lay->setContentsMargins(8, 4, 8, 4);
    lay->setSpacing(6);
    lay->addWidget(Glyphs::label(Glyphs::text(icon), 14, AT::textMut));
    lay->addWidget(kit::text(label, 12, 400, AT::textMut));
    auto *c = new Clickable(inner, std::move(action));
    c->setObjectName(name);
    return c;
}

QWidget *ShopEditor::buildTopBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("editorTopBar"));
    auto *lay = new QHBoxLayout(bar);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    m_countLabel = kit::text(QString(), 12, 400, AT::textDim);
    m_countLabel->setObjectName(QStringLiteral("moduleCount"));
    lay->addWidget(m_countLabel);
    auto *dirty = new QWidget;
    auto *dirtyLay = new QHBoxLayout(dirty);
    dirtyLay->setContentsMargins(12, 0, 0, 0);
    dirtyLay->setSpacing(6);
    dirtyLay->addWidget(dot(AT::amber, 7));
    dirtyLay->addWidget(kit::text(QStringLiteral("未保存"), 12, 500, AT::amber));
    dirty->setObjectName(QStringLiteral("unsavedMark"));
    m_dirtyMark = dirty;
    lay->addWidget(dirty);
    lay->addStretch(1);
    QPointer<ShopEditor> self(this);
    lay->addWidget(barAction(kIconTune, QStringLiteral("页面设置"), [self] { if (self) async::detach(self->editBackground()); },
                             QStringLiteral("barSettings")));
    lay->addWidget(barAction(kIconCode, QStringLiteral("源码"), [self] { if (self) async::detach(self->editSource()); },
                             QStringLiteral("barSource")));
    m_defaultAction = barAction(kIconStar, QStringLiteral("设默认"), [self] { if (self) async::detach(self->setDefault()); },
                                QStringLiteral("barDefault"));
    lay->addWidget(m_defaultAction);
    const auto sep = [] {
        auto *w = new QWidget;
        w->setFixedSize(25, 14);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(12, 0, 12, 0);
        auto *line = new QWidget;
        line->setFixedSize(1, 14);
        line->setAutoFillBackground(true);
        QPalette pal = line->palette();
        pal.setColor(QPalette::Window, AT::hairline);
        line->setPalette(pal);
        l->addWidget(line);
        return w;
    };
    m_undoSep = sep();
    lay->addWidget(m_undoSep);
    m_undoAction = barAction(kIconUndo, QStringLiteral("撤销"), [self] { if (self) self->undoLast(); }, QStringLiteral("barUndo"));
    lay->addWidget(m_undoAction);
    lay->addWidget(sep());
    auto *previewButton = new Clickable(ghostButton(QStringLiteral("预览"), true, Glyph::preview),
                                        [self] { if (self) async::detach(self->showPreview()); });
    previewButton->setObjectName(QStringLiteral("barPreview"));
    // The gap to the save button belongs to this wrapper, and m_previewButton points to the
    // wrapper, so hiding it removes the gap as well.
    auto *previewWrap = new QWidget;
    auto *pw = new QHBoxLayout(previewWrap);
    pw->setContentsMargins(0, 0, 12, 0);
    pw->addWidget(previewButton);
    m_previewButton = previewWrap;
    lay->addWidget(previewWrap);
    auto *saveHost = new QWidget;
    // Left empty here: refreshBar puts the save control in and replaces it when its state changes.
    m_saveHost = new QHBoxLayout(saveHost);
    m_saveHost->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(saveHost);
    return bar;
}

void ShopEditor::refreshBar()
{
    m_countLabel->setText(QString::number(modules().size()) + QStringLiteral(" 个模块"));
    m_dirtyMark->setVisible(m_dirty);
    const bool ro = readOnly();
    m_defaultAction->setVisible(!m_isDefault && !ro);
    m_undoSep->setVisible(!m_undo.isEmpty() && !ro);
    m_undoAction->setVisible(!m_undo.isEmpty() && !ro);
    m_previewButton->setVisible(!m_wide);
    // Saving needs unsaved changes, readable content and an account that may write. A running save
    // goes before all of these and shows the spinner.
    const bool enabled = m_dirty && !m_contentError && !ro;
    const QString shown = m_saving ? QStringLiteral("saving") : (enabled ? QStringLiteral("on") : QStringLiteral("off"));
    // An unchanged state keeps the control that is there, so that a refresh while typing does not
    // replace the button under the pointer.
    if (shown == m_saveShown && m_saveBox)
        return;
    m_saveShown = shown;
    if (m_saveBox)
        m_saveBox->deleteLater();
    if (m_saving) {
        auto *spin = new Spinner(16, 2, QColor(Qt::white));
        m_saveBox = new kit::Box(spin, {AT::accent, QColor(), 10, 0}, QMargins(20, 12, 20, 12));
    } else {
        QPointer<ShopEditor> self(this);
        // Off (nothing to save, a module in error, a read-only account) it takes no tap: no hand.
        std::function<void()> onSave;
        if (enabled)
            onSave = [self] {
                // Tested again at the click, because the button shows the state of the last
                // refresh and a newer one may still be queued.
                if (self && self->m_dirty && !self->m_contentError && !readOnly())
                    async::detach(self->save());
            };
        m_saveBox = new Clickable(primaryButton(QStringLiteral("保存"), enabled, false, Glyph::checkCircle), std::move(onSave));
    }
    m_saveBox->setObjectName(QStringLiteral("saveControl"));
    m_saveBox->setProperty("state", shown);
    m_saveHost->addWidget(m_saveBox);
}

QWidget *ShopEditor::buildBanner()
{
    auto *inner = new QWidget;
    auto *lay = new QHBoxLayout(inner);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(10);
    auto *icon = Glyphs::label(Glyphs::text(kIconWarning), 18, AT::rose);
    icon->setAlignment(Qt::AlignTop);
    lay->addWidget(icon);
    m_bannerLine = kit::text(QString(), 13, 600, AT::rose);
    m_bannerLine->setObjectName(QStringLiteral("bannerLine"));
    m_bannerLine->setWordWrap(true);
    auto *explain = kit::text(QStringLiteral("下面显示的是一份空白页面,不是这家店的装修 —— 直接保存会把原有装修整页覆盖掉。"
                                             "请点顶栏「源码」查看原始内容;改成合法的模块数组并「应用」之后才会解禁。"),
                              12, 400, AT::textMut);
    explain->setWordWrap(true);
    lay->addWidget(kit::column({m_bannerLine, explain}, 4), 1);
    auto *box = new kit::Box(inner, {kit::withAlpha(AT::rose, 0.10), kit::withAlpha(AT::rose, 0.35), 10, 1}, QMargins(14, 12, 14, 12));
    auto *wrap = new QWidget;
    wrap->setObjectName(QStringLiteral("brokenBanner"));
    auto *w = new QVBoxLayout(wrap);
    w->setContentsMargins(0, 12, 0, 0);
    w->addWidget(box);
    return wrap;
}

// Builds a titled column and hands its hint label back through `hint`, so that the list and
// property panes can rewrite the text on a refresh. `framed` puts the content on a card.
QWidget *ShopEditor::pane(const QString &icon, const QString &title, QLabel **hint, QWidget *content, bool framed)
{
    auto *head = new QWidget;
    head->setFixedHeight(20);
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(6);
    hl->addWidget(Glyphs::label(icon, 14, AT::textMut));
    hl->addWidget(kit::text(title, 13, 600, AT::text));
    // One line, cut with an ellipsis where the pane ends (a long module name, the sorted list's note).
    QLabel *h = new ElidedText(QString(), 11, 400, AT::textDim);
    h->setObjectName(QStringLiteral("paneHint"));
    hl->addWidget(h, 1);
    if (hint)
        *hint = h;
    auto *w = new QWidget;
    auto *lay = new QVBoxLayout(w);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(8);
    lay->addWidget(head);
    if (framed)
        lay->addWidget(new kit::Box(content, {AT::card(), AT::hairline, 24, 1}, QMargins(8, 8, 8, 8)), 1);
    else
        lay->addWidget(content, 1);
    return w;
}

// ---- module list

QWidget *ShopEditor::buildListPane()
{
    auto *body = new QWidget;
    auto *lay = new QVBoxLayout(body);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(8);
    QPointer<ShopEditor> self(this);
    auto *addInner = new QWidget;
    auto *al = new QHBoxLayout(addInner);
    al->setContentsMargins(0, 0, 0, 0);
    al->setSpacing(6);
    al->addStretch(1);
    al->addWidget(Glyphs::label(Glyphs::text(kIconAdd), 16, AT::accent));
    al->addWidget(kit::text(QStringLiteral("添加组件"), 13, 500, AT::accent));
    al->addStretch(1);
    auto *add = new Clickable(new kit::Box(addInner, {kit::withAlpha(AT::accent, 0.12), kit::withAlpha(AT::accent, 0.3), 10, 1},
                                           QMargins(10, 8, 10, 8)),
                              [self] { if (self) async::detach(self->pickAdd()); });
    add->setObjectName(QStringLiteral("addModule"));
    m_addButton = add;
    lay->addWidget(add);
    m_chips = new QWidget;
    m_chipRow = new QHBoxLayout(m_chips);
    m_chipRow->setContentsMargins(0, 0, 0, 0);
    m_chipRow->setSpacing(6);
    m_chips->setObjectName(QStringLiteral("clickChips"));
    lay->addWidget(m_chips);
    m_emptyList = kit::text(QStringLiteral("空页面 · 点上方添加组件"), 12, 400, AT::textDim);
    m_emptyList->setAlignment(Qt::AlignCenter);
    m_emptyList->setObjectName(QStringLiteral("emptyList"));
    // The empty note and the list share this place with equal stretch; refreshList shows one of
    // them, depending on whether the page has modules.
    lay->addWidget(m_emptyList, 1);
    m_list = new ModuleListView;
    lay->addWidget(m_list, 1);
    connect(m_list, &ModuleListView::selectRequested, this, [this](int i) { select(i); });
    connect(m_list, &ModuleListView::deleteRequested, this, [this](int i) { async::detach(deleteModule(i)); });
    connect(m_list, &ModuleListView::reorderRequested, this, [this](int from, int to) { reorder(from, to); });
    return pane(Glyphs::text(kIconList), QStringLiteral("模块"), &m_listHint, body, true);
}

void ShopEditor::refreshList()
{
    const ojson::List mods = modules();
    // The wish to sort counts only once figures are there; until then the list stays in page order
    // and can be dragged.
    const bool sorted = m_sortByClicks && m_clicks;
    m_listHint->setText(sorted ? QStringLiteral("按近 ") + QString::number(clickDays()) + QStringLiteral(" 天点击多少排 · 切回页面顺序才能拖")
                               : QStringLiteral("拖动可排序"));
    const bool chips = m_clicks && !mods.isEmpty();
    m_chips->setVisible(chips);
    // The chips are built on first use and again when the order changes, as each gets its selected
    // look when it is made.
    if (chips && (m_chipRow->count() == 0 || m_chipsSorted != m_sortByClicks)) {
        m_chipsSorted = m_sortByClicks;
        // takeAt gives up the layout item but not the widget in it, so the two are released
        // separately.
        while (QLayoutItem *item = m_chipRow->takeAt(0)) {
            if (item->widget())
                item->widget()->deleteLater();
            delete item;
        }
        QPointer<ShopEditor> self(this);
        auto *pageOrder = new ChipW(QStringLiteral("按页面顺序"), !m_sortByClicks, [self] { if (self) self->setSortByClicks(false); });
        pageOrder->setObjectName(QStringLiteral("chipPageOrder"));
        auto *byClicks = new ChipW(QStringLiteral("按点击多少"), m_sortByClicks, [self] { if (self) self->setSortByClicks(true); });
        byClicks->setObjectName(QStringLiteral("chipByClicks"));
        m_chipRow->addWidget(pageOrder);
        m_chipRow->addWidget(byClicks);
        m_chipRow->addStretch(1);
    }
    const bool ro = readOnly();
    m_addButton->setVisible(!ro);
    m_emptyList->setText(ro ? QStringLiteral("空页面") : QStringLiteral("空页面 · 点上方添加组件"));
    m_emptyList->setVisible(mods.isEmpty());
    m_list->setVisible(!mods.isEmpty());
    const std::optional<std::pair<int, QString>> hint = leastHint();
    const int days = clickDays();
    QList<ModuleListRow> rows;
    // `i` is a page index, and the rows come in display order. Storing it in row.index lets the
    // view's signals name the module even when the list is sorted by clicks.
    for (int i : listOrder()) {
        const ojson::Value m = mods.at(i);
        const ModuleMeta meta = miniModuleMeta(moduleType(m), moduleNameText(m));
        ModuleListRow row;
        row.index = i;
        row.name = meta.name;
        row.icon = meta.icon;
        // Drop places are counted in rows, which equal page places in page order alone, so a
        // sorted list cannot be dragged.
        row.draggable = !sorted && !ro;
        row.removable = !ro;
        row.selected = i == m_selected;
        // The least-clicked hint takes the place of the click text, so one row at most has the
        // gold line.
        if (hint && hint->first == i) {
            row.sub = hint->second;
            row.hint = true;
        } else {
            row.sub = rowClicksText(spaceKeyOf(m), clicksOf(i), days);
        }
        rows.append(row);
    }
    m_list->rowsModel()->setRows(std::move(rows));
    m_list->layoutRowsNow();
}

// Empty means that no figure is known: no clicks loaded, an index outside the page, or a module
// without a stat key. That is kept apart from a total of 0.
std::optional<qint64> ShopEditor::clicksOf(int index) const
{
    const ojson::List mods = modules();
    if (!m_clicks || index < 0 || index >= mods.size())
        return std::nullopt;
    const std::optional<QString> key = m_statKeys.of(mods.at(index).toMap());
    if (!key)
        return std::nullopt;
    return m_clicks->totalOf(*key);
}

// Falls back to 7 days while no figures are loaded, so that texts built earlier still have a
// number.
int ShopEditor::clickDays() const
{
    return m_clicks ? m_clicks->days : 7;
}

// Gives the page index for each list row. In page order that is 0, 1, 2 and so on; by clicks,
// clickOrder arranges the figures, which are passed in page order.
QList<int> ShopEditor::listOrder() const
{
    const int n = int(modules().size());
    QList<std::optional<qint64>> figures;
    for (int i = 0; i < n; ++i)
        figures.append(clicksOf(i));
    if (m_sortByClicks && m_clicks)
        return clickOrder(figures);
    QList<int> order;
    for (int i = 0; i < n; ++i)
        order.append(i);
    return order;
}

std::optional<std::pair<int, QString>> ShopEditor::leastHint() const
{
    if (!m_clicks)
        return std::nullopt;
    const ojson::List mods = modules();
    QList<DecorClickRow> rows;
    for (int i = 0; i < mods.size(); ++i) {
        const ojson::Value m = mods.at(i);
        const QString kind = spaceKeyOf(m);
        const ojson::Map object = m.toMap().value(QStringLiteral("object")).toMap();
        // Picks the modules that can be compared by clicks. A "compose-statis" counts when it is
        // inline, whatever its position; another kind is left out once it has a position. Hidden
        // modules are left out as well, since buyers cannot click them.
        if (kind == u"compose-statis") {
            if (!isStatisInline(object))
                continue;
        } else if (space::_truthy(m.toMap().value(QStringLiteral("position")))) {
            continue;
        }
        if (isHiddenForBuyer(m))
            continue;
        rows.append(DecorClickRow{i, kind, clicksOf(i)});
    }
    return leastClickedHint(rows, clickDays());
}

void ShopEditor::setSortByClicks(bool on)
{
    m_sortByClicks = on;
    scheduleRefresh();
}

// ---- property pane

void ShopEditor::refreshEditorPane()
{
    const ojson::List mods = modules();
    const bool valid = m_selected >= 0 && m_selected < mods.size();
    m_editorHint->setText(valid ? moduleName(mods.at(m_selected)) : QString());
    if (!valid) {
        retireEditor();
        m_emptyEditor->parentWidget()->show();
        return;
    }
    const ojson::Map module = mods.at(m_selected).toMap();
    // sameAs asks for the same map, not for equal content. A form writing into its own module
    // therefore stays open, and typing does not rebuild the field in use.
    if (m_editor && m_editor->module().sameAs(module))
        return;
    // After a structural change m_editor is already empty, as afterStructure has parked the form.
    // What is left to retire here is the form of a module that is no longer selected.
    retireEditor();
    QPointer<ShopEditor> self(this);
    // The page's spacing layout is the preview's, which follows every change of the page: a
    // selection, and a draw of the spacing panel, never lay the whole page out.
    std::optional<ModuleSpaceContext> space = ModuleSpaceContext::of(pageLayouts(), mods, config(), m_selected);
    if (space)
        space->pageLayouts = [self] { return self ? self->pageLayouts() : QList<ModuleLayout>(); };
    // The module a structural change put aside is back, holding what it held then: its form is
    // taken back as it would be made anew (a long text is not laid out again).
    if (ModuleEditor *kept = takeSpare(module, space)) {
        m_editor = kept;
        m_editor->setEditable(!readOnly());
        m_emptyEditor->parentWidget()->hide();
        m_editor->show();
        return;
    }
    m_editor = new ModuleEditor(module, [self] { if (self) self->moduleChanged(); }, std::move(space));
    m_editor->setEditable(!readOnly());
    m_editor->setProperty("editorKey", QString(QStringLiteral("mod_") + QString::number(editorKeyOf(module))));
    m_emptyEditor->parentWidget()->hide();
    m_editorHost->layout()->addWidget(m_editor);
}

// Uses the layout the preview already holds, and computes one from the page when there is no
// canvas.
QList<ModuleLayout> ShopEditor::pageLayouts() const
{
    return m_canvas ? m_canvas->layouts() : layoutModules(modules(), config());
}

void ShopEditor::retireEditor()
{
    if (!m_editor)
        return;
    // Hidden at once because deleteLater leaves the form alive until the event loop runs, and it
    // would show beside its successor.
    m_editor->hide();
    m_editor->deleteLater();
    m_editor = nullptr;
}

// Puts the form aside for takeSpare, with a hash of what its module holds now. The hash is needed
// because the same map can be changed while its form is parked.
void ShopEditor::parkEditor()
{
    if (!m_editor)
        return;
    m_editor->hide();
    m_editor->setParked(true);
    m_spares.append(SpareForm{m_editor, ojson::contentHash(m_editor->module())});
    m_editor = nullptr;
}

ModuleEditor *ShopEditor::takeSpare(const ojson::Map &module, const std::optional<ModuleSpaceContext> &space)
{
    ModuleEditor *taken = nullptr;
    // Searches from the newest form to the oldest, so removing an entry does not shift those still
    // to be looked at. With A, B, C parked and B's module wanted, B is taken, A is deleted below
    // and C stays.
    for (qsizetype i = m_spares.size() - 1; i >= 0 && !taken; --i) {
        const SpareForm spare = m_spares.at(i);
        if (!spare.form || !spare.form->module().sameAs(module))
            continue;
        m_spares.removeAt(i);
        // The same map is not enough: its content must match the hash from parking, and the form
        // must accept the new spacing context. Otherwise it is deleted, and the caller makes a new
        // one unless an older one fits.
        if (spare.hash == ojson::contentHash(module) && spare.form->reopen(space))
            taken = spare.form;
        else
            spare.form->deleteLater();
    }
    // The latest put aside stays for the next undo.
    while (m_spares.size() > 1) {
        if (ModuleEditor *old = m_spares.takeFirst().form)
            old->deleteLater();
    }
    return taken;
}

void ShopEditor::moduleChanged()
{
    m_dirty = true;
    // A text field wrote one key of the selected module: the previews look at the modules around it.
    if (m_editor && m_editor->lastReportWasText())
        for (pc::PcModuleCanvas *c : {m_canvas, m_dialogCanvas.data()})
            if (c)
                c->hintChange(m_selected);
    // The form has already written into the module's map, so the page is told afterwards. The
    // canvases get their hint before this, as it describes the change that touch() announces.
    m_page->touch();
    scheduleRefresh();
}

void ShopEditor::configChanged()
{
    m_dirty = true;
    m_page->touch();
    scheduleRefresh();
}

void ShopEditor::configTyped()
{
    m_dirty = true;
    // Typing in the page settings must not queue a refresh, which would rebuild the open settings
    // and replace the field in use. The flag covers just this touch(), and the bar is brought up
    // to date by hand.
    m_quietChange = true;
    m_page->touch();
    m_quietChange = false;
    refreshBar();
}

// ---- selection and structure

void ShopEditor::select(int index)
{
    if (index < 0 || index >= modules().size())
        return;
    m_selected = index;
    // A queued refresh reads m_selected itself. Until it runs, the rows and canvases may still
    // show an older structure that the new index does not fit.
    if (m_queued)
        return; // the refresh on its way shows it
    // A selection changes the list's two marks, the form and the previews' outline, nothing of the
    // page: its cost does not grow with the page.
    m_list->rowsModel()->setSelected(m_selected);
    refreshEditorPane();
    for (pc::PcModuleCanvas *c : {m_canvas, m_dialogCanvas.data()})
        if (c)
            c->setSelectedIndex(m_selected);
    Q_EMIT refreshed();
}

// Has to run before the page is changed. The stat keys are recorded with the modules, so that an
// undone deletion gets its click figures back.
void ShopEditor::snapshot()
{
    m_undo.push(modules(), m_statKeys);
}

void ShopEditor::afterStructure()
{
    m_dirty = true;
    // Drops the stat keys of modules that have left the page; undo restores them from its own
    // entry.
    m_statKeys.keepOnly(modules());
    // A new structure: the selected module's spacing context is made again (its form put aside).
    parkEditor();
    scheduleRefresh();
}

QCoro::Task<> ShopEditor::deleteModule(int index)
{
    const ojson::List mods = modules();
    if (readOnly() || index < 0 || index >= mods.size())
        co_return;
    // The module is remembered by its map, because its index may change while the question is
    // open. It is looked up again afterwards, and nothing happens when it has gone.
    const ojson::Map target = mods.at(index).toMap();
    QPointer<ShopEditor> self(this);
    ConfirmOptions options;
    options.confirmLabel = QStringLiteral("删除");
    options.danger = true;
    options.message = QStringLiteral("「") + moduleName(target) + QStringLiteral("」将从页面移除。");
    const QString title = QStringLiteral("删除模块");
    auto asking = confirmDialog(this, title, options);
    const bool ok = co_await std::move(asking);
    if (!self || !ok)
        co_return;
    ojson::List now = modules();
    int at = -1;
    for (int i = 0; i < now.size(); ++i)
        if (now.at(i).toMap().sameAs(target))
            at = i;
    if (at < 0)
        co_return;
    // Taken after the answer and the lookup, so that a cancelled deletion leaves no undo step.
    snapshot();
    m_page->edit([&] { now.removeAt(at); });
    const int count = int(now.size());
    if (m_selected >= count)
        m_selected = count - 1;
    afterStructure();
}

void ShopEditor::reorder(int from, int to)
{
    ojson::List mods = modules();
    const int n = int(mods.size());
    if (readOnly() || from < 0 || from >= n || to < 0 || to > n)
        return;
    snapshot();
    // `to` was counted with the module still in place, so a move down loses one step. Moving B in
    // A B C D from 1 to 3: `to` becomes 2, taking B out leaves A C D, and inserting at 2 gives A C
    // B D.
    if (from < to)
        to -= 1;
    QList<ojson::Value> values(mods.begin(), mods.end());
    const ojson::Value moved = values.takeAt(from);
    values.insert(to, moved);
    // The new order goes in as one edit, so the page never announces a state in which the module
    // is missing.
    m_page->edit([&] { refill(mods, values); });
    m_selected = to;
    afterStructure();
}

void ShopEditor::undoLast()
{
    if (readOnly())
        return;
    if (m_undo.isEmpty()) {
        toast(this, QStringLiteral("无可撤销"));
        return;
    }
    // The modules that still hold what the entry recorded stay the same maps (the preview keeps
    // their drawings); only the others are read back from the entry.
    ojson::List mods = modules();
    // The entry is known to exist from the isEmpty test above. pop also puts the stat keys back,
    // which has to happen before afterStructure trims them to the modules on the page.
    std::optional<ojson::List> back = m_undo.pop(m_statKeys, mods);
    QList<ojson::Value> values(back->begin(), back->end());
    m_page->edit([&] { refill(mods, values); });
    const int count = int(mods.size());
    if (m_selected >= count)
        m_selected = count - 1;
    afterStructure();
}

// ---- saving

QCoro::Task<> ShopEditor::save()
{
    // One save at a time. The flag is set during both requests but not while a question is open,
    // which is why it is tested again after each answer.
    if (m_saving)
        co_return;
    if (m_contentError) {
        toast(this, *m_contentError + QStringLiteral(" 保存已停用,请先用顶栏「源码」查看原始内容。"), {.error = true});
        co_return;
    }
    QPointer<ShopEditor> self(this);
    const int count = int(modules().size());
    // Asks when more than two modules have gone: from 10, saving 8 goes through and 7 asks first.
    if (count < m_baseCount - 2) {
        ConfirmOptions options;
        options.confirmLabel = QStringLiteral("保存覆盖");
        options.danger = false;
        options.message = QStringLiteral("模块数从 ") + QString::number(m_baseCount) + QStringLiteral(" 变为 ") + QString::number(count) +
                          QStringLiteral(",保存将整页覆盖。确定?");
        const QString title = QStringLiteral("确认保存");
        auto asking = confirmDialog(this, title, options);
        const bool ok = co_await std::move(asking);
        if (!self || !ok || m_saving || m_contentError)
            co_return;
    }
    // The page as stored now. A version saved since this editor read it (in another editor, or
    // by this one left open under another cattery) is overwritten only when the merchant says so.
    m_saving = true;
    scheduleRefresh();
    std::exception_ptr failure;
    ojson::Map stored;
    try {
        auto reading = fetchShopPage(QString::number(pageId()));
        stored = co_await std::move(reading);
    } catch (...) {
        // The exception is carried out of the handler, so that the check for a closed editor comes
        // before members are used.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // The spinner stops before the question below; an open question is not a running request.
    m_saving = false;
    if (failure) {
        toast(this, QStringLiteral("保存失败:") + Backend::humanError(failure), {.error = true});
        scheduleRefresh();
        co_return;
    }
    if (storedPageStamp(stored) != m_storedStamp) {
        scheduleRefresh();
        ConfirmOptions options;
        options.confirmLabel = QStringLiteral("仍然覆盖");
        options.cancelLabel = QStringLiteral("先不保存");
        options.danger = true;
        const QString storedName = mapStr(qtRecord(stored), QStringLiteral("name"));
        options.message = QStringLiteral("「") + (storedName.isEmpty() ? QStringLiteral("这一页") : storedName) +
                          QStringLiteral("」在这里打开之后,又有人保存过一版(现有 ") +
                          QString::number(parseShopContent(stored.value(QStringLiteral("content"))).modules.size()) +
                          QStringLiteral(" 个模块)。保存会用这里的版本整页覆盖它;先不保存的话,这里的修改还留着。");
        auto asking = confirmDialog(this, QStringLiteral("页面已在别处改过"), options);
        const bool ok = co_await std::move(asking);
        if (!self || !ok || m_saving || m_contentError)
            co_return;
        // The version the merchant agreed to overwrite becomes the known one. Should the write
        // fail, the next attempt does not ask about it again.
        m_storedStamp = storedPageStamp(stored);
    }
    // Read after the questions, so edits made while one was open are sent too.
    const ojson::List sentModules = modules();
    const int sent = int(sentModules.size());
    // Modules and config travel as JSON text inside the JSON body. The name comes from the loaded
    // record.
    const ojson::Map body{
        {QStringLiteral("name"), mapStr(qtRecord(m_record), QStringLiteral("name"))},
        {QStringLiteral("content"), QString::fromUtf8(ojson::write(sentModules))},
        {QStringLiteral("global_config"), QString::fromUtf8(ojson::write(config()))},
    };
    // Taken with no wait since the body was written, so it stands for exactly the content being
    // sent.
    const quint64 revision = m_page->revision();
    m_saving = true;
    scheduleRefresh();
    try {
        auto writing = saveShopPage(pageId(), ojson::write(body));
        co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_saving = false;
    if (failure) {
        toast(this, QStringLiteral("保存失败:") + Backend::humanError(failure), {.error = true});
    } else {
        toast(this, QStringLiteral("已保存"));
        // What was sent is now the stored version, so the next save compares with it and does not
        // mistake this one for somebody else's.
        m_storedStamp = storedPageStamp(body);
        // Edits made while the request ran stay unsaved.
        if (m_page->revision() == revision)
            m_dirty = false;
        // The count that was sent, not the present one, which may have changed while the request
        // ran.
        m_baseCount = sent;
        // The pages list (another stage slot) shows the page's name and module count.
        const QJsonObject saved{{QStringLiteral("id"), pageId()},
                                {QStringLiteral("name"), body.value(QStringLiteral("name")).toString()},
                                {QStringLiteral("content"), body.value(QStringLiteral("content")).toString()},
                                {QStringLiteral("global_config"), body.value(QStringLiteral("global_config")).toString()}};
        RecordChanges::instance().tell(RecordChanges::decorPage, QString::number(pageId()), saved);
    }
    scheduleRefresh();
}

// Only withdraws the claim to be saved, so that leaving can go ahead; the modules on screen are
// not put back.
void ShopEditor::discardChanges()
{
    // The page as stored comes back with the next load: the stage reloads a view it shows again.
    m_dirty = false;
    scheduleRefresh();
}

bool ShopEditor::readOnly()
{
    return Backend::readOnly();
}

QCoro::Task<> ShopEditor::setDefault()
{
    QPointer<ShopEditor> self(this);
    // The buyers' home is the page as stored: changes still here are saved first, or the default
    // waits; a page with no module is made the home only when the merchant says so.
    if (m_dirty) {
        ConfirmOptions options;
        options.confirmLabel = QStringLiteral("保存并设为默认");
        options.danger = false;
        options.message = QStringLiteral("买家打开店铺看到的是保存过的版本,这一页还有修改没保存。先保存,再设为默认?");
        auto asking = confirmDialog(this, QStringLiteral("先保存这一页"), options);
        const bool ok = co_await std::move(asking);
        if (!self || !ok)
            co_return;
        QCoro::Task<> saving = save();
        co_await std::move(saving);
        // Still dirty means that the save failed or was turned down, or that edits came in
        // meanwhile. In each case the stored page is not the one on screen, so the default is not
        // set.
        if (!self || m_dirty)
            co_return;
    }
    if (modules().isEmpty()) {
        ConfirmOptions options;
        options.confirmLabel = QStringLiteral("仍设为默认");
        options.danger = false;
        options.message = QStringLiteral("这一页还没有模块,设为默认后,买家打开店铺会看到一个空白页。确定?");
        auto asking = confirmDialog(this, QStringLiteral("这一页是空的"), options);
        const bool ok = co_await std::move(asking);
        if (!self || !ok)
            co_return;
    }
    std::exception_ptr failure;
    try {
        auto writing = setDefaultShopPage(pageId());
        co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        toast(this, QStringLiteral("设置失败:") + Backend::humanError(failure), {.error = true});
        co_return;
    }
    toast(this, QStringLiteral("已设为默认首页"));
    // Set by hand, because the editor's own listener ignores messages that carry this page's id.
    m_isDefault = true;
    // Another page stops being the default: lists of pages read again.
    RecordChanges::instance().tell(RecordChanges::decorPage, QString::number(pageId()));
    scheduleRefresh();
}

QCoro::Task<> ShopEditor::followDefault()
{
    QPointer<ShopEditor> self(this);
    ojson::Map record;
    try {
        auto reading = fetchShopPage(QString::number(pageId()));
        record = co_await std::move(reading);
    } catch (...) {
        co_return; // what the service could not say changes nothing here
    }
    // Here `this` may be gone after the wait, so the members are read only past this test.
    if (!self)
        co_return;
    const bool isDefault = mapInt(qtRecord(record), QStringLiteral("is_default")) == 1;
    if (isDefault == m_isDefault)
        co_return;
    m_isDefault = isDefault;
    // The bar is the part that depends on the default mark, so no full refresh is needed.
    refreshBar();
}

// ---- adding

bool ShopEditor::addTile(const ojson::Map &tpl)
{
    // A full template is refused with a toast and false, before a snapshot is taken. The same test
    // applies to each tile, with the limit read from the template.
    if (templateExhausted(tpl, modules())) {
        const QString name = miniModuleMeta(int(tpl.value(QStringLiteral("type")).toDouble()), moduleNameText(tpl)).name;
        toast(this, QStringLiteral("「") + name + QStringLiteral("」每页最多 ") +
                        QString::number(qint64(tpl.value(QStringLiteral("limit")).toDouble())) + QStringLiteral(" 个"));
        return false;
    }
    addModule(tpl);
    return true;
}

void ShopEditor::addModule(const ojson::Map &tpl)
{
    if (readOnly())
        return;
    // The snapshot comes before the append. `mods` is the page's own list, so after the edit its
    // size minus one is the new module's place, which becomes the selection.
    snapshot();
    ojson::List mods = modules();
    const ojson::Map module = moduleFromTemplate(tpl, nextModuleId(mods));
    m_page->edit([&] { mods.append(module); });
    m_selected = int(mods.size()) - 1;
    // Just the new module is passed, because the catalogues for the others were asked for earlier.
    startCatalogues(ojson::List{module});
    afterStructure();
}

// ---- source

bool ShopEditor::applySource(const QString &text)
{
    if (readOnly())
        return false;
    ojson::ReadError error;
    const std::optional<ojson::Value> decoded = ojson::read(text.toUtf8(), &error);
    if (!decoded) {
        toast(this, QStringLiteral("JSON 无效:") + error.plain, {.error = true});
        return false;
    }
    if (!decoded->isList()) {
        toast(this, QStringLiteral("JSON 无效:顶层必须是模块数组 [...]"), {.error = true});
        return false;
    }
    // Reached after both checks, so a rejected text changes nothing and leaves no undo step.
    snapshot();
    QList<ojson::Value> values;
    // Entries that are not maps are skipped without a message: of [{...}, 5, null] one module
    // remains.
    for (const ojson::Value &e : decoded->toList())
        if (e.isMap())
            values.append(e);
    ojson::List mods = modules();
    ojson::Map conf = config();
    // Modules and spacing conversion form a single edit, so that listeners do not see the new
    // modules with unconverted spacing.
    m_page->edit([&] {
        refill(mods, values);
        convertPageSpace(mods, conf);
    });
    m_statKeys.attachFirst(mods, true);
    m_selected = mods.isEmpty() ? -1 : 0;
    // A valid source lifts the block on saving. The module count starts anew from it, as the blank
    // page's count says nothing about a loss. Without an earlier error the old count stays, and
    // save() still asks when the source dropped more than two modules.
    if (m_contentError) {
        m_contentError.reset();
        m_rawContent = text;
        m_baseCount = int(mods.size());
    }
    toast(this, QStringLiteral("已应用源码"));
    afterStructure();
    return true;
}

} // namespace storefront
