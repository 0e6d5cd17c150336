// The client's endpoint list and the reference service's route table name the same operations:
// a path only one side knows is an operation that fails on the wire ("Unknown operation") or a
// route no client reaches.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "client/backend/api_endpoints.h"
#include "server/api/rest_service.h"

namespace Kelmir::Networking {
namespace {

// Every path of client/backend/api_endpoints.h, read from the header itself so that a constant
// added there is counted without a second list to forget.
std::set<std::string> ClientPaths() {
    std::ifstream in(std::string(LUDO_SOURCE_DIR) + "/client/backend/api_endpoints.h");
    std::ostringstream text;
    text << in.rdbuf();
    static const std::regex constant(R"re(static constexpr const char\* (\w+) = "([^"]*)";)re");
    std::set<std::string> paths;
    std::string header = text.str();
    for (std::sregex_iterator it(header.begin(), header.end(), constant), end; it != end; ++it)
        paths.insert((*it)[2].str());
    // A line written another way would slip past the pattern: every constant must match it.
    std::size_t constants = 0;
    for (std::size_t at = header.find("static constexpr"); at != std::string::npos;
         at = header.find("static constexpr", at + 1))
        ++constants;
    EXPECT_EQ(paths.size(), constants)
        << "a constant of api_endpoints.h is not `static constexpr const char* "
           "Name = \"path\";`, or two name the same path";
    return paths;
}

std::string Listed(const std::set<std::string>& paths) {
    std::string text;
    for (const auto& path : paths) text += "  " + path + "\n";
    return text;
}

TEST(EndpointContract, TheClientsEndpointsAreTheServicesRoutes) {
    const auto client = ClientPaths();
    const auto routes = Server::RestService::OperationPaths();
    const std::set<std::string> service(routes.begin(), routes.end());
    EXPECT_EQ(service.size(), routes.size()) << "the route table names a path twice";
    // The reading itself: a few constants as the compiler sees them.
    for (const char* path : {ApiEndpoints::Init, ApiEndpoints::VerifyOtp, ApiEndpoints::NotificationStatus})
        EXPECT_TRUE(client.count(path)) << path;

    std::set<std::string> clientOnly, serviceOnly;
    for (const auto& path : client)
        if (!service.count(path)) clientOnly.insert(path);
    for (const auto& path : service)
        if (!client.count(path)) serviceOnly.insert(path);
    EXPECT_TRUE(clientOnly.empty()) << "the client calls operations the service does not serve:\n"
                                    << Listed(clientOnly);
    EXPECT_TRUE(serviceOnly.empty()) << "the service serves operations the client has no endpoint for:\n"
                                     << Listed(serviceOnly);
}

}  // namespace
}  // namespace Kelmir::Networking
