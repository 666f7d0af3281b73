/*
 * Shows the wallet settings as a fixed two-row table, and the controller itself serves as the
 * table's data source and delegate. Row 0 pushes changePassDetial and any other row pushes
 * forgetPassword. The table is made in viewDidLoad and unhooked from the controller in the
 * destructor.
 */
#include "wallet/MoneySZViewController.h"

#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "wallet/changePassDetial.h"
#include "wallet/forgetPassword.h"

MoneySZViewController::MoneySZViewController() = default;

MoneySZViewController::~MoneySZViewController()
{
    // m_tableView is null once the table is gone. Otherwise the table stops calling back into this
    // controller as its data source and delegate before the controller is destroyed.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void MoneySZViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    const QSize screen = Window::screenSize();
    auto* table = new TableView(TableView::Style::Plain, view());
    table->setObjectName(QStringLiteral("walletSettings"));
    table->setGeometry(0, 0, screen.width(), screen.height());
    table->setScrollEnabled(false);
    table->setBackgroundColor(Qt::white);
    table->setTableFooterView(new QWidget());
    table->setDataSource(this);
    table->setDelegate(this);
    m_tableView = table;
}

int MoneySZViewController::numberOfRowsInSection(TableView&, int)
{
    return 2;
}

TableViewCell* MoneySZViewController::cellForRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    // A new cell is made on every call, with no reuse; only two rows are ever asked for.
    auto* cell = new TableViewCell(TableViewCell::Style::Subtitle);
    cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
    cell->textLabel()->setText(indexPath.row == 0 ? QStringLiteral("修改支付密码") : QStringLiteral("忘记支付密码"));
    return cell;
}

void MoneySZViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& indexPath)
{
    auto nav = navigationController();
    if (!nav)
        return;
    if (indexPath.row == 0)
        nav->pushViewController(std::make_shared<changePassDetial>(), true);
    else
        nav->pushViewController(std::make_shared<forgetPassword>(), true);
}
