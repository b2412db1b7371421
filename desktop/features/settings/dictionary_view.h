#pragma once
// The view "dictionary": the merchant's cat varieties and status tags, the
// entries other modules offer in their drop-downs. Each section lists its
// entries and adds, renames and deletes them; a change reloads only its own
// section, keeping the shown list until the new one arrives.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class AsyncBoxBase;

class DictionaryView : public QWidget {
    Q_OBJECT
public:
    explicit DictionaryView(QWidget *parent = nullptr);

    struct Section {
        QString heading;
        QString noun;
        QString base;
    };
    static const QList<Section> &sections();

    int revision(const QString &base) const { return m_revisions.value(base); }
    AsyncBoxBase *box(const QString &base) const { return m_boxes.value(base); }

    QCoro::Task<> add(Section section);
    QCoro::Task<> edit(Section section, QJsonObject entry);
    QCoro::Task<> remove(Section section, QJsonObject entry);

private:
    QWidget *section(const Section &s, const QString &icon, const QColor &tint);
    QWidget *list(const Section &s, const QString &icon, const QColor &tint, const QList<QJsonObject> &entries);
    void bump(const QString &base);

    QHash<QString, int> m_revisions;
    QHash<QString, AsyncBoxBase *> m_boxes;
};
