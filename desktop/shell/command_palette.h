#pragma once
// The command palette and the workbench's global keyboard shortcuts.
//
// The palette is a modal search box over the window (Ctrl+K / ⌘K). One text
// field finds, in one list: views to open (by their titles, their module's
// header label and the phrases of `kViewKeywords`), cats and customers of the
// merchant (searched on the service 250 ms after the last keystroke), the
// treatment commands typed as a prefix and an argument ("开药 云朵"), a few
// fixed actions, and for any text an entry that hands it to the assistant.
// Arrow keys move the selection and wrap, Enter runs it, Escape closes.
// Running an entry closes the palette first and then acts, mostly through the
// workbench controller with the page-view origin "palette".
//
// Service answers are numbered: every change of the field raises the number,
// so an answer of an older search (or one that arrives after the palette has
// gone) is dropped. A failed cat or customer search leaves only its part out.
//
// The shortcuts are bound twice, with Control and with Command (Qt's Meta on
// macOS is Control and its Control is ⌘, so the pair covers both there too).
// They are heard on the workbench page when the focused widget does not use
// the key itself, never while a text field has focus, and digits count only
// from the main keyboard row, not from the keypad.

#include "desktop/app/workbench/view_registry.h"

#include <QKeyCombination>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <qcoro/qcorotask.h>

class QKeyEvent;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class WorkbenchController;

// One entry of the palette's list.
struct PaletteCmd {
    QString group; // "视图", "猫和客户", "治疗记录", "动作" or "问小栗"
    QString title;
    QString hint; // right-aligned, monospaced; empty for none
    QString icon; // a glyph of the icon font
    std::function<void()> run;
};

class CommandPalette : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 250;
    static constexpr int kEntityLimit = 5;
    static constexpr int kViewLimit = 8;
    static constexpr int kWidth = 640;
    static constexpr int kMaxHeight = 460;

    // Without a controller the one registered is used.
    explicit CommandPalette(WorkbenchController *controller = nullptr, QWidget *parent = nullptr);
    ~CommandPalette() override;

    const QList<PaletteCmd> &results() const { return m_results; }
    int selected() const { return m_selected; }
    qint64 generation() const { return m_generation; }
    const QList<PaletteCmd> &entityHits() const { return m_entityHits; }
    QLineEdit *field() const { return m_query; }
    QScrollArea *list() const { return m_scroll; }
    // The row widget of entry `index` (nullptr when out of range).
    QWidget *rowAt(int index) const;
    bool debouncing() const;

    // Whether the service search may run: the backend has been initialised.
    std::function<bool()> backendReady;

    void _rebuild(const QString &query);
    QList<PaletteCmd> _views(const QString &query);
    QList<PaletteCmd> _actions(const QString &query);
    QList<PaletteCmd> _treatment(const QString &query);
    void _go(const QString &viewId, const ViewParams &params = {});
    void _onChanged(const QString &text);
    // True when the key was handled here; the field gets the others.
    bool _onKey(QKeyEvent *event);
    // The "Esc" key cap.
    QWidget *_kbd();

    // Closes the palette's route (the polite pop).
    void closePalette();
    // The height the box asks for: its content up to kMaxHeight.
    int boxHeight() const;

    // Microseconds since the epoch, the "t" of navigations that must make a shown view act again.
    static qint64 nowMicros();

Q_SIGNALS:
    void closeRequested();
    void contentChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *) override;

private:
    QCoro::Task<> _search(QString query, qint64 number);
    QCoro::Task<> checkForUpdate();
    void refreshRows();
    void refreshSelection();
    PaletteCmd entry(const QString &group, const QString &title, const QString &hint, char32_t icon,
                     std::function<void()> run) const;

    QPointer<WorkbenchController> m_controller;
    QLineEdit *m_query;
    QScrollArea *m_scroll;
    QWidget *m_listContent;
    QVBoxLayout *m_listColumn;
    QList<QWidget *> m_rows;
    QList<PaletteCmd> m_results;
    int m_selected = 0;
    class QTimer *m_debounce;
    qint64 m_generation = 0;
    QString m_pendingQuery;
    qint64 m_pendingNumber = 0;
    QList<PaletteCmd> m_entityHits;
    bool m_closed = false;
};

// Opens the palette over `context`'s window; completes once it is open (the palette
// closes and deletes itself).
QCoro::Task<> showCommandPalette(QWidget *context);

// ---- keyboard shortcuts ----

struct ShortcutBinding {
    QKeyCombination keys;
    std::function<void()> action;
};

// The page's bindings, in order: K, slash, period, then the digits 1 to 9 of
// the first nine rail modules, each with ⌘ and with Control.
QList<ShortcutBinding> kShortcuts(WorkbenchController &controller, QWidget *page);

// Installs the bindings on `page`: keys that reach the page unused run them.
void installWorkbenchShortcuts(WorkbenchController &controller, QWidget *page);
