/*
 * Builds the property form of one module and writes edits back to its map. A rebuild looks the
 * form up by type code, runs it to get sections, wraps these in cards and hands the cards to the
 * column as rows. Widgets requested through `keep` during that pass are marked as used, and the
 * others are forgotten at its end. Edits come in through `_set`, which writes and reports, or
 * through `_bump`, which queues a rebuild and reports at once. `reopen` runs the same rebuild in a
 * checking mode to decide whether a parked form can be shown again.
 */
#include "desktop/features/storefront/module_editor/module_editor.h"

#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/features/storefront/module_panels/panel_rows.h"
#include "desktop/features/storefront/module_panels/space_v2_panel.h"
#include "desktop/features/uploads/image_upload_tiles.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/domain/storefront/page/module_meta.h"
#include "shared/domain/storefront/pets/module_skins.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>

#include <cmath>

namespace storefront {

namespace {

// A function-local static is built on first use, so forms can be installed from any initialisation
// order.
QMap<int, ModuleForm> &forms()
{
    static QMap<int, ModuleForm> table;
    return table;
}

} // namespace

// Passing the returned form back restores the earlier state: a code that had no form gives an
// empty function, and installing an empty one removes the entry. The table therefore never holds
// an empty form, which is what lets `hasModuleForm` test the key alone.
ModuleForm setModuleForm(int code, ModuleForm form)
{
    ModuleForm was = forms().value(code);
    if (form)
        forms().insert(code, std::move(form));
    else
        forms().remove(code);
    return was;
}

bool hasModuleForm(int code)
{
    return forms().contains(code);
}

quint64 editorKeyOf(const ojson::Map &module)
{
    return module.identity();
}

std::optional<ModuleSpaceContext> ModuleSpaceContext::of(const ojson::List &modules, const ojson::Map &config, int index)
{
    // The index is checked here as well as in the other overload, so a bad one does not cost a
    // layout of the whole page.
    if (index < 0 || index >= modules.size())
        return std::nullopt;
    return of(layoutModules(modules, config), modules, config, index);
}

std::optional<ModuleSpaceContext> ModuleSpaceContext::of(const QList<ModuleLayout> &layouts, const ojson::List &modules,
                                                         const ojson::Map &config, int index)
{
    // The layouts come from the caller and may be shorter than the module list, so both bounds are
    // tested before `at`. An unmanaged module gets no context; `_v2Space` is then false and the
    // forms offer margin fields of their own.
    if (index < 0 || index >= modules.size() || index >= layouts.size() || !layouts.at(index).managed)
        return std::nullopt;
    // `pageLayouts` starts empty here; a caller that keeps live layouts fills it in afterwards.
    return ModuleSpaceContext{layouts.at(index), modules, config, {}};
}

ModuleEditor::ModuleEditor(ojson::Map module, std::function<void()> onChanged,
                           std::optional<ModuleSpaceContext> spaceContext, QWidget *parent)
    : QWidget(parent), m_module(std::move(module)), m_onChanged(std::move(onChanged)), m_space(std::move(spaceContext)),
      m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("moduleEditor"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    kit::scrollLook(m_scroll);
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(16, 16, 16, 24);
    // The column has to exist before `rebuild`, which puts its rows there.
    m_column = new PanelRows;
    col->addWidget(m_column);
    col->addStretch(1);
    m_scroll->setWidget(body);
    // setWidget turns the body's background filling on: the editor shows its parent's colour.
    body->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Built directly, not queued, so the form is complete when the constructor returns. Nothing is
    // reported for this first build.
    rebuild();
}

ModuleEditor::~ModuleEditor() = default;

void ModuleEditor::setEditable(bool on)
{
    m_column->setEnabled(on);
}

// Qt also disables a child when its parent is disabled, so this is false then too, whatever
// `setEditable` was last given.
bool ModuleEditor::editable() const
{
    return m_column->isEnabled();
}

ojson::Map ModuleEditor::settings() const
{
    return panelMap(m_module, QStringLiteral("object"));
}

// A string key is returned as it is, a null one as an empty string, and another kind of value
// through `_jsString`.
QString ModuleEditor::_moduleKey() const
{
    const ojson::Value k = m_module.value(QStringLiteral("key"));
    return k.isString() ? k.toString() : (k.isNull() ? QString() : _jsString(k));
}

// `text` is used when the controller is first made, or made again after the old one was destroyed.
// For a live controller it serves the `reopen` check alone: a difference sets `m_stale` and the
// typed text is left alone.
TextController *ModuleEditor::_c(const QString &key, const QString &text)
{
    if (auto it = m_controllers.constFind(key); it != m_controllers.cend() && *it) {
        if (m_checking && (*it)->text() != text)
            m_stale = true;
        return it->data();
    }
    auto *c = new TextController(text, this);
    m_controllers.insert(key, c);
    return c;
}

void ModuleEditor::report()
{
    if (m_parked)
        return;
    if (m_onChanged)
        m_onChanged();
    // Cleared after the callback, so `lastReportWasText` is true only while the callback of a
    // `_set` is running.
    m_textReport = false;
}

void ModuleEditor::_set(const QString &key, ojson::Value value)
{
    // Tested before the write, not just in `report`: a late signal from a hidden field must not
    // change the map.
    if (m_parked)
        return;
    settings().insert(key, std::move(value));
    m_textReport = true;
    report();
}

// The redraw is queued first and the report is sent at once, so the designer hears of the change
// before the form is redrawn. If its callback calls `refresh` in turn, the pending flag folds that
// into the same redraw.
void ModuleEditor::_bump()
{
    refresh();
    report();
}

void ModuleEditor::refresh()
{
    if (m_queued)
        return;
    m_queued = true;
    // One redraw per turn, and never under the control whose handler asked for it.
    QMetaObject::invokeMethod(this, [this] { flush(); }, Qt::QueuedConnection);
}

// The flag decides whether there is work. After an early `flush` the queued call still arrives,
// finds the flag cleared and does nothing.
void ModuleEditor::flush()
{
    if (m_queued)
        rebuild();
}

void ModuleEditor::rebuild()
{
    // Cleared before the form runs, so a `refresh` asked for during the build queues another pass
    // and is not lost.
    m_queued = false;
    ++m_builds;
    m_used.clear();
    // Looked up again on each pass, so a form installed or removed later takes effect at the next
    // redraw.
    const ModuleForm form = forms().value(moduleType(m_module));
    m_readOnly = !form;
    QList<PanelRows::Row> rows;
    if (m_readOnly) {
        rows << PanelRows::Row{_readonly(), 0};
    } else {
        const QList<EditorSection> sections = _sections(form(*this));
        for (int i = 0; i < sections.size(); ++i)
            rows << PanelRows::Row{sectionCard(sections.at(i), i), i ? 12 : 0};
    }
    m_column->setRows(rows);
    // Entries whose widget is gone or whose key was not claimed in this pass are dropped. No
    // widget is deleted here; a control whose key returns later is made anew.
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (!*it || !m_used.contains(it.key()))
            it = m_kept.erase(it);
        else
            ++it;
    }
}

