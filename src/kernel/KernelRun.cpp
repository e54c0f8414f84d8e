#include "kernel/KernelRun.h"

#include <cstdlib>

namespace {
KernelRun* g_current = nullptr;
} // namespace

KernelRun::KernelRun() {
    if (g_current) std::abort();
    g_current = this;
    UseAgentHost(&agentServices_);
}

KernelRun::~KernelRun() {
    UseAgentHost(nullptr);
    g_current = nullptr;
}

KernelRun& TheRun() {
    if (!g_current) std::abort();
    return *g_current;
}

bool QuietRun() {
    return TheRun().quiet;
}
