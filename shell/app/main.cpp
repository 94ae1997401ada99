// The program's entry: one instance at a time, the application object, start-up and the loop.

#include <string>

#include "platform/PlatformLock.h"
#include "shell/app/RevarazaApp.h"

int main(int argc, char** argv) {
    PlatformLock instance;
    // A second start while an instance runs ends at once, without a window or a message.
    if (!instance.Acquire(RevarazaApp::TITLE)) return 0;

    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    int exitCode = 1;  // a start-up that does not reach the loop is a failure
    {
        RevarazaApp app(commandLine.c_str());
        if (app.Init()) {
            exitCode = app.Run();
            // The loop's result is only an exit code when a quit message ended it.
            if (app.IsEndRequested()) exitCode = 0;
        }
    }
    instance.Release();
    return exitCode;
}
