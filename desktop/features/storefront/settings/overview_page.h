#pragma once
// The mini-program overview ("miniOverview"): whether the shop's mini-program
// is authorised, its two QR codes (released and trial) to save as pictures,
// the trial members (testers) to add and remove, the AppID to copy, and the
// name card that leads to the merchant profile. Authorising, review and release
// happen outside the desktop program.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

struct OverviewBundle {
    bool bound = false;
    QString appId;
    QString qrcode;     // the released version's code
    QString testQrcode; // the trial version's code
    QJsonObject merchant;

    bool authorized() const { return bound || !appId.isEmpty(); }
    static OverviewBundle of(const QJsonObject &bindStatus, const QJsonObject &mini, const QJsonObject &merchant);
};

// The text of a failed tester add or removal: the platform's codes 85001 to 85004 by name,
// else `fallback`, with the answer's "errmsg" in parentheses when there is one.
QString testerErrorText(const QJsonObject &answer, const QString &fallback);

class OverviewPage : public QWidget {
    Q_OBJECT
public:
    OverviewPage(OverviewBundle bundle, std::function<void()> reload, QWidget *parent = nullptr);
    ~OverviewPage() override;

    const OverviewBundle &bundle() const;
    // The tester list as last loaded (none until a load succeeded) and the load's error text.
    const std::optional<QList<QJsonObject>> &testers() const;
    const std::optional<QString> &testerError() const;
    bool adding() const;
    bool busy() const;
    QString draft() const;
    int epoch() const;

    void loadTesters();
    void startAdding();
    void cancelAdding();
    void setDraft(const QString &id);
    void add();
    void remove(int index);

private:
    struct State;
    void rebuild();
    void scheduleRebuild();
    std::shared_ptr<State> m_state;
};

QWidget *miniOverviewView(QWidget *context);
