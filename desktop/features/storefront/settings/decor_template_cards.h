#pragma once
// The decoration state of the category page and the cat detail page, one card
// each, at the foot of the decorated pages list: decorated or the platform's
// default, when it was last changed, and how many deleted decorations can be
// found again. Shown only while the service offers templates. The cards load on
// creation and again on every `DecorTemplates::epoch` change (the latest load
// wins). Their "开始装修"/"继续装修" button opens the page's decorator (one
// window at a time; disabled for a read-only account).

#include "shared/domain/storefront/settings/decor_template.h"

#include <QWidget>

#include <optional>

class QVBoxLayout;

class DecorTemplateCards : public QWidget {
    Q_OBJECT
public:
    explicit DecorTemplateCards(QWidget *parent = nullptr);
    const std::optional<storefront::DecorTemplateState> &state() const { return m_state; }
    // The status line of one page type's card as shown now.
    static QString statusText(const storefront::DecorTemplateState &state, const QString &pageType);
    // Opens the decorator of "list" or "detail"; ignored while one is open.
    void open(const QString &pageType);
    bool opening() const { return m_opening; }

private:
    void rebuild();
    void reload();
    std::optional<storefront::DecorTemplateState> m_state;
    QVBoxLayout *m_box;
    int m_loads = 0;
    bool m_opening = false;
};
