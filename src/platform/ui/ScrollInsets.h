#pragma once

// A scrolling view whose content can rest below a top margin and above a bottom margin (the
// navigation bar above, the tab bar below): at rest at the top, the content offset is
// -top; scrolled to the end, the content's last point shows `bottom` points above the view's
// lower edge. A screen's automatic insets reach its first scroll view or table through this.
class ScrollInsets {
public:
    virtual ~ScrollInsets() = default;

    virtual int contentInsetTop() const = 0;
    virtual int contentInsetBottom() const = 0;
    // A view resting at its top stays at its (new) top.
    virtual void setContentInset(int top, int bottom) = 0;
};
