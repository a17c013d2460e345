#include "qvCore/io/qvTempFolder.h"

#include "qvCore/text/qvErrors.h"
#include "qvCore/text/qvLookup.h"
#include "qvCore/text/qvSysUtils.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

TqvTempFolder::TqvTempFolder(const std::string &prefix) {
  std::string pattern = IncludeTrailingPathDelimiter(SystemTempFolder()) + prefix + "XXXXXX";
  if (!::mkdtemp(pattern.data())) // mkdtemp creates the folder with mode 0700
    throw EqvError(Lookup("RSNoStagingFolder", "Cannot create a temporary folder") + " " + pattern + ": " +
                   std::strerror(errno));
  path_ = pattern;
}

TqvTempFolder::~TqvTempFolder() {
  Clear();
  std::error_code ignored;
  fs::remove(path_, ignored);
}

void TqvTempFolder::Clear() const {
  // Entries without write permission (files extracted with a read-only attribute, folders made
  // read-only) are made writable first, so that everything can go. Links are left alone: their
  // targets are not the folder's.
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_symlink(typeError))
      ::chmod(it->path().c_str(), it->is_directory(typeError) ? 0700 : 0600);
  }
  for (const auto &entry : fs::directory_iterator(path_, ec))
    fs::remove_all(entry.path(), ec);
}
