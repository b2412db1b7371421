#pragma once
// The one dialog in which a cat's dossier record is created or edited whole:
// name, sex, neutering, birth day, microchip, breed, introduction (with the AI
// rewrite), album photos, videos, parents, category, pedigree level, prices,
// sort weight and the eight publish switches.
//
// The typed values live in a `CatFormValues` (shared/domain/cat/cat_form_body.h),
// which also builds the save body. A change of the category into "已有家长"
// registers the sale at once through the sale sheet; the save then sends only
// the category with the rest and leaves the record's sale entries to the
// service. Work that completes after the form has closed changes nothing.

#include "desktop/app/uploads/upload_center.h"
#include "shared/domain/cat/cat_form_body.h"
#include "shared/domain/cat/cat_form_checks.h"

#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;
class DialogShell;
class ImageUploadField;
class LabeledText;
class QLabel;
class QLineEdit;
class TextController;
class VideoUploadField;
struct ImageUploadFieldSettings;
struct VideoUploadFieldSettings;

// What the form uses of other dialogs; tests replace them.
struct CatFormHooks {
    std::function<QCoro::Task<std::optional<QJsonObject>>(QWidget *context, QString title, int sex)> pickCat;
    std::function<QCoro::Task<std::optional<QString>>(QWidget *context, std::optional<qint64> catId, QString draft,
                                                      QJsonObject facts)>
        introDialog;
    std::function<QCoro::Task<bool>(QWidget *context, QString catId, QString name, qint64 previous, QString price,
                                    std::function<void()> onUndone)>
        saleSheet;
    std::function<QCoro::Task<bool>(QWidget *context)> leaveSold;
    static CatFormHooks &instance();
};

class CatFormDialog : public QWidget {
    Q_OBJECT
public:
    // Opens the form (a new cat when `cat` is none); true when the cat was saved.
    static QCoro::Task<bool> show(QWidget *context, std::optional<QJsonObject> cat = std::nullopt,
                                  std::optional<PathNamePairs> initialUploadPaths = std::nullopt,
                                  UploadCenter *queue = nullptr);

    // A new cat's form that starts from `start`: the parents ("father", "mother" maps with
    // "father_id", "mother_id") and the birth day ("birthday") of a litter; true when saved.
    static QCoro::Task<bool> showNew(QWidget *context, QJsonObject start);

    CatFormDialog(std::optional<QJsonObject> cat, PathNamePairs uploads, UploadCenter &queue, DialogRoute *route,
                  QWidget *parent = nullptr, QJsonObject start = {});
    ~CatFormDialog() override;

    bool isEdit() const { return m_isEdit; }
    // The values as the form holds them, the typed texts included.
    CatFormValues values() const;
    const QStringList &photos() const { return m_v.photos; }
    const QList<QJsonObject> &levels() const { return m_levels; }
    qint64 category() const { return m_v.category; }
    const std::optional<QString> &chipError() const { return m_chipError; }
    const std::optional<QString> &introBeforeAi() const { return m_introBeforeAi; }
    QString error() const;
    bool saving() const { return m_saving; }
    bool chipFieldsShown() const { return m_v.chipSupported; }
    DialogShell *shell() const { return m_shell; }
    QLineEdit *nameField() const;
    TextController *text(const QString &key) const;
    QString chipHintText() const;

    // Operations of the controls (public for tests).
    QCoro::Task<> submit();
    QCoro::Task<> onCategoryPicked(qint64 value);
    QCoro::Task<> pickParent(bool father);
    QCoro::Task<> openIntroAi();
    void restoreIntro();
    void setSex(qint64 sex);
    QJsonObject introFacts() const;

private:
    QWidget *buildBasics();
    QWidget *buildPricing();
    QWidget *buildDisplay();
    void refresh();
    void refreshChip();
    void refreshParents();
    void refreshPills();
    void setError(const std::optional<QString> &error);
    ImageUploadFieldSettings photoSettings();
    VideoUploadFieldSettings videoSettings();
    QCoro::Task<> loadLevels();
    // The edit's PUT over the record as stored now; false when a clash was not to be overwritten.
    QCoro::Task<bool> saveOverStored(CatFormValues v);
    // The parents and the name against the register (`cat_form::checkCatForm`); what it could
    // not read is left unchecked.
    QCoro::Task<cat_form::FormChecks> checksBeforeSaving();
    QCoro::Task<bool> hasTemperWords(qint64 id);

    bool m_isEdit;
    QJsonObject m_m;
    CatFormValues m_v;
    CatFormValues m_start; // the values the form opened with
    UploadCenter &m_queue;
    QPointer<DialogRoute> m_route;
    std::optional<QJsonObject> m_father, m_mother;
    std::optional<QString> m_chipError;
    std::optional<QString> m_introBeforeAi;
    QList<QJsonObject> m_levels;
    bool m_saving = false;

    TextController *m_nameC, *m_varietyC, *m_chipC, *m_introC, *m_priceC, *m_basePriceC, *m_sortC;
    DialogShell *m_shell = nullptr;
    LabeledText *m_nameField = nullptr;
    LabeledText *m_chipField = nullptr;
    QWidget *m_sexHolder = nullptr, *m_neuterHolder = nullptr, *m_chipHintHolder = nullptr,
            *m_chipAtHolder = nullptr, *m_introLinks = nullptr, *m_parentsHolder = nullptr,
            *m_categoryHolder = nullptr, *m_levelHolder = nullptr;
    QLabel *m_chipHint = nullptr;
    ImageUploadField *m_photoField = nullptr;
    VideoUploadField *m_videoField = nullptr;
};
