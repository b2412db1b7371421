#pragma once
// "出过的图": the images stored as the cat's outputs (posters, certificates,
// sale cards, introduction images…), to view, save again or remove. A removal
// hides the output at once and for good in this section, also when the list
// that follows still holds it.

#include "shared/domain/outputs/cat_output.h"

#include <QList>
#include <QSet>
#include <QWidget>

#include <qcoro/qcorotask.h>

class AsyncBoxBase;

// The label of an output's purpose, on its tile and as the saved file's name.
QString outputPurposeLabel(const QString &purpose);

class CatOutputsSection : public QWidget {
    Q_OBJECT
public:
    CatOutputsSection(QString catId, int version, QWidget *parent = nullptr);
    QCoro::Task<> remove(CatOutput output);
    // A new detail version reloads the list quietly.
    void setVersion(int version);
    AsyncBoxBase *box() const { return m_box; }
    const QSet<qint64> &removed() const { return m_removed; }

private:
    QWidget *build(const QList<CatOutput> &outputs);
    QWidget *tile(const CatOutput &output, const QStringList &all, int index);
    void refreshKey();

    QString m_catId;
    int m_version;
    QSet<qint64> m_removed;
    int m_removals = 0;
    AsyncBoxBase *m_box = nullptr;
};
