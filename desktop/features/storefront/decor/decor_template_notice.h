#pragma once
// A page's settings say so once the page is decorated with a template: one
// row "继续装修…" with when it was last changed, and under it which settings
// moved into the decorator. Nothing shows while the page is not decorated.
// The notice reloads its row whenever `DecorTemplates::epoch` changes (the
// latest load wins). For an account that may edit, a tap on the row opens the
// decorator of the page (`openDecorTemplateWindow`), one window at a time.

#include "shared/domain/storefront/settings/decor_template.h"

#include <QWidget>

class QVBoxLayout;

class DecorTemplateNotice : public QWidget {
    Q_OBJECT
public:
    DecorTemplateNotice(QString pageType, std::optional<storefront::DecorTemplateRow> initial,
                        QWidget *parent = nullptr);
    const std::optional<storefront::DecorTemplateRow> &row() const { return m_row; }
    // Opens the decorator; ignored while one opened here is still open.
    void open();

private:
    void rebuild();
    void reload();
    QString m_pageType;
    std::optional<storefront::DecorTemplateRow> m_row;
    QVBoxLayout *m_box;
    int m_loads = 0;
    bool m_opening = false;
};
