#pragma once
// Visitors over the scene graph: a walk visits an object, then depth first each child's subtree in
// child order; a visit answering false ends the whole walk.

class NiObject;
class NiNode;
class NiAVObject;

class nixGraphWalker {
public:
    virtual ~nixGraphWalker() = default;
    virtual bool Visit(NiObject* object) = 0;

    // True when the walk went through, false when a visit stopped it. A node is visited with its
    // subtree; any other object (or null) alone.
    bool Walk(NiObject* root);
    // Walks when root is set; for the walkers that never stop.
    void Apply(NiObject* root) { if (root) Walk(root); }

    int GetDepth() const { return mDepth; }

protected:
    int mDepth = 0;

private:
    bool VisitNode(NiNode* node);
};

// Calls a plain function for every object.
class nixGraphHook : public nixGraphWalker {
public:
    using Callback = bool (*)(NiObject* object, void* user);
    bool Visit(NiObject* object) override { return mCallback(object, mUser); }
    // False without walking when root or callback is missing.
    bool Run(NiObject* root, Callback callback, void* user);

private:
    Callback mCallback = nullptr;
    void* mUser = nullptr;
};

// Finds the first object of a name (case-sensitive) in walk order.
class nixGraphSearcher : public nixGraphWalker {
public:
    bool Visit(NiObject* object) override;
    // Null when name or root is missing or nothing is called so.
    NiAVObject* Find(NiObject* root, const char* name);

private:
    const char* mName = nullptr;
    NiAVObject* mResult = nullptr;
};

// Writes playback settings into every 3DS animation node; the defaults are what the game uses.
class nixAnimAdjuster : public nixGraphWalker {
public:
    bool Visit(NiObject* object) override;

    unsigned timingMode = 1;  // 0 not advanced, 1 application time, 2 engine clock
    unsigned cycleType = 0;   // 0 loop, 1 back and forth, 2 clamp
    bool updateFlag = true;
    float timeValue = 0.0f;
    float frequency = 1.0f;
    float phase = 0.0f;
};

// Takes every key (rotation, position, visibility) off the 3DS animation nodes, freeing those they own.
class nixAnimEraser : public nixGraphWalker {
public:
    bool Visit(NiObject* object) override;
};
