// The operator's probes beside the REST API: `GET /health` (the process answers; served by the
// REST service), `GET /ready` (the database answers and its schema is this program's) and
// `GET /metrics` (ServiceMetrics in Prometheus's text format). Metrics are served to a caller on
// this machine that is not behind a proxy, or to one presenting the metrics token
// ("Authorization: Bearer TOKEN"); anyone else is told there is nothing there.
// Thread safety: Handle on the service strand, like every handler.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/backend/service_metrics.h"
#include "server/net/http_listener.h"
#include "server/store/store.h"

namespace Kelmir::Server {

class OpsEndpoints {
public:
    struct Sources {
        std::function<int()> openConnections;
        std::function<size_t()> rooms;
        std::function<int()> lobbyUsers;
    };
    OpsEndpoints(Store& store, ServiceMetrics& metrics, Sources sources, std::string metricsToken);

    // The answer for /ready or /metrics, or empty for every other request.
    std::optional<HttpResponse> Handle(const HttpRequest& request);

private:
    HttpResponse Ready();
    HttpResponse Metrics();
    std::vector<ServiceMetrics::Gauge> Gauges();

    Store& store_;
    ServiceMetrics& metrics_;
    Sources sources_;
    std::string metricsToken_;
};

}  // namespace Kelmir::Server
