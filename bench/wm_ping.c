/* Asks a window, as a window manager does, whether its program still answers: sends _NET_WM_PING
 * every 50 ms after the last answer and keeps the longest wait for one. Runs until SIGTERM or
 * SIGINT, then prints "pings N answered M longest-wait-ms W" (a ping unanswered at the end counts
 * with its wait so far).
 * Build: cc -O2 -o wm_ping bench/wm_ping.c -lX11     Run: wm_ping <window id> */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/select.h>
#include <time.h>
#include <unistd.h>

static volatile sig_atomic_t stop = 0;
static void onSignal(int s) { (void)s; stop = 1; }

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    Display* d = XOpenDisplay(NULL);
    if (!d)
        return 1;
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    const Window root = DefaultRootWindow(d);
    /* The answer goes to the root window, for those who select its structure events. */
    XSelectInput(d, root, StructureNotifyMask);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
    signal(SIGTERM, onSignal);
    signal(SIGINT, onSignal);
    long serial = 1, sent = 0, answered = 0;
    double longest = 0, sentAt = 0;
    int waiting = 0;
    while (!stop) {
        if (!waiting) {
            XEvent e = {0};
            e.xclient.type = ClientMessage;
            e.xclient.window = window;
            e.xclient.message_type = protocols;
            e.xclient.format = 32;
            e.xclient.data.l[0] = (long)ping;
            e.xclient.data.l[1] = ++serial;
            e.xclient.data.l[2] = (long)window;
            XSendEvent(d, window, False, NoEventMask, &e);
            XFlush(d);
            sentAt = nowMs();
            ++sent;
            waiting = 1;
        }
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == ClientMessage && (Atom)e.xclient.data.l[0] == ping && e.xclient.data.l[1] == serial) {
                const double wait = nowMs() - sentAt;
                if (wait > longest)
                    longest = wait;
                ++answered;
                waiting = 0;
            }
        }
        if (!waiting) {
            usleep(50000);
            continue;
        }
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(d), &fds);
        struct timeval tv = {0, 10000};
        select(ConnectionNumber(d) + 1, &fds, NULL, NULL, &tv);
    }
    if (waiting && nowMs() - sentAt > longest)
        longest = nowMs() - sentAt;
    printf("pings %ld answered %ld longest-wait-ms %.0f\n", sent, answered, longest);
    XCloseDisplay(d);
    return 0;
}
