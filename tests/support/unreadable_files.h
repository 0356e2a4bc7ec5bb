#pragma once
// Files that are there and still cannot be read, for the stored files' tests and start-up's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "build_settings.h"
#include "sample_files.h"

namespace pollora::testing {

namespace fs = std::filesystem;

inline const std::string kFavourites = R"([{"drawtype":1,"no1":3,"no2":9,"used":true}])";

// Ways a file can be there and still not be readable. Permissions do not stop root, so the
// case that needs them runs only for other users.
struct Unreadable {
  const char* what;
  std::function<void(const fs::path&)> make;
};
inline std::vector<Unreadable> unreadableFiles() {
  std::vector<Unreadable> out = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"a link to an endless device",
       [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"a link to nothing", [](const fs::path& p) { fs::create_symlink(p.string() + ".gone", p); }},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
      {"a file over the cap",
       [](const fs::path& p) {
         writeText(p, kFavourites);
         fs::resize_file(p, static_cast<uintmax_t>(settings::kMaxListBytes) + 1);
       }},
  };
  if (::geteuid() != 0)
    out.push_back({"a file without read permission", [](const fs::path& p) {
                     writeText(p, kFavourites);
                     fs::permissions(p, fs::perms::none);
                   }});
  return out;
}

// What is at `p`, whatever it is: its type, and a regular file's first bytes.
inline std::string describe(const fs::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return "nothing";
  if (S_ISLNK(st.st_mode)) return "link to " + fs::read_symlink(p).string();
  if (S_ISFIFO(st.st_mode)) return "fifo";
  if (S_ISDIR(st.st_mode)) return "folder";
  return "file of " + std::to_string(st.st_size) + " bytes";
}

}  // namespace pollora::testing
