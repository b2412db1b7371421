#pragma once
// A page that places each entry point of the photo retouch where its later
// callers will: the hover pill over a cat photo (opens the single-photo
// dialog with the tag "record"), the batch action of a cat selection
// ("修图 N 只", tag "list"), a retouch card as the assistant chat shows it,
// and reopening a job as a finish banner does. The cat list, the dossier and
// the chat panel take these places over as they are built; until then this
// page lets a person and the tests reach every retouch view.

#include <QJsonObject>
#include <QList>
#include <QWidget>

class RetouchHoverAction;
class RetouchAgentCard;

class RetouchTestPage : public QWidget {
    Q_OBJECT
public:
    struct Setup {
        QString photoUrl;
        qint64 catId = 0;
        QString catName;
        QList<QJsonObject> selectedCats;
        QJsonObject artifact;
        qint64 jobId = 0;
    };
    explicit RetouchTestPage(Setup setup, QWidget *parent = nullptr);

    RetouchHoverAction *hoverAction() const { return m_hover; }
    QWidget *batchButton() const { return m_batch; }
    RetouchAgentCard *card() const { return m_card; }
    QWidget *jobButton() const { return m_job; }

private:
    Setup m_s;
    RetouchHoverAction *m_hover = nullptr;
    QWidget *m_batch = nullptr;
    RetouchAgentCard *m_card = nullptr;
    QWidget *m_job = nullptr;
};
