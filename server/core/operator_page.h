// The operator's support page: one HTML document, served by the service to callers on this
// machine only, that lists the open tickets and answers them through the operator operations.
#pragma once

namespace Kelmir::Server {

const char* OperatorPageHtml();

}  // namespace Kelmir::Server
