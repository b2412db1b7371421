#pragma once
// The mini-program tools ("miniTools"): the buyer-side switches ("tools") in
// two groups, the photo watermark (text, logo, position) and the cover of the
// card WeChat shows when a buyer forwards the mini-program, beside two previews
// (a cat photo with the watermark, the forwarded card). Every change shows at
// once and is saved on the page's queue, one after another. A failed switch
// goes back to what it was; a failed watermark or cover save puts back the
// value the service last accepted, and only when that value had no later change.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <memory>

class PtSaver;
class PtInput;

struct ToolsBundle {
    QList<QJsonObject> tools; // without "砍价"
    QJsonObject watermark;
    QJsonObject forward;
    QJsonObject merchant;
    QString samplePhoto;
};

// The address a stored picture value holds: an "http" text as it is, else the "url" of the first
// map of a JSON list (the text parsed); empty for anything else.
QString toolsUrlOf(const QJsonValue &value);
// The stored form of a picture address: the compact JSON text of [{"url": address}]; "" or "[]" when empty.
QString toolsUrlListText(const QString &address, const QString &empty);
// The tool list without "砍价".
QList<QJsonObject> withoutBargain(const QList<QJsonObject> &tools);

class ToolsPage : public QWidget {
    Q_OBJECT
public:
    explicit ToolsPage(ToolsBundle bundle, QWidget *parent = nullptr);
    ~ToolsPage() override;

    const QList<QJsonObject> &tools() const;
    bool toolOn(const QString &name) const;
    bool busy(qint64 toolId) const;
    QString watermarkText() const;
    QString watermarkLogo() const;
    QString watermarkPosition() const;
    QString cover() const;
    bool gridOpen() const;
    int epoch() const;
    PtSaver *saver() const;
    PtInput *textInput() const;
    // Saves queued or running.
    bool saving() const;

    void flip(const QString &name);
    void commitText(const QString &text);
    void setLogo(const QString &address);
    void toggleGrid();
    void pickPosition(const QString &key);
    void setCover(const QString &address);

private:
    struct State;
    enum class Field { text, logo, pos };
    void saveWatermark(Field field, const QString &value);
    void rebuild();
    void scheduleRebuild();
    std::shared_ptr<State> m_state;
};

QWidget *miniToolsView(QWidget *context);
