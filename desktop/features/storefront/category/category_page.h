#pragma once
// The category page editor ("miniCategory"): the buyer's "种群" page, its
// first-level categories with their icons, badges, banners, cat filters and
// sub-categories, and the page's layout settings, beside a live phone preview.
// Four routes share the view: "page" (the settings), "list" (the categories),
// "cat" (one category) and "sub" (one sub-category).
//
// There is no save button: every change shows at once, is queued on one serial
// queue, written after the stored document is read again, and undone when the
// write fails. A category save whose document changed elsewhere meanwhile is
// refused as a conflict: the editor takes the service's list and every category
// save queued before that failure ends without sending.

#include "desktop/features/storefront/category/category_bundle.h"

#include <QWidget>

#include <memory>

struct CategoryState;

class CategoryPage : public QWidget {
    Q_OBJECT
public:
    explicit CategoryPage(CatBundle bundle, QWidget *parent = nullptr);
    ~CategoryPage() override;
    CategoryState &state() const { return *m_state; }

private:
    std::shared_ptr<CategoryState> m_state;
};

// The registry's builder: a loader labelled "种群页设置" that opens `CategoryPage`.
QWidget *miniCategoryView(QWidget *context);