bool ModuleEditor::reopen(std::optional<ModuleSpaceContext> spaceContext)
{
    // Checked before anything is changed, so a form with a running upload keeps its old context
    // and its widgets.
    for (const UploadFieldBase *f : findChildren<UploadFieldBase *>())
        if (!f->fieldTasks().isEmpty())
            return false;
    m_space = std::move(spaceContext);
    m_checking = true;
    m_stale = false;
    // Called directly because `m_checking` must be on while `_c` is asked for its texts. It also
    // settles a redraw that was still queued.
    rebuild();
    m_checking = false;
    // The form stays parked on this path, though it has already been redrawn under the new
    // context.
    if (m_stale)
        return false;
    m_parked = false;
    m_textReport = false;
    // What a new form starts with. A text field is only touched where it differs: setting a long
    // text again lays it out again.
    m_scroll->verticalScrollBar()->setValue(0);
    for (QPlainTextEdit *t : findChildren<QPlainTextEdit *>()) {
        const QTextCursor c = t->textCursor();
        if (c.position() != 0 || c.hasSelection())
            t->setTextCursor(QTextCursor(t->document()));
        if (t->document()->isUndoAvailable() || t->document()->isRedoAvailable())
            t->document()->clearUndoRedoStacks();
        t->document()->setModified(false);
        t->verticalScrollBar()->setValue(0);
        t->horizontalScrollBar()->setValue(0);
    }
    for (QLineEdit *l : findChildren<QLineEdit *>())
        if (l->isUndoAvailable() || l->isRedoAvailable() || l->isModified() || l->hasSelectedText() ||
            l->cursorPosition() != l->text().size())
            l->setText(l->text()); // the caret at the end, no history, as set anew
    return true;
}

QWidget *ModuleEditor::_readonly()
{
    const int code = moduleType(m_module);
    const ModuleMeta meta = miniModuleMeta(code, moduleNameText(m_module));
    auto *icon = Glyphs::label(Glyphs::text(meta.icon), 28, AT::textDim);
    auto *name = kit::text(meta.name, 14, 600, AT::text);
    name->setObjectName(QStringLiteral("readonlyName"));
    // The name is module data, so plain text keeps markup in it from being rendered.
    name->setTextFormat(Qt::PlainText);
    QList<QWidget *> parts{icon, name};
    for (const QString &line : {QStringLiteral("此模块是已停止新增的旧类型(或桌面尚未识别的类型),故不提供表单;"),
                                QStringLiteral("其配置会原样保留,可用顶栏「源码」直编,或在 App 装修台处理。")}) {
        auto *l = kit::text(line, 12, 400, AT::textMut);
        l->setWordWrap(true);
        parts << l;
    }
    for (QWidget *p : parts)
        if (auto *l = qobject_cast<QLabel *>(p))
            l->setAlignment(Qt::AlignHCenter);
    auto *view = kit::column(parts, 8);
    view->setObjectName(QStringLiteral("moduleReadonly"));
    view->layout()->setContentsMargins(0, 32, 0, 0);
    return view;
}

