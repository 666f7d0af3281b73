/*
 * Attaches a pull-to-refresh header and a load-more footer to one scroll area, hides the header's
 * state and time texts and the footer's refreshing title, and returns both controls.
 */
#include "shell/widgets/RefreshControls.h"

#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"

namespace RefreshControls {

Pair install(QAbstractScrollArea* area, std::function<void()> loadNew, std::function<void()> loadMore,
             const QString& footerIdleTitle)
{
    Pair pair;
    pair.header = RefreshHeader::attach(area, std::move(loadNew));
    pair.header->setLastUpdatedTimeHidden(true);
    pair.header->setStateHidden(true);
    pair.footer = LoadMoreFooter::attach(area, std::move(loadMore));
    pair.footer->setRefreshingTitleHidden(true);
    pair.footer->setIdleTitle(footerIdleTitle);
    return pair;
}

}  // namespace RefreshControls
