#pragma once
// The shell panels of a "v2" module: skin, colours, spacing (without page
// spacing), card fields and motion. Each edits the module's settings map in
// place, calls the change callback after each write and draws itself again
// from the settings (the resolvers of shared/domain/storefront/page give the
// shown values); its text and number fields are kept across those redraws.

#include "desktop/features/storefront/module_panels/panel_rows.h"
#include "shared/core/json/ordered_value.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace storefront {

using PanelChanged = std::function<void()>;

class ShellPanel : public PanelRows {
    Q_OBJECT
public:
    ShellPanel(ojson::Map settings, PanelChanged onChange, QWidget *parent = nullptr);
    // Draws the panel again from the settings.
    virtual void refresh() = 0;
    void setSettings(ojson::Map settings) { m_settings = std::move(settings); }

protected:
    // After a write: tell the owner, then draw again.
    void changed();
    ojson::Map m_settings;
    PanelChanged m_onChange;
};

class SkinPanel : public ShellPanel {
    Q_OBJECT
public:
    SkinPanel(ojson::Map settings, QString moduleKey, PanelChanged onChange, QWidget *parent = nullptr);
    void refresh() override;

private:
    QString m_key;
};

class ColorsPanel : public ShellPanel {
    Q_OBJECT
public:
    ColorsPanel(ojson::Map settings, QString moduleKey, PanelChanged onChange, QString tip = {}, QWidget *parent = nullptr);
    void refresh() override;
    // The colour a module gets when it stops following the page.
    static QString customBackgroundDefault() { return QStringLiteral("#F7F7F5"); }

private:
    QString m_key;
    QString m_tip;
};

class SpacingPanel : public ShellPanel {
    Q_OBJECT
public:
    SpacingPanel(ojson::Map settings, PanelChanged onChange, QString tip = {}, QWidget *parent = nullptr);
    void refresh() override;
    // The inset option nearest to `inset` (16, 24, 32); a tie keeps the smaller.
    static int _nearest(double inset);

private:
    QString m_tip;
};

class FieldsPanel : public ShellPanel {
    Q_OBJECT
public:
    FieldsPanel(ojson::Map settings, PanelChanged onChange, std::optional<QStringList> only = {}, QStringList hide = {},
                QString tip = {}, QWidget *parent = nullptr);
    void refresh() override;

private:
    std::optional<QStringList> m_only;
    QStringList m_hide;
    QString m_tip;
};

class MotionPanel : public ShellPanel {
    Q_OBJECT
public:
    MotionPanel(ojson::Map settings, PanelChanged onChange, QString tip = {}, QWidget *parent = nullptr);
    void refresh() override;
    // Milliseconds shown as seconds to one decimal: 5000 → 5, 2500 → 2.5, 1250 → 1.3.
    static double _toSeconds(double ms);

private:
    QString m_tip;
};

} // namespace storefront
