#pragma once
// What the assistant's treatment tools leave in the chat: a plan card after
// "create_treatment" made a plan to print, a draft card after
// "read_treatment_prescription" read a prescription photo. This is the choice
// and the cards' texts; the chat panel's card widgets are built from them.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

class QWidget;

struct TxPlanCardData {
    qint64 planId = 0;
    QString title;
    QString summary;

    // "已建方案 · " and the title.
    QString heading() const;
    bool operator==(const TxPlanCardData &) const = default;
};

struct TxDraftCardData {
    QJsonObject draft;
    QStringList warnings;

    // The recipe's name, or "没读到病症名".
    QString title() const;
    // "每天 3 次 · 5 ~ 7 天", the parts the draft holds; empty without either.
    QString subtitle() const;
    // One "name · dose" line per item.
    QStringList lines() const;
    // "有 3 处要你核对", or nothing without warnings.
    std::optional<QString> warningLine() const;
    bool operator==(const TxDraftCardData &) const = default;
};

using TxAgentCard = std::variant<TxPlanCardData, TxDraftCardData>;

class TxAgentCards {
public:
    TxAgentCards() = delete;
    // The card for a tool's result, or none (malformed results give none).
    static std::optional<TxAgentCard> of(const QString &tool, const QJsonValue &result);
    // A copy of the value when it is a map.
    static std::optional<QJsonObject> map(const QJsonValue &value);
    // The card's widget for the chat, or nullptr when `of` gives none.
    static QWidget *widgetOf(const QString &tool, const QJsonValue &result);
};

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

// Opens the treatment desk with these parameters, as a navigation of the assistant;
// nothing without a workbench controller.
void txAgentGo(QJsonObject params);

// The plan card: prints the plan's ticket for every cat, or opens the plan on the desk.
class TxPlanCard : public QWidget {
    Q_OBJECT
public:
    explicit TxPlanCard(TxPlanCardData data, QWidget *parent = nullptr);
    bool busy() const { return m_busy; }
    QCoro::Task<> print();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    TxPlanCardData m_data;
    bool m_busy = false;
};

// The draft card: opens the draft as a new recipe on the desk.
class TxDraftCard : public QWidget {
    Q_OBJECT
public:
    explicit TxDraftCard(TxDraftCardData data, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TxDraftCardData m_data;
};
