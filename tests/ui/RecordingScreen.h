#pragma once

#include "platform/ui/ViewController.h"

#include <QString>
#include <QStringList>

#include <memory>

// A screen that writes its appearance calls into a shared log ("A+will", "A+did",
// "A-will", "A-did", "A.load").
class RecordingScreen : public ViewController {
public:
    RecordingScreen(QString name, std::shared_ptr<QStringList> log)
        : m_name(std::move(name))
        , m_log(std::move(log))
    {
        setTitle(m_name);
    }

    void viewDidLoad() override { *m_log << m_name + ".load"; }
    void viewWillAppear(bool) override { *m_log << m_name + "+will"; }
    void viewDidAppear(bool) override { *m_log << m_name + "+did"; }
    void viewWillDisappear(bool) override { *m_log << m_name + "-will"; }
    void viewDidDisappear(bool) override { *m_log << m_name + "-did"; }

private:
    QString m_name;
    std::shared_ptr<QStringList> m_log;
};
