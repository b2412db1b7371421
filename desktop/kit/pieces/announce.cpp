/*
 * Gives tap controls an accessible interface driven by dynamic properties. announceAs() installs
 * the factory and tags a control with its kind; when Qt asks for an interface, the factory reads
 * that tag, picks a role and builds a KitAccessible. State is read from the widget at each query,
 * so nothing has to be synchronised here.
 */
#include "desktop/kit/pieces/announce.h"

#include "desktop/kit/base/interactive.h"

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>

namespace {

constexpr const char *kKind = "kitAccessibleKind";

class KitAccessible : public QAccessibleWidget {
public:
    KitAccessible(QWidget *w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        const auto *control = qobject_cast<const Interactive *>(widget());
        if (control && !control->isActive())
            s.disabled = true;
        const QString kind = widget()->property(kKind).toString();
        if (kind == u"check" || kind == u"toggle" || kind == u"radio") {
            s.checkable = true;
            // A radio keeps its mark in "selected", while a check or toggle uses "checked"; a
            // property that was never set reads as false.
            s.checked = widget()->property(kind == u"radio" ? "selected" : "checked").toBool();
        } else if (widget()->property("selected").isValid()) {
            // Validity, not value, is tested: a control with "selected" set to false is still
            // announced as selectable.
            s.selectable = true;
            s.selected = widget()->property("selected").toBool();
        }
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return widget()->accessibleName();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        const auto *control = qobject_cast<const Interactive *>(widget());
        // An inactive control offers no action, in line with the disabled state reported above.
        return control && control->isActive() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString &name) override
    {
        if (name != pressAction())
            return;
        // The control's own activation: Space, as on the keyboard.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        // sendEvent() delivers synchronously, so the event may live on the stack.
        QCoreApplication::sendEvent(widget(), &down);
    }
};

// Qt tries the class names of an object from the most derived upwards, so subclasses of
// Interactive arrive here too. Returning null for untagged objects leaves them to other factories
// or Qt's defaults.
QAccessibleInterface *kitAccessibleFactory(const QString &className, QObject *object)
{
    if (className != u"Interactive" || !object || !object->isWidgetType())
        return nullptr;
    const QString kind = object->property(kKind).toString();
    if (kind.isEmpty())
        return nullptr;
    // "button", "tile" and any kind not named below keep the button role.
    QAccessible::Role role = QAccessible::Button;
    if (kind == u"check" || kind == u"toggle")
        role = QAccessible::CheckBox;
    else if (kind == u"radio")
        role = QAccessible::RadioButton;
    return new KitAccessible(static_cast<QWidget *>(object), role);
}

} // namespace

namespace kit {

void announceAs(QWidget *control, const char *kind)
{
    // The static initialiser makes the installation happen once, however many controls are tagged.
    static const bool installed = (QAccessible::installFactory(kitAccessibleFactory), true);
    Q_UNUSED(installed);
    control->setProperty(kKind, QString::fromLatin1(kind));
}

} // namespace kit
