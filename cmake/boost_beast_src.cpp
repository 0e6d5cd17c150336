// Boost.Asio and Boost.Beast built once for the whole project (separate compilation): every other
// file that uses them sees only declarations, which keeps the slow socket files faster to compile.
#include <boost/asio/impl/src.hpp>
#include <boost/asio/ssl/impl/src.hpp>
#include <boost/beast/src.hpp>
