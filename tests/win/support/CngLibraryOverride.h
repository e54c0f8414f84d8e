// For the tests of checks on CNG: another library in CNG's place for the life of the
// object, bcrypt.dll again afterwards whatever the test did.
#pragma once

#include "support/win/Cng.h"

class CngLibraryOverride {
  public:
    explicit CngLibraryOverride(const char* name) { SetCngLibraryName(name); }
    ~CngLibraryOverride() { SetCngLibraryName("bcrypt.dll"); }
    CngLibraryOverride(const CngLibraryOverride&) = delete;
    CngLibraryOverride& operator=(const CngLibraryOverride&) = delete;
};
