// A bare Qt window of the client's size that paints the sign-in screen's Chinese texts and
// quits once that first frame is painted: the floor against which the client's own start-up is
// measured.
#include "app/StartupReport.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class Bare final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // The texts of the sign-in screen, in the sizes it uses.
        QFont title = font();
        title.setPixelSize(17);
        title.setBold(true);
        painter.setFont(title);
        painter.drawText(QRect(0, 20, 375, 44), Qt::AlignCenter, QStringLiteral("登录"));
        QFont body = font();
        body.setPixelSize(15);
        painter.setFont(body);
        painter.drawText(QRect(320, 20, 50, 44), Qt::AlignCenter, QStringLiteral("注册"));
        painter.drawText(QRect(20, 84, 50, 30), Qt::AlignCenter, QStringLiteral("手机号"));
        painter.drawText(QRect(20, 134, 50, 30), Qt::AlignCenter, QStringLiteral("密码"));
        painter.drawText(QRect(10, 200, 355, 44), Qt::AlignCenter, QStringLiteral("确认登录"));
        painter.drawText(QRect(265, 250, 100, 30), Qt::AlignCenter, QStringLiteral("忘记密码？"));
        if (m_done)
            return;
        m_done = true;
        // Timed once the frame is on screen, as the client's probe does.
        QMetaObject::invokeMethod(qApp, [] {
            StartupReport::printFirstPaint("bare");
            QApplication::exit(0);
        }, Qt::QueuedConnection);
    }

private:
    bool m_done = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Bare window;
    window.setFixedSize(375, 667);
    window.show();
    return QApplication::exec();
}
