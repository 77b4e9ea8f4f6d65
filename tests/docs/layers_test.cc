// The floors of src/ as cmake/layers.cmake lists them: every include of a
// teku header from a folder names its own folder or one below it (never one
// above, never its peer), and no two files include each other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The words of `set(NAME words...)` in the CMake file.
std::vector<std::string> CmakeList(const std::string& cmake, const std::string& name) {
  std::smatch m;
  std::vector<std::string> words;
  if (!std::regex_search(cmake, m, std::regex("set\\(" + name + "\\s+([^)]*)\\)"))) return words;
  std::istringstream in(m[1].str());
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Each floor with the floors it may include: itself, base/, and all that
// the floor below it may include.
std::map<std::string, std::set<std::string>> Reach(const std::string& cmake) {
  std::map<std::string, std::set<std::string>> reach;
  reach["base"] = {"base"};
  std::string below = "base";
  for (const std::string& layer : CmakeList(cmake, "TEKU_LAYERS")) {
    std::vector<std::string> named = CmakeList(cmake, "TEKU_BELOW_" + layer);
    if (!named.empty()) below = named[0];
    reach[layer] = reach[below];
    reach[layer].insert(layer);
    below = layer;
  }
  return reach;
}

// The teku headers a file includes, as paths under src/ ("engine/lines.h").
std::vector<std::string> Includes(const fs::path& file) {
  std::vector<std::string> found;
  std::istringstream in(ReadFile(file));
  static const std::regex include("^\\s*#\\s*include\\s+\"([a-z_0-9]+/[^\"]+)\"");
  std::smatch m;
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, m, include)) found.push_back(m[1].str());
  return found;
}

TEST(Layers, NoIncludeRunsBackUpAndNoFilesIncludeEachOther) {
  const fs::path src = fs::path(TEKU_SOURCE_DIR) / "src";
  auto reach = Reach(ReadFile(fs::path(TEKU_SOURCE_DIR) / "cmake" / "layers.cmake"));
  ASSERT_GE(reach.size(), 10u) << "cmake/layers.cmake lists the floors";
  // The program and the interface stand side by side.
  EXPECT_EQ(reach["program"].count("api"), 0u);
  EXPECT_EQ(reach["api"].count("program"), 0u);
  EXPECT_EQ(reach["api"].count("explain"), 1u);

  std::map<std::string, std::set<std::string>> graph;  // file -> files it includes
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cc") continue;
    std::string path = fs::relative(entry.path(), src).generic_string();
    std::string folder = path.substr(0, path.find('/'));
    ASSERT_TRUE(reach.count(folder)) << path << " lies in " << folder << "/, which is no floor";
    ++files;
    for (const std::string& header : Includes(entry.path())) {
      std::string to = header.substr(0, header.find('/'));
      if (to == "teku") continue;  // the installed interface, which any floor may include
      if (!reach.count(to)) continue;  // a system header with a folder ("readline/readline.h")
      EXPECT_TRUE(reach[folder].count(to)) << path << " includes " << header << ", above its floor";
      graph[path].insert(header);
    }
  }
  EXPECT_GT(files, 80);
  for (const auto& [file, headers] : graph)
    for (const std::string& h : headers) {
      if (graph.count(h)) {
        EXPECT_EQ(graph[h].count(file), 0u) << file << " and " << h << " include each other";
      }
    }
}

}  // namespace
