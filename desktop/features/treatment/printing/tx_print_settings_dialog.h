#pragma once
// How treatment tickets come out of this computer: printer, paper, direct
// printing (preferences of this machine), and two shop-wide ticket settings kept
// on the server: the tag group printed as a cat's feature and the closing
// sentence. A test print takes the road of real tickets.
//
// The server's settings are taken from the desk's room list or fetched. When the
// fetch fails the dialog holds the defaults but sends nothing for the feature
// group or the sentence (a whole-record save of defaults would overwrite the
// shop's room group and newborn rule); it shows the failure with "重试".

#include "desktop/features/treatment/tx_desk.h"
#include "shared/core/treatment_ticket/ticket_printer.h"

#include <QPointer>
#include <QWidget>
#include <exception>
#include <optional>
#include <qcoro/qcorotask.h>

class QLineEdit;

class TxPrintSettingsDialog : public QWidget {
    Q_OBJECT
public:
    explicit TxPrintSettingsDialog(TxDesk *desk, QWidget *parent = nullptr);

    const std::optional<QList<TicketPrinterDevice>> &printers() const { return m_printers; }
    const std::optional<TreatmentSettings> &settings() const { return m_settings; }
    bool settingsKnown() const { return m_settings.has_value() && !m_settingsFailed; }
    bool settingsFailed() const { return m_settingsFailed; }
    const QStringList &tagGroups() const { return m_tagGroups; }
    QString tail() const;
    void setTail(const QString &text);
    bool testRunning() const { return m_testRunning; }

    QList<TicketPrinterDevice> devices() const;
    QStringList featureCandidates() const;
    std::optional<QString> featureChoice() const;
    void chooseFeature(const QString &chip);
    QCoro::Task<> saveSettings(TreatmentSettings next);
    QCoro::Task<> done();
    QCoro::Task<> testPrint();
    QCoro::Task<> fetchSettings();
    void rebuild();

private:
    QCoro::Task<> listPrinters();
    QCoro::Task<> fetchTagGroups();
    QWidget *frame();

    QPointer<TxDesk> m_desk;
    std::optional<QList<TicketPrinterDevice>> m_printers;
    QStringList m_tagGroups;
    std::optional<TreatmentSettings> m_settings;
    bool m_settingsFailed = false;
    std::exception_ptr m_settingsError;
    bool m_testRunning = false;
    QLineEdit *m_tailEdit = nullptr;
};

// Opens the dialog for a desk (or a desk of its own); completes when it closes.
QCoro::Task<> showTxPrintSettingsDialog(QWidget *context, TxDesk *desk = nullptr);
