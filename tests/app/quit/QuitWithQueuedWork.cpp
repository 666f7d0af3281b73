// Ends the way the client ends when an answer is still on its way to a screen at the end: the
// event loop has returned, and the HTTP client, going, queues the answer, which holds the
// screen. Then QueuedWork::dropAtExit, as the client's main calls it, and the application goes.
// Without the drop, the process never ends.
#include "app/QueuedWork.h"
#include "platform/ui/ViewController.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMetaObject::invokeMethod(&app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    const int status = QApplication::exec();
    {
        auto screen = std::make_shared<ViewController>();
        screen->view()->show();
        QMetaObject::invokeMethod(&app, [screen] { std::puts("ran"); }, Qt::QueuedConnection);
    }
    QueuedWork::dropAtExit();
    std::puts("dropped");
    return status;
}
