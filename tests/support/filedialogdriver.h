#pragma once
// Drives the real QFileDialog as a user would, while the code under test waits in it: each time a
// file dialog is the modal window, the next step runs on it. A message box of Qt's own that comes up
// meanwhile (the dialog's own checks) is recorded and closed, so that a refused name fails the test
// rather than hanging it.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <functional>

class FileDialogDriver : public QObject {
public:
    using Step = std::function<void(QFileDialog*)>;
    struct Seen {
        QString title;
        QString directory;     // the folder the dialog shows when the step starts
    };
    QList<Seen> seen;          // one entry per step taken
    QStringList qtBoxes;       // texts of Qt's own message boxes, closed by the driver
    int extraShows = 0;        // showings after the last step, each cancelled by the driver

    explicit FileDialogDriver(QList<Step> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start(20);
    }
    bool done() const { return m_steps.isEmpty(); }

    // Types the text key by key into the file name box and presses Enter.
    static Step type(const QString& text)
    {
        return [text](QFileDialog* dlg) {
            auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            edit->setFocus();
            edit->clear();
            QTest::keyClicks(edit, text);
            QTest::keyClick(edit, Qt::Key_Return);
        };
    }
    static Step cancel()
    {
        return [](QFileDialog* dlg) { dlg->reject(); };
    }

private:
    void tick()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box && box->isVisible()) {
                qtBoxes << box->text();
                box->done(QMessageBox::Ok);
                return;
            }
        }
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible() || m_stepRunning)
            return;
        if (m_steps.isEmpty()) {
            // A dialog that comes back after the last step is cancelled.
            ++extraShows;
            dlg->reject();
            return;
        }
        seen.append({dlg->windowTitle(), dlg->directory().absolutePath()});
        // The step runs outside this timer's slot, so that the timer keeps firing while a box that
        // the step brings up waits.
        m_stepRunning = true;
        QMetaObject::invokeMethod(
            this,
            [this, step = m_steps.takeFirst(), dlg] {
                step(dlg);
                m_stepRunning = false;
            },
            Qt::QueuedConnection);
    }

    QList<Step> m_steps;
    QTimer m_timer;
    bool m_stepRunning = false;
};
