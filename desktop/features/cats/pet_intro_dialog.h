#pragma once
// The assistant rewrites a cat's introduction: the dialog asks at once with
// the form's draft and facts, shows the version, asks again ("换一版", sending
// the version shown as "previous") as often as wanted and hands the chosen
// version back. Its texts are always the Simplified-Chinese set.

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class DialogRoute;
class QVBoxLayout;
class QHBoxLayout;

class PetIntroDialog : public QWidget {
    Q_OBJECT
public:
    // The chosen version, or none when closed in any other way.
    static QCoro::Task<std::optional<QString>> show(QWidget *context, std::optional<qint64> catId, QString draft,
                                                    QJsonObject facts);

    PetIntroDialog(std::optional<qint64> catId, QString draft, QJsonObject facts, DialogRoute *route,
                   QWidget *parent = nullptr);

    const std::optional<QString> &result() const { return m_result; }
    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    QWidget *primaryButton() const { return m_primary; }
    QWidget *anotherButton() const { return m_another; }
    QWidget *cancelButton() const { return m_cancel; }
    QString primaryLabel() const { return m_primaryText; }
    // Public for the buttons and tests.
    QCoro::Task<> load();
    void use();

protected:
    void paintEvent(QPaintEvent *) override;
    void showEvent(QShowEvent *) override;

private:
    void refresh();

    std::optional<qint64> m_catId;
    QString m_draft;
    QJsonObject m_facts;
    QPointer<DialogRoute> m_route;
    std::optional<QString> m_result;
    bool m_loading = true;
    bool m_dimmed = false; // the version shown was drawn faded for a request
    bool m_failed = false;
    bool m_started = false;
    int m_generation = 0;
    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_bodyContent = nullptr;
    QHBoxLayout *m_footer = nullptr;
    QWidget *m_primary = nullptr;
    QWidget *m_another = nullptr;
    QWidget *m_cancel = nullptr;
    QString m_primaryText;
};

// The entry to the AI actions of the cat form: always shown.
QWidget *petIntroAiGate(const std::function<QWidget *(bool showAi)> &builder);
