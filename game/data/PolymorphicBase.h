#pragma once
// The empty polymorphic base shared by records and field objects, so that any of them can be
// destroyed through a pointer to it.

class PolymorphicBase {
public:
    virtual ~PolymorphicBase() = default;
};
