// agentpartner --class CLASS --log FILE [--timeout MS] [--life MS] [REQUEST...]
// A partner program of the resident agent. It waits (up to --timeout, default 60000)
// for the top-level window of class CLASS, registers its own window as the agent's
// partner (wm_LocalMsg) and appends to FILE every notification it receives as
// "NOTIFY CODE VALUE". Each REQUEST, TYPE:VALUE, is then sent (wm_AgentMsg) and logged
// as "RESULT TYPE VALUE RESULT" with the 32-bit result. It ends when the agent's loop
// ends (notification 43), or after --life ms (default 120000) with exit code 3; exit
// code 4 when no agent window appeared.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr UINT kLocalMsg = WM_USER + 100;
constexpr UINT kAgentMsg = WM_USER + 101;
constexpr UINT kNotification = WM_APP + 7;
constexpr WPARAM kLoopEnded = 43;

std::string g_log;

void Log(const std::string& line) {
    if (FILE* file = std::fopen(g_log.c_str(), "ab")) {
        std::fprintf(file, "%s\r\n", line.c_str());
        std::fclose(file);
    }
}

LRESULT CALLBACK PartnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kNotification) {
        Log("NOTIFY " + std::to_string(wParam) + " " + std::to_string(lParam));
        if (wParam == kLoopEnded) PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv) {
    std::string agentClass;
    DWORD timeoutMs = 60000;
    UINT lifeMs = 120000;
    std::vector<std::pair<long long, long long>> requests;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--class" && index + 1 < argc) {
            agentClass = argv[++index];
        } else if (argument == "--log" && index + 1 < argc) {
            g_log = argv[++index];
        } else if (argument == "--timeout" && index + 1 < argc) {
            timeoutMs = std::strtoul(argv[++index], nullptr, 10);
        } else if (argument == "--life" && index + 1 < argc) {
            lifeMs = std::strtoul(argv[++index], nullptr, 10);
        } else {
            const size_t colon = argument.find(':');
            if (colon == std::string::npos) return 2;
            requests.emplace_back(std::atoll(argument.substr(0, colon).c_str()),
                                  std::atoll(argument.substr(colon + 1).c_str()));
        }
    }
    if (agentClass.empty() || g_log.empty()) return 2;

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = PartnerProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "AgentPartner";
    RegisterClassA(&windowClass);
    HWND self = CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr,
                                windowClass.hInstance, nullptr);

    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    HWND agent = nullptr;
    while (!(agent = FindWindowA(agentClass.c_str(), nullptr))) {
        QueryPerformanceCounter(&now);
        if ((now.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart > timeoutMs) return 4;
        Sleep(50);
    }
    SendMessageA(agent, kLocalMsg, reinterpret_cast<WPARAM>(self), kNotification);
    Log("READY");
    for (const auto& [type, value] : requests) {
        const LRESULT result = SendMessageA(agent, kAgentMsg, static_cast<WPARAM>(type),
                                            static_cast<LPARAM>(value));
        Log("RESULT " + std::to_string(type) + " " + std::to_string(value) + " " +
            std::to_string(static_cast<int>(result)));
    }
    SetTimer(self, 1, lifeMs, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        if (message.message == WM_TIMER && message.hwnd == self) return 3;
        DispatchMessageA(&message);
    }
    return 0;
}
