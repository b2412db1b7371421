#pragma once
// The treatment desk's hub: the one state object a desk view owns and hands to each
// of its five pages ("room", "overview", "plans", "drugs", "recipes").
//
// Pages meet only through it. A page registers its reload and print actions when it
// starts; a request from outside (view parameters, the page bar, another page) is
// posted as a one-shot `TxCommand` that the page of its kind takes; after a change
// a page marks the others stale (`touched`) and a stale page reloads when it is
// next brought to the front. The hub also holds what several pages show: rooms
// with the treatment settings, recipes, members and today's plan count.
//
// Listeners hear `changed()`. Nothing is sent once the hub is disposed; a change
// made while a page rebuilds (`FrameScope`) is told after that rebuild.

#include "shared/data/services/treatment/api_tx_repo.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

struct TxCommand {
    QString kind; // "rx", "printRoom", "recipe", "newRecipe", "plan"
    std::optional<QString> text;
    std::optional<qint64> id;
    std::optional<TreatmentRecipe> draft;
    QStringList warnings;
};

class TxDesk : public QObject {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    static const QStringList &pageKeys();
    // The one command (or page switch) of a desk's view parameters.
    struct Applied {
        std::optional<TxCommand> command;
        std::optional<QString> page;
    };
    static Applied paramsOf(const QJsonObject &params);
    // Whether new parameters are applied again: "t" or "page" differ.
    static bool reapplies(const QJsonObject &before, const QJsonObject &after);

    explicit TxDesk(ApiTxRepo &repo = ApiTxRepo::instance(), QObject *parent = nullptr);
    ~TxDesk() override;

    ApiTxRepo &repo() const { return m_repo; }
    bool disposed() const { return m_disposed; }
    const QString &page() const { return m_page; }
    const std::optional<TreatmentRoomList> &rooms() const { return m_rooms; }
    std::exception_ptr roomsError() const { return m_roomsError; }
    const std::optional<QList<TreatmentRecipe>> &recipes() const { return m_recipes; }
    std::exception_ptr recipesError() const { return m_recipesError; }
    const std::optional<QList<TxMember>> &members() const { return m_members; }
    int todayPlans() const { return m_todayPlans; }
    const QSet<QString> &stale() const { return m_stale; }
    const std::optional<TxCommand> &pending() const { return m_pending; }
    int commandSerial() const { return m_commandSerial; }
    QMap<QString, Action> &actions() { return m_actions; }

    void apply(const QJsonObject &params);
    void go(const QString &page);
    void command(TxCommand command);
    void touched(const std::optional<QString> &except = std::nullopt);
    void setTodayPlans(int count);
    QCoro::Task<> loadRooms();
    void setRooms(TreatmentRoomList rooms);
    // Replaces the room list without telling the listeners (a reorder shown before its answer).
    void setRoomsQuietly(TreatmentRoomList rooms) { m_rooms = std::move(rooms); }
    void setSettings(const TreatmentSettings &settings);
    QCoro::Task<> loadRecipes();
    std::optional<TreatmentRecipe> recipeById(qint64 id) const;
    std::optional<TreatmentRecipe> recipeByName(const QString &name) const;
    QCoro::Task<> loadMembers();

    void registerPage(const QString &page, Action reload, Action primaryPrint = {}, Action roomPrint = {});
    void unregisterPage(const QString &page);
    bool hasReload(const QString &page) const { return m_reloads.contains(page); }
    bool primaryPrint();
    bool roomPrint();
    std::optional<TxCommand> takeCommand(const QString &kind);

    void notifyListeners();
    void dispose();

    // Held while a page rebuilds from the hub: notifications wait until it ends.
    class FrameScope {
    public:
        explicit FrameScope(TxDesk &desk);
        ~FrameScope();
        FrameScope(const FrameScope &) = delete;
        FrameScope &operator=(const FrameScope &) = delete;

    private:
        QPointer<TxDesk> m_desk;
    };

Q_SIGNALS:
    void changed();

private:
    void bringForward(const QString &page);

    ApiTxRepo &m_repo;
    bool m_disposed = false;
    QString m_page = QStringLiteral("room");
    std::optional<TreatmentRoomList> m_rooms;
    std::exception_ptr m_roomsError;
    std::optional<QList<TreatmentRecipe>> m_recipes;
    std::exception_ptr m_recipesError;
    std::optional<QList<TxMember>> m_members;
    int m_todayPlans = 0;
    QMap<QString, Action> m_actions;
    QMap<QString, Action> m_primaryPrints;
    QMap<QString, Action> m_roomPrints;
    QMap<QString, Action> m_reloads;
    QSet<QString> m_stale;
    std::optional<TxCommand> m_pending;
    int m_commandSerial = 0;
    int m_frames = 0;
    bool m_notifyAfterFrame = false;
};

// The text shown for any treatment failure.
QString txError(const std::exception_ptr &error);
QString txError(const std::exception &error);
