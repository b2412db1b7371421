#pragma once
// The inspector: the editing column of the growth editor. It shows one pane:
// the pane of the selection's kind, or the project pane (ratio, platform,
// transitions, the AI label note, the keys) with nothing selected. Panes are
// keyed ("clip-", "text-", "sticker-", "voice-" + id; one key for each of the
// single panes: "music", "hook", "endCard", "project"): a pane stays while its key does and is refreshed in place,
// section by section, never taking down a section whose slider is being
// dragged or whose field has the focus; a new key swaps a fresh pane in. The
// session's revision, selection, panel and AI-writing changes coalesce into one refresh
// per loop turn. A section given its look (every value it is made from) is
// made again only when that look changed, so a revision that leaves a section
// as it was costs it nothing and keeps its widgets.

#include "desktop/features/growth_video/editor/tabs/ge_tab_view.h"
#include "desktop/features/growth_video/editor/growth_editor_desk.h"
#include "desktop/kit/base/next_turn.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QWidget>
#include <functional>
#include <optional>

class DeskGrowthEditorController;
class QLabel;
class QScrollArea;
struct TextStyle;
class QVBoxLayout;

// The desk opens the text editor for a text id, or a clip id for a new caption.
using GeEditText = std::function<void(std::optional<QString> textId, std::optional<QString> clipId)>;

class GeInspectorPane : public QWidget {
    Q_OBJECT
public:
    GeInspectorPane(QString key, DeskGrowthEditorController *controller, QWidget *parent = nullptr);
    const QString &key() const { return m_key; }
    // Builds the pane again from the session, keeping whatever is in use.
    virtual void refresh() = 0;
    QScrollArea *scrollArea() const { return m_scroll; }
    // Whether a slider of the widget is dragged or a field of it has the focus.
    static bool inUse(const QWidget *widget);

protected:
    // The panel head (title, sub-line, with `close` the button that clears the selection); an empty
    // title shows no head. The head is made again only when one of these changed.
    void setHead(const QString &title, const std::optional<QString> &sub = std::nullopt, bool close = false);
    // A place in the list, in the order made.
    QWidget *addSlot(const QString &name);
    // Fills `slot` with what `build` makes, unless what it shows is in use.
    static void fill(QWidget *slot, const std::function<QWidget *()> &build);
    // The same, and only when `look` (every value `build` reads, the captures of its callbacks too)
    // differs from the look the slot was last filled from. A slot skipped while in use is made
    // again at the next refresh after, whatever its look.
    void fill(QWidget *slot, const QVariantList &look, const std::function<QWidget *()> &build);
    // Empties `slot` (and forgets its look).
    void clear(QWidget *slot);

    QPointer<DeskGrowthEditorController> m_c;

private:
    QString m_key;
    QWidget *m_head = nullptr;
    std::optional<QVariantList> m_headLook;
    QHash<const QWidget *, QVariantList> m_looks; // by slot, the look it was last filled from
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_list = nullptr;
};

// Small pieces of the panes: a column of parts (nulls skipped), a plain-text label (the fixed gap
// is the tabs' `geGap`).
QWidget *geColumn(const QList<QWidget *> &parts);
QLabel *gePlain(const QString &text, const TextStyle &style, const QColor &color);

// The trailing button of every element pane: clears the selection (enabled for read-only too).
QWidget *geCloseBtn(DeskGrowthEditorController *controller);

class GeProjectPane : public GeInspectorPane {
    Q_OBJECT
public:
    explicit GeProjectPane(DeskGrowthEditorController *controller, QWidget *parent = nullptr);
    void refresh() override;

private:
    QWidget *m_body;
};

class GeInspector : public QWidget {
    Q_OBJECT
public:
    GeInspector(DeskGrowthEditorController *controller, GeEditText editText, std::function<void(GeDeskTab)> goTab,
                QWidget *parent = nullptr);
    GeInspectorPane *pane() const;
    // The key of the pane the selection asks for.
    QString wantedKey() const;
    // How many times the inspector was brought up to date (a refresh or a new pane).
    int builds() const { return m_builds; }
    // Brings the pane up to date now (also what the coalesced change runs).
    void rebuildNow();

private:
    GeInspectorPane *make(const QString &key);

    QPointer<DeskGrowthEditorController> m_c;
    GeEditText m_editText;
    std::function<void(GeDeskTab)> m_goTab;
    QWidget *m_holder;
    NextTurnCall m_next{this, [this] { rebuildNow(); }};
    int m_builds = 0;
};
