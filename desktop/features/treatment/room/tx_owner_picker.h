#pragma once
// The person in charge of the plans the room page starts: the owner's name alone
// while the shop lists no staff, else a menu button over the staff members.

#include "shared/data/services/treatment/api_tx_repo.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QMenu;

class TxOwnerPicker : public QWidget {
    Q_OBJECT
public:
    // `members` in the desk's order; `onChoose` gets the chosen member.
    TxOwnerPicker(const QString &label, QList<TxMember> members,
                  std::function<void(const TxMember &)> onChoose, QWidget *parent = nullptr);

    const QString &label() const { return m_label; }
    // Opens the member menu below the button; the open menu until it closes.
    QMenu *openMenu();
    QMenu *menu() const;

private:
    QString m_label;
    QList<TxMember> m_members;
    std::function<void(const TxMember &)> m_onChoose;
    QWidget *m_button = nullptr;
    QPointer<QMenu> m_menu;
};

// The owner control: the label alone (12.5 px, one line, cut with an ellipsis) when
// `members` is missing or empty; else a `TxOwnerPicker` keyed "tx-owner".
QWidget *txOwnerControl(const QString &label, const std::optional<QList<TxMember>> &members,
                        std::function<void(const TxMember &)> onChoose);
