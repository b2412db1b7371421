#pragma once
// The asset library ("creationAssets", 素材库): every clip the merchant has shot,
// as one grid of painted cards (a list view in icon mode: a card is no widget),
// filtered on the machine by kind and by tag, with the AI tag backfill, deletion
// of the library's own entries, the one-click video of the selected clips and the
// reuse of one clip in a shot of a work.
//
// The list loads through an `AsyncBox` refreshed by a counter (the refresh icon, a
// finished backfill, a deletion). Each answer's assets become the loaded assets and
// its tag counts are made once, then; a filter or selection change redraws the
// parts that show it from them and loads nothing. The selection holds addresses,
// in the order chosen, and outlives reloads and filters. A one-click run shows its
// progress line in the bar and keeps a second run from starting.

#include "desktop/app/workbench/view_registry.h"

#include <QJsonObject>
#include <QList>
#include <QListView>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class AsyncBoxBase;
class AssetGridModel;
class NetThumbs;

// The painted grid of asset cards. Its parts (play area, selection mark, "用到项目",
// the cat chip, the delete button) are hit by position.
class AssetGrid : public QListView {
    Q_OBJECT
public:
    enum class Part { None, Play, Select, Reuse, Cat, Delete };
    explicit AssetGrid(QWidget *parent = nullptr);

    void setAssets(QList<QJsonObject> assets, const QStringList *selection, bool canDelete);
    const QList<QJsonObject> &assets() const;
    int columns() const { return m_columns; }
    qreal cardWidth() const { return m_cardWidth; }
    // The card of `row` and its part at a point of the viewport.
    QRectF cardRect(int row) const;
    Part partAt(int row, QPointF viewportPoint) const;
    // Where a part of a card sits (for tests and the painter).
    QRectF partRect(int row, Part part) const;
    void easeSelection();

Q_SIGNALS:
    void tapped(int row, AssetGrid::Part part);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    void relayout();
    AssetGridModel *m_model;
    int m_columns = 2;
    qreal m_cardWidth = 0;
    qreal m_cardHeight = 0;
    qreal m_reuseWidth = 0; // of the "用到项目" pill, measured at each layout
};

class AssetLibrary : public QWidget {
    Q_OBJECT
public:
    explicit AssetLibrary(QWidget *parent = nullptr);

    const QList<QJsonObject> &loaded() const { return m_loaded; }
    const QStringList &selection() const { return m_selection; }
    const QString &kindFilter() const { return m_kind; }
    const QString &tagFilter() const { return m_tag; }
    const std::optional<QString> &progress() const { return m_progress; }
    bool backfilling() const { return m_backfilling; }
    int reloads() const { return m_reloads; }
    AssetGrid *grid() const { return m_grid; }

    void setKind(const QString &kind);
    void setTag(const QString &tag);
    void toggle(const QString &rawUrl);
    void clearSelection();

    QCoro::Task<> backfill();
    QCoro::Task<> deleteAsset(QJsonObject asset);
    QCoro::Task<> autoCreate();
    QCoro::Task<> reuse(QJsonObject asset);

Q_SIGNALS:
    // After the screen was drawn from an answer (tests and the benchmark wait on it).
    void shown();

private:
    void bump();
    QWidget *screen(const QJsonObject &answer);
    void redraw();
    void refilter();
    QWidget *header();
    QWidget *kindChips();
    QWidget *tagChips();
    QWidget *autoCreateBar();
    QWidget *empty();
    void onTap(int row, AssetGrid::Part part);

    int m_reloads = 0;
    QString m_kind;
    QString m_tag;
    bool m_backfilling = false;
    QStringList m_selection;
    std::optional<QString> m_progress;
    QList<QJsonObject> m_loaded;
    qint64 m_total = 0;
    qint64 m_tagged = 0;
    QList<std::pair<QString, int>> m_tagCounts;
    QStringList m_kinds;         // of each loaded asset
    QList<QStringList> m_tagsOf; // of each loaded asset
    QPointer<QWidget> m_kindHolder;
    QPointer<QWidget> m_tagHolder;
    std::optional<QString> m_kindChipsFor; // the filter each chip row was drawn for
    std::optional<QString> m_tagChipsFor;
    AsyncBoxBase *m_box = nullptr;
    QPointer<QWidget> m_top;
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_bar;
    QPointer<AssetGrid> m_grid;
};

QWidget *creationAssetsView(QWidget *context, const ViewParams &params);
