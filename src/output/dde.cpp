/*
 * Keeps the program's one DDE client in a static created on first use; the platform client here
 * opens no conversation, and setDdeClient swaps in another, with null restoring the platform one.
 */
#include "dde.h"

namespace {

// No DDE server exists on this platform: every conversation fails to open.
class NoServerDde : public DdeClient {
public:
    bool open(const QString&, const QString&) override { return false; }
    bool request(const QString&) override { return false; }
    void close() override {}
    bool isOpen() const override { return false; }
};

std::unique_ptr<DdeClient>& current()
{
    static std::unique_ptr<DdeClient> client = makePlatformDdeClient();
    return client;
}

} // namespace

std::unique_ptr<DdeClient> makePlatformDdeClient()
{
    return std::make_unique<NoServerDde>();
}

DdeClient& ddeClient()
{
    return *current();
}

void setDdeClient(std::unique_ptr<DdeClient> client)
{
    // A null client is replaced, so ddeClient() never dereferences an empty pointer.
    current() = client ? std::move(client) : makePlatformDdeClient();
}
