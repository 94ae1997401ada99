#pragma once
// The archive the application uses: a uDBFile that also serves loose files. A name the index lacks
// becomes a loose entry (no archive bytes), so it is read from the loose-file folder from then on;
// with no archive at all, every name is read loose.

#include <cstdint>
#include <string>

#include "framework/uDBFile.h"

class uDBLoader : public uDBFile {
public:
    // Keeps the path and opens the archive mapped. True when it opened; a false result is no error
    // for the application, whose files are then read loose.
    bool Open(const char* path);
    const char* GetPath() const { return mPath.c_str(); }

    uDBFilePtr* Get(const char* name, uint32_t* size) override;

    // Adds an entry without archive bytes and re-sorts the index; false (error 6) when it cannot grow.
    bool AddLooseEntry(const char* name);

private:
    std::string mPath;
};

// The one lookup of data files over the application's loaders: with 'loader', that loader alone;
// without, 'second' is asked first and then 'first', so a file of the second archive wins.
uDBFilePtr* uDBGetFromLoaders(const char* name, uint32_t* size, uDBLoader* loader, uDBLoader* first,
                              uDBLoader* second);
