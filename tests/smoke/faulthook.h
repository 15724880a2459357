#pragma once
// Test builds only. Every message box is printed to standard output as "MESSAGE <title>: <text>"
// and answered with its first button, as a user would. KINETRA_FAULT makes the program fail on
// purpose: "load" fails in the main window's load (during start-up); "load-unanswered" fails there
// too and leaves its box waiting for an answer that never comes; "late" fails in an event
// handler after start-up, then prints "STILL RUNNING" and ends normally.
void installFaultHook();
