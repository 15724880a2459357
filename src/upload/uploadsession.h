#pragma once
// The FTP work behind the upload window's "&Send File(s)", "&Check File(s)" and "&Close" buttons.
// The FTP side registers a factory once at start-up; every upload window asks it for a session of
// its own when it opens and destroys that session when it closes (no disconnect is started then:
// only "&Close" asks for one).
#include <functional>
#include <memory>

class frmUpload;

class UploadSession {
public:
    virtual ~UploadSession() = default;
    // btnSend(0) clicked.
    virtual void send() = 0;
    // command1 ("&Check File(s)") clicked.
    virtual void check() = 0;
    // btnClose clicked: end the connection when one is open. The window restores the default
    // pointer before and after and then closes itself.
    virtual void disconnect() = 0;
};

// Makes the session of one window; the window outlives its session.
using UploadSessionFactory = std::function<std::unique_ptr<UploadSession>(frmUpload& window)>;

// The factory in force; empty until the FTP side installs one, and then the three buttons do
// nothing but "&Close" closing the window.
UploadSessionFactory& uploadSessionFactory();
