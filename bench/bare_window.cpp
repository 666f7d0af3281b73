// A bare Qt window of the client's size that quits at its first paint: the floor against
// which the client's own start-up is measured.
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>

#include <cstdio>

namespace {

class Bare final : public QWidget {
public:
    explicit Bare(QElapsedTimer* elapsed) : m_elapsed(elapsed) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), Qt::white);
        if (m_done)
            return;
        m_done = true;
        std::printf("first paint of bare after %lld ms\n", static_cast<long long>(m_elapsed->elapsed()));
        std::fflush(stdout);
        QMetaObject::invokeMethod(qApp, [] { QApplication::exit(0); }, Qt::QueuedConnection);
    }

private:
    QElapsedTimer* m_elapsed;
    bool m_done = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QApplication app(argc, argv);
    Bare window(&elapsed);
    window.setFixedSize(375, 667);
    window.show();
    return QApplication::exec();
}
