#pragma once
// The pieces both cat pickers share: the debounced search field and the paged
// cat feed.
//
// The feed asks "/api/admin/cats" for pages of 30, keeps every cat once (by
// id) in the order it arrived, and shows them as one painted list. What a row
// shows besides the cat (a badge, the sex glyph, a check mark) comes from the
// owner's `look`; the owner may replace the one-row-per-cat list by its own
// arrangement and put entries before the cats. Every reset raises the
// generation, and an answer of an older generation, or one that comes back
// after the feed is gone, is dropped. In `loadAll` mode the feed keeps loading,
// one page per turn of the event loop, until it holds 400 cats or the service
// runs out; otherwise it loads when the list is scrolled within 200 px of its
// end or does not fill its area.

#include "desktop/kit/pieces/coi_look.h"

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;
class QListView;
class QTimer;
class QVBoxLayout;
class ViewportPointer;

// One row of the feed's list.
struct CatFeedEntry {
    enum class Kind { cat, section, fold, footer };
    Kind kind = Kind::cat;
    QJsonObject cat;     // cat rows
    QString text;        // section, fold and footer rows
    QString trailing;    // fold rows: "展开" or "收起"
    bool gold = false;   // section rows: the dot before the text
    bool open = false;   // fold rows
    bool failed = false; // footer rows: the last page failed (tappable)

    static CatFeedEntry ofCat(const QJsonObject &cat)
    {
        return {Kind::cat, cat, {}, {}, false, false, false};
    }
};

// What a cat row shows besides the cat itself.
struct CatRowLook {
    std::optional<DeskCoiLook> coi; // the badge at the end
    bool sexGlyph = false;          // the sex glyph at the end
    std::optional<bool> checked;    // a check mark in front (the multi picker)
    QString gap;                    // the content-gap badge at the end; empty: none
};

struct CatFeedStyle {
    qreal sidePadding = 8; // the list's inner margins
    qreal rowGapY = 2;     // above and below each row box
    qreal rowPad = 8;
    qreal rowRadius = 10;
    qreal thumb = 36;
    qreal thumbRadius = 8;
    qreal thumbGap = 12;
    qreal checkSize = 18;
    qreal checkGap = 8;
    qreal trailingGap = 8;
    qreal badgeMaxWidth = 140;
    qreal sexSize = 14;
};

class CatFeedModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { KindRole = Qt::UserRole + 1, IdRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void setEntries(QList<CatFeedEntry> entries);
    const QList<CatFeedEntry> &entries() const { return m_entries; }
    const CatFeedEntry &at(int row) const { return m_entries.at(row); }

private:
    QList<CatFeedEntry> m_entries;
};

// Paints every kind of feed row; thumbnails come through the shared image loader.
class CatFeedDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CatFeedDelegate(const CatFeedModel *model, std::function<CatRowLook(const QJsonObject &)> look,
                    QWidget *view);
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    void setLook(std::function<CatRowLook(const QJsonObject &)> look) { m_look = std::move(look); }
    static const CatFeedStyle &style();

private:
    void paintCat(QPainter *p, const QRectF &r, const CatFeedEntry &e, bool hovered) const;
    void paintThumb(QPainter *p, const QRectF &box, const QString &url) const;

    const CatFeedModel *m_model;
    std::function<CatRowLook(const QJsonObject &)> m_look;
    QPointer<QWidget> m_view;
    mutable QHash<QString, QImage> m_thumbs;
    mutable QSet<QString> m_asked;
};

// The search box of the pickers: 250 ms after the last change it hands on the trimmed text.
class CatSearchField : public QWidget {
    Q_OBJECT
public:
    explicit CatSearchField(std::function<void(const QString &)> onChanged, QWidget *parent = nullptr);
    QLineEdit *edit() const { return m_edit; }
    static constexpr int debounceMs = 250;

protected:
    void showEvent(QShowEvent *) override;

private:
    std::function<void(const QString &)> m_onChanged;
    QLineEdit *m_edit;
    QTimer *m_timer;
};

struct CatFeedSettings {
    std::optional<int> sex; // 1 male, 2 female
    QString query;
    std::function<CatRowLook(const QJsonObject &)> look;
    QList<CatFeedEntry> leading;
    std::function<void(const QList<QJsonObject> &page)> onPage;
    bool loadAll = false;
    std::function<QList<CatFeedEntry>(const QList<QJsonObject> &items)> arrange;
    // A tap on a cat row, a fold row or a section row (footer rows are the feed's own).
    std::function<void(const CatFeedEntry &)> onActivate;
};

class CatFeed : public QWidget {
    Q_OBJECT
public:
    static constexpr int pageSize = 30;
    static constexpr int loadAllCap = 400;
    static constexpr int scrollSlack = 200;

    explicit CatFeed(CatFeedSettings settings, QWidget *parent = nullptr);

    // New settings from the owner: a changed query resets, else a changed sex
    // resets, else `loadAll` switched on goes on loading; the rows are rebuilt.
    void setSettings(CatFeedSettings settings);
    // Rebuilds the rows from the owner's state (selection, sort order, fold).
    void refresh();
    void reset();

    const QList<QJsonObject> &items() const { return m_items; }
    int page() const { return m_page; }
    bool fetching() const { return m_fetching; }
    bool hasMore() const { return m_hasMore; }
    bool settled() const { return m_settled; }
    std::exception_ptr error() const { return m_error; }
    int generation() const { return m_generation; }
    const CatFeedSettings &settings() const { return m_s; }

    QListView *list() const { return m_list; }
    CatFeedModel *model() const { return m_model; }
    // The widget on screen: skeleton, error state, empty note or the list.
    QWidget *current() const { return m_current; }
    // Acts as a tap on a row of the list.
    void activate(int row);
    // Whether a click at a point of the list's viewport acts: inside a cat row's box (not the
    // 2 px between two boxes nor the list's side margins), on a fold row, on the footer of a
    // failed page. The pointer shows a hand there and the arrow everywhere else.
    bool tappableAt(const QPoint &viewportPos) const;

    // One page of the merchant's cats (the first page is 0).
    static QCoro::Task<QList<QJsonObject>> fetchCats(int page, QString query, std::optional<int> sex);
    // A cat's id: a number truncated, a text parsed, anything else 0.
    static qint64 idOf(const QJsonObject &cat);

Q_SIGNALS:
    // After every answer (a page or a failure) has been taken in.
    void pageSettled();

protected:
    void showEvent(QShowEvent *) override;

private:
    void load();
    QCoro::Task<> loadPage();
    void afterFrame(int generation);
    // `scrolled`: the user moved the list (which also retries a page that failed).
    void maybeLoadOnScroll(bool scrolled);
    void rebuild();
    void show(QWidget *w);

    CatFeedSettings m_s;
    QList<QJsonObject> m_items;
    QSet<qint64> m_seenIds;
    int m_page = 0;
    bool m_fetching = false;
    bool m_hasMore = true;
    bool m_settled = false;
    std::exception_ptr m_error;
    int m_generation = 0;
    bool m_settingRows = false; // the rows are being replaced: scroll moves are not the user's

    QVBoxLayout *m_layout;
    QListView *m_list;
    CatFeedModel *m_model;
    CatFeedDelegate *m_delegate;
    QPointer<QWidget> m_current;
    QPointer<QWidget> m_transient; // skeleton, error state or empty note
    ViewportPointer *m_pointer = nullptr; // the hand over rows; where the last release fell
};
