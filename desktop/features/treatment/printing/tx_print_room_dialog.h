#pragma once
// Printing a whole room's tickets: one per cat on the ticket paper, one A4 sheet
// for the room, or A4 sheets of six labels. The tickets come from the service, one
// per running plan for the cats on medication, or one for the whole room from the
// recipe chosen on the room page; the first page is previewed; printing takes the
// one treatment print road and keeps the dialog open unless it was done.

#include "desktop/features/treatment/tx_desk.h"
#include "shared/core/async/async.h"
#include "shared/core/treatment_ticket/ticket_layout.h"

#include <QMap>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

struct TxPrintRoomInput {
    QPointer<TxDesk> desk;
    QString roomName;
    QList<TxCat> cats;
    std::optional<TreatmentRecipe> recipe;
    QMap<qint64, double> weights;
    int days = 7;
    int timesPerDay = 2;
    std::optional<int> daysMin;
};

// A scaled picture of one ticket page on a white card.
class TxTicketThumb : public QWidget {
    Q_OBJECT
public:
    TxTicketThumb(TicketPage page, qreal width, std::optional<qreal> maxHeight = std::nullopt,
                  QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage m_picture;
    qreal m_width;
    qreal m_height;
    bool m_cut = false;
};

class TxPrintRoomDialog : public QWidget {
    Q_OBJECT
public:
    explicit TxPrintRoomDialog(TxPrintRoomInput input, QWidget *parent = nullptr);

    const QString &mode() const { return m_mode; }
    const QString &scope() const { return m_scope; }
    bool busy() const { return m_busy; }
    void setMode(const QString &mode);
    void setScope(const QString &scope);

    QList<TxCat> med() const;
    TicketLayout ticketLayout() const;
    void loadMed();
    std::optional<TreatmentTicket> allTicket() const;
    QCoro::Task<> print();
    // The body and footer of the frame, rebuilt on every change.
    QWidget *frame();
    void rebuild();

private:
    QWidget *preview();
    QWidget *pagesPane(const QList<TreatmentTicket> &tickets, const QStringList &notes);
    QCoro::Task<> followMed();

    TxPrintRoomInput m_in;
    QString m_mode = QStringLiteral("each");
    QString m_scope = QStringLiteral("med");
    bool m_busy = false;
    std::optional<async::Shared<QList<TreatmentTicket>>> m_med;
    std::optional<QList<TreatmentTicket>> m_medTickets;
    std::exception_ptr m_medError;
    int m_medLoads = 0;
    QWidget *m_holder = nullptr;
};

// Opens the dialog; completes when it closes.
QCoro::Task<> showTxPrintRoomDialog(QWidget *context, TxPrintRoomInput input);
