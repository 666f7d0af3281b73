#pragma once

#include "platform/ui/ViewController.h"

// The screen almost every screen derives from: the page background, a white navigation bar,
// and, when pushed onto a stack, a back item ("back.png") at the left that pops it. The swipe
// from the left edge keeps working beside the custom back item. A tap on the empty background
// ends editing (hides the keyboard).
class BaseviewController : public ViewController {
public:
    BaseviewController() = default;

    void touchesBegan() override;
    void didReceiveMemoryWarning() override;

    // The back item's action: pops this screen, animated.
    virtual void backBarButtonPressed();

    // Whether this screen is the top of its navigation stack: a push or a pop that follows a
    // toast or an alert happens only then.
    bool isTopOfItsStack() const;
    // Pushes `next`, animated, or pops this screen, only while this screen is that top.
    void pushIfOnTop(std::shared_ptr<ViewController> next);
    void popIfOnTop();

protected:
    void viewDidLoad() override;
};
