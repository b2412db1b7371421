#pragma once
// The home page settings ("miniTheme"): which home page buyers see first and
// the default home page's sections and texts, edited as a draft beside its
// phone preview. "保存并同步" reads the document again and sends the mode and
// the sections and texts merged over it; nothing else.
//
// After a save the base is the draft that was sent: an edit made while the
// save ran stays unsaved, and the page dirty.

#include "shared/domain/storefront/settings/home_draft.h"
#include "shared/domain/storefront/links/cat_filter.h"

#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class PtPage;
class PtSaveBar;
class PtInput;

struct HomeBundle {
    QJsonObject home;
    QJsonObject merchant;
    QJsonObject splash;
    QJsonObject counts;
    QList<storefront::MiniCat> saleCats;
    QList<storefront::MiniCat> kingCats;
};

class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(HomeBundle bundle, QWidget *parent = nullptr);
    ~HomePage() override;

    const storefront::HomeDraft &base() const;
    const storefront::HomeDraft &draft() const;
    bool dirty() const;
    bool saving() const;
    int epoch() const;
    void set(const std::function<storefront::HomeDraft(const storefront::HomeDraft &)> &edit);
    void save();
    void undo();
    PtSaveBar *saveBar() const;
    PtInput *input(const QString &key) const;
    QString groupNote() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// The "miniTheme" view: loads the bundle, then shows the page.
QWidget *miniThemeView(QWidget *context);
