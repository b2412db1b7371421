/*
 * Shows a plan's owner and, when there are staff to choose from, lets a popup menu change it. The
 * factory picks between a bare label and the picker; the picker's button opens a menu built afresh
 * each time from its member list. A choice goes out through the callback, and the picker keeps its
 * own label unchanged, so showing the new owner is up to the caller.
 */
#include "desktop/features/treatment/room/tx_owner_picker.h"

#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace {

// The member's name, one line cut with an ellipsis: as wide as the name where there is room.
ElidedText *ownerLabel(const QString &label)
{
    auto *l = new ElidedText(label, 12.5, 400, AT::text);
    l->setAccessibleName(label);
    l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return l;
}

} // namespace

TxOwnerPicker::TxOwnerPicker(const QString &label, QList<TxMember> members,
                             std::function<void(const TxMember &)> onChoose, QWidget *parent)
    : QWidget(parent), m_label(label), m_members(std::move(members)), m_onChoose(std::move(onChoose))
{
    setObjectName(QStringLiteral("tx-owner"));
    setToolTip(kit::plainToolTip(QStringLiteral("换负责人")));
    auto *content = new QWidget;
    auto *h = new QHBoxLayout(content);
    h->setContentsMargins(6, 3, 6, 3);
    h->setSpacing(0);
    h->addWidget(ownerLabel(label), 1);
    QLabel *more = kit::text(QStringLiteral(" ›"), 12.5, 400, AT::textDim);
    more->setTextFormat(Qt::PlainText);
    h->addWidget(more);
    InteractiveSettings s;
    // The tap handler is stored in the button's settings, so it holds the picker through a guarded
    // pointer.
    QPointer<TxOwnerPicker> self(this);
    s.onTap = [self] {
        if (self)
            self->openMenu();
    };
    s.focusable = true;
    s.hoverFill = true;
    s.radius = 6;
    m_button = new Interactive(content, s);
    m_button->setAccessibleName(QStringLiteral("负责人 ") + label);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_button);
}

QMenu *TxOwnerPicker::menu() const
{
    return m_menu.data();
}

QMenu *TxOwnerPicker::openMenu()
{
    // A second call replaces the open menu, so one menu at most is tracked at a time.
    if (m_menu)
        m_menu->close();
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("tx-owner-menu"));
    // The menu deletes itself on closing, which also empties the guarded m_menu, so menu() gives
    // null afterwards.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setPalette(AT::palette());
    // One member a line, 32 px high.
    menu->setStyleSheet(QStringLiteral("QMenu::item { height: 32px; padding: 0 16px 0 12px; }"
                                       "QMenu::item:selected { background: %1; }")
                            .arg(AT::whiteA05.name(QColor::HexArgb)));
    QPointer<TxOwnerPicker> self(this);
    for (const TxMember &m : std::as_const(m_members)) {
        QAction *a = menu->addAction(m.name);
        // The current owner is matched by name, so two members of the same name would both be
        // bold.
        if (m.name == m_label) {
            QFont f = a->font();
            f.setWeight(QFont::DemiBold);
            a->setFont(f);
        }
        // The action keeps the id and looks the member up when triggered.
        const qint64 id = m.adminId;
        connect(a, &QAction::triggered, this, [self, id] {
            if (!self || !self->m_onChoose)
                return;
            // The first member with that id, as a list may name one twice.
            for (const TxMember &member : std::as_const(self->m_members)) {
                if (member.adminId == id) {
                    self->m_onChoose(member);
                    // Stopping here makes one choice call back once, even with a repeated id.
                    return;
                }
            }
        });
    }
    m_menu = menu;
    // popup() does not block, so the caller gets the menu while it is still open.
    menu->popup(m_button->mapToGlobal(QPoint(0, m_button->height())));
    return menu;
}

QWidget *txOwnerControl(const QString &label, const std::optional<QList<TxMember>> &members,
                        std::function<void(const TxMember &)> onChoose)
{
    if (!members || members->isEmpty()) {
        auto *alone = ownerLabel(label);
        alone->setObjectName(QStringLiteral("tx-owner-label"));
        return alone;
    }
    // The picker has no parent yet; whoever places it in a layout gives it an owner.
    return new TxOwnerPicker(label, *members, std::move(onChoose));
}
