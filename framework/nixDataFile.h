#pragma once
// The one road by which the model and texture loaders read a data file's bytes. The application
// installs the reader that asks its archive loaders; until it does, no file can be read.

#include <cstddef>
#include <cstdint>
#include <functional>

class uDBLoader;

// Calls use(bytes, size) with the file's bytes while they are locked; false when no loader has the
// file (use is then not called). With a loader, only that loader is asked.
using nixDataFileUse = std::function<void(const uint8_t* bytes, size_t size)>;
using nixDataFileReader = std::function<bool(const char* name, uDBLoader* loader, const nixDataFileUse& use)>;

void nixSetDataFileReader(nixDataFileReader reader);
bool nixUseDataFile(const char* name, uDBLoader* loader, const nixDataFileUse& use);
