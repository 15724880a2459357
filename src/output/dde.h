#pragma once
// The program's one DDE client: the conversation the preview holds with a browser ("WWW_ShowFile",
// "WWW_Activate"). Linux has no DDE, so the layer in force on Linux finds no server for any
// service: the preview then starts the browser. Tests install a scripted layer that answers or
// refuses.
#include <QString>
#include <memory>

class DdeClient {
public:
    virtual ~DdeClient() = default;
    // Opens a conversation with the service on the topic (manual link). False when no program
    // answers for that service and topic.
    virtual bool open(const QString& service, const QString& topic) = 0;
    // Requests the item as text on the open conversation. False when the server refuses it or no
    // conversation is open. The answer itself is never read.
    virtual bool request(const QString& item) = 0;
    // Ends the conversation; nothing happens when none is open.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
};

// The client in force; the platform's own unless a test installed another.
DdeClient& ddeClient();
void setDdeClient(std::unique_ptr<DdeClient> client);
// The platform's own client (on Linux no service ever answers).
std::unique_ptr<DdeClient> makePlatformDdeClient();
