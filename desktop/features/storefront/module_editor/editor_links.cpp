// The module editor's header rows (`object.header`), its link rows and the
// standard sections every "v2" pet module begins with.

#include "desktop/features/storefront/module_editor/module_editor.h"

#include "desktop/features/storefront/link_picker/link_picker.h"
#include "desktop/features/storefront/link_picker/link_summary_text.h"
#include "desktop/features/storefront/module_panels/header_panel.h"
#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/features/storefront/module_panels/shell_panels.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/pets/module_skins.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QBoxLayout>
#include <QJsonValue>
#include <QLabel>

namespace storefront {

namespace {

QString linkText(const ojson::Value &v)
{
    if (v.isNull())
        return {};
    return v.isString() ? v.toString() : _jsString(v);
}

std::optional<QJsonObject> queryOf(const ojson::Map &m)
{
    const ojson::Value q = m.value(QStringLiteral("query"));
    if (!q.isMap())
        return std::nullopt;
    return ojson::toQt(q).toObject();
}

} // namespace

// ---- header rows ----

ojson::Value ModuleEditor::_hdr(const QString &key) const
{
    const ojson::Value header = settings().value(QStringLiteral("header"));
    return header.isMap() ? header.toMap().value(key) : ojson::Value();
}

void ModuleEditor::_setHdr(const QString &key, ojson::Value value)
{
    ojson::Map next;
    const ojson::Value header = settings().value(QStringLiteral("header"));
    if (header.isMap())
        for (const auto &[k, v] : header.toMap())
            next.insert(k, v);
    next.insert(key, std::move(value));
    // A new map each time: whoever kept the old one fetches it again.
    settings().insert(QStringLiteral("header"), next);
    report();
}

QWidget *ModuleEditor::_hdrText(const QString &label, const QString &key, const QString &hint)
{
    return textField(QStringLiteral("hdr#") + key, label, linkText(_hdr(key)), hint, false,
                     [this, key](const QString &typed) { _setHdr(key, typed); });
}

ojson::Map ModuleEditor::_ensureAction()
{
    ojson::Map header = panelMap(settings(), QStringLiteral("header"));
    if (header.value(QStringLiteral("action")).isMap())
        return panelMap(header, QStringLiteral("action"));
    ojson::Map action{{QStringLiteral("text"), QString()}, {QStringLiteral("linkType"), QString()},
                      {QStringLiteral("link"), QString()}, {QStringLiteral("query"), ojson::Map()}};
    header.insert(QStringLiteral("action"), action);
    return action;
}

QList<QWidget *> ModuleEditor::_hdrActionRows()
{
    const ojson::Value action = _hdr(QStringLiteral("action"));
    const ojson::Map shown = action.isMap() ? action.toMap() : ojson::Map();
    QWidget *text = textField(QStringLiteral("hdr#action.text"), QStringLiteral("右侧入口"),
                              linkText(shown.value(QStringLiteral("text"))), QStringLiteral("比如「全部」,要配了链接才显示"),
                              false, [this](const QString &typed) {
                                  _ensureAction().insert(QStringLiteral("text"), typed);
                                  report();
                              });
    return {text, _linkRow(QStringLiteral("入口链接"), shown, std::nullopt, true, [this] { return _ensureAction(); })};
}

// ---- link rows ----

QWidget *ModuleEditor::_linkRow(const QString &label, ojson::Map map, std::optional<QStringList> allowed, bool clearable,
                                std::function<ojson::Map()> ensure)
{
    const QString type = linkText(map.value(QStringLiteral("linkType")));
    const QString link = linkText(map.value(QStringLiteral("link")));
    const bool set = !type.isEmpty() || !link.isEmpty();
    const QStringList kinds = allowed.value_or(editorLinkKinds());

    auto *summary = new LinkSummaryText(type, link, queryOf(map), AT::body(set ? AT::text : AT::textDim));
    summary->setObjectName(QStringLiteral("linkSummary"));
    auto *box = new kit::Box(summary, {AT::whiteA03, AT::whiteA08, 10, 1}, QMargins(12, 8, 12, 8));

    auto *choose = new Clickable(kit::text(QStringLiteral("选择"), 12, 600, AT::accent),
                                 [this, kinds, map, ensure] { pickInto(kinds, map, ensure); });
    choose->setObjectName(QStringLiteral("chooseLink"));

    auto *row = new QWidget;
    auto *lay = new QHBoxLayout(row);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(8);
    lay->addWidget(box, 1);
    lay->addWidget(choose);
    if (clearable && set) {
        auto *clear = new Clickable(Glyphs::label(Glyph::close, 14, AT::textDim), [this, map, ensure] { clearLink(map, ensure); });
        clear->setObjectName(QStringLiteral("clearLink"));
        lay->addWidget(clear);
    }
    QWidget *w = kit::column({fieldLabel(label), row}, 0);
    w->setObjectName(QStringLiteral("linkRow-") + label);
    return w;
}

void ModuleEditor::pickInto(QStringList allowed, ojson::Map shown, std::function<ojson::Map()> ensure)
{
    async::detach([](QPointer<ModuleEditor> self, QStringList allowed, ojson::Map shown,
                     std::function<ojson::Map()> ensure) -> QCoro::Task<> {
        LinkPickerSetup setup;
        setup.allowed = allowed;
        setup.currentType = linkText(shown.value(QStringLiteral("linkType")));
        setup.currentLink = linkText(shown.value(QStringLiteral("link")));
        setup.currentQuery = queryOf(shown);
        const std::optional<LinkResult> picked = co_await pickLink(self, setup);
        if (!self || !picked || !self->isVisible())
            co_return;
        ojson::Map target = ensure ? ensure() : shown;
        target.insert(QStringLiteral("linkType"), picked->linkType);
        target.insert(QStringLiteral("link"), picked->link);
        if (picked->query && linkKeepsQuery(picked->linkType))
            target.insert(QStringLiteral("query"), ojson::fromQt(QJsonValue(*picked->query)));
        else
            target.remove(QStringLiteral("query"));
        self->_bump();
    }(QPointer<ModuleEditor>(this), std::move(allowed), std::move(shown), std::move(ensure)));
}

void ModuleEditor::clearLink(ojson::Map shown, std::function<ojson::Map()> ensure)
{
    ojson::Map target = ensure ? ensure() : shown;
    target.insert(QStringLiteral("linkType"), QString());
    target.insert(QStringLiteral("link"), QString());
    target.remove(QStringLiteral("query"));
    _bump();
}

QWidget *ModuleEditor::_categoryLinkRow()
{
    return _linkRow(QStringLiteral("跳转链接(分类)"), settings(), QStringList{QStringLiteral("category")}, false);
}

// ---- standard sections ----

QList<EditorSection> ModuleEditor::_shellSections(const ShellOptions &o)
{
    const ojson::Map s = settings();
    const QString key = _moduleKey();
    const auto bump = [this] { _bump(); };
    QList<EditorSection> out;

    auto *skin = keep<SkinPanel>(QStringLiteral("panel#skin"), [&] { return new SkinPanel(s, key, bump); });
    skin->setSettings(s);
    skin->refresh();
    out << EditorSection{QStringLiteral("风格"), {skin}};
    if (!isV2(s) || o.skinOnly)
        return out;

    auto *header = keep<HeaderPanel>(QStringLiteral("panel#header"), [&] {
        return new HeaderPanel(s, key, bump, [this](ojson::Map m) { return _linkRow(QStringLiteral("入口链接"), m); },
                               o.headerTip);
    });
    header->setObject(s);
    header->refresh();
    out << EditorSection{QStringLiteral("标题组"), {header}};

    auto *colors = keep<ColorsPanel>(QStringLiteral("panel#colors"), [&] { return new ColorsPanel(s, key, bump, o.colorsTip); });
    colors->setSettings(s);
    colors->refresh();
    out << EditorSection{QStringLiteral("配色"), {colors}};

    if (!_v2Space()) {
        auto *spacing = keep<SpacingPanel>(QStringLiteral("panel#spacing"), [&] { return new SpacingPanel(s, bump, o.spacingTip); });
        spacing->setSettings(s);
        spacing->refresh();
        out << EditorSection{QStringLiteral("间距"), {spacing}};
    }
    if (o.fields) {
        auto *fields = keep<FieldsPanel>(QStringLiteral("panel#fields"), [&] {
            return new FieldsPanel(s, bump, o.fieldsOnly, o.fieldsHide, o.fieldsTip);
        });
        fields->setSettings(s);
        fields->refresh();
        out << EditorSection{QStringLiteral("卡片字段"), {fields}};
    }
    if (o.motion) {
        auto *motion = keep<MotionPanel>(QStringLiteral("panel#motion"), [&] { return new MotionPanel(s, bump, o.motionTip); });
        motion->setSettings(s);
        motion->refresh();
        out << EditorSection{QStringLiteral("动效"), {motion}};
    }
    return out;
}

} // namespace storefront
