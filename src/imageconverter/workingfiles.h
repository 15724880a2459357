#pragma once
// The image converter's working files in the program folder: "kxtmppic", six letters and digits
// and ".gif" or ".jpg" (with the writer's temporary files beside them).
//
// The six characters are this process's own: its lock file "kxtmppic??????.lock" is created
// exclusively (as mkstemp does) and stays locked while the process lives, so no other process,
// whatever its process number or namespace, takes the same name. The files go when the program
// ends, also when it is ended by SIGTERM, SIGINT or SIGHUP; a process that died without that
// leaves its lock file unlocked, and the next start removes its files.
#include <QString>

// This process's working file with the given ending (".gif"), its name reserved on first use.
// Empty when no name can be reserved in the program folder; WorkingFilesError says why.
QString WorkingFile(const QString& ending);
QString WorkingFilesError();

// Removes this process's working files; the name stays reserved.
void RemoveOwnWorkingFiles();

// Removes the working files of processes that are gone: those whose lock file nobody holds.
// Returns how many such sets were removed.
int RemoveLeftoverWorkingFiles();

// SIGTERM, SIGINT and SIGHUP (unless ignored when the program started) remove this process's
// working files and end the program normally, with the status 128 + the signal's number.
void EndOnTerminationSignals();
