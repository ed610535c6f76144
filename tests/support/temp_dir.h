#pragma once
// A fresh private folder (mode 0700) for one test's files, under the
// system's temporary folder ($TMPDIR when set), removed with everything in
// it when the object goes.

#include <filesystem>
#include <string>

namespace test_support {

class TempDir {
public:
    TempDir();  // throws std::runtime_error when the folder cannot be made
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The path of `name` inside the folder.
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace test_support
