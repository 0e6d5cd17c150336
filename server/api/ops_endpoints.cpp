/*
 * Answers the two operational requests, a readiness probe and a metrics page, and leaves
 * everything else to the caller by returning no response. Handle picks the path and checks access;
 * readiness compares the database's schema version with the one this build expects. The metrics
 * page is built anew for each request: values from the optional source callbacks and ledger sums
 * from the store are collected first, then handed to the shared metrics object for rendering.
 */
#include "server/api/ops_endpoints.h"

#include <cctype>

#include "server/api/secrets.h"

namespace Kelmir::Server {

OpsEndpoints::OpsEndpoints(Store& store, ServiceMetrics& metrics, Sources sources, std::string metricsToken)
    : store_(store),
      metrics_(metrics),
      sources_(std::move(sources)),
      metricsToken_(std::move(metricsToken)) {}

std::optional<HttpResponse> OpsEndpoints::Handle(const HttpRequest& request) {
    // No value means "not ours", so the caller can try other handlers. A HEAD request gets the
    // same response object as a GET.
    if (request.method != "GET" && request.method != "HEAD") return std::nullopt;
    if (request.path == "/ready") return Ready();
    if (request.path != "/metrics") return std::nullopt;
    // The empty check matters: with no token configured, a bare "Bearer " header would otherwise
    // compare equal. Then only loopback callers get the metrics.
    const bool tokenOk = !metricsToken_.empty() &&
                         Secrets::ConstantTimeEquals(request.authorization, "Bearer " + metricsToken_);
    // Refused callers get a plain 404, which does not tell them that the page exists.
    if (!request.fromLoopback && !tokenOk) return HttpResponse{404, "text/plain", "not found"};
    return Metrics();
}

HttpResponse OpsEndpoints::Ready() {
    // A query through the service's own connection: a database that went away fails it.
    const int version = store_.SchemaVersion();
    // Any difference counts as not ready, a newer schema as much as an older one.
    if (version != Store::CurrentSchemaVersion)
        return {503, "application/json",
                R"({"success":false,"msg":"database not ready","err_code":"NOT_READY"})"};
    return {200, "application/json", R"({"success":true,"msg":"ready","err_code":""})"};
}

std::vector<ServiceMetrics::Gauge> OpsEndpoints::Gauges() {
    std::vector<ServiceMetrics::Gauge> gauges;
    auto one = [&gauges](std::string name, std::string help, double value, std::string type = "gauge") {
        gauges.push_back({std::move(name), std::move(help), std::move(type), {{"", value}}});
    };
    // A source that was not set leaves its gauge out of the page instead of reporting a false
    // zero.
    if (sources_.openConnections)
        one("ludo_open_connections", "Open connections: HTTP and sockets.", sources_.openConnections());
    if (sources_.rooms)
        one("ludo_rooms", "Game rooms live on this instance.", static_cast<double>(sources_.rooms()));
    if (sources_.lobbyUsers)
        one("ludo_lobby_users", "Signed-in players on the lobby socket.", sources_.lobbyUsers());
    one("ludo_socket_drops_total", "Sockets dropped for reading too slowly or not at all.",
        static_cast<double>(HttpListener::DroppedSockets()), "counter");

    // The books by kind of entry: what every fee, prize, refund, deposit and payout added up to.
    ServiceMetrics::Gauge ledger{
        "ludo_ledger_paise", "Sum of ledger entries by reason, in paise.", "gauge", {}};
    ServiceMetrics::Gauge entries{"ludo_ledger_entries", "Ledger entries by reason.", "gauge", {}};
    for (const auto& row : store_.Db().Query(
             "SELECT reason, SUM(delta_paise), COUNT(*) FROM ledger GROUP BY reason ORDER BY reason")) {
        std::string reason;
        // Keeps only letters, digits and underscores, since a quote or line break inside the label
        // would break the text format.
        for (char c : row.Text(0))
            if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') reason += c;
        const std::string label = "reason=\"" + reason + "\"";
        // Doubles hold whole paise exactly up to 2^53.
        ledger.samples.emplace_back(label, static_cast<double>(row.Int(1)));
        entries.samples.emplace_back(label, static_cast<double>(row.Int(2)));
    }
    gauges.push_back(std::move(ledger));
    gauges.push_back(std::move(entries));
    return gauges;
}

HttpResponse OpsEndpoints::Metrics() {
    return {200, "text/plain; version=0.0.4; charset=utf-8", metrics_.Render(Gauges())};
}

}  // namespace Kelmir::Server
