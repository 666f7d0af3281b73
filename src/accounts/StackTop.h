#pragma once

#include "platform/ui/NavigationController.h"

#include <memory>

// A push or a pop that follows an answer, a toast or an alert happens only while the screen
// is still the top of its own stack.
namespace StackTop {

// The screen's stack when the screen is its top; null otherwise.
inline std::shared_ptr<NavigationController> stackIfOnTop(const ViewController& screen)
{
    auto stack = screen.navigationController();
    if (!stack || stack->topViewController().get() != &screen)
        return nullptr;
    return stack;
}

inline void push(const ViewController& screen, std::shared_ptr<ViewController> next)
{
    if (auto stack = stackIfOnTop(screen))
        stack->pushViewController(std::move(next), true);
}

inline void pop(const ViewController& screen)
{
    if (auto stack = stackIfOnTop(screen))
        stack->popViewController(true);
}

}  // namespace StackTop
