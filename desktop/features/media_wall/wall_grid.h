#pragma once
// The painted grid of a media wall: day headers and rows of square tiles in one
// scroll area, with the pointer gestures of a desktop file browser (click,
// Shift range, Ctrl toggle, the toggle corner, double click, the day action,
// marquee with auto-scroll near the edges) and hover.

#include "shared/domain/media_wall/media_wall.h"
#include "shared/domain/media_wall/wall_layout.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QTimer>
#include <functional>

class NetThumbs;
#include <optional>

struct WallDay {
    std::optional<QDate> date;
    int start = 0;
    int end = 0;
};

// What the grid reads of its view and tells it.
class Spinner;

struct WallGridModel {
    const QList<MediaWallItem> *items = nullptr;
    const QList<WallDay> *days = nullptr;
    WallSelection *selection = nullptr;
    std::function<QStringList()> order;
    std::function<const QMap<QString, int> &()> numbering;
    std::function<void(int refused)> afterSelect;
    std::function<void(int position)> openViewer;
    std::function<void()> nearEnd;
    std::function<QString(const WallDay &)> dayTitle;
    std::function<QString(const WallDay &)> daySubtitle;
    std::function<QString(const WallDay &)> dayMilestone;
    std::function<QString()> footerText;
    // A further page is loading: the footer shows a small spinner instead of its text.
    std::function<bool()> footerBusy;
    std::function<void()> onFooter;
    // The footer takes a tap now (a failed further page, retried by it): a hand over it.
    std::function<bool()> footerTappable;
    std::function<void()> focusView;
};

class WallGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr qreal kFooterH = 72;
    static constexpr int kDoubleClickMs = 350;

    explicit WallGrid(WallGridModel model, QWidget *parent = nullptr);

    // The items were re-indexed: the layout is built anew on the next use.
    void invalidate();
    const WallLayout &layout();
    std::optional<QRectF> marquee() const { return m_marquee; }
    std::optional<int> hovered() const { return m_hovered; }
    bool dragging() const { return m_dragging; }
    void scrollToTop();
    // A tile's centre in viewport coordinates (tests and the viewer's return).
    QPoint tileCenter(int position);
    QPoint dayActionCenter(int day);
    // The middle of the footer's text, in the viewport.
    QPoint footerCenter();
    void toggleDay(int day);
    // Tiles drawn afresh for a paint (the rest come from the kept pictures); tests.
    int tilesDrawn() const { return m_tilesDrawn; }
    // Whether unchanged tiles are drawn from their kept pictures (tests compare both).
    void setKeepTiles(bool keep);

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void leaveEvent(QEvent *) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QPointF toContent(QPointF p) const;
    void onDown(QMouseEvent *e);
    // A press whose release never comes: the gesture ends where it stands, no click.
    void cancelGesture();
    void placeFooterSpinner();
    void click(QPointF content);
    void updateMarquee();
    void autoScrollTick();
    void updateRange();
    // The footer's text, in content coordinates: what a tap on the footer hits.
    QRectF footerTextRect();
    QRectF dayActionRect(int row) const;
    struct HeaderTexts {
        QString title;
        QString milestone;
        QString sub;
        bool all = false;
        bool operator==(const HeaderTexts &) const = default;
    };
    HeaderTexts headerTexts(const WallDay &day) const;
    void paintHeader(QPainter &p, int row, qreal y);
    void paintHeaderTexts(QPainter &p, int row, qreal y, const HeaderTexts &texts);
    void paintTile(QPainter &p, int position, const QRectF &r);
    void paintTileBase(QPainter &p, int position, const QImage &image, const QRectF &r, bool selected);
    void paintBadge(QPainter &p, int position, const QRectF &r);
    void paintRing(QPainter &p, int position, const QRectF &r);
    void paintNumber(QPainter &p, int position, const QRectF &r);
    QString thumbUrl(const MediaWallItem &item, QSizeF box);
    QImage thumb(const MediaWallItem &item, QSizeF box);
    void pictureArrived(const QString &url);
    void prepareAhead();

    WallGridModel m;
    WallLayout m_layout;
    bool m_layoutValid = false;
    qreal m_layoutWidth = 0;
    int m_layoutCount = -1;
    std::optional<QPointF> m_press;
    std::optional<QPointF> m_pressContent;
    bool m_ctrl = false;
    bool m_shift = false;
    bool m_dragging = false;
    QStringList m_marqueeBase;
    std::optional<QRectF> m_marquee;
    QPointF m_pointer;
    QTimer m_autoScroll;
    std::optional<QString> m_lastClickKey;
    std::optional<quint64> m_lastClickTime; // event time stamps, ms
    Spinner *m_footerSpinner = nullptr;
    quint64 m_pressTime = 0;
    bool m_pressIsDouble = false;
    bool m_suppressAfterDrag = false;
    std::optional<int> m_hovered;
    NetThumbs *m_thumbs;
    // A tile as painted, kept while what it shows stays the same: most paints (the marquee's band,
    // a scroll step, a picture arriving) cross tiles that did not change, and a step that moves
    // numbers draws only the numbers again.
    struct TileLook {
        qint64 image = 0;
        QString kind;
        bool album = false;
        bool selected = false;
        bool hovered = false;
        qint64 duration = -1;
        QPointF within; // where the tile starts within its picture's first device pixel
        QSizeF size;
        qreal dpr = 1;
        QRgb bg = 0, card = 0, faint = 0, gold = 0;
        bool operator==(const TileLook &) const = default;
    };
    struct KeptTile {
        TileLook look;
        int ring = 0; // 0 none, 1 the empty badge ring, 2 the selected ring and badge
        QRgb ringColor = 0;
        int number = 0;
        QRgb numberColor = 0;
        QImage base;   // below the mark
        QImage ringed; // with the ring and badge, without the number
        QImage full;
        QPoint origin; // device pixels
    };
    QCache<QString, KeptTile> m_kept;
    QImage::Format m_tileFormat = QImage::Format_ARGB32_Premultiplied; // the window's
    // While a marquee is drawn: the tiles next to it drawn selected ahead of the step that takes them in.
    struct AheadTile {
        TileLook look;
        QImage base;
    };
    QCache<QString, AheadTile> m_ahead;
    QTimer m_prepare;
    TileLook lookOf(int position, const QRectF &r, const QImage &image, bool selected, QPoint *origin) const;
    QImage drawBase(int position, const QImage &image, const QRectF &r, const TileLook &look, QPoint origin, bool selected);
    // A day's header as painted, the same way.
    struct KeptHeader {
        HeaderTexts texts;
        qreal width = 0;
        qreal actionLeft = 0;
        QPointF within;
        qreal dpr = 1;
        QRgb bg = 0, text = 0, mut = 0, gold = 0, primary = 0;
        QImage image;
        QPoint origin;
    };
    QCache<int, KeptHeader> m_keptHeaders;
    bool m_keep = true;
    QHash<QString, QString> m_urls; // each item's picture address at m_urlBox
    QSizeF m_urlBox;
    int m_tilesDrawn = 0;
};
