#pragma once
// The buyers' leads ("线索"): the year's unhandled and total count, chips for
// the status and the period, and the leads page by page, each with the cat it
// is about (a tap opens that cat in the register) and "处理", which marks it
// handled with an optional note.

#include "desktop/app/workbench/view_registry.h"

#include <QColor>
#include <QJsonObject>
#include <QRectF>
#include <QWidget>

#include <qcoro/qcorotask.h>

class AsyncBoxBase;
class NetThumbs;
class PagedListView;
class QPainter;

// Where the parts of a painted lead row sit.
struct LeadRowGeometry {
    QRectF avatar;
    QRectF title;
    QRectF cat;    // the clickable "意向:" part; empty without a target cat
    QRectF action; // the "处理" button or the handled mark
};

// The colours of a lead row's type tag: amber while unhandled, the kit's plain tag once handled.
struct LeadTagLook {
    QColor fill, outline, text;
};

class LeadsView : public QWidget {
    Q_OBJECT
public:
    explicit LeadsView(QWidget *parent = nullptr);

    const QString &status() const { return m_status; }
    int days() const { return m_days; }
    int reloadSeq() const { return m_reloadSeq; }
    AsyncBoxBase *summary() const { return m_summary; }
    PagedListView *list() const { return m_list; }

    void setStatus(const QString &status);
    void setDays(int days);
    QCoro::Task<> handle(QJsonObject lead);

    static bool isHandled(const QJsonObject &lead);
    // Whether the row offers "处理" (an unhandled lead, an account that may edit).
    static bool offersHandle(const QJsonObject &lead);
    static LeadRowGeometry rowGeometry(const QRectF &rect, const QJsonObject &lead);
    static LeadTagLook tagLook(const QJsonObject &lead);
    // The row's texts as painted: name, tag, score, cat line, activity, action.
    static QStringList rowTexts(const QJsonObject &lead);

private:
    QString listKey() const;
    void rebuildChips();
    void bump();
    void paintRow(QPainter &p, const QRectF &rect, const QJsonObject &lead, bool last, bool hovered);
    void tapRow(const QJsonObject &lead, QPointF at, const QRectF &rect);

    QString m_status = QStringLiteral("unhandled");
    int m_days = 30;
    int m_reloadSeq = 0;
    AsyncBoxBase *m_summary = nullptr;
    QWidget *m_chipsHolder = nullptr;
    PagedListView *m_list = nullptr;
    NetThumbs *m_thumbs = nullptr;
};

QWidget *leadsView(QWidget *context, const ViewParams &params);
