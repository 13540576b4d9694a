// The watchdog: a thread that stops a step of the plug-in or of the user that
// takes too long, so that a test run fails with a message instead of hanging.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host_internal.h"
#include "wine_host.h"

namespace winehost {
namespace {

constexpr UINT kWatchdogFired = WM_APP + 1;

CRITICAL_SECTION lock;
HANDLE wake = nullptr;   // the watched step changed
HANDLE taken = nullptr;  // the user-interface thread took a time-out in
double timeoutSeconds = 10;
std::string watched;  // empty: nothing is watched
ULONGLONG deadline = 0;
unsigned generation = 0;
int timeOuts = 0;
// The steps under way, innermost last; only the user-interface thread sees it.
std::vector<std::string> steps;

void Report(const std::string& what) {
  fprintf(stderr, "FINALE.EXE: timed out after %g s: %s\n", timeoutSeconds, what.c_str());
  fflush(stderr);
}

[[noreturn]] void GiveUp(const char* why) {
  fprintf(stderr, "FINALE.EXE: %s; giving up\n", why);
  fflush(stderr);
  TerminateProcess(GetCurrentProcess(), 1);
  for (;;) Sleep(INFINITE);
}

// Returns whether the watched step changes from `seen` within `milliseconds`.
bool StepEndsWithin(unsigned seen, DWORD milliseconds) {
  ULONGLONG until = GetTickCount64() + milliseconds;
  for (;;) {
    EnterCriticalSection(&lock);
    bool changed = generation != seen;
    LeaveCriticalSection(&lock);
    ULONGLONG now = GetTickCount64();
    if (changed) return true;
    if (now >= until) return false;
    WaitForSingleObject(wake, static_cast<DWORD>(until - now));
  }
}

DWORD WINAPI WatchdogThread(void*) {
  for (;;) {
    EnterCriticalSection(&lock);
    ULONGLONG now = GetTickCount64();
    DWORD wait = watched.empty()  ? INFINITE
                 : deadline > now ? static_cast<DWORD>(deadline - now)
                                  : 0;
    unsigned seen = generation;
    LeaveCriticalSection(&lock);
    if (WaitForSingleObject(wake, wait) == WAIT_OBJECT_0) continue;

    EnterCriticalSection(&lock);
    std::string what;
    if (seen == generation) what.swap(watched);
    LeaveCriticalSection(&lock);
    if (what.empty()) continue;

    Report(what);
    ResetEvent(taken);
    PostMessageA(internal::HostWindow(), kWatchdogFired, 0, 0);
    if (WaitForSingleObject(taken, 3000) != WAIT_OBJECT_0) {
      GiveUp("the user-interface thread does not answer");
    }
    // With its windows closed the step must end; if it does not, nothing
    // the host can do will end it.
    if (!StepEndsWithin(seen, static_cast<DWORD>(timeoutSeconds * 1000))) {
      GiveUp("the step did not end after its windows were closed");
    }
  }
}

void WatchStep(const std::string& what) {
  static bool started = [] {
    InitializeCriticalSection(&lock);
    wake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    taken = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    internal::HostWindow();
    CloseHandle(CreateThread(nullptr, 0, WatchdogThread, nullptr, 0, nullptr));
    return true;
  }();
  (void)started;
  EnterCriticalSection(&lock);
  watched = what;
  deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutSeconds * 1000);
  ++generation;
  LeaveCriticalSection(&lock);
  SetEvent(wake);
}

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == kWatchdogFired) {
    ++timeOuts;
    SetEvent(taken);
    internal::EndWindowsAfterTimeOut();
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

void SetStepTimeout(double seconds) { timeoutSeconds = seconds; }

Guard::Guard(std::string what) {
  steps.push_back(what);
  WatchStep(what);
}

Guard::~Guard() {
  steps.pop_back();
  WatchStep(steps.empty() ? std::string() : steps.back());
}

int TimeOuts() { return timeOuts; }

namespace internal {

HWND HostWindow() {
  static HWND window = [] {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "BookletStandInHost";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           windowClass.hInstance, nullptr);
  }();
  return window;
}

}  // namespace internal
}  // namespace winehost
