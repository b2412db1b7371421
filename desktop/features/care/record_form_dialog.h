#pragma once
// The one form that writes a daily care record: for one or several cats at
// once, or an edit of one saved record. Sections top to bottom: the pets, the
// to-do strip (while a pending to-do matches), the content (type, date, cost,
// description), the vaccine and deworming details by type name, the media and
// the visibility. The values and every rule live in `care::CareRecordDraft`
// (shared/domain/care/care_record.h); this view shows them and sends the body.
//
// It completes with true only when it saved and closed itself. A save whose
// form was closed meanwhile still stores the record, remembers the pets and
// completes the to-do, but shows nothing.

#include "desktop/app/prefs/recent_pets.h"
#include "shared/domain/care/care_record.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;
class FoodSection;
class DialogShell;
class ImageUploadField;
class LabeledDate;
class TextController;
class VideoUploadField;

struct RecordFormArgs {
    std::optional<QJsonObject> record; // given: an edit
    QList<QJsonObject> preselectedCats;
    std::optional<qint64> initialEventId;
    QList<QJsonObject> types; // empty: loaded from the service
    QStringList initialProteins;
    QStringList initialCustom;
    std::optional<FoodRecordExtra> initialFood;
};

class RecordFormDialog : public QWidget {
    Q_OBJECT
public:
    static QCoro::Task<bool> show(QWidget *context, RecordFormArgs args = {});

    RecordFormDialog(RecordFormArgs args, DialogRoute *route, QWidget *parent = nullptr);

    // For tests and the test page.
    const care::CareRecordDraft &draft() const { return m_d; }
    QString typeName() const { return m_d.typeName(m_types); }
    DialogShell *shell() const { return m_shell; }
    QString error() const;
    bool saving() const { return m_saving; }
    bool todoStripShown() const;
    QString publishHint() const { return m_publishHint; }
    QString pendingPetsTip() const;
    TextController *desc() const { return m_descC; }
    TextController *price() const { return m_priceC; }
    TextController *customText(const QString &key) const;
    const QSet<qint64> &parentBoundIds() const { return m_parentBound; }
    FoodSection *food() const { return m_food; }

    QCoro::Task<> submit();
    void pickType(qint64 eventId);
    void pickScope(int scope);
    void setDate(qint64 value);
    void setCats(const QList<QJsonObject> &cats);
    void removeCat(qint64 id);
    void setCompleteTodo(bool on);
    void setChoice(const QString &field, const QString &value);
    void setRemind(bool on, std::optional<int> days = std::nullopt);
    QCoro::Task<> loadPending();
    QCoro::Task<> refreshParentBound();
    QCoro::Task<> addCats();

private:
    void rebuild();
    QWidget *petsSection();
    QWidget *quickPick();
    QWidget *todoStrip(const QJsonObject &todo);
    QWidget *typeChips();
    QWidget *vaccineSection();
    QWidget *dewormSection();
    QWidget *remindRow(const QString &label);
    QWidget *publishSection();
    void refreshMedia();
    void setError(const std::optional<QString> &error);
    std::optional<FoodRecordExtra> foodPart() const;

    care::CareRecordDraft m_d;
    QList<QJsonObject> m_types;
    QList<RecentPet> m_recent;
    QList<RecentPet> m_lastCombo;
    QSet<qint64> m_parentBound;
    QPointer<DialogRoute> m_route;
    bool m_saving = false;
    QString m_publishHint;

    TextController *m_descC, *m_priceC;
    TextController *m_customVaccineType, *m_customVaccineName, *m_customDewormType, *m_customDewormMedicine;
    DialogShell *m_shell = nullptr;
    QWidget *m_petsHolder = nullptr, *m_todoHolder = nullptr, *m_typesHolder = nullptr, *m_vaccineHolder = nullptr,
            *m_dewormHolder = nullptr, *m_publishHolder = nullptr;
    LabeledDate *m_date = nullptr;
    FoodSection *m_food = nullptr;
    QWidget *m_foodHolder = nullptr;
    ImageUploadField *m_photoField = nullptr;
    VideoUploadField *m_videoField = nullptr;
};
