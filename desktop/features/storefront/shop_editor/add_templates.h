#pragma once
// The module templates of the add dialog, in three groups: basic, pet and shop.
// A template is a module map with two keys only the dialog reads: "isNew" (the
// tile's "新" tag, never added) and "limit" (at most that many modules of the
// template's key per page; kept in the added module). Built once, at first use.

#include "shared/core/json/ordered_value.h"

#include <QList>
#include <QString>

namespace storefront {

struct ModuleTemplateGroup {
    QString caption;
    QList<ojson::Map> templates;
};

const QList<ModuleTemplateGroup> &moduleTemplateGroups();
// Whether the page already holds as many modules of the template's key as its limit allows.
bool templateExhausted(const ojson::Map &tpl, const ojson::List &modules);
// An independent copy of the template as a new module with `id` and its spacing intent.
ojson::Map moduleFromTemplate(const ojson::Map &tpl, qint64 id);

} // namespace storefront
