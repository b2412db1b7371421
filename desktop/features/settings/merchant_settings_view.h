#pragma once
// The view "merchantSettings": the current merchant's profile as a form. Edits
// change a draft beside the stored profile; a save sends only the changed keys
// and reads the profile again. Without a profile the view offers to create one
// through the onboarding dialog.

#include "shared/data/services/account/region_api_service.h"
#include "shared/domain/settings/merchant_profile.h"
#include "desktop/features/settings/merchant_onboarding_dialog.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class TextController;

// The bar under a changed form: "撤销修改" and "保存变更"; while saving both are
// inert and the save button spins. Nothing at all without changes.
QWidget *saveBarW(bool hasChanges, std::function<void()> onReset, std::function<void()> onSave, bool saving);

class MerchantSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit MerchantSettingsView(QWidget *parent = nullptr);

    enum class Phase { loading, failed, empty, form };
    Phase phase() const;
    bool saving() const { return m_saving; }
    const MerchantDraft &draft() const { return m_draft; }
    const QJsonObject &stored() const { return *m_stored; }
    QList<std::pair<QString, QJsonValue>> changes() const;
    const QList<OnboardingOption> &speciesOptions() const { return m_speciesOptions; }
    const QList<OnboardingOption> &bizModeOptions() const { return m_bizOptions; }

    // What the controls do.
    QCoro::Task<> load();
    QCoro::Task<> save();
    void resetDraft();
    void chooseProvince(const QString &province);
    void chooseCity(const QString &city);
    void chooseSpecies(qint64 value);
    void chooseBizMode(qint64 value);
    void toggleBreed(qint64 id);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool shown() const;
    void rebuild();
    void refreshSaveBar();
    void syncFields();
    QWidget *buildForm();
    void readFields();

    QWidget *m_body = nullptr;
    QWidget *m_saveBar = nullptr;
    bool m_started = false;
    bool m_loading = true;
    bool m_saving = false;
    std::optional<QString> m_error;
    std::optional<QJsonObject> m_stored;
    MerchantDraft m_draft;
    QList<OnboardingOption> m_speciesOptions;
    QList<OnboardingOption> m_bizOptions;
    QList<QJsonObject> m_breedStandards;
    QList<ChinaRegion> m_regions;
    TextController *m_name = nullptr;
    TextController *m_short = nullptr;
    TextController *m_category = nullptr;
    TextController *m_wechat = nullptr;
    bool m_syncing = false;
    int m_generation = 0;
};
