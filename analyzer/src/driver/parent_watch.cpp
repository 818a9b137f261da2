#include "driver/parent_watch.hpp"

#include <unistd.h>

#include <csignal>
#include <cstdlib>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace quarl {

namespace {
pid_t g_parent = 0;
bool g_watching = false;
}  // namespace

void watchParent() {
    if (!std::getenv("VQXRTE")) return;
    g_parent = ::getppid();
    g_watching = true;
#if defined(__linux__)
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
    // The parent may have ended between its start of this program and the
    // request: this process has another parent then.
    if (parentGone()) ::raise(SIGTERM);
}

bool parentGone() { return g_watching && ::getppid() != g_parent; }

}  // namespace quarl
