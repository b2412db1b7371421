#pragma once
// The shop page editor ("miniEditor"): one decorated page in memory beside its
// live preview. The page (its module list and its configuration) lives in one
// `ojson::Page`; the module list, the preview canvas and the property form all
// hold the same module maps, and the form writes into them in place. Every
// change marks the page unsaved and queues one refresh of the bar, the list
// and the panes per event-loop turn; the canvas follows the page's own
// `changed()`. Only "保存" stores the page, in one request, and never while the
// stored content could not be read (the broken-content banner).

#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/storefront/shop_editor/shop_page_state.h"
#include "shared/core/json/ordered_value.h"
#include "shared/domain/storefront/page/decor_space.h"
#include "shared/domain/care/storefront_stats.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class QBoxLayout;
class QLabel;
class QHBoxLayout;
class QVBoxLayout;

namespace ojson {
class Page;
}
namespace pc {
class PcModuleCanvas;
}

namespace storefront {

class ModuleEditor;
struct ModuleSpaceContext;
class ModuleListView;
class DialogRouteHandle;

// The view builder of "miniEditor": the page of the parameter "id" under a 24-px margin.
QWidget *miniEditorView(QWidget *context, const ViewParams &params);
void registerShopEditorViews();

class ShopEditor : public QWidget {
    Q_OBJECT
public:
    // The wide layout holds the list, the property form and the preview side by side; it needs
    // room for all three, or the form (the part being edited) is squeezed and cut on the right.
    static constexpr int kListWide = 240;
    static constexpr int kListNarrow = 200;
    static constexpr int kDividerRoom = 33; // a hairline with 16 px on each side
    static constexpr int kFormRoom = 360;   // the narrowest property form that shows whole
    static constexpr int kPreviewWidth = 403;
    static constexpr int kWideFrom = kListWide + kDividerRoom + kFormRoom + kDividerRoom + kPreviewWidth;

    explicit ShopEditor(ojson::Map record, QWidget *parent = nullptr);
    ~ShopEditor() override;

    // ---- the page state
    ojson::Page *page() const { return m_page; }
    ojson::List modules() const;
    ojson::Map config() const;
    int selected() const { return m_selected; }
    bool dirty() const { return m_dirty; }
    bool saving() const { return m_saving; }
    int baseCount() const { return m_baseCount; }
    bool isDefault() const { return m_isDefault; }
    const std::optional<QString> &contentError() const { return m_contentError; }
    const QString &rawContent() const { return m_rawContent; }
    const std::optional<DecorClicks> &clicks() const { return m_clicks; }
    bool sortByClicks() const { return m_sortByClicks; }
    const ModuleStatKeys &statKeys() const { return m_statKeys; }
    int undoCount() const { return m_undo.size(); }
    const ShopUndoStack &undoStack() const { return m_undo; }
    bool wide() const { return m_wide; }
    // A read-only account sees the page, selects modules and reads the source; nothing changes it.
    static bool readOnly();
    bool homePage() const;
    std::optional<bool> specialZone() const { return m_specialZone; }
    bool zoneBusy() const { return m_zoneBusy; }
    bool zoneLoading() const { return m_zoneLoading; }
    qint64 pageId() const;
    // The text of the broken-content banner's first line ("" while the page is readable).
    QString bannerLine() const;

    // ---- derived
    std::optional<qint64> clicksOf(int index) const;
    int clickDays() const;
    QList<int> listOrder() const;
    std::optional<std::pair<int, QString>> leastHint() const;
    std::optional<QColor> bgColor() const;
    // The page's spacing layout as it stands (the preview's, which follows every change).
    QList<ModuleLayout> pageLayouts() const;
    QString bgImage() const;

    // ---- actions
    void select(int index);
    void setSortByClicks(bool on);
    QCoro::Task<> deleteModule(int index);
    void reorder(int from, int to);
    void undoLast();
    QCoro::Task<> save();
    // Lets the unsaved changes go (the merchant chose "不保存" on leaving).
    void discardChanges();
    QCoro::Task<> setDefault();
    // Another page made the default elsewhere: this page reads whether it still is.
    QCoro::Task<> followDefault();
    QCoro::Task<> editSource();
    // Applies source text as the dialog's "应用" does; false (with the error toast) when refused.
    bool applySource(const QString &text);
    QCoro::Task<> pickAdd();
    // A tile's tap: false (with the toast) when the template is at its limit.
    bool addTile(const ojson::Map &tpl);
    void addModule(const ojson::Map &tpl);
    QCoro::Task<> showPreview();
    QCoro::Task<> editBackground();
    QCoro::Task<> toggleSpecialZone(bool on);
    // The page settings' own writes (each marks the page unsaved and refreshes).
    void pickPageStyle(const QString &key);
    void setBgHex(const QString &text);
    void configChanged();
    // A change of the configuration that nothing but its own field shows (the share title as
    // typed): marked unsaved, no view drawn again.
    void configTyped();
    // The form's report: the module map changed in place.
    void moduleChanged();

