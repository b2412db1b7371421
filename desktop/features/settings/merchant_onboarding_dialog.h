#pragma once
// The first-run dialog that sets up the merchant the user works in. Creation
// mode makes a new merchant on the service, switches to it and reloads the
// workbench for it; completion mode only asks for the species and the
// business mode of an existing merchant and saves them.

#include "shared/data/services/account/region_api_service.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class DialogRoute;
class DialogShell;
class TextController;
class QJsonValue;

// One choice of a pill row: the value sent and the label shown.
struct OnboardingOption {
    qint64 value = 0;
    QString label;
    friend bool operator==(const OnboardingOption &, const OnboardingOption &) = default;
};

// The options of one list of the merchant-types enumeration: each map whose "value"
// reads as a non-zero integer and whose "label" is a non-empty text, in order.
QList<OnboardingOption> onboardingOptions(const QJsonValue &list);

// What the creation form sends.
struct MerchantCreation {
    QString name;
    QString label;
    QString nickname;
    qint64 species = 1;
    qint64 bizMode = 1;
    QList<qint64> breeds;
    QString city;
};
// The creation body as JSON text, keys in the service's order; empty label and
// nickname fall back to "猫舍" and "崽崽", and "city" is there only when chosen.
QByteArray merchantCreationBody(const MerchantCreation &form);

// Opens the dialog over `context`'s window; completes once it has closed, however.
QCoro::Task<> showMerchantOnboarding(QWidget *context, bool isCompletionMode = false);

class MerchantOnboardingDialog : public QWidget {
    Q_OBJECT
public:
    MerchantOnboardingDialog(DialogRoute *route, bool isCompletionMode, QWidget *parent = nullptr);
    ~MerchantOnboardingDialog() override;

    bool isCompletionMode() const { return m_completion; }
    bool loading() const { return m_loading; }
    qint64 species() const { return m_species; }
    qint64 bizMode() const { return m_bizMode; }
    const QList<qint64> &chosenBreeds() const { return m_breeds; }
    const QList<OnboardingOption> &speciesOptions() const { return m_speciesOptions; }
    const QList<OnboardingOption> &bizModeOptions() const { return m_bizOptions; }
    DialogShell *shell() const { return m_shell; }
    TextController *nameField() const { return m_name; }
    TextController *labelField() const { return m_label; }
    TextController *nicknameField() const { return m_nickname; }
    QStringList provinceOptions() const;
    QStringList citiesOf(const QString &province) const;

    // What the controls do.
    void chooseSpecies(qint64 value);
    void chooseBizMode(qint64 value);
    void toggleBreed(qint64 id);
    void chooseProvince(const QString &province);
    void chooseCity(const QString &city);
    void submit();
    void createLater();

private:
    void startLoads();
    bool stillShown() const;
    void rebuild();
    // The form's frame, made once: the intro, the name, the parts drawn again (`m_rest`), the label
    // and nickname fields and the selects (`m_selects`). A field the merchant types in is never
    // taken out of it, so a redraw (a choice, the breeds or the regions arriving) leaves it the
    // focus and the caret.
    QWidget *buildForm();
    QWidget *buildRest();
    QWidget *buildSelects();
    void create(MerchantCreation form);
    void complete();

    QPointer<DialogRoute> m_route;
    DialogShell *m_shell = nullptr;
    QWidget *m_holder = nullptr;
    QPointer<QWidget> m_form;
    QWidget *m_rest = nullptr;
    QWidget *m_selects = nullptr;
    bool m_completion = false;
    qint64 m_species = 1;
    qint64 m_bizMode = 1;
    QString m_province;
    QString m_city;
    QList<OnboardingOption> m_speciesOptions;
    QList<OnboardingOption> m_bizOptions;
    QList<QJsonObject> m_breedStandards;
    QList<qint64> m_breeds;
    bool m_loading = true;
    TextController *m_name = nullptr;
    TextController *m_label = nullptr;
    TextController *m_nickname = nullptr;
    QList<ChinaRegion> m_regions;
};
