/*
 * Prints each visible message box that has buttons and clicks its first button, polling every 50
 * ms on a timer owned by qApp. KINETRA_FAULT then picks a simulated failure. "load-unanswered"
 * never starts the timer, so its box stays open. The real launcher is read before any replacement,
 * so "late" can run it first and then throw from a queued timer.
 */
#include "faulthook.h"

#include "foundation/startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <stdexcept>

void installFaultHook()
{
    auto* answerer = new QTimer(qApp);
    answerer->setInterval(50);
    QObject::connect(answerer, &QTimer::timeout, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (!box || !box->isVisible() || box->buttons().isEmpty())
                continue;
            std::printf("MESSAGE %s: %s\n", qPrintable(box->windowTitle()), qPrintable(box->text()));
            std::fflush(stdout);
            box->buttons().constFirst()->click();
        }
    });
    const QByteArray fault = qgetenv("KINETRA_FAULT");
    if (fault != "load-unanswered")
        answerer->start();

    const std::function<void()> real = mainWindowLauncher();
    if (fault == "load" || fault == "load-unanswered") {
        setMainWindowLauncher([] { throw std::runtime_error("Simulated failure in the main window's load"); });
    } else if (fault == "late") {
        setMainWindowLauncher([real] {
            real();
            // The throw comes from a timer slot 500 ms before the exit timer, so "STILL RUNNING"
            // prints only if the program survives it.
            QTimer::singleShot(100, qApp, [] { throw std::runtime_error("Simulated failure after start-up"); });
            QTimer::singleShot(600, qApp, [] {
                std::puts("STILL RUNNING");
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        });
    }
}
