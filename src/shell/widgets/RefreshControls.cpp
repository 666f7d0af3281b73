#include "shell/widgets/RefreshControls.h"

#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/RefreshHeader.h"

namespace RefreshControls {

RefreshHeader* installHeader(QAbstractScrollArea* area, std::function<void()> loadNew)
{
    RefreshHeader* header = RefreshHeader::attach(area, std::move(loadNew));
    header->setLastUpdatedTimeHidden(true);
    header->setStateHidden(true);
    return header;
}

Pair install(QAbstractScrollArea* area, std::function<void()> loadNew, std::function<void()> loadMore,
             const QString& footerIdleTitle)
{
    Pair pair;
    pair.header = installHeader(area, std::move(loadNew));
    pair.footer = LoadMoreFooter::attach(area, std::move(loadMore));
    pair.footer->setRefreshingTitleHidden(true);
    pair.footer->setIdleTitle(footerIdleTitle);
    return pair;
}

}  // namespace RefreshControls
