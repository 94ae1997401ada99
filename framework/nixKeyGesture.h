#pragma once
// One animation of a figure, taken from an animation file: per named node a copy of its keys and its
// rest pose. A gesture bound to a figure's model shares those keys with the model's nodes of the same
// names; applying it hands the keys to those nodes, and the model's idle update then poses them.
//
// A source gesture owns its key data; a bound gesture only points at it, so the source must outlive
// every gesture bound from it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Ni3dsAnimationNode.h"

// The key data of one named node of an animation.
class nixKeyNode {
public:
    nixKeyNode() = default;
    virtual ~nixKeyNode() { ReleaseKeys(); }
    nixKeyNode(const nixKeyNode&) = delete;
    nixKeyNode& operator=(const nixKeyNode&) = delete;

    // Copies the name, cloned keys and the local pose of a named node; an unnamed node (or none)
    // leaves the key node empty.
    void CopyFromNode(Ni3dsAnimationNode* node);
    // Makes the node play these keys (the node points at them, it does not own them). A node without
    // position keys goes back to the rest translation, one without rotation keys to the rest rotation,
    // except the scene root, which keeps where its owner put it.
    void ApplyToNode(Ni3dsAnimationNode* node) const;
    // True when ApplyToNode would change nothing: the node plays these keys and stands, bit for bit,
    // in the rest values ApplyToNode would give it.
    bool IsAppliedTo(const Ni3dsAnimationNode* node) const;
    // Takes these keys off the node; key sets the node got from elsewhere are left to it.
    void DetachFromNode(Ni3dsAnimationNode* node) const;
    void ReleaseKeys();

    const std::string& GetName() const { return mName; }
    int GetRotationKeyCount() const { return mRotCount; }
    NiRotKey** GetRotationKeys() const { return mRotKeys; }
    int GetPositionKeyCount() const { return mPosCount; }
    NiPosKey** GetPositionKeys() const { return mPosKeys; }
    int GetVisibilityKeyCount() const { return mVisCount; }
    NiVisKey* GetVisibilityKeys() const { return mVisKeys; }
    const Vec3& GetRestTranslation() const { return mRestTranslate; }
    const Mat3& GetRestRotation() const { return mRestRotate; }

private:
    std::string mName;
    int mRotCount = 0;
    NiRotKey** mRotKeys = nullptr;
    int mPosCount = 0;
    NiPosKey** mPosKeys = nullptr;
    int mVisCount = 0;
    NiVisKey* mVisKeys = nullptr;
    Vec3 mRestTranslate = Vec3::ZERO;
    Mat3 mRestRotate = Mat3::IDENTITY;
};

// One entry of a gesture: key data and the node it belongs or is bound to.
class nixKeyMap {
public:
    nixKeyMap(Ni3dsAnimationNode* node, nixKeyNode* keyNode, bool ownsKeyNode)
        : mNode(node), mKeyNode(keyNode), mOwnsKeyNode(ownsKeyNode) {}
    virtual ~nixKeyMap();
    nixKeyMap(const nixKeyMap&) = delete;
    nixKeyMap& operator=(const nixKeyMap&) = delete;

    RefPtr<Ni3dsAnimationNode> GetNode() const { return mNode; }
    Ni3dsAnimationNode* GetNodePointer() const { return mNode.Get(); }
    void SetNode(Ni3dsAnimationNode* node) { mNode = node; }
    nixKeyNode* GetKeyNode() const { return mKeyNode; }
    bool OwnsKeyNode() const { return mOwnsKeyNode; }

private:
    RefPtr<Ni3dsAnimationNode> mNode;
    nixKeyNode* mKeyNode;
    bool mOwnsKeyNode;
};

class nixKeyGesture {
public:
    nixKeyGesture() = default;
    virtual ~nixKeyGesture() { Clear(); }
    nixKeyGesture(const nixKeyGesture&) = delete;
    nixKeyGesture& operator=(const nixKeyGesture&) = delete;

    // Reads an animation file through the application's model cache (the cached scene itself, not a
    // clone) and builds from the named object. False without a cache or when nothing loads; an
    // object that is not a node gives an empty gesture and true.
    bool Load(const char* fileName, const char* nodeName);
    // Rebuilds the gesture from an animation scene: one entry per named animation node, the
    // material helper node left out. No root: the gesture ends up empty.
    void BuildFromScene(NiAVObject* root);
    // With a key node: an entry sharing it; without: a new key node copied from the node.
    void AddEntry(Ni3dsAnimationNode* node, nixKeyNode* keyNode);
    // Rebuilds the gesture as bindings of the source's key data to the model's nodes of the same names.
    void BindToModel(const nixKeyGesture& source, NiAVObject* model);
    void ShareKeysOf(NiNode* root, const nixKeyGesture& source);
    // Unbinds every entry, then binds each to the first animation node of its name in walk order
    // (a node before its children). Entries whose name the model lacks stay unbound.
    bool BindNodesByName(NiNode* root);
    // Hands the keys to the bound nodes.
    void Apply() const;
    // True when Apply would change nothing (see nixKeyNode::IsAppliedTo).
    bool IsApplied() const;
    void Clear();

    size_t GetEntryCount() const { return mEntries.size(); }
    const nixKeyMap* GetEntry(size_t i) const { return i < mEntries.size() ? mEntries[i] : nullptr; }

private:
    std::vector<nixKeyMap*> mEntries;
};

// Random permutation of the array in place, drawn from the game-wide generator (n draws).
bool ShuffleIntArray(int32_t* array, int32_t n);
