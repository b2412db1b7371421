#pragma once
// The rooms of the treatment room (tags of one tag group): add, rename, reorder
// and delete them, choose the tag group that serves as rooms and whether newborns
// go to their mother's room. Every change is sent at once and the desk follows.
//
// While the desk holds no room list the group chips and the newborn toggle send
// nothing (a whole record of defaults would overwrite the shop's other ticket
// settings); the dialog shows the rooms' load failure with "重试" instead.

#include "desktop/features/treatment/tx_desk.h"

#include <QMap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class QLineEdit;

class TxRoomSettingsDialog : public QWidget {
    Q_OBJECT
public:
    explicit TxRoomSettingsDialog(TxDesk *desk, QWidget *parent = nullptr);
    ~TxRoomSettingsDialog() override;

    const QStringList &tagGroups() const { return m_tagGroups; }
    bool adding() const { return m_adding; }
    QStringList groupChips() const;
    void startAdding();
    void setNewName(const QString &name);
    QCoro::Task<> add();
    QCoro::Task<> rename(qint64 tagId);
    QCoro::Task<> reorder(int from, int to);
    QCoro::Task<> remove(qint64 tagId);
    QCoro::Task<> saveSettings(TreatmentSettings next);
    QLineEdit *nameEditor(qint64 tagId) const { return m_names.value(tagId); }
    void rebuild();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QCoro::Task<> run(std::function<QCoro::Task<TreatmentRoomList>()> change);
    QCoro::Task<> fetchTagGroups();
    QWidget *frame();
    QWidget *roomRow(const TreatmentRoom &room, int index);

    QPointer<TxDesk> m_desk;
    QMap<qint64, QLineEdit *> m_names;
    QMap<qint64, QString> m_renaming; // the name on its way for a room

    QLineEdit *m_newName = nullptr;
    bool m_adding = false;
    bool m_rebuilding = false;
    QStringList m_tagGroups;
};

// Opens the dialog over the desk; `closed` runs once it has closed.
QCoro::Task<> showTxRoomSettingsDialog(QWidget *context, TxDesk *desk, std::function<void()> closed = {});
