#pragma once
// The engine stream the model cache loads with, plus the caller's flag (kept, read by nothing).

#include "platform/NiStream.h"

class nixStream : public NiStream {
public:
    ~nixStream() override = default;
    bool GetFlag() const { return mFlag; }
    void SetFlag(bool flag) { mFlag = flag; }

private:
    bool mFlag = false;
};
