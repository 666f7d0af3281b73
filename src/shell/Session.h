#pragma once

#include <QJsonObject>

// The three rules every screen shares about the signed-in session.
namespace Session {

// The class name of the sign-in screen, created through the screen registry.
inline constexpr const char* kSignInScreen = "LoginViewController";

// A successful sign-in answer: stores the session token and the user's fields ("KTOKEN",
// "nickname", "username", "user_id", "school_id", "home_address"; a field the answer lacks or
// gives as null leaves its key absent), then makes a new tab bar the window's root.
void signInCompletion(const QJsonObject& answer);

// The server said the session is over: the window's root becomes a new sign-in stack. No
// message; the stored token stays (the next launch tries it once more).
void sessionExpiryReaction();

// Runs the reaction when the answer's "is_login" is 0 or missing; returns whether it ran.
bool reactToExpiry(const QJsonObject& answer);

// Sign-out confirmed by the server: the token becomes the empty text, and the sign-in stack
// the root.
void enterSignedOutState();

// A new tab bar, built from the tab list, as the window's root.
void showTabBar();

// A new navigation stack whose root is a new sign-in screen.
void showSignInStack();

}  // namespace Session
