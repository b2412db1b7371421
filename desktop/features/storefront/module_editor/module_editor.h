#pragma once
// The property form of one module of a decorated page.
//
// The designer makes one `ModuleEditor` per selected module, keyed by the
// identity of the module's map (`editorKeyOf`): another map, even a deep copy
// at the same place, gets a new editor with an empty text cache. The editor
// writes every edit straight into that map (shared with the designer, never
// copied) and calls `onChanged` after each one.
//
// Two ways of reporting: text fields write and report (`_set`), the form stays
// as it is; choices, sliders, images, lists and the panels rebuild and report
// (`_bump`). A rebuild is queued, at most one per event-loop turn, and reuses
// every stateful widget by key (`keep`): text fields, number fields, sliders and
// panels stay the same objects, so focus, caret, input method and a slider drag
// survive it. Text fields draw their text from `_c`, a cache of controllers by
// key that is never refreshed from the map: what was typed stays typed.
//
// A form is a list of titled sections (`_sections`); forms are looked up by the
// module's type code among those installed (`setModuleForm`). A code without an
// installed form shows the read-only view, which writes nothing.

#include "shared/core/json/ordered_value.h"
#include "shared/domain/storefront/page/decor_space.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QScrollArea;
class TextController;
struct ImageUploadFieldSettings;

namespace storefront {

class PanelRows;
class LinkSummaryText;

// Where the page's spacing layout puts the edited module.
struct ModuleSpaceContext {
    ModuleLayout layout;
    ojson::List modules;
    ojson::Map config;
    // The page's layouts as they stand now, when the designer keeps them up to date with each
    // change (the spacing panel then never lays the whole page out on a draw of its own).
    std::function<QList<ModuleLayout>()> pageLayouts;
    // The context of the module at `index`, when the layout manages its spacing.
    static std::optional<ModuleSpaceContext> of(const ojson::List &modules, const ojson::Map &config, int index);
    // The same from the page's layouts worked out before (`layoutModules` of these modules).
    static std::optional<ModuleSpaceContext> of(const QList<ModuleLayout> &layouts, const ojson::List &modules,
                                                const ojson::Map &config, int index);
};

// What the spacing section hands its panel (none of it when there is no section).
struct SpaceGroupSetup {
    bool sideEditable = true;
    int sideMin = 0;
    bool menuSideRow = false;
};

class ModuleEditor;
struct EditorSection {
    QString title;
    QList<QWidget *> controls;
};
using ModuleForm = std::function<QList<EditorSection>(ModuleEditor &)>;

// Installs the form of a type code (an empty form removes it); the previous one is returned.
ModuleForm setModuleForm(int code, ModuleForm form);
bool hasModuleForm(int code);
// The key a designer keeps an editor under: the module map's identity.
quint64 editorKeyOf(const ojson::Map &module);

class ModuleEditor : public QWidget {
    Q_OBJECT
public:
    ModuleEditor(ojson::Map module, std::function<void()> onChanged,
                 std::optional<ModuleSpaceContext> spaceContext = std::nullopt, QWidget *parent = nullptr);
    ~ModuleEditor() override;

    const ojson::Map &module() const { return m_module; }
    // Queues a redraw from the module map (the designer's answer to a report).
    void refresh();
    // Redraws now, if a redraw is queued.
    void flush();
    int builds() const { return m_builds; }
    bool readOnly() const { return m_readOnly; }
    // Off: every control of the form is disabled (a read-only account); the form still scrolls.
    void setEditable(bool on);
    // A form put aside (hidden, kept for the module's return) writes and reports nothing.
    void setParked(bool parked) { m_parked = parked; }
    bool parked() const { return m_parked; }
    // Takes a parked form back for its module under a new spacing context: redrawn from the map,
    // scrolled to the top, each text field's caret, selection and typing history as a new form
    // has them. False, with nothing promised of the form, when it cannot show what a new form
    // would: a text field holds other text than the map gives (typed "12." shows "12.0" anew),
    // or an upload of the form is under way.
    bool reopen(std::optional<ModuleSpaceContext> spaceContext);
    bool editable() const;

    // ---- the frame ----
    ojson::Map settings() const;
    QString _moduleKey() const;
    bool _v2Space() const { return m_space.has_value(); }
    const std::optional<ModuleSpaceContext> &spaceContext() const { return m_space; }
    TextController *_c(const QString &key, const QString &text);
    void _set(const QString &key, ojson::Value value);
    void _bump();
    void report();
    // Whether the last report was of a text field's write (`_set`: one key of this module's
    // settings, nothing else), for the designer's preview.
    bool lastReportWasText() const { return m_textReport; }
    // The spacing section's setup, or none when the frame adds no spacing section.
    std::optional<SpaceGroupSetup> spaceGroupSetup() const;
    QWidget *_menuSideRow();

