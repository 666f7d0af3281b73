#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ViewController;

// Every screen of the client, and how a person comes to it: the tab roots in the tab bar, the
// sign-in screen at start, the screens pushed (or presented) over another, signed in or not.
struct WalkedScreen {
    enum class Opening {
        Launch,          // the start-up screen, as the application starts with a stored session
        Tab,             // a tab root, in the tab bar built from the tab list
        SignIn,          // the root of the sign-in stack, signed out
        PushedSignedOut, // pushed onto the sign-in stack
        Pushed,          // pushed onto a stack, signed in
        Presented,       // presented over a screen, signed in
    };

    QString className;
    Opening opening = Opening::Pushed;
    // A new screen with what its opener sets (for Pushed, PushedSignedOut and Presented).
    std::function<std::shared_ptr<ViewController>()> make;
    // Whether a screen is of this class.
    std::function<bool(const ViewController&)> is;
};

namespace WalkedScreens {

const QList<WalkedScreen>& all();
const WalkedScreen* find(const QString& className);

// Screen classes that are never walked on their own, each with where it is walked instead.
const QList<QPair<QString, QString>>& walkedElsewhere();

}  // namespace WalkedScreens
