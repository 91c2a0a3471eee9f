/*
 * Builds one base text per process, from the header files or else from the generator, and repeats
 * it up to the size asked for. Both the base and each finished size are kept in statics, and map
 * entries do not move, so a returned reference stays good when other sizes are added.
 */
#include "support/HeaderCorpus.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "support/CLikeCorpus.h"

namespace vpbench {

const std::string& HeaderCorpus(std::size_t Megabytes) {
  constexpr std::size_t MB = 1'000'000;
  static std::map<std::size_t, std::string> cache;
  std::string& text = cache[Megabytes];
  if (!text.empty()) return text;
  static std::string once;
  if (once.empty()) {
    std::vector<std::filesystem::path> files;
    // A missing directory sets ec instead of throwing; files then stays empty and the generated
    // text is used.
    std::error_code ec;
    for (const char* root : {"/usr/include/c++"}) {
      for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
           !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    // Directory iteration has no fixed order; sorting keeps the text the same from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      std::ifstream in(f, std::ios::binary);
      std::ostringstream ss;
      ss << in.rdbuf();
      for (char c : ss.str()) {
        // Dropping each CR and adding one before each LF turns both kinds of line end into CR LF.
        if (c == '\r') continue;
        if (c == '\n') once += '\r';
        once += c;
      }
    }
    if (once.empty()) once = CLikeCorpus(14 * MB);  // no headers on this machine
  }
  const std::size_t bytes = Megabytes * MB;
  while (text.size() < bytes) text += once.substr(0, std::min(once.size(), bytes - text.size()));
  return text;
}

}  // namespace vpbench
