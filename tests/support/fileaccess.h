#pragma once
// Files the user may not read. The tests often run as root, whom file permissions do not stop:
// while a FileChecksHold lives, the calling thread (and every thread it starts meanwhile) lacks the
// capabilities that pass over them, so a file with mode 000 is refused as for any other user, with
// the system's own "Permission denied".
#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class FileChecksHold {
public:
    FileChecksHold()
    {
        m_header.version = _LINUX_CAPABILITY_VERSION_3;
        m_header.pid = 0;
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_reduced = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~FileChecksHold()
    {
        if (m_reduced)
            syscall(SYS_capset, &m_header, m_saved);
    }
    FileChecksHold(const FileChecksHold&) = delete;
    FileChecksHold& operator=(const FileChecksHold&) = delete;

private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
    bool m_reduced = false;
};

// Takes every permission from the file (or folder); true when that stops this thread reading it.
inline bool makeUnreadable(const QString& path)
{
    if (!QFile::setPermissions(path, QFileDevice::Permissions()))
        return false;
    QFile probe(path);
    return !probe.open(QIODevice::ReadOnly);
}
