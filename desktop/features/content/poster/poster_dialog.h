#pragma once
// The AI intro poster of one cat: the user picks the image type, a main photo,
// up to three detail photos and a style (or a saved preset), edits the cat's
// short profile for the information image, and the service renders the image
// as a task the dialog polls until it can be shown and saved.
//
// Three stages share one frame: setup (a `DialogShell`), generating and
// preview. The dialog holds all choices while it is open; only the presets and
// the profile live on the service. Every asynchronous step checks that the
// dialog is still open, and a poll answer counts only while its task is still
// the one followed (a late answer after "重新生成" changes nothing).

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;
class DialogShell;
class QTimer;
class TextController;

struct PosterStyle {
    QString key, name, cover;
};

class PosterDialog : public QWidget {
    Q_OBJECT
public:
    enum class Stage { input, generating, preview };

    PosterDialog(DialogRoute *route, qint64 catId, QString catName, QStringList photos);
    ~PosterDialog() override;

    // The poll period of a running task (tests shorten it).
    static int &pollPeriodMs();

    // What the dialog shows, for tests.
    Stage stage() const { return m_stage; }
    bool loading() const { return m_loading; }
    bool busy() const { return m_busy; }
    const QString &error() const { return m_error; }
    const QString &mode() const { return m_mode; }
    const QString &style() const { return m_style; }
    QStringList styleKeys() const;
    const std::optional<QString> &mainPhoto() const { return m_mainPhoto; }
    const QStringList &detailPhotos() const { return m_details; }
    const QStringList &pickedDetails() const { return m_picked; }
    const QList<QJsonObject> &presets() const { return m_presets; }
    std::optional<qint64> taskId() const { return m_taskId; }
    const QString &resultUrl() const { return m_resultUrl; }
    bool hasRatings() const { return m_hasRatings; }
    TextController *customStyle() const { return m_customStyle; }
    TextController *extraRequirements() const { return m_extra; }
    TextController *tagline() const { return m_tagline; }
    QList<std::pair<QString, int>> traits() const;
    // The profile as it is saved and sent: tagline, traits, observations, tags, in that order.
    QByteArray profileBody() const;

Q_SIGNALS:
    // After every rebuild (tests wait on it).
    void rebuilt();

private:
    struct Trait {
        TextController *label;
        int score;
    };

    // A link in the primary colour: a plus mark and its text.
    static QWidget *addLink(const QString &name, const QString &text, std::function<void()> onTap);
    void later(std::function<void()> f);
    void rebuild();
    QWidget *makeShell();
    QWidget *makeFrame();
    QWidget *setupBody();
    QWidget *modeSection();
    QWidget *imageStyleSection();
    QWidget *presetRow();
    QWidget *profileSection();
    QWidget *traitsField();
    QWidget *observationsField();
    QWidget *tagsField();
    QWidget *generatingBody();
    QWidget *previewBody();

    QCoro::Task<> bootstrap();
    QCoro::Task<> loadPresets();
    void applyPreset(const QJsonObject &preset);
    QCoro::Task<> savePreset();
    QCoro::Task<> deletePreset(QJsonObject preset);
    void toggleDetail(const QString &url);

    void fillProfile(const QJsonObject &profile, bool keepTraits);
    void releaseTraits();
    void releaseObservations();
    void addTag(const QString &typed);
    QCoro::Task<> draft();
    QCoro::Task<> saveProfile();

    QCoro::Task<> generate();
    void startPolling();
    QCoro::Task<> pollOnce();
    QCoro::Task<> resumeInflight();
    QCoro::Task<> download();
    void regen();

    QPointer<DialogRoute> m_route;
    const qint64 m_catId;
    const QString m_catName;
    const QStringList m_photos;

    Stage m_stage = Stage::input;
    bool m_loading = true;
    bool m_busy = false;
    QString m_error;
    QList<PosterStyle> m_styles;
    QString m_style = QStringLiteral("cream");
    TextController *m_customStyle;
    TextController *m_extra;
    QString m_mode = QStringLiteral("info");
    QList<QJsonObject> m_presets;
    bool m_presetBusy = false;
    std::optional<QString> m_mainPhoto;
    QStringList m_details;
    QStringList m_picked;

    TextController *m_tagline;
    QList<Trait> m_traits;
    QList<TextController *> m_observations;
    QStringList m_tags;
    TextController *m_tagInput;
    bool m_hasRatings = false;
    bool m_drafting = false;

    std::optional<qint64> m_taskId;
    QTimer *m_poll = nullptr;
    QString m_resultUrl;

    QString m_frameKey;
    QWidget *m_frame = nullptr;
    QPointer<DialogShell> m_shell;
    QWidget *m_body = nullptr;
};

// Opens the dialog over `context`'s window; completes when it closes.
QCoro::Task<> openPosterDialog(QWidget *context, qint64 catId, QString catName, QStringList photos);
