#pragma once
// The dossier's tags (chips, and the picker over the merchant's tag
// dictionary) and kin (the father's and mother's cards, and the parent
// editor that sends the whole flat record back with the two ids replaced).

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class CatDetailPanel;

// Children laid out in lines, `gap` apart both ways, wrapping at the width.
class WrapBox : public QWidget {
public:
    explicit WrapBox(int gap, QWidget *parent = nullptr);
    void add(QWidget *child);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    int place(int width, bool apply) const;
    int m_gap;
    QList<QWidget *> m_items;
};

QWidget *dossierTagsBlock(const QJsonObject &record);
QWidget *dossierKinBlock(CatDetailPanel *panel);

// The picker over the dictionary; the chosen ids in selection order, or none
// when it was closed without saving. Works on its own copy of the selection.
QCoro::Task<std::optional<QList<qint64>>> showTagPicker(QWidget *context, QList<QJsonObject> dictionary,
                                                        QList<qint64> selection);

namespace dossier_edits {
QCoro::Task<> editTags(CatDetailPanel *panel);
QCoro::Task<> editParents(CatDetailPanel *panel);
} // namespace dossier_edits
