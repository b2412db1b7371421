// The workbench's global keyboard shortcuts (see command_palette.h).

#include "desktop/shell/command_palette.h"

#include "desktop/app/workbench/view_intent.h"
#include "desktop/kit/overlay/overlay_host.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "shared/core/async/async.h"

#include <QKeyEvent>

#include <algorithm>

namespace {

// Whether `w` sits in the window's overlay (a dialog, a sheet, the palette): a
// modal over the page, whose keys are not the page's.
bool inOverlay(QWidget *page, const QWidget *w)
{
    const OverlayHost *host = OverlayHost::of(page);
    return host && w && host->isAncestorOf(w);
}

// Runs the page's bindings for keys that reach the page unused by the focused
// widget: a key a field uses (Ctrl+K deletes to the end of a line edit's line)
// is accepted there and never gets here; one it leaves (Ctrl+3, Ctrl+.) does,
// so a shortcut also works while the user types in the composer or a search box.
class ShortcutFilter : public QObject {
public:
    ShortcutFilter(QWidget *page, QList<ShortcutBinding> bindings)
        : QObject(page), m_page(page), m_bindings(std::move(bindings))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_page || event->type() != QEvent::KeyPress)
            return false;
        if (inOverlay(m_page, m_page->window()->focusWidget()))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // The keypad modifier is part of the combination, so keypad digits never match.
        const QKeyCombination combo = key->keyCombination();
        for (const ShortcutBinding &b : m_bindings) {
            if (b.keys == combo) {
                key->accept();
                const std::function<void()> action = b.action;
                action();
                return true;
            }
        }
        return false;
    }

private:
    QWidget *m_page;
    QList<ShortcutBinding> m_bindings;
};

} // namespace

QList<ShortcutBinding> kShortcuts(WorkbenchController &controller, QWidget *page)
{
    QPointer<WorkbenchController> c(&controller);
    QPointer<QWidget> p(page);
    QList<ShortcutBinding> out;
    auto bind = [&out](Qt::Key key, const std::function<void()> &action) {
        out.append({QKeyCombination(Qt::MetaModifier, key), action});
        out.append({QKeyCombination(Qt::ControlModifier, key), action});
    };
    bind(Qt::Key_K, [p] {
        if (p)
            async::detach(showCommandPalette(p));
    });
    bind(Qt::Key_Slash, [c] {
        if (c)
            c->toggleAgentPanel();
    });
    bind(Qt::Key_Period, [c] {
        if (c && c->replying())
            c->stop();
    });
    const QList<RailModule> &modules = railModules();
    const int digits = std::min(9, int(modules.size()));
    for (int n = 1; n <= digits; ++n) {
        const QString viewId = modules[n - 1].viewId;
        bind(Qt::Key(Qt::Key_0 + n), [c, viewId] {
            if (!c)
                return;
            c->navOrigin = QStringLiteral("shortcut");
            c->dispatch(ViewIntent{viewId, ViewParams{}, ViewSource::rail});
        });
    }
    return out;
}

void installWorkbenchShortcuts(WorkbenchController &controller, QWidget *page)
{
    page->installEventFilter(new ShortcutFilter(page, kShortcuts(controller, page)));
}
