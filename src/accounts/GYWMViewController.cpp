/*
 * The about screen: a light grey background, the logo centred just above the middle of the screen,
 * and two centred grey lines read from the about/line1 and about/line2 settings, placed just below
 * it.
 */
#include "accounts/GYWMViewController.h"

#include "platform/core/Environment.h"
#include "platform/core/Settings.h"
#include "platform/ui/Background.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

void GYWMViewController::viewDidLoad()
{
    BaseviewController::viewDidLoad();
    setTitle(QStringLiteral("关于我们"));
    QWidget* root = view();
    fillBackground(root, QColor(234, 234, 234));
    const int W = Window::screenSize().width();
    const int H = Window::screenSize().height();

    auto* logo = new ImageView(root);
    logo->setObjectName(QStringLiteral("logo"));
    // The 90-point logo is centred horizontally with its top at H/2 - 110, so its bottom ends 20
    // above the middle.
    logo->setGeometry(QRectF(W / 2.0 - 45, H / 2.0 - 110, 90, 90).toRect());
    logo->setImageNamed(QStringLiteral("1234"));
    logo->setCornerRadius(12.5);
    logo->setClipsToBounds(true);

    const QString lines[] = {env::settings().string(QStringLiteral("about/line1")),
                             env::settings().string(QStringLiteral("about/line2"))};
    // The lines start at H/2 and H/2 + 20; each is 30 high, so they overlap by 10 points.
    for (int i = 0; i < 2; ++i) {
        auto* line = new Label(lines[i], root);
        line->setGeometry(QRectF(0, H / 2.0 + 20 * i, W, 30).toRect());
        line->setFont(systemFont(11));
        line->setTextColor(QColor(173, 173, 173));
        line->setTextAlignment(Qt::AlignCenter);
    }
}