QList<EditorSection> ModuleEditor::_sections(QList<EditorSection> sections)
{
    if (QWidget *space = spaceSection())
        sections << EditorSection{QStringLiteral("间距"), {space}};
    return sections;
}

QWidget *ModuleEditor::sectionCard(const EditorSection &section, int index)
{
    // The index tells apart sections with the same title. A section that changes place gets a new
    // card: "1#外观" becomes "2#外观" when one is inserted before it.
    const QString key = QString::number(index) + u'#' + section.title;
    auto *rows = keep<PanelRows>(QStringLiteral("rows#") + key, [] { return new PanelRows; });
    auto *card = keep<QWidget>(QStringLiteral("card#") + key, [&] {
        QWidget *c = accentSection(rows, section.title);
        c->setObjectName(QStringLiteral("section-") + section.title);
        return c;
    });
    QList<PanelRows::Row> controls;
    for (QWidget *w : section.controls)
        controls << PanelRows::Row{w, 16};
    rows->setRows(controls);
    return card;
}

std::optional<SpaceGroupSetup> ModuleEditor::spaceGroupSetup() const
{
    if (!m_space || !m_space->layout.managed || m_space->layout.outOfFlow)
        return std::nullopt;
    const QString key = spaceKeyOf(m_module);
    SpaceGroupSetup s;
    // The side margin is locked in one case: a pet module that does not set its own gap.
    s.sideEditable = !(isPetModule(key) && !isSelfGap(m_module));
    s.sideMin = key == u"banner" ? 12 : 0;
    s.menuSideRow = key == u"multi-menu";
    return s;
}

QWidget *ModuleEditor::spaceSection()
{
    const std::optional<SpaceGroupSetup> g = spaceGroupSetup();
    if (!g)
        return nullptr;
    SpaceV2Panel::Setup s;
    s.module = m_module;
    s.layout = m_space->layout;
    s.modules = m_space->modules;
    s.config = m_space->config;
    s.pageLayouts = m_space->pageLayouts;
    s.nameOf = [](const ojson::Map &m) { return miniModuleMeta(moduleType(m), moduleNameText(m)).name; };
    s.onChange = [this] { _bump(); };
    s.sideEditable = g->sideEditable;
    s.sideMin = g->sideMin;
    if (g->menuSideRow)
        s.extraRows << _menuSideRow();
    // A kept panel still holds the setup of an earlier pass, so the new one is handed over each
    // time, before `refresh` draws from it.
    auto *panel = keep<SpaceV2Panel>(QStringLiteral("panel#space"), [&] { return new SpaceV2Panel(s); });
    panel->setSetup(s);
    panel->refresh();
    return panel;
}

QWidget *ModuleEditor::_menuSideRow()
{
    const ojson::Value stored = toNumber(settings().value(QStringLiteral("marginHorizontal")));
    // The map stores both sides together and the slider shows one: a stored 60 shows 30, and
    // moving to 40 stores 80. A missing, non-numeric or infinite value shows 0.
    const double shown = stored.isNumber() && std::isfinite(stored.toDouble()) ? stored.toDouble() / 2 : 0;
    auto *row = keep<QWidget>(QStringLiteral("slider#marginHorizontal"), [&] {
        QWidget *w = panelSlider(QStringLiteral("左右边距"), 100, [this](int v) {
            settings().insert(QStringLiteral("marginHorizontal"), qint64(v) * 2);
            _bump();
        }, shown);
        w->setObjectName(QStringLiteral("menuSideRow"));
        return w;
    });
    // During a drag the handle belongs to the pointer, so the slider is not moved from here.
    if (auto *slider = row->findChild<QSlider *>(); slider && !slider->isSliderDown()) {
        // Signals are blocked so that showing a stored value does not count as an edit, which
        // would write and queue another redraw.
        const QSignalBlocker block(slider);
        // The handle takes whole steps from 0 to 100 while the label shows the exact value: a
        // stored 25 puts the handle at 13 and passes 12.5 to the label, a stored 260 gives 100 and
        // 130.
        slider->setValue(int(std::lround(std::clamp(shown, 0.0, 100.0))));
    }
    if (auto *value = row->findChild<QLabel *>(QStringLiteral("sliderValue")))
        value->setText(_px(shown));
    return row;
}

} // namespace storefront
