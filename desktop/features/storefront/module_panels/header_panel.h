#pragma once
// The title group of a "v2" module: whether it shows a header, its eyebrow,
// title, description, alignment, size, numbering and the action at its right.
// Every edit is written at once into `object.header` (texts as typed) and
// reported; a module without a header map gets one from its older title
// settings as soon as the panel is shown, reported with the next edit only.

#include "desktop/features/storefront/module_panels/panel_rows.h"
#include "shared/core/json/ordered_value.h"

#include <QString>

#include <functional>

namespace storefront {

class HeaderPanel : public PanelRows {
    Q_OBJECT
public:
    using LinkRowBuilder = std::function<QWidget *(ojson::Map action)>;
    HeaderPanel(ojson::Map object, QString moduleKey, std::function<void()> onChange, LinkRowBuilder linkRow,
                QString tip = {}, QWidget *parent = nullptr);
    // Draws the panel again from the settings (the owner's rebuild).
    void refresh();
    void setObject(ojson::Map object) { m_object = std::move(object); }
    bool migrated() const { return m_migrated; }

    // The header map, made or completed in place.
    static ojson::Map _ensure(ojson::Map object, const QString &moduleKey);
    // "当前去处:品牌", "当前链接:?id=3", "未设置链接"…
    static QString _linkSummary(const ojson::Map &action);

private:
    void set(const QString &key, ojson::Value value);

    ojson::Map m_object;
    QString m_key;
    std::function<void()> m_onChange;
    LinkRowBuilder m_linkRow;
    QString m_tip;
    bool m_migrated = false;
    ojson::Map m_action;
};

} // namespace storefront
