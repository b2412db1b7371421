#pragma once
// The treatment desk, view "treatment": a page bar over the five pages of one hub
// (`TxDesk`). Pages are built the first time they are shown and then kept with
// their state; the view's parameters become one command or a page switch, again
// only when "t" or "page" change. Ctrl P and Ctrl ⇧P run the current page's print.

#include "desktop/features/treatment/tx_desk.h"

#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QWidget>

class QKeyEvent;
class QScrollArea;
class QStackedLayout;

// The desk's view "treatment": a page bar over the five pages of one hub.
class TreatmentDeskView : public QWidget {
    Q_OBJECT
public:
    explicit TreatmentDeskView(const QJsonObject &params, QWidget *parent = nullptr);
    ~TreatmentDeskView() override;

    TxDesk *desk() const { return m_desk; }
    const QSet<QString> &built() const { return m_built; }
    QWidget *pageWidget(const QString &page) const { return m_pages.value(page); }
    Q_INVOKABLE void setParams(QJsonObject params);
    bool handleKey(QKeyEvent *e);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onDesk();
    void rebuildBar();
    QWidget *makePage(const QString &page);

    QJsonObject m_params;
    TxDesk *m_desk;
    QSet<QString> m_built;
    QMap<QString, QWidget *> m_pages;
    QWidget *m_bar = nullptr;
    QScrollArea *m_pillScroll = nullptr;
    QWidget *m_pills = nullptr;
    QWidget *m_buttons = nullptr;
    QStackedLayout *m_stack = nullptr;
};
