#pragma once

#include <QString>

#include <functional>

class LoadMoreFooter;
class QAbstractScrollArea;
class RefreshHeader;

// The refresh header and load-more footer of the paged lists: the header runs `loadNew` with
// its state and last-update texts hidden, the footer runs `loadMore` with its refreshing title
// hidden and the list's own idle title; both play the refresh frames and stay busy until the
// list ends them.
namespace RefreshControls {

struct Pair {
    RefreshHeader* header = nullptr;
    LoadMoreFooter* footer = nullptr;
};

Pair install(QAbstractScrollArea* area, std::function<void()> loadNew, std::function<void()> loadMore,
             const QString& footerIdleTitle);

}  // namespace RefreshControls