    // ---- pieces, for tests
    pc::PcModuleCanvas *canvas() const { return m_canvas; }
    ModuleListView *moduleList() const { return m_list; }
    ModuleEditor *moduleEditor() const;
    QWidget *previewPane() const { return m_previewPane; }
    QWidget *banner() const { return m_banner; }
    QWidget *saveControl() const { return m_saveBox; }
    QWidget *openDialog() const { return m_dialog; }
    bool settingsOpen() const { return m_settingsOpen; }
    // Runs the queued refresh now.
    void flush();
    int refreshes() const { return m_refreshes; }

Q_SIGNALS:
    void refreshed();

protected:
    void resizeEvent(QResizeEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    void firstShow();
    void scheduleRefresh();
    void refresh();
    void refreshBar();
    void refreshList();
    void refreshEditorPane();
    void retireEditor();
    void parkEditor();
    ModuleEditor *takeSpare(const ojson::Map &module, const std::optional<ModuleSpaceContext> &space);
    void setWide(bool wide);
    void snapshot();
    void afterStructure();
    QCoro::Task<> loadClicks();
    QCoro::Task<> refreshSpecialZone();
    void startCatalogues(const ojson::List &modules);
    QWidget *buildTopBar();
    QWidget *buildBanner();
    QWidget *pane(const QString &icon, const QString &title, QLabel **hint, QWidget *content, bool framed);
    QWidget *buildListPane();
    QWidget *buildPreviewPane();
    QWidget *barAction(char32_t icon, const QString &label, std::function<void()> action, const QString &name);
    void rebuildSettings();

    ojson::Map m_record;
    // The page as stored when this editor read it or last saved it: a save first reads the page
    // again and asks before it overwrites a version saved since.
    QByteArray m_storedStamp;
    ojson::Page *m_page;
    ShopUndoStack m_undo;
    std::optional<DecorClicks> m_clicks;
    ModuleStatKeys m_statKeys;
    bool m_sortByClicks = false;
    int m_selected = -1;
    int m_baseCount = 0;
    bool m_dirty = false;
    bool m_saving = false;
    bool m_isDefault = false;
    std::optional<bool> m_specialZone;
    bool m_zoneBusy = false;
    bool m_settingsOpen = false;
    bool m_zoneLoading = false;
    std::optional<QString> m_contentError;
    QString m_rawContent;
    QString m_bgField; // the page settings' colour text while the dialog is open
    bool m_shown = false;
    bool m_wide = true;
    bool m_queued = false;
    int m_refreshes = 0;
    bool m_quietChange = false; // a change `configTyped` reports: the page's own refresh is not asked

    pc::PcModuleCanvas *m_canvas = nullptr;
    ModuleListView *m_list = nullptr;
    QPointer<ModuleEditor> m_editor;
    // The forms structural changes put aside, hidden, each with its module's content hash then:
    // the change's undo mostly brings that module back under the selection. One is kept once the
    // pane is refreshed (the latest); the one before lives until then.
    struct SpareForm {
        QPointer<ModuleEditor> form;
        size_t hash = 0;
    };
    QList<SpareForm> m_spares;
    QWidget *m_editorHost = nullptr;
    QWidget *m_emptyEditor = nullptr;
    QLabel *m_editorHint = nullptr;
    QLabel *m_listHint = nullptr;
    QWidget *m_listPane = nullptr;
    QWidget *m_previewPane = nullptr;
    QWidget *m_previewLine = nullptr;
    QWidget *m_banner = nullptr;
    QLabel *m_bannerLine = nullptr;
    QLabel *m_countLabel = nullptr;
    QWidget *m_dirtyMark = nullptr;
    QWidget *m_defaultAction = nullptr;
    QWidget *m_undoSep = nullptr;
    QWidget *m_undoAction = nullptr;
    QWidget *m_previewButton = nullptr;
    QWidget *m_saveBox = nullptr;
    QHBoxLayout *m_saveHost = nullptr;
    QString m_saveShown;
    QWidget *m_chips = nullptr;
    QHBoxLayout *m_chipRow = nullptr;
    bool m_chipsSorted = false;
    QLabel *m_emptyList = nullptr;
    QWidget *m_addButton = nullptr;
    QPointer<QWidget> m_dialog;
    QPointer<QWidget> m_settingsBody;
    QPointer<pc::PcModuleCanvas> m_dialogCanvas;
};

} // namespace storefront
