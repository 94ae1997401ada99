#pragma once
// Test helper: takes a model file apart into its description text and data chunk and puts it back
// together, so a test can damage one field of an otherwise valid model.

#include <cstdint>
#include <string>
#include <vector>

struct GlbParts {
    std::string json;
    std::vector<uint8_t> bin;
};

bool SplitGlb(const std::vector<uint8_t>& glb, GlbParts& parts);
std::vector<uint8_t> JoinGlb(const GlbParts& parts);
// Replaces the first occurrence of 'from' in the description; false when it does not occur.
bool EditGlbJson(std::vector<uint8_t>& glb, const std::string& from, const std::string& to);
