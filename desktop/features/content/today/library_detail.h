#pragma once
// The detail panel of one library item in the content library view: its grade
// and source, cover and title, figures, publishing record, cats, tags and the
// actions (enqueue, refresh then re-post, hold or release). The panel shows
// what it is given and calls back; the view does the requests.

#include "shared/domain/content/works/content_library.h"

#include <QStringList>

#include <functional>

class QWidget;

struct LibraryDetailActions {
    std::function<void()> enqueue;
    std::function<void()> refresh;
    std::function<void()> hold; // hold back, or release a frozen item
    std::function<void()> editCats; // none: the cats cannot be edited here
};

// The publishing record's lines, in order; empty when the item has none.
QStringList libraryRecordLines(const ContentLibraryItem &item);

QWidget *libraryDetail(const ContentLibraryItem &item, LibraryDetailActions actions);
