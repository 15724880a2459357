#pragma once
// Lets a test make real writes fail: while an object lives, the process may not write past
// `bytes` in any file (the write then fails with EFBIG instead of raising SIGXFSZ).
//
// The test's own output is kept out of the limit: when standard output or standard error is a
// file, what the test prints meanwhile (a FAIL line above all) goes through a pipe to a small
// helper process, started before the limit, which writes it into that file in order. The helper
// ends when the limit does, once it has written what the pipe holds, or when the test dies.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

inline volatile std::sig_atomic_t g_fileSizeLimitRelayEnd = 0;

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::fflush(stdout);
        std::fflush(stderr);
        for (Relay& relay : m_relays)
            relay.start();
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
        std::fflush(stdout);
        std::fflush(stderr);
        for (Relay& relay : m_relays)
            relay.finish();
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    // One of the test's output streams while the limit stands: when it is a file, a pipe to a
    // helper process that copies into that file.
    struct Relay {
        int fd;
        int saved = -1;
        pid_t child = -1;

        // The helper, in the child of fork(): only calls that are safe there. SIGUSR1, blocked
        // but while it waits for the pipe, says that the test's end of the pipe is closed: what
        // the pipe holds is written, and the helper ends.
        [[noreturn]] static void copy(int in, int out)
        {
            struct sigaction action {};
            action.sa_handler = [](int) { g_fileSizeLimitRelayEnd = 1; };
            sigemptyset(&action.sa_mask);
            sigaction(SIGUSR1, &action, nullptr);
            sigset_t waiting;
            pthread_sigmask(SIG_BLOCK, nullptr, &waiting);
            sigdelset(&waiting, SIGUSR1);
            char buffer[4096];
            for (;;) {
                const bool last = g_fileSizeLimitRelayEnd;
                if (last)
                    fcntl(in, F_SETFL, fcntl(in, F_GETFL) | O_NONBLOCK);
                pollfd ready{in, POLLIN, 0};
                if (!last && ppoll(&ready, 1, nullptr, &waiting) < 0)
                    continue;   // the signal came, or a spurious wake-up: look again
                const ssize_t got = read(in, buffer, sizeof buffer);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    _exit(0);
                for (ssize_t done = 0; done < got;) {
                    const ssize_t put = write(out, buffer + done, size_t(got - done));
                    if (put < 0 && errno == EINTR)
                        continue;
                    if (put <= 0)
                        _exit(1);
                    done += put;
                }
            }
        }

        void start()
        {
            struct stat info {};
            if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
                return;
            int ends[2];
            if (pipe2(ends, O_CLOEXEC) != 0)
                return;
            saved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
            if (saved < 0) {
                close(ends[0]);
                close(ends[1]);
                return;
            }
            // The signal waits, blocked, until the helper is ready for it.
            sigset_t end, before;
            sigemptyset(&end);
            sigaddset(&end, SIGUSR1);
            pthread_sigmask(SIG_BLOCK, &end, &before);
            const pid_t pid = fork();
            if (pid == 0) {
                // The helper keeps the pipe's reading end and the file, and nothing else.
                if (dup2(ends[0], 0) < 0 || dup2(saved, 1) < 0)
                    _exit(1);
                close_range(2, ~0U, 0);
                copy(0, 1);
            }
            pthread_sigmask(SIG_SETMASK, &before, nullptr);
            close(ends[0]);
            if (pid < 0 || dup2(ends[1], fd) < 0) {
                close(ends[1]);
                close(saved);
                saved = -1;
                if (pid > 0) {
                    kill(pid, SIGUSR1);
                    waitpid(pid, nullptr, 0);
                }
                return;
            }
            close(ends[1]);
            child = pid;
        }

        void finish()
        {
            if (child < 0)
                return;
            // The stream is the file again, and the test's end of the pipe is closed.
            dup2(saved, fd);
            close(saved);
            kill(child, SIGUSR1);
            while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
            }
            saved = -1;
            child = -1;
        }
    };

    Relay m_relays[2] = {{STDOUT_FILENO}, {STDERR_FILENO}};
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
};