    // The widget kept under `key` across redraws, made by `make` when there is none.
    template <typename T, typename Make>
    T *keep(const QString &key, Make make)
    {
        m_used.insert(key);
        if (auto it = m_kept.constFind(key); it != m_kept.cend() && *it)
            return static_cast<T *>(it->data());
        T *made = make();
        m_kept.insert(key, made);
        return made;
    }

    // ---- field builders ----
    static double _num(const ojson::Value &value, double fallback);
    // 16 → "16.0", 12.5 → "12.5".
    static QString _numText(double value);
    static QString _hexOf(const ojson::Value &value, const QString &fallback);
    QWidget *_numField(const QString &label, const QString &key, double fallback);
    QWidget *_txt(const QString &label, const QString &key);
    QWidget *_colorField(const QString &label, const QString &key, const ojson::Value &value, bool allowEmpty = false,
                         const QString &hint = QStringLiteral("例如 #FF6A3D"));
    QWidget *_switchField(const QString &label, const QString &key, bool fallback);
    QWidget *_segField(const QString &label, const QString &key, const QList<std::pair<QString, QString>> &options,
                       const QString &fallback);
    QWidget *_sliderField(const QString &label, const QString &key, double min, double max, double fallback);
    QWidget *_imgStr(const QString &label, const QString &key);
    QWidget *_imgList();
    QWidget *_pageSizeField(const QString &label, int max, int min, const QString &tip = {});
    QWidget *_loadModeField();
    bool _remote() const;
    QWidget *_dataNote();
    ojson::Map _nb(const QString &key);
    QWidget *_nbText();
    QWidget *_addItemRow(const QString &label, std::function<void()> onTap);
    // With a `key` (the item's identity) the card is kept across redraws, so the fields it holds
    // stay in it and keep the focus, the caret and the input method; without one it is made anew.
    QWidget *_itemCard(const QString &title, std::function<void()> onRemove, const QList<QWidget *> &controls,
                       const QString &key = {});
    // The key part that names an item map for its whole life.
    static QString itemKey(const ojson::Map &item) { return QString::number(item.identity()); }

    // ---- header and link rows, standard sections ----
    ojson::Value _hdr(const QString &key) const;
    void _setHdr(const QString &key, ojson::Value value);
    QWidget *_hdrText(const QString &label, const QString &key, const QString &hint);
    QList<QWidget *> _hdrActionRows();
    ojson::Map _ensureAction();
    QWidget *_linkRow(const QString &label, ojson::Map map, std::optional<QStringList> allowed = std::nullopt,
                      bool clearable = true, std::function<ojson::Map()> ensure = {});
    QWidget *_categoryLinkRow();
    struct ShellOptions {
        QString colorsTip;
        bool fields = true;
        QStringList fieldsHide;
        std::optional<QStringList> fieldsOnly;
        QString fieldsTip;
        QString headerTip;
        bool motion = true;
        QString motionTip;
        QString spacingTip;
        bool skinOnly = false; // the "风格" section alone, whatever the style
    };
    QList<EditorSection> _shellSections(const ShellOptions &options);
    // The form as a column of section cards, the spacing section last.
    QList<EditorSection> _sections(QList<EditorSection> sections);

private:
    void rebuild();
    QWidget *_readonly();
    QWidget *spaceSection();
    QWidget *sectionCard(const EditorSection &section, int index);
    QWidget *textField(const QString &ctrlKey, const QString &label, const QString &initial, const QString &hint,
                       bool numeric, std::function<void(const QString &)> onChanged);
    QWidget *imageRow(const QString &key, const QString &label, ImageUploadFieldSettings settings);
    void pickInto(QStringList allowed, ojson::Map shown, std::function<ojson::Map()> ensure);
    void clearLink(ojson::Map shown, std::function<ojson::Map()> ensure);

    ojson::Map m_module;
    std::function<void()> m_onChanged;
    std::optional<ModuleSpaceContext> m_space;
    QHash<QString, QPointer<TextController>> m_controllers;
    QHash<QString, QPointer<QWidget>> m_kept;
    QSet<QString> m_used;
    QScrollArea *m_scroll;
    PanelRows *m_column = nullptr;
    QPointer<QWidget> m_readOnlyView;
    bool m_queued = false;
    bool m_textReport = false;
    bool m_readOnly = false;
    bool m_parked = false;
    bool m_checking = false; // a redraw of `reopen`: texts that differ from the map are noted
    bool m_stale = false;
    int m_builds = 0;
};

} // namespace storefront
