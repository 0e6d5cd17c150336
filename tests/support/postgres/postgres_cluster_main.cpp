// ludo-test-postgres start|stop DIR: the shared cluster of a test run, as a CTest fixture.
#include <cstdio>
#include <string>

#include "tests/support/postgres/postgres_cluster.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ludo-test-postgres start|stop DIR\n");
        return 2;
    }
    const std::string verb = argv[1];
    const std::string dir = argv[2];
    if (verb == "stop") {
        Kelmir::Tests::PostgresCluster::Stop(dir);
        return 0;
    }
    // A cluster left by a run that was cut short goes first.
    Kelmir::Tests::PostgresCluster::Stop(dir);
    std::string error;
    auto cluster = Kelmir::Tests::PostgresCluster::Start(dir, &error);
    if (!cluster) {
        std::fprintf(stderr, "ludo-test-postgres: %s\n", error.c_str());
        return 1;
    }
    cluster->Detach();
    std::printf("%s\n", cluster->Url().c_str());
    return 0;
}
