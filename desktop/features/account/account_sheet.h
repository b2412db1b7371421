#pragma once
// The user's account, opened from the avatar at the foot of the rail: the
// identity (name, role, phone, password change), the businesses the user can
// switch between, and the ways to create a business or to log out. The
// identity header and the rail avatar each fetch the profile once; the list of
// businesses is fetched each time the sheet opens.

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class WorkbenchController;
class QLabel;
class QHBoxLayout;
class QVBoxLayout;
class TextController;

// Opens the account sheet over `context`'s window; completes when it closes.
QCoro::Task<> showAccountDialog(QWidget *context, WorkbenchController &controller);

// Opens the merchant onboarding dialog; installed by the settings area that owns it.
// Without it, "创建猫舍" only closes the sheet.
extern std::function<void(QWidget *context)> merchantOnboardingOpener;

// "主理人", "管理员", "成员" for the known roles; empty for any other.
QString roleLabel(const QString &role);
// The first character a person sees of `name`, or `fallback` when it is empty.
QString firstCharacter(const QString &name, const QString &fallback);

// A round avatar: the picture when the address is a web address, else a letter.
class AvatarCircle : public QWidget {
    Q_OBJECT
public:
    AvatarCircle(qreal size, qreal letterSize, const QColor &letterColor, QWidget *parent = nullptr);
    void setProfile(const QString &avatar, const QString &nickname);
    bool showsPicture() const { return m_picture != nullptr; }
    QString letter() const { return m_letter; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    qreal m_size;
    qreal m_letterSize;
    QColor m_letterColor;
    QString m_letter = QStringLiteral("我");
    QWidget *m_picture = nullptr;
};

// The avatar at the foot of the rail.
class RailAvatar : public AvatarCircle {
    Q_OBJECT
public:
    explicit RailAvatar(QWidget *parent = nullptr);

private:
    QCoro::Task<> load();
};

// The identity at the top of the account sheet.
class AccountIdentity : public QWidget {
    Q_OBJECT
public:
    explicit AccountIdentity(QWidget *parent = nullptr);
    const std::optional<QJsonObject> &profile() const { return m_profile; }
    QString shownName() const;
    QString shownRole() const;
    void changePassword();

Q_SIGNALS:
    void profileLoaded();

private:
    QCoro::Task<> load();
    QCoro::Task<> runPasswordDialog();
    void refresh();
    static QLabel *nameLabel(const QString &name);
    std::optional<QJsonObject> m_profile;
    AvatarCircle *m_avatar = nullptr;
    QHBoxLayout *m_nameRow = nullptr;
    QLabel *m_name = nullptr;
    QWidget *m_roleSlot = nullptr;
    QLabel *m_phone = nullptr;
};

// The password dialog's body and its primary action (public for tests).
class PasswordForm : public QObject {
    Q_OBJECT
public:
    explicit PasswordForm(QObject *parent = nullptr);
    TextController *password() const { return m_password; }
    TextController *confirm() const { return m_confirm; }
    // The error for the two inputs as typed, or empty when they may be sent.
    static QString check(const QString &password, const QString &confirm);

private:
    TextController *m_password;
    TextController *m_confirm;
};

class AccountSheet : public QWidget {
    Q_OBJECT
public:
    explicit AccountSheet(WorkbenchController &controller, QWidget *parent = nullptr);

    const QList<QJsonObject> &merchants() const { return m_merchants; }
    qint64 currentMerchantId() const { return m_currentMerchantId; }
    bool loading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    // The failure shown never reached the service: the sheet offers the network diagnosis.
    bool offersDiagnosis() const { return m_error && m_offersDiagnosis; }
    bool switching() const { return m_switching; }
    AccountIdentity *identity() const { return m_identity; }
    QString countText() const;
    // The rows shown, in order (empty while loading or failed).
    QList<QWidget *> rows() const;
    void switchTo(const QJsonObject &merchant);
    void createMerchant();
    void logoutNow();
    // Closes the program's window, through the same questions as its close button.
    void quitProgram();
    QSize sizeHint() const override;
    int heightForWidth(int width) const override;
    // Sized by its own hint, which caps the height; the body scrolls.
    bool hasHeightForWidth() const override { return false; }

Q_SIGNALS:
    void changed();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QCoro::Task<> load();
    QCoro::Task<> runSwitch(qint64 merchantId, QString name);
    void rebuildBody();
    void showFailure(const QString &prefix, const std::exception_ptr &failure);
    QWidget *row(const QJsonObject &merchant);
    WorkbenchController &m_controller;
    QList<QJsonObject> m_merchants;
    qint64 m_currentMerchantId = -1;
    bool m_loading = true;
    std::optional<QString> m_error;
    bool m_offersDiagnosis = false;
    bool m_switching = false;
    AccountIdentity *m_identity = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QList<QWidget *> m_rows;
};

// Reads a merchant map: id (none when it is not a positive whole number), name ("猫舍" by
// default) and the line of type and role.
std::optional<qint64> merchantId(const QJsonObject &m);
QString merchantName(const QJsonObject &m);
QString merchantLine(const QJsonObject &m);
