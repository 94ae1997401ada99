#pragma once
// Objects that can describe their state as lines of text for the debug overlay.

#include <string>

class nixDebugInfo {
public:
    virtual ~nixDebugInfo() = default;
    // Number of lines the object offers now.
    virtual int GetDebugLineCount() = 0;
    // Writes line index (0-based) into out.
    virtual void GetDebugLine(std::string& out, int index) = 0;
};
