#include "app/held_host_list.h"

#include <windows.h>

#include <utility>

#include "app/program.h"

namespace {

HeldHostList& held() { return program().hostList; }

void CALLBACK onFlushTimer(HWND, UINT, UINT_PTR, DWORD) { flushHostList(); }

// How long after the last flush the next one is due.
unsigned flushIntervalMs(const HeldHostList& p) {
    return p.view.lastRunRepaintedAll() ? kBusyListFlushMs : kHeldListFlushMs;
}

void armFlushTimer(HeldHostList& p) {
    if (!p.timer) p.timer = SetTimer(nullptr, 0, flushIntervalMs(p), onFlushTimer);
}

}  // namespace

HeldHostList::HeldHostList() : held(view, [this] { armFlushTimer(*this); }) {}

HeldHostList::~HeldHostList() {
    if (timer) KillTimer(nullptr, timer);
}

HostList& programHostList() { return held().held; }

void flushHostList() {
    HeldHostList& p = held();
    if (p.timer) KillTimer(nullptr, std::exchange(p.timer, 0));
    p.flushedAt = GetTickCount64();
    p.held.flush();
}

void flushHostListIfDue() {
    HeldHostList& p = held();
    if (p.held.holding() && GetTickCount64() - p.flushedAt >= flushIntervalMs(p)) flushHostList();
}
