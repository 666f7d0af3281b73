/*
 * Sets up the shared base screen when its view loads, and sends its back item, guarded pushes and
 * guarded pops to the navigation controller that holds it. The back item is added only if the
 * screen already sits in a stack when viewDidLoad runs. pushIfOnTop and popIfOnTop check
 * isTopOfItsStack on every call, so a late call from a screen that is no longer on top does
 * nothing.
 */
#include "shell/BaseviewController.h"

#include "platform/ui/Background.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Colors.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

void BaseviewController::viewDidLoad()
{
    ViewController::viewDidLoad();

    fillBackground(view(), Colors::pageBackground);

    auto nav = navigationController();
    if (!nav)
        return;
    nav->navigationBar()->setBarTintColor(Qt::white);
    // The back item below is our own, so the stack's swipe-back is kept on explicitly.
    nav->interactivePopGesture().setEnabled(true);

    const auto& stack = nav->viewControllers();
    // The stack's first entry never gets a back item, even with more screens above it.
    const bool isRoot = !stack.empty() && stack.front().get() == this;
    // For example, the second screen of a two-screen stack gets the item, while a stack's root
    // alone gets none.
    if (stack.size() >= 2 && !isRoot) {
        navigationItem().setLeftItem(BarButtonItem::withImage("back.png", BarButtonItem::Style::Plain,
                                                              [this] { backBarButtonPressed(); }));
    }
}

void BaseviewController::backBarButtonPressed()
{
    if (auto nav = navigationController())
        nav->popViewController(true);
}

bool BaseviewController::isTopOfItsStack() const
{
    const auto nav = navigationController();
    return nav && nav->topViewController().get() == this;
}

void BaseviewController::pushIfOnTop(std::shared_ptr<ViewController> next)
{
    if (isTopOfItsStack())
        navigationController()->pushViewController(std::move(next), true);
}

void BaseviewController::popIfOnTop()
{
    if (isTopOfItsStack())
        navigationController()->popViewController(true);
}

void BaseviewController::touchesBegan()
{
    ViewController::touchesBegan();
    // The base handling runs first; then any field being edited gives up the keyboard.
    endEditing();
}

void BaseviewController::didReceiveMemoryWarning()
{
    ViewController::didReceiveMemoryWarning();
}
