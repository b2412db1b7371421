#pragma once
// The retouch card of the assistant chat: shows the artifact of the
// assistant's "retouch_pet_photo" tool (the retouched image or images and,
// usually, the job's id). The selected variant is shown large with a
// press-and-hold comparison against the source photo, up to three variant
// thumbnails beside it, what was and was not retouched, the notes, and the
// actions save, set as cover, copy link and open in the retouch dialog. The
// job is read once when the artifact names one; the card never polls.

#include "shared/domain/retouch/retouch.h"

#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class RetouchAgentCard : public QWidget {
    Q_OBJECT
public:
    explicit RetouchAgentCard(QJsonObject artifact, QWidget *parent = nullptr);
    // The content goes first, while the card is whole: its pill reports its end to the card.
    ~RetouchAgentCard() override;

    // Whether an artifact value can be shown as this card.
    static bool canRender(const QJsonValue &value);
    // A positive integer from a number or a text; none otherwise.
    static std::optional<qint64> intOf(const QJsonValue &value);

    const std::optional<RetouchJob> &job() const { return m_job; }
    bool loading() const { return m_loading; }
    const QList<RetouchVariant> &variants() const { return m_variants; }
    const std::optional<RetouchVariant> &selected() const { return m_selected; }
    std::optional<qint64> jobId() const { return intOf(m_artifact.value(QStringLiteral("job_id"))); }
    bool showingSource() const { return m_showingSource; }
    const std::optional<QString> &runningAction() const { return m_running; }
    // The address the large image shows.
    QString mainUrl() const;
    // Texts of the card.
    QStringList doneTexts() const;
    QStringList notDoneTexts() const;
    QStringList notes() const;
    // The cover button's label; empty when there is none.
    QString coverLabel() const;

    void select(int index);
    void setShowingSource(bool on);
    QCoro::Task<> save();
    QCoro::Task<> cover();
    QCoro::Task<> copyLink();
    void openDialog();

private:
    QCoro::Task<> loadJob();
    QCoro::Task<> run(QString key, std::function<QCoro::Task<>()> action);
    void refresh();

    QJsonObject m_artifact;
    std::optional<RetouchJob> m_job;
    bool m_loading = false;
    QList<RetouchVariant> m_variants;
    std::optional<RetouchVariant> m_selected;
    std::optional<int> m_thumbShown; // the thumbnail shown selected when last built (-1: none)
    bool m_showingSource = false;
    std::optional<QString> m_running;
    QWidget *m_content = nullptr;
    // The large image: the variant, and above it the source shown while the pill is held. The
    // press swaps them in place, so the pill that took the press is there for its release.
    QPointer<class QStackedLayout> m_mainStack;
    QPointer<QWidget> m_pill;
};
