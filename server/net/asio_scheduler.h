// The real Scheduler: asio timers on a strand. Only for this folder's sources (see service_strand.h).
#pragma once

#include <memory>

#include "server/net/scheduler.h"
#include "server/net/service_strand.h"

namespace Kelmir::Server {

std::unique_ptr<Scheduler> NewAsioScheduler(ServiceStrand strand);

}  // namespace Kelmir::Server
