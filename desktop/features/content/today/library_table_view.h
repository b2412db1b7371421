#pragma once
// The table of the content library view: one painted row per library item in a
// list view over `LibraryTableModel` (grade, title with its source line, likes,
// last posting, times posted, status, cats), under a painted header row. A tap
// on a row reports its item; the view marks the selected one.
//
// The texts the table and the detail panel share are the free functions below.

#include "shared/domain/content/works/content_library.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QListView>

#include <functional>
#include <optional>

// "相册与记录 · 12 秒", "自己做的作品", else the platform's name.
QString librarySourceLabel(const ContentLibraryItem &item);
// The label of an ungraded item: "未发" for an album clip, "没爆过" for the rest.
QString libraryUnknownTier(const ContentLibraryItem &item);
// "3 月 12 日" for a day text, any other text as it is.
QString libraryDayText(const QString &text);
// The status cell: "先不发", "刚发过 · 2026-05 再发", "可排" or "还没爆过", and whether it is faint.
struct LibraryStatus {
    QString text;
    bool faint = false;
};
LibraryStatus libraryStatus(const ContentLibraryItem &item, const QDateTime &now);
// "—" below 1 like, else the short count.
QString libraryFigure(qint64 n);

class LibraryTableModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TitleRole = Qt::UserRole + 1, SourceRole, LikesRole, LastPostedRole, TimesRole, StatusRole, CatsRole, IdRole };
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void setItems(QList<ContentLibraryItem> items);
    const QList<ContentLibraryItem> &items() const { return m_items; }
    void setSelected(std::optional<qint64> id);
    std::optional<qint64> selected() const { return m_selected; }
    int rowOf(qint64 id) const;

private:
    QList<ContentLibraryItem> m_items;
    std::optional<qint64> m_selected;
};

class LibraryTable : public QWidget {
    Q_OBJECT
public:
    explicit LibraryTable(std::function<void(qint64 id)> onTap, QWidget *parent = nullptr);
    LibraryTableModel *model() const { return m_model; }
    QListView *list() const { return m_list; }
    // Column geometry of a row of this width: the left and right edge of each of the seven columns.
    static QList<std::pair<qreal, qreal>> columns(qreal width);
    static constexpr int kRowHeight = 54;
    static constexpr int kHeadHeight = 34;

private:
    LibraryTableModel *m_model;
    QListView *m_list;
};
