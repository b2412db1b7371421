/*
 * Builds rows and sections from a ModuleEditor's own field builders and hands them to the calling
 * form. Edits to an entry go straight into the ojson maps and lists, which act as shared handles,
 * so a map passed by value still changes the module. A row kept by the editor is refilled on each
 * draw rather than rebuilt.
 */
#include "desktop/features/storefront/module_forms/form_parts.h"

#include "desktop/kit/base/retire.h"
#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QBoxLayout>
#include <QPointer>

namespace storefront {

QWidget *remoteNotice()
{
    return panelGap(QStringLiteral("「远程」模式下右边只显示版式,不显示具体宠物:宠物在买家打开时才加载。实际有几只、长什么样,以手机上看到的为准。"));
}

QWidget *formColor(ModuleEditor &e, const QString &label, const QString &key)
{
    return e._colorField(label, key, e.settings().value(key));
}

std::function<void()> formBump(ModuleEditor &e)
{
    return [self = QPointer<ModuleEditor>(&e)] {
        if (self)
            self->_bump();
    };
}

ojson::Map newListItem(const ojson::Map &module, ojson::Map fallback)
{
    // The deep copy keeps a new entry from sharing nested maps or lists with the module's default.
    // `fallback` is returned as it is, so pass a freshly built map.
    const ojson::Value d = module.value(QStringLiteral("defaultItem"));
    return d.isMap() ? ojson::deepCopy(d).toMap() : fallback;
}

void setItemIcon(ojson::Map item, const QString &url)
{
    ojson::List icon = panelList(item, QStringLiteral("icon"));
    icon.clear();
    if (!url.isEmpty())
        icon.append(ojson::Map{{QStringLiteral("url"), url}});
}

QString formText(const ojson::Value &v)
{
    if (v.isNull())
        return {};
    return v.isString() ? v.toString() : _jsString(v);
}

EditorSection formDataSection(ModuleEditor &e, QList<QWidget *> remoteExtra, QList<QWidget *> localExtra, QList<QWidget *> after)
{
    QList<QWidget *> rows{e._loadModeField()};
    if (e._remote())
        rows << remoteNotice() << remoteExtra;
    else
        rows << localExtra;
    rows << after << e._dataNote();
    return {QStringLiteral("数据"), rows};
}

QWidget *keptBesidePicture(ModuleEditor &e, const QString &key, QWidget *picture, const QList<QWidget *> &fields)
{
    auto *row = e.keep<QWidget>(key, [] {
        auto *w = new QWidget;
        auto *lay = new QHBoxLayout(w);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(10);
        return w;
    });
    QList<QWidget *> now{picture};
    now << fields;
    // Only direct children are checked, so the inner parts of a kept field are left alone.
    for (QWidget *child : row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!now.contains(child))
            kit::retire(child);
    // Laid out again; the widgets already in the row stay its children.
    auto *lay = static_cast<QHBoxLayout *>(row->layout());
    // takeAt also hands back the nested column layout of the last draw; deleting these items frees
    // layout objects, not the widgets.
    while (QLayoutItem *item = lay->takeAt(0))
        delete item;
    lay->addWidget(picture, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (QWidget *f : fields)
        column->addWidget(f);
    column->addStretch(1);
    lay->addLayout(column, 1);
    for (QWidget *w : now)
        w->show();
    return row;
}

EditorSection formLinkSection(ModuleEditor &e)
{
    return {QStringLiteral("链接"), {e._categoryLinkRow()}};
}

} // namespace storefront
