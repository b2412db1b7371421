#pragma once
// The creator persona ("creationPersona", 猫舍人设): the content style the
// topic matching and script generation write in, chosen among the service's
// presets or described in the merchant's own words, with the account plan's
// summary (on camera, platforms) and the way into the positioning wizard.

#include <QJsonObject>
#include <QWidget>
#include <qcoro/qcorotask.h>

class TextController;

class PersonaForm : public QWidget {
    Q_OBJECT
public:
    explicit PersonaForm(QJsonObject reply, QWidget *parent = nullptr);
    const QString &key() const { return m_key; }
    bool onCamera() const { return m_onCam; }
    const QString &platform() const { return m_platform; }
    bool saving() const { return m_saving; }
    bool planConfigured() const { return m_configured; }
    void choose(const QString &key);
    QCoro::Task<> save();
    QCoro::Task<> loadPlan();
    QCoro::Task<> editPlan();
    static QString platformLabel(const QString &key);

Q_SIGNALS:
    void planSettled();

private:
    void rebuild();
    QJsonObject m_reply;
    QString m_key;
    bool m_onCam = false;
    QString m_platform;
    TextController *m_note;
    bool m_saving = false;
    QJsonObject m_plan;
    bool m_hasPlan = false;
    bool m_configured = false;
    QWidget *m_holder;
};

QWidget *creationPersonaView(QWidget *context, const QJsonObject &params);
