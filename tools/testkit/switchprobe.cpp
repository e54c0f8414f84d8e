// switchprobe: prints what the command-line functions of the kernel see, one line
// each, for the switch names given in the environment variable PROBE_SWITCHES
// (separated by "|"):
//   EXE=<ExePath>
//   TAIL=<CommandTail>
//   <name> value=<SwitchValue> has=<0|1> int=<SwitchInt with default -1>
#include <windows.h>

#include <cstdio>
#include <string>

#include "support/win/CommandLine.h"
#include "support/win/SystemInfo.h"

int main() {
    UseSystemCodePage();
    std::printf("EXE=%s\nTAIL=%s\n", ExePath().c_str(), CommandTail().c_str());
    char names[4096] = {};
    GetEnvironmentVariableA("PROBE_SWITCHES", names, sizeof(names));
    std::string list = names;
    std::string::size_type start = 0;
    while (start < list.size()) {
        std::string::size_type end = list.find('|', start);
        if (end == std::string::npos) end = list.size();
        std::string name = list.substr(start, end - start);
        if (!name.empty())
            std::printf("%s value=%s has=%d int=%lld\n", name.c_str(), SwitchValue(name).c_str(),
                        HasSwitch(name) ? 1 : 0, static_cast<long long>(SwitchInt(name, -1)));
        start = end + 1;
    }
    return 0;
}
