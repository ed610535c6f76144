/*
 * Has mkdtemp name and create the folder in one step, and keeps the path for the destructor to
 * delete.
 */
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

namespace test_support {

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "blenddemo-test-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so pattern must be writable and afterwards holds
    // the real path.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder from " + pattern);
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // With an error_code a failed removal does not throw; an exception leaving a destructor would
    // end the test program.
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace test_support
