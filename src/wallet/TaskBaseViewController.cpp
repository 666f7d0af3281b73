#include "wallet/TaskBaseViewController.h"

#include "shell/widgets/RefreshControls.h"

TaskBaseViewController::~TaskBaseViewController()
{
    // The table may outlive the screen for a moment; it must not ask a screen that is gone.
    if (m_tableview) {
        m_tableview->setDataSource(nullptr);
        m_tableview->setDelegate(nullptr);
    }
}

void TaskBaseViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    createTableview();
    creatHeaderandFood();
}

void TaskBaseViewController::creatHeaderandFood()
{
    if (!m_tableview)
        return;
    // The footer's idle title is one space: nothing to read, but a title all the same.
    RefreshControls::install(m_tableview, [this] { loadNewData(); }, [this] { loadMoreData(); }, QStringLiteral(" "));
}
