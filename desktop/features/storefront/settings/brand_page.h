#pragma once
// The brand page settings ("miniBrand"): the merchant's brand columns, each
// shown or hidden for buyers with its own switch, saved at once. The columns'
// content and order are edited in the web admin.
//
// Switches send their requests at once, side by side. A failed request puts
// back the value the service last accepted for that column, and only when the
// column was not switched again since: an older failure never undoes a newer
// change.

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <memory>

class PtPage;
class PtSaver;

class BrandPage : public QWidget {
    Q_OBJECT
public:
    explicit BrandPage(QList<QJsonObject> columns, QWidget *parent = nullptr);
    ~BrandPage() override;

    // The columns as shown now ("is_show" 1 or 0 after a switch).
    const QList<QJsonObject> &rows() const;
    bool shown(int index) const;
    // Shows or hides one column and saves it.
    void toggle(int index, bool on);
    PtSaver *saver() const;
    // Switch requests not answered yet.
    int savesInFlight() const;
    PtPage *page() const { return m_page; }

private:
    struct State;
    std::shared_ptr<State> m_state;
    PtPage *m_page = nullptr;
};

// The "miniBrand" view: loads the columns, then shows the page.
QWidget *miniBrandView(QWidget *context);
