#pragma once
// The page's own settings in the shop page designer: the top bar ("topbar"),
// the floating buttons ("float") and the share card ("share") of the page's
// global configuration. Each panel edits the configuration map in place through the page readers and writers and
// call their change callback after each write.

#include "desktop/features/storefront/module_panels/panel_rows.h"
#include "shared/core/json/ordered_value.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace storefront {

class TopbarPanel : public PanelRows {
    Q_OBJECT
public:
    TopbarPanel(ojson::Map config, std::function<void()> onChange, QWidget *parent = nullptr);
    void setConfig(ojson::Map config) { m_config = std::move(config); }
    void refresh();

private:
    // "topbar" becomes the four resolved keys with `key` set to `value`.
    void set(const QString &key, const QString &value);

    ojson::Map m_config;
    std::function<void()> m_onChange;
};

class FloatButtonsPanel : public PanelRows {
    Q_OBJECT
public:
    FloatButtonsPanel(ojson::Map config, std::function<void()> onChange, QWidget *parent = nullptr);
    void setConfig(ojson::Map config) { m_config = std::move(config); }
    void refresh();
    static QString nameOf(const QString &key);

private:
    void write(const std::optional<QStringList> &items, const std::optional<QString> &phone = std::nullopt);

    ojson::Map m_config;
    std::function<void()> m_onChange;
};

// The card a forwarded page shows: its title (at most 30 code points) and picture.
class PageSharePanel : public PanelRows {
    Q_OBJECT
public:
    PageSharePanel(ojson::Map config, std::function<void()> onChange, QWidget *parent = nullptr);
    void setConfig(ojson::Map config) { m_config = std::move(config); }
    void refresh();
    // Stores the card (a value not given keeps the current one) and reports.
    void write(const std::optional<QString> &image, const std::optional<QString> &title);
    // Reports each keystroke of the title here instead, stored and nothing of the panel drawn
    // again: the field holds what it shows, and a keystroke that rebuilds the dialog around the
    // field costs a fast typist's keys.
    void setOnTyped(std::function<void()> onTyped) { m_onTyped = std::move(onTyped); }

private:
    void typeTitle(const QString &title);
    ojson::Map m_config;
    std::function<void()> m_onChange;
    std::function<void()> m_onTyped;
};

} // namespace storefront
