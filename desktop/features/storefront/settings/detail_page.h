#pragma once
// The cat detail page settings ("miniDetail"): whether a cat's video or its
// photos come first at the top of the page, and the text of the contact
// button. Each change shows at once and is saved on the page's queue, one save
// after another; a failed save puts back what the service last accepted (see
// `FieldSaves`). The hero goes into the category-page document's header,
// read afresh before each write so other changes made meanwhile stay.

#include "shared/domain/storefront/links/cat_filter.h"
#include "shared/domain/storefront/settings/cat_doc.h"
#include "shared/domain/storefront/settings/decor_template.h"

#include <QJsonObject>
#include <QWidget>

#include <memory>
#include <optional>

class PtInput;
class PtPage;
class PtSaver;

struct DetailBundle {
    storefront::CatDoc doc;
    QJsonObject config; // "config" of the detail page configuration
    std::optional<storefront::MiniCat> cat;
    std::optional<storefront::DecorTemplateRow> templateRow;
};

// The contact button's stored text, trimmed; the older default "添加微信" reads as empty.
QString contactBtnOf(const QJsonObject &config);

class DetailPage : public QWidget {
    Q_OBJECT
public:
    explicit DetailPage(DetailBundle bundle, QWidget *parent = nullptr);
    ~DetailPage() override;

    QString hero() const;
    QString buttonText() const;
    bool chooserOpen() const;
    // A tap on a hero tile ("video_first" or "photo_first").
    void chooseHero(const QString &hero);
    // The button text's input committed this text.
    void commitButtonText(const QString &text);
    void toggleChooser();
    PtSaver *saver() const;
    PtInput *buttonInput() const;
    // Saves queued or running.
    bool saving() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

QWidget *miniDetailView(QWidget *context);
