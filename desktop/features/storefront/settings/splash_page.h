#pragma once
// The splash page settings ("brandSplash"): the brand screen buyers see when
// the mini-program starts cold, edited as a draft beside its phone preview.
// "保存并同步" reads the service's document again and writes back only the
// fields changed here, so changes made elsewhere meanwhile survive.
//
// After a save, the base is the saved body read back; the draft takes it only
// when it was not edited while the save ran, so a newer edit stays unsaved
// (and the page dirty). The view takes a "focus" ("location" or "cert") and a
// "nonce"; a new nonce flashes that row, scrolls to it and focuses its input.

#include "shared/domain/storefront/settings/splash_draft.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QWidget>

#include <functional>
#include <memory>

class PtPage;
class PtSaveBar;
class PtRow;
class PtInput;

class SplashPage : public QWidget {
    Q_OBJECT
public:
    SplashPage(QJsonObject document, QJsonObject merchant, QString focus, QJsonValue nonce,
               QWidget *parent = nullptr);
    ~SplashPage() override;

    const storefront::SplashDraft &base() const;
    const storefront::SplashDraft &draft() const;
    bool dirty() const;
    bool saving() const;
    int epoch() const;
    // Every edit: the new draft is a function of the current one.
    void set(const std::function<storefront::SplashDraft(storefront::SplashDraft)> &edit);
    void save();
    void reset();
    // New inputs from the workbench: jumps again when the nonce differs.
    void setInputs(const QString &focus, const QJsonValue &nonce);
    // The focused row's flash token (null before any jump).
    QJsonValue flashToken(const QString &focus) const;
    int jumps() const;

    PtPage *page() const;
    PtSaveBar *saveBar() const;
    PtRow *row(const QString &focus) const;
    PtInput *input(const QString &name) const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

class PtLoaderBase;

// The view: the loader of the page, taking new parameters in place.
class SplashView : public QWidget {
    Q_OBJECT
public:
    explicit SplashView(const QJsonObject &params, QWidget *parent = nullptr);
    Q_INVOKABLE void setParams(const QJsonObject &params);
    PtLoaderBase *loader() const { return m_loader; }

private:
    QString m_focus;
    QJsonValue m_nonce;
    PtLoaderBase *m_loader = nullptr;
};

// The "brandSplash" view: loads the splash document and the merchant profile,
// then shows the page; new parameters reach a shown page in place.
QWidget *brandSplashView(QWidget *context, const QJsonObject &params);
